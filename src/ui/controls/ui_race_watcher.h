#pragma once
// The spectator bar of an online room: drone, camera, target, rear view and pause, and a tap in the lower
// half of the screen slides it away or back. The replay bar without speed control.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"

namespace cs {

class Race;
class RaceManager;
class UIDroneController;

class UIRaceWatcher final : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/CanvasRaceWatcher";
  static constexpr float kSlideTime = 0.25f;    // s
  static constexpr float kSlideHeights = 1.5f;  // bar heights it slides down by
  static constexpr float kTapCoolDown = 0.3f;   // s
  static constexpr int kRearViewTypes = 8;

  Ref<ui::Button> droneButton, targetButton, playPaused, cameraButton, cameraReverseButton;
  Ref<UIDroneController> drone;
  Ref<RaceManager> manager;
  Ref<Race> race;
  Ref<ui::Element> trans;
  bool hidden = false;
  float motion = 0;
  Vec2 originPosition{0, 0};

  void Init(Race& r);
  bool isHidden() const { return isHidden_; }
  void isHidden(bool hide) { isHidden_ = hide; }
  bool IsInBar(Vec2 p) const;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void ScreenControlPlayback(Vec2 point, bool justPress);
  bool isHidden_ = false;
};

/// The slide of a bar at the screen's bottom edge: out of view by 1.5 of its heights, or back.
void SlideBar(ui::Element& bar, Vec2 origin, bool out, float seconds);
/// Whether a screen point lies in the element's rectangle (lower and left edges included).
bool IsInRect(const ui::Element& element, Vec2 p);
/// The screen's size in pixels, from the root canvas above `node`.
Vec2 ScreenPixels(const Node& node);

}  // namespace cs
