/*
 * Turns the mode buttons into a race request, which reaches the track screen through the shared
 * RaceManager::raceData, and leaves the scene change to PageManager. A player with no profile, or
 * whose profile counts no finished tutorial, sees the tutorial panel first, and its callback then
 * opens the track screen. The multiplayer path publishes no request here: it passes a sign-in
 * test, a link check and a livery upload before its scene loads.
 */
#include "ui/screens/page_play.h"

#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"
#include "ui/screens/panel_tutorial.h"

namespace cs {

void PagePlay::OnCreate() {
  raceData = std::make_shared<RaceData>();
  raceData->type = RaceType::FreeRun;
  if (champoinshipButton.Live()) champoinshipButton->SetInteractable(false);
  Ref<PagePlay> self(*this);
  auto bind = [&](const Ref<ui::Button>& button, std::function<void()> action) {
    if (button.Live()) button->onClick.Connect(self, std::move(action));
  };
  bind(tutorialButton, [this] { __PlayTutorial(); });
  bind(practiceButton, [this] { SetMode(RaceType::FreeRun); });
  bind(soloButton, [this] { SetMode(RaceType::Solo); });
  bind(battleButton, [this] { SetMode(RaceType::Battle); });
  bind(tougeAttackButton, [this] { SetMode(RaceType::Touge); });
  bind(cymkhanaButton, [this] { SetMode(RaceType::Gymkhana); });
  bind(multiplayerButton, [this] { GotoMultiplayer(); });
  bind(backButton, [this] { __Back(); });
  bind(settingButton, [this] { ShowSetting(); });
  // Static, so it outlasts this page: the track screen's back button loads whichever path was
  // written last.
  PageTrack::BackPath = "Scenes/UI/Play";
}

void PagePlay::SetMode(RaceType rt) {
  raceData->type = rt;
  // The pointer is shared, not the data copied, so choices made on the track screen land in this
  // same object.
  RaceManager::raceData = raceData;
  const auto& profile = DataManager::Ins().playerData;
  if (profile && profile->tutorialPlayed > 0) {
    PageManager::LoadScene("Scenes/UI/Track");
    return;
  }
  Ref<PagePlay> self(*this);
  // The request is already published, so the callback has only the scene change left to do.
  PanelTutorial::ShowTutorial([self] {
    if (self.Live()) self->__Next();
  });
}

void PagePlay::GotoMultiplayer() {
  if (!Services().IsAuthenticated()) {
    MessageBox::ShowDialog(ScriptLocalization::Dialogs::No_online_tip()).AnimateShow();
    return;
  }
  Ref<PagePlay> self(*this);
  ScreenHooks::checkLinkAndEnter(
      [self] {
        if (self.Live()) self->__TryEnterMultiplayer();
      },
      nullptr);
}

void PagePlay::__TryEnterMultiplayer() {
  UIPleaseWait& wait = UIPleaseWait::Show(std::nullopt).MakeConsist().ChangeBGColor({0, 0, 0, 1});
  // The overlay may be gone when the callback runs, hence the Live test there; the scene loads
  // either way.
  Ref<UIPleaseWait> overlay(wait);
  // The upload's callback always comes, failed or not, so the black overlay never outlives it.
  ScreenHooks::startLiveryCycle([overlay] {
    if (overlay.Live()) overlay->Close();
    PageManager::LoadScene("Scenes/UI/NetMain");
  });
}

void PagePlay::ShowSetting() {
  if (ScreenHooks::showSettings) {
    ScreenHooks::showSettings(nullptr);
  } else {
    Log::Warning("The settings pane is not part of this build yet");
  }
}

void PagePlay::__Next() {
  PageManager::LoadScene("Scenes/UI/Track");
}

void PagePlay::__Back() {
  PageManager::LoadScene("Scenes/UI/Garage");
}

void PagePlay::__PlayTutorial() {
  PanelTutorial::ShowTutorial(nullptr);
}

}  // namespace cs
