#pragma once
// Two spare pieces of the zone HUD for templates that want them: a zone's progress bar and its summary text.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class PathSegment;
class UIOverlayProgress;
struct SegmentScoreForm;
namespace ui {
class Element;
class Text;
}  // namespace ui

/// A bar that follows one zone's total; it blinks out when the zone fails and slides up when it ends.
class SegmentScoreBar final : public Component {
 public:
  static constexpr float kFlashOut = 2;   // s of blinking after a failure
  static constexpr float kSlideUp = 206;  // canvas units
  static constexpr float kSlideSeconds = 0.3f;

  Ref<ui::Element> accIcon, turnIcon, transitionIcon;
  Ref<UIOverlayProgress> progress;
  Ref<ui::Text> scoreText;
  /// The zone shown; the course owns it and outlives the bar.
  const PathSegment* segment = nullptr;
  float flashOutDuration = 0;  // s

  void Init(const PathSegment& ps);
  void FadeOut(std::function<void(const PathSegment&)> callback);
  void Tick(float dt);

 protected:
  void OnCreate() override;
  void Update() override;
};

/// The zone's score parts as one text that lingers, then fades.
class SegmentScoreBrief final : public Component {
 public:
  static constexpr float kLinger = 1.2f;  // s

  Ref<ui::Text> text;
  float duration = 1;  // s
  float colorAlpha() const { return _alpha; }

  void Begin(const SegmentScoreForm& score);
  void SetData(const SegmentScoreForm& score);
  void End();
  void Tick(float dt, float smoothedDt);

 protected:
  void LateUpdate() override;

 private:
  float _alpha = 1;
};

}  // namespace cs
