/*
 * Drives the main screen: it places the car, aims the orbit camera, asks a nameless driver for a
 * name and leads on to the other screens. OnCreate connects the menu buttons, OnStart sets up the
 * scene, and Update handles the name prompt. Panes and services are reached through the
 * ScreenHooks callbacks, several of which start empty and are tested before each call. Hiding the
 * menu and opening the settings both act on the same `orbit` callbacks.
 */
#include "ui/screens/page_main.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "core/string_utils.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_manager.h"

#include <algorithm>

namespace cs {

// Hooks without a default are empty, and calling an empty std::function throws, so callers must
// test them first. Those given a default here can be called directly.
std::function<void(std::function<void()>)> ScreenHooks::showSettings;
std::function<void()> ScreenHooks::startMusic;
std::function<void()> ScreenHooks::showStatistics;
std::function<void(std::function<void()>)> ScreenHooks::startLiveryCycle = [](const std::function<void()>& done) {
  done();
};
// The default enters at once and never calls the second callback, since there is no registration
// to back out of.
std::function<void(std::function<void()>, std::function<void()>)> ScreenHooks::checkLinkAndEnter =
    [](const std::function<void()>& enter, const std::function<void()>&) {
      if (enter) enter();
    };
std::function<void()> ScreenHooks::mainStarted;
std::function<MenuOrbit(Node&)> ScreenHooks::attachMenuOrbit;
std::function<void()> ScreenHooks::garageStarted;
std::function<void(int)> ScreenHooks::showBlacklist;

const std::array<std::string, 3> PageMain::kAdministratorIds = {"5E1A90C3D7B2F416", "A03C77E9142B5D08",
                                                                "F2B6D1804CE9A375"};

void PageMain::OnCreate() {
  Ref<PageMain> self(*this);
  if (playButton.Live()) playButton->onClick.Connect(self, [this] { GotoPlay(); });
  if (garageButton.Live()) garageButton->onClick.Connect(self, [this] { GotoGarage(); });
  if (settingButton.Live()) settingButton->onClick.Connect(self, [this] { ShowSetting(); });
  if (hideButton.Live()) hideButton->onClick.Connect(self, [this] { onHideButtonClicked(); });
}

void PageMain::OnStart() {
  DataManager::Ins().QuickCheckStartLocal();
  if (ScreenHooks::mainStarted) ScreenHooks::mainStarted();
  // Entered without the start-up sequence, the main car is built here.
  if (!MainCar::IsInitLoaded()) MainCar::LoadMainCar(GetWorld());
  // The car is dereferenced only after LocateMainCar has succeeded, so a missing locator or a
  // failed placement skips the whole block.
  if (carLocator.Live() && MainCar::LocateMainCar(*carLocator, kCarRise)) {
    CarStructure& car = *MainCar::mainCar;
    car.CollectDropedParts(false);
    // On show: the car's own simulation leaves it where it stands.
    if (BodyRoll* roll = car.bodyRoll()) roll->showCase = true;
  }
  // The pan offset is handed over here as well as on a hide click, so the view starts with the car
  // beside the menu.
  if (orbit.aim && carLocator.Live()) {
    orbit.aim(carLocator->Position() + Vec3(0, kOrbitTargetRise, 0));
    if (orbit.setPanOffset) orbit.setPanOffset(panOffset);
  }
  if (ScreenHooks::startMusic) ScreenHooks::startMusic();
  PageLoader::SetBlackMarginVisible(true);
  Services().CheckAppUpdate();
  if (adminButton.Live()) {
    // The account id is asked for only after authentication. Everyone else has the button's node
    // switched off.
    adminButton->GetNode().SetActive(Services().IsAuthenticated() && IsAdministrator(Services().GetBackendID()));
    adminButton->onClick.Connect(Ref<PageMain>(*this), [this] { __Admin(); });
  }
}

// The match is exact, so the same id in lower case is not found.
bool PageMain::IsAdministrator(const std::string& backendId) {
  return std::find(kAdministratorIds.begin(), kAdministratorIds.end(), backendId) != kAdministratorIds.end();
}

// The check runs once, on the first frame, unless an answer is refused. The flag is set before the
// dialog opens, which keeps later frames from stacking further dialogs. A missing profile leads to
// the prompt just as a blank name does.
void PageMain::Update() {
  if (playerNameChecked) return;
  playerNameChecked = true;
  const auto& profile = DataManager::Ins().playerData;
  if (profile && !StringUtils::IsBlank(profile->playerName)) return;
  // A blank answer would leave the driver nameless in rooms and chat: the next frame asks again.
  Ref<PageMain> self(*this);
  InputBox::ShowDialog(
      ScriptLocalization::Dialogs::Please_enter_your_driver_name(),
      [self](const std::string& v) {
        if (!__EnterName(v) && self.Live()) self->playerNameChecked = false;
      },
      "")
      .AnimateShow();
}

bool PageMain::__EnterName(const std::string& v) {
  auto& profile = DataManager::Ins().playerData;
  if (!profile) return false;
  // Typed or pasted text may carry rich-text tags; a name shows as the player wrote it, without them.
  std::string name = StringUtils::FilterHtmlTags(v);
  // Blankness is tested after the tags are removed, so input that consists of nothing but tags is
  // refused too.
  if (StringUtils::IsBlank(name)) return false;
  profile->playerName = std::move(name);
  DataManager::Ins().Save(true);
  return true;
}

void PageMain::GotoPlay() {
  if (MainCar::mainCar.Live()) MainCar::mainCar->Hide();
  PageManager::LoadScene("Scenes/UI/Play");
}

void PageMain::GotoGarage() {
  PageManager::LoadScene("Scenes/UI/Garage");
}

void PageMain::ShowSetting() {
  if (!ScreenHooks::showSettings) {
    Log::Warning("The settings pane is not part of this build yet");
    return;
  }
  // The camera holds still under the pane and moves again when it closes.
  if (orbit.setOn) orbit.setOn(false);
  // The callback is copied so that the closing handler needs nothing from this page, which may be
  // gone by the time the pane closes.
  const std::function<void(bool)> turnBackOn = orbit.setOn;
  ScreenHooks::showSettings([turnBackOn] {
    if (turnBackOn) turnBackOn(true);
  });
}

// `isHide` holds the state before the click and is flipped last. On the first click it is false:
// the objects are switched off, the offset goes from -3.5 to 0 and the car is centred. The second
// click finds it true, shows the objects and restores -3.5.
void PageMain::onHideButtonClicked() {
  for (const Ref<Node>& object : hideUIObjects) {
    if (object.Live()) object->SetActive(isHide);
  }
  panOffset = isHide ? kMenuPanOffset : 0;
  if (orbit.setPanOffset) orbit.setPanOffset(panOffset);
  isHide = !isHide;
}

void PageMain::__Admin() {
  if (ScreenHooks::showStatistics) ScreenHooks::showStatistics();
}

}  // namespace cs
