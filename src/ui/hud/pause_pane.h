#pragma once
// The menu that the race's pause control opens: settings, restart, home, replay and resume.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Race;
namespace ui {
class Button;
}

/// Made under the race UI root by Show; it talks only to the race that opened it, whose operation always runs
/// before the pane goes. Showing it does not pause the race: the race sets its pause flag itself.
class PausePane final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/PausePane";

  Ref<ui::Button> settingButton, restartButton, homeButton, playbackButton;
  Ref<Race> race;
  /// The control bound to Resume; the pane keeps no field of its own for it.
  Ref<ui::Button> resumeControl;

  static PausePane* Show(Race& race, bool playbackEnabled, Node& parent);
  void Init(Race& opener, bool playbackEnabled);

  void SettingClick();
  void PlaybackClick();
  void Resume();
  void ReStart();
  void ReturnGarage();
  void Destroy();

 protected:
  void OnCreate() override;
};

}  // namespace cs
