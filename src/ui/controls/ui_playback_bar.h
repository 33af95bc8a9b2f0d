#pragma once
// The replay bar: the transport control at the bottom edge while a race is replayed. Besides its buttons the
// screen itself controls the speed: a finger held on the left or right side rewinds or fast-forwards (fast in
// the upper half, slowly in the lower), and a tap in the middle slides the bar away or back.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"

#include <string>

namespace cs {

class ManualPathRecorder;
class Race;
class RaceManager;
class UIDroneController;

class UIPlaybackBar final : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/CanvasPlayback";
  static constexpr float kSlideTime = 0.25f;    // s
  static constexpr float kSlideHeights = 1.5f;  // bar heights it slides down by
  static constexpr float kTapCoolDown = 0.3f;   // s between two middle-band toggles
  static constexpr float kLeftZone = 0.35f;     // share of the screen width
  static constexpr float kRightZone = 0.7f;
  static constexpr float kFast = 4, kSlow = 0.1f;  // replay speeds of the side zones
  static constexpr int kRearViewTypes = 8;         // view types 0 … 7 have a rear view

  Ref<ui::Button> droneButton, cameraButton, cameraReverseButton;
  Ref<ui::Button> playBackward, playPaused, playForward;
  Ref<ui::Button> replayButton, saveButton, exitButton, targetButton;
  Ref<UIDroneController> drone;
  Ref<RaceManager> manager;
  Ref<Race> race;
  Ref<ui::Element> trans;
  bool hidden = false;
  float motion = 0;
  Vec2 originPosition{0, 0};
  float defaultSpeed = 1;

  void Init(Race& r);
  void SetDefaultSpeed(float spd);
  bool isHidden() const { return isHidden_; }
  void isHidden(bool hide) { isHidden_ = hide; }
  bool IsInBar(Vec2 p) const;
  void DoReturnGarage();
  /// Kept for the solo score pane, which hands over the run's recorded path; the bar does nothing with it.
  void SetRecordedPath(ManualPathRecorder* data, const std::string& path);
  void __Save();

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Slide();
  void ScreenControlPlayback(Vec2 point, bool justPress, float& speed);
  Vec2 ScreenSize() const;
  bool isHidden_ = false;
};

}  // namespace cs
