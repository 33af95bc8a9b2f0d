// Tour shots of the game in each of its languages: the main screen, the settings, the mode and track screens, the
// garage and a run's HUD, with the language chosen the way a player chooses it, in the settings' language tab.
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "engine/i18n/localization.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/text_to_texture.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"

#include <algorithm>
#include <stdexcept>

namespace cs::tour {
namespace {

struct Language {
  const char* code;  // in the picture's name
  const char* name;  // as the term table names it
};
// English last, so that the game is left in English for whatever runs after.
constexpr Language kLanguages[] = {
    {"zh", "Chinese (Simplified)"}, {"es", "Spanish"}, {"ar", "Arabic"}, {"en", "English"}};

template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what);
}

/// Through the start-up to the main screen, naming the driver.
void ToMain(test::GameHarness& game) {
  test::UiDriver driver(game);
  Require(driver.WaitForScene("Scenes/UI/Main"), "the main screen never came");
  Require(driver.WaitFor([&] { return Find<InputBox>(game.GetWorld()) != nullptr; }), "no name prompt");
  game.Frames(45);
  Find<InputBox>(game.GetWorld())->inputer->SetText("Kei");
  Require(driver.Tap("OK"), driver.LastError());
  game.Frames(30);
}

/// Settings, the language tab, a tap on the language's tag; `close` then closes the tab and the pane.
void ChooseLanguage(test::GameHarness& game, const Language& language, bool close = true) {
  test::UiDriver driver(game);
  Require(driver.Tap("Main/Settings"), driver.LastError());
  game.Frames(3);
  Require(driver.Tap("Language"), driver.LastError());
  game.Frames(3);
  auto* tab = Find<UISettingPaneLanguage>(game.GetWorld());
  Require(tab != nullptr, "no language tab");
  const auto found = std::find(tab->tags.begin(), tab->tags.end(), language.name);
  Require(found != tab->tags.end(), std::string("the language tab lacks ") + language.name);
  Ref<Node>& tag = tab->tagTs.at(static_cast<std::size_t>(found - tab->tags.begin()));
  Node* face = tag->Get<ui::Element>() ? tag.TryGet() : tag->Find("Language");
  Require(face != nullptr, "the tag has no face to tap");
  face->SetName("Tour/Chosen language");
  Require(driver.Tap("Tour/Chosen language"), driver.LastError());
  game.Frames(3);
  Require(i18n::Localization::Instance().CurrentLanguage() == language.name, "the tap chose no language");
  if (!close) return;
  Require(driver.Tap("Language/Done"), driver.LastError());
  game.Frames(3);
  Require(driver.Tap("Settings/Done"), driver.LastError());
  game.Frames(30);
}

/// From the main screen to the mode cards.
void ToPlay(test::GameHarness& game) {
  test::UiDriver driver(game);
  Require(driver.Tap("Main/Play"), driver.LastError());
  Require(driver.WaitForScene("Scenes/UI/Play"), "no play screen");
  game.Frames(5);
}

/// From the mode cards to the solo tracks, past the tutorial's offer.
void ToSoloTracks(test::GameHarness& game) {
  DataManager::Ins().playerData->tutorialPlayed = 1;
  test::UiDriver driver(game);
  Require(driver.Tap("RaceType/SOLO"), driver.LastError());
  Require(driver.WaitForScene("Scenes/UI/Track"), "no track screen");
  game.Frames(10);
}

/// A solo run on Dockside in `language`, driven by keys for a few seconds and then paused.
void DriveSoloIn(test::GameHarness& game, const Language& language) {
  Require(game.WaitFor([] { return RaceManager::instance.Live(); }, 600), "no track scene");
  game.Frames(1);
  // The run starts straight from the command line, so the language is set as the settings pane sets it.
  i18n::Localization::Instance().SetLanguage(language.name);
  // The race captions are drawn again in the new language, with a second for its face to load, before the
  // cameras are held.
  TextToTexture::Regernerate(game.GetWorld());
  game.Frames(60);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  Require(race && race->car, "no solo race");
  std::vector<Camera*> cameras;
  game.GetWorld().SceneRoot().GetAllInChildren(cameras);
  std::vector<Camera*> resting;
  for (Camera* camera : cameras) {
    if (!camera->onDemand) resting.push_back(camera);
    camera->onDemand = true;
  }
  game.Seconds(1);
  manager.Intro->Begin();
  game.Seconds(3.1f);
  test::KeyDriver driver(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
  int frames = 0;
  driver.DriveUntil([&] { return race->finished || ++frames > 8 * 60; }, 240 * 60);
  for (Camera* camera : resting) camera->onDemand = false;
  manager.Pause();
  game.Frames(30);
}

}  // namespace

void AddLanguageShots(std::vector<Shot>& shots) {
  for (const Language& language : kLanguages) {
    const std::string code = language.code;
    shots.push_back({"languages", "main-" + code, {}, [language](test::GameHarness& game) {
                       ToMain(game);
                       ChooseLanguage(game, language);
                     }});
    shots.push_back({"languages", "settings-" + code, {}, [language](test::GameHarness& game) {
                       ToMain(game);
                       ChooseLanguage(game, language, false);
                     }});
    shots.push_back({"languages", "play-" + code, {}, [language](test::GameHarness& game) {
                       ToMain(game);
                       ChooseLanguage(game, language);
                       ToPlay(game);
                     }});
    shots.push_back({"languages", "track-" + code, {}, [language](test::GameHarness& game) {
                       ToMain(game);
                       ChooseLanguage(game, language);
                       ToPlay(game);
                       ToSoloTracks(game);
                     }});
    shots.push_back({"languages", "garage-" + code, {}, [language](test::GameHarness& game) {
                       ToMain(game);
                       ChooseLanguage(game, language);
                       test::UiDriver driver(game);
                       Require(driver.Tap("Main/Garage"), driver.LastError());
                       Require(driver.WaitForScene("Scenes/UI/Garage"), "no garage");
                       game.Frames(60);
                     }});
    test::HarnessOptions race;
    race.race = "Solo";
    race.track = "1";
    shots.push_back(
        {"languages", "hud-" + code, race, [language](test::GameHarness& game) { DriveSoloIn(game, language); }});
  }
}

}  // namespace cs::tour
