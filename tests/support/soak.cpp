#include "support/soak.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/free_run.h"
#include "events/race/race_manager.h"
#include "garage/page_garage.h"
#include "support/game_harness.h"
#include "support/garage_walk.h"
#include "support/menu_walk.h"
#include "support/ui_driver.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/screens/page_manager.h"

#include <unistd.h>

#include <fstream>

namespace cs::test {
namespace {

constexpr const char* kMain = "Scenes/UI/Main";
constexpr const char* kGarage = "Scenes/UI/Garage";

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

FreeRun* ShownFreeRun() {
  RaceManager* manager = RaceManager::instance.TryGet();
  return manager ? dynamic_cast<FreeRun*>(manager->currentRace.TryGet()) : nullptr;
}

/// The garage's car tapped, which opens its modify page, and every page closed again down to the garage's own
/// back button, which leaves for the main screen.
std::string GarageAndBack(GameHarness& game, UiDriver& ui) {
  if (!ui.WaitForScene(kGarage)) return "no garage";
  game.Frames(20);
  PageGarage* page = FindShown<PageGarage>(game.GetWorld());
  if (!page) return "no garage page";
  if (std::string error = TapTheCar(game, *page); !error.empty()) return error;
  game.Frames(10);
  for (int back = 0; back < 8 && page->pageStack().Count() > 1; ++back) {
    page->BackButtonClicked();
    game.Frames(10);
  }
  if (!page->backButton.Live() || !ui.Tap(page->backButton->GetNode())) return "garage back: " + ui.LastError();
  if (!ui.WaitForScene(kMain)) return "no main screen after the garage";
  game.Frames(10);
  return {};
}

}  // namespace

SoakSample SampleSoak(GameHarness& game) {
  return {ResidentKb(), LiveGlObjects(), game.GetWorld().NodeCount(), game.GetWorld().ComponentCount()};
}

std::string StartSoak(GameHarness& game) {
  UiDriver ui(game);
  if (!ui.WaitForScene(kMain, 1200)) return "no main screen";
  if (std::string error = NameTheDriver(game, ui, "Soak"); !error.empty()) return error;
  game.Frames(30);
  return {};
}

std::string SoakRound(GameHarness& game) {
  UiDriver ui(game);
  // The garage, from the main screen.
  if (!ui.Tap("Main/Garage")) return "main: " + ui.LastError();
  if (std::string error = GarageAndBack(game, ui); !error.empty()) return error;

  // The race: the first practice track (a free run, whose pause pane offers its replay), its intro tapped,
  // two seconds of throttle.
  if (std::string error = ChooseFirstTrack(game, ui, "RaceType/PRACTICE"); !error.empty()) return error;
  if (!ui.WaitFor([] { return ShownFreeRun() && !PageManager::isLoading; }, 1200)) return "the track did not load";
  game.Seconds(1);
  if (!ui.Tap("tap")) return "intro: " + ui.LastError();
  game.Seconds(0.25f);
  game.Hold(Key::Up);
  game.Seconds(2);
  game.Release(Key::Up);

  // Its replay from the pause pane (the race screen's pause button), watched, then out to the garage.
  RaceManager::instance->Pause();
  game.Frames(10);
  if (!ui.Tap("Replay")) return "pause pane: " + ui.LastError();
  if (!ui.WaitFor([&] { return FindShown<UIPlaybackBar>(game.GetWorld()) != nullptr; }, 300)) return "no replay";
  game.Seconds(1.5f);
  if (!ui.Tap("Replay/Exit")) return "replay: " + ui.LastError();
  if (std::string error = GarageAndBack(game, ui); !error.empty()) return error;
  // The sound a device would have played meanwhile: a clip that has played to its end frees its source.
  game.MixSound(2);
  return {};
}

}  // namespace cs::test
