/*
 * Walks the menus through UiDriver taps and waits, going on to the next step once the one before
 * succeeded, so the first failure's text is what returns. FreshStart belongs before the game: it
 * clears static state that outlives a game in the same process and makes a new folder.
 */
#include "support/menu_walk.h"

#include "data/data_manager.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <chrono>
#include <system_error>
#include <vector>

namespace cs::test {
// The steady clock's count in the name keeps runs with the same `name` in separate folders.
FreshStart::FreshStart(const std::string& name)
    : folder_(std::filesystem::temp_directory_path() /
              ("cs-" + name + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
  std::filesystem::create_directories(folder_);
  DataManager::Reset();
  PageManager::isLoading = false;
  RaceManager::raceData.reset();
}

FreshStart::~FreshStart() {
  DataManager::Reset();
  // The error_code overload reports failure without throwing, so a file that cannot be removed
  // does not end the test from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string NameTheDriver(GameHarness& game, UiDriver& ui, const std::string& name) {
  if (!ui.WaitFor([&] { return FindShown<InputBox>(game.GetWorld()) != nullptr; })) return "no name prompt";
  FindShown<InputBox>(game.GetWorld())->inputer->SetText(name);
  ui.Frames(30);
  if (!ui.Tap("OK")) return ui.LastError();
  ui.Frames(30);
  return {};
}

std::string ChooseFirstTrack(GameHarness& game, UiDriver& ui, const std::string& modeButton) {
  if (!ui.Tap("Main/Play")) return ui.LastError();
  if (!ui.WaitForScene("Scenes/UI/Play")) return "no play screen";
  ui.Frames(2);
  if (!ui.Tap(modeButton)) return ui.LastError();
  ui.Frames(2);
  // A mode's tutorial shows the first time: page through it.
  for (int page = 0; page < 8 && ui.Find("Tutorial/Next") && ui.Reachable("Tutorial/Next").empty(); ++page)
    if (!ui.Tap("Tutorial/Next")) return ui.LastError();
  if (ui.Find("Tutorial/Close") && !ui.Tap("Tutorial/Close")) return ui.LastError();
  if (!ui.WaitForScene("Scenes/UI/Track")) return modeButton + ": no track screen";
  ui.Frames(2);
  UI_TrackItem* first = FindShown<UI_TrackItem>(game.GetWorld());
  if (!first) return "no track on the track screen";
  // Tap finds widgets by name, so the first item gets a name of its own to be tapped by.
  first->GetNode().SetName("First");
  if (!ui.Tap("First") || !ui.Tap("Track/Next")) return ui.LastError();
  return {};
}

}  // namespace cs::test
