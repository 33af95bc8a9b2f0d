#pragma once
// The drone camera controls of the replay and spectator canvases: three tabs pick the drone type, each with
// its pair of on-screen pads and optional tilt and zoom sliders. They write the values in DroneSticks, which the
// race camera's drone mode reads every frame.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace cs {

class Race;
class RaceManager;
class ToggleButtonGroup;
class UIPlaybackBar;
class UIRaceWatcher;
struct Touch;

/// One drone type's pair of pads: the left one throttle and yaw, the right one pitch and roll.
class UIDronePedal final : public Component {
 public:
  static constexpr float kTiltBandHeights = 4.2f;  // slider heights from the screen's bottom
  static constexpr float kTiltDeadZone = 0.12f;
  static constexpr float kFixedDeadZone = 0.2f;
  static constexpr float kZoomReach = 0.1f;  // the zoom slider's touch zone grows by this share of its width
  static constexpr float kZoomFollow = 3;    // 1/s

  Ref<ui::Element> leftPedal, rightPedal;
  Ref<ui::Slider> leftSlider, rightSlider, zoomSlider;
  Vec2 LOP{0, 0}, ROP{0, 0};
  std::int32_t LID = -1, RID = -1, ZID = -1;
  bool autoOrigin = false;

  void DoTouchPoint(const Touch& t);
  void SetAutoOrigin(bool b) { autoOrigin = b; }
  static Vec2 GetPedalTouchValue(Vec2 p, Vec2 origin, float radius, float t);
  static float CountRatio(float p, float o, float radius, float t, float min, float max);

 protected:
  void LateUpdate() override;
};

class UIDroneController final : public Component {
 public:
  Ref<ui::Button> exitButton, hideButton;
  Ref<ToggleButtonGroup> tags;
  Ref<Node> pedalContainer;
  Ref<UIDronePedal> pedal1, pedal2, pedal3;
  Ref<ui::Element> ignore1, ignore2;
  Ref<UIRaceWatcher> watcherBar;
  Ref<UIPlaybackBar> bar;
  Ref<ui::Button> playBackward, playPaused, playForward;
  Ref<RaceManager> manager;
  Vec4 exitColor{1}, hideColor{1}, playColor{1};
  Ref<ui::Element> hideButtonTrans;
  Ref<Node> hideButtonText;

  void Init(Race& r);
  void Show();
  void GotoTag(int i);
  void UnHide();
  void Hide();
  void __Hide();
  void __Exit();

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void DoInputing();
  UIDronePedal* PedalOf(int droneType) const;
  static void SetButtonColour(const Ref<ui::Button>& button, Vec4 colour);
  static Vec4 ButtonColour(const Ref<ui::Button>& button);
};

}  // namespace cs
