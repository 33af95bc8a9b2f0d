#pragma once
// The gymkhana HUD (time left, score, the combo and its decaying bar), the donut ring of 24 dots, and the
// gymkhana result pane.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/tween.h"
#include "events/race/donut_circle.h"
#include "events/race/gymkhana_race.h"
#include "events/scoring/score_forms.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/result_reveal.h"

#include <functional>
#include <string>
#include <vector>

namespace cs {

class RaceManager;
namespace ui {
class Element;
class Image;
class Text;
}  // namespace ui

/// On the gymkhana scene's HUD; the race shows it at go and feeds it.
class GymkhanaUI final : public Component {
 public:
  static constexpr int kTimeEvery = 5;      // frames between time refreshes
  static constexpr float kFailSeconds = 3;  // s in the fail colour
  static constexpr float kPopSeconds = 0.3f;
  static constexpr float kPopFrom = 0.5f;

  Ref<ui::Image> scoreImage;
  Ref<ui::Text> totalScoreText, timeText;
  Ref<ui::Element> combo, comboBar;
  Ref<ui::Text> comboText;
  Vec4 comboColor{1, 1, 1, 1}, comboFailColor{1, 0, 0, 1};
  Ref<ui::Image> comboRectImage, comboBarImage;
  float redTime = 0;  // s

  void SetTimeLeft(float t, bool forceUpdate);
  void SetTimeLeft(float t, bool forceUpdate, std::uint64_t frame);
  void SetScore(float sc);
  void AddCombo(float c, float ratio);
  void SetComboRatio(float ratio);
  void IntteruptCombo(float value);
  void Tick(float dt);

  // What the gymkhana run drives.

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void ComboColour(Vec4 colour);
};

/// One dot of the donut ring.
class DonutUI_Dot final : public Component {
 public:
  static constexpr float kPopSeconds = 0.25f;

  Ref<ui::Image> image;
  Vec4 normalColor{1, 1, 1, 1}, activeColor{1, 1, 1, 1};
  Vec3 originScale{1};
  Vec2 originPosition{0};
  Ref<ui::Element> rectTransform;

  bool actived() const { return actived_; }
  void Init(Vec4 nColor, Vec4 aColor, bool defaultActived);
  void SetActived(bool b);
  void FadeOut(float dur);
  void Reset();
  void FadeOutCompleted();

 private:
  bool actived_ = false;
};

/// The ring HUD of the donut circles: one shared by all circles of a track.
class DonutUI final : public Component {
 public:
  static constexpr int kDots = 24;
  static constexpr float kDotStep = 15;    // degrees between dots
  static constexpr float kCloseDelay = 2;  // s
  static constexpr float kExitSeconds = 0.5f;
  static constexpr float kBurstSeconds = 0.3f;
  static constexpr float kBurstScale = 2;

  Ref<Node> holder;
  Ref<ui::Element> dotsContainer, dotsFadeContainer;
  Ref<ui::Text> xText, sText;
  Vec4 normalColor{1, 1, 1, 0.3f}, activeColor{1, 1, 1, 1};
  std::vector<Ref<DonutUI_Dot>> dots, dotsFade;
  TweenHandle fadeTween, exitTween;
  float closeTime = 0;  // s

  void Enter();
  void Exit();
  void ClearFills();
  void FillIndex(int index, bool actived);
  void SetX(int x, float y);
  void SetX(int x);
  void SetScore(float sc);
  void FadeOutOnce();
  void ExpandDots();
  void Tick(float dt);

 protected:
  void OnCreate() override;
  void Update() override;
};

/// The score, its parts, the speeds, the best record and the tier of a gymkhana run.
class GymkhanaScoreContent final : public ResultReveal {
 public:
  Ref<ui::Text> scoreDetails;

  void SetData(const GymkhanaScoreForm& sc, int rewardIndex, int reward);

 protected:
  Ref<ui::Text>* Details() override { return &scoreDetails; }
};

class GymkhanaScorePane final : public ResultPane {
 public:
  static constexpr const char* kTemplate = "UI/GymkhanaScorePane";

  Ref<GymkhanaScoreContent> scorePane;

  static GymkhanaScorePane* Create(World& world);
  void SetData(RaceManager* rm, const GymkhanaScoreForm& score, const std::string& trackName,
               std::function<void()> returnHandler, std::function<void()> restartHandler);
};

}  // namespace cs
