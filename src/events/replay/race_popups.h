#pragma once
// The score popups of a race: short messages (a perfect transition, a wall zone passed close, a reverse entry,
// a chase-sync bonus) that spring up in the middle of the screen. Each one's size follows a damped spring: it
// overshoots, settles, holds for its life and springs back to nothing. Captions come from the label atlas.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>

namespace cs {
namespace ui {
class Image;
class Text;
}  // namespace ui

namespace Popup {

class PopupBase : public Component {
 public:
  static constexpr float kStiffness = 400;  // per s², of the size towards its target
  static constexpr float kDamping = 25;     // friction per s
  static constexpr float kMaxStep = 0.05f;  // s: longer frames are integrated in pieces
  static constexpr float kHideBelow = 5;

  float duration = 0.5f;
  float targetSize = 0;
  float originFontSize = 60;
  float originScale = 0.8f;
  float speed = 0;
  float scale = 0;
  float acl = 0;

  float fontSize() const { return _fsize; }
  void fontSize(float size);
  /// Shows the popup at `pos` (screen pixels from the bottom-left), springing to `size` for `lifeTime` s.
  void StartPopup(Vec4 cl, Vec3 pos, float size, float lifeTime);
  void SetDuration(float d) { duration = d; }
  void Recycle();
  virtual void SetColor(Vec4 /*cl*/) {}
  /// One frame of the spring.
  void Tick(float dt);

 protected:
  void Update() override;

 private:
  float _fsize = 0;
};

class MimickingScore final : public PopupBase {
 public:
  static constexpr const char* kLabel = "Race/Mimicking";
  Ref<ui::Image> label;
  Ref<ui::Text> text;
  MimickingScore& SetData(int score);
  void SetColor(Vec4 cl) override;
  /// Puts the caption on the label and the text beside it.
  void LayoutLabels();

 protected:
  void OnStart() override { LayoutLabels(); }
};

class PerfectTransitionScore final : public PopupBase {
 public:
  static constexpr const char* kLabel = "Race/Perfect Transition";
  Ref<ui::Image> label;
  Ref<ui::Text> text;
  PerfectTransitionScore& SetData(int score);
  void SetColor(Vec4 cl) override;
  void LayoutLabels();

 protected:
  void OnStart() override { LayoutLabels(); }
};

class ReverseEntryScore final : public PopupBase {
 public:
  static constexpr const char* kLabel = "Race/Reverse Entry";
  Ref<ui::Image> label;
  void SetColor(Vec4 cl) override;
  void LayoutLabels();

 protected:
  void OnStart() override { LayoutLabels(); }
};

class WallZoneScore final : public PopupBase {
 public:
  Ref<ui::Image> Angle, Spd, Dst, Score;
  Ref<ui::Text> AngleText, SpdText, DstText, ScoreText;
  WallZoneScore& SetData(int angle, int spd, int dst, int sc, int total);
  void SetColor(Vec4 cl) override;
  void LayoutLabels();

 protected:
  void OnStart() override { LayoutLabels(); }
};

/// One popup of each kind, under the race UI root; all hidden before the first frame.
class RacePopupManager final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/RacePopupManager";
  Ref<WallZoneScore> wallZoneScore;
  Ref<PerfectTransitionScore> perfectTransitionScore;
  Ref<ReverseEntryScore> reverseEntryScore;
  Ref<MimickingScore> mimickingScore;

 protected:
  void OnStart() override;
};

}  // namespace Popup

}  // namespace cs
