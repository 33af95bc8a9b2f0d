#pragma once
// The play screen: pick a mode, which starts a race request and leads to the track screen.
#include "data/track_define.h"
#include "engine/scene/component.h"
#include "engine/ui/selectable.h"

#include <memory>

namespace cs {

class RaceData;

class PagePlay : public Component {
 public:
  Ref<ui::Button> backButton, tutorialButton, tougeAttackButton, practiceButton, cymkhanaButton, soloButton,
      champoinshipButton, battleButton, multiplayerButton, settingButton;
  std::shared_ptr<RaceData> raceData;

  void SetMode(RaceType rt);
  void GotoMultiplayer();
  void ShowSetting();
  void __Next();
  void __Back();
  void __PlayTutorial();
  void __TryEnterMultiplayer();

 protected:
  void OnCreate() override;
};

}  // namespace cs
