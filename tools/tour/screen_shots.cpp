// Tour shots of the menus and their dialogs, played through the real start-up.
#include "core/reflection.h"
#include "data/data_manager.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/menu_pictures.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"
#include "ui/screens/reward_panel.h"

#include <stdexcept>

namespace cs::tour {
namespace {

// The first T that FindAll reports in the world, or null when there is none. ToMain uses the null
// as "not there yet" and keeps asking.
template <class T>
T* FindComponent(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

// Turns a step that did not happen into an exception, so a shot stops at the first missing screen
// or control rather than picturing the wrong one. A pointer can be passed as `done`, as the reward
// shot does: null counts as failure.
void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what);
}

// The common first leg of nearly all the shots here. The name prompt is required, not optional, so
// this works only on a start that still has to ask for the driver's name. With `answerPrompt`
// false it returns with the prompt still open, which is the picture the name-prompt shots want.
void ToMain(test::GameHarness& game, bool answerPrompt = true) {
  test::UiDriver driver(game);
  Require(driver.WaitForScene("Scenes/UI/Main"), "the main screen never came");
  Require(driver.WaitFor([&] { return FindComponent<InputBox>(game.GetWorld()) != nullptr; }), "no name prompt");
  game.Frames(45);
  if (!answerPrompt) return;
  FindComponent<InputBox>(game.GetWorld())->inputer->SetText("Kei");
  Require(driver.Tap("OK"), driver.LastError());
  game.Frames(30);
}

// Goes through ToMain, so the name is already entered by the time the play screen opens.
void ToPlay(test::GameHarness& game) {
  ToMain(game);
  test::UiDriver driver(game);
  Require(driver.Tap("Main/Play"), driver.LastError());
  Require(driver.WaitForScene("Scenes/UI/Play"), "no play screen");
  game.Frames(5);
}

// Leaves the track screen open with its first track tapped. `mode` is handed to Tap as it is, for
// example "RaceType/SOLO".
void ToTrack(test::GameHarness& game, const char* mode) {
  ToPlay(game);
  // Has to come before the mode is tapped: with it unset the same tap leads to the tutorial, which
  // is how the tutorial shots get there.
  DataManager::Ins().playerData->tutorialPlayed = 1;
  test::UiDriver driver(game);
  Require(driver.Tap(mode), driver.LastError());
  Require(driver.WaitForScene("Scenes/UI/Track"), "no track screen");
  game.Frames(5);
  std::vector<UI_TrackItem*> items;
  game.GetWorld().FindAll(items);
  Require(!items.empty(), "no tracks");
  // Tap finds its target by name, so the first item found is given a name to tap it by.
  items.front()->GetNode().SetName("FirstTrack");
  Require(driver.Tap("FirstTrack"), driver.LastError());
  game.Frames(5);
}

// One picture size. `suffix` ends the shot's name and must differ between sizes; the empty one
// also marks the base size, which the loop tests for. Empty `insets` leave the harness option
// without a value.
struct Size {
  const char* suffix;
  int width, height;
  std::optional<SafeInsets> insets;
};
constexpr int kCutOut = 120;  // px hidden on the left of a 2400-wide phone

}  // namespace

// Only queues the shots; each lambda plays its own start-up when the shot is run. Loop values such
// as `page` and `tab` are therefore captured by copy, since the loops are long over by then.
void AddScreenShots(std::vector<Shot>& shots) {
  const Size sizes[] = {{"", 1280, 720, {}},
                        {"-2400x1080-cutout", 2400, 1080, SafeInsets{kCutOut, 0, 0, 0}},
                        {"-1920x1080", 1920, 1080, {}},
                        {"-1600x1200", 1600, 1200, {}}};
  for (const Size& size : sizes) {
    test::HarnessOptions options;
    options.width = size.width;
    options.height = size.height;
    options.safeInsets = size.insets;
    // A std::string, because "main" + s would not compile with two plain character pointers. The
    // third size gives "main-1920x1080".
    const std::string s = size.suffix;
    shots.push_back({"screens", "main" + s, options, [](test::GameHarness& game) { ToMain(game); }});
    shots.push_back({"screens", "name-prompt" + s, options, [](test::GameHarness& game) { ToMain(game, false); }});
    shots.push_back({"screens", "play" + s, options, [](test::GameHarness& game) { ToPlay(game); }});
    shots.push_back(
        {"screens", "track-solo" + s, options, [](test::GameHarness& game) { ToTrack(game, "RaceType/SOLO"); }});
    shots.push_back(
        {"screens", "track-battle" + s, options, [](test::GameHarness& game) { ToTrack(game, "RaceType/BATTLE"); }});
    // Stops short of ToTrack on purpose, as that marks the tutorial as played and would skip it.
    shots.push_back({"screens", "tutorial" + s, options, [](test::GameHarness& game) {
                       ToPlay(game);
                       test::UiDriver driver(game);
                       Require(driver.Tap("RaceType/SOLO"), driver.LastError());
                       game.Frames(5);
                     }});
    shots.push_back({"screens", "message" + s, options, [](test::GameHarness& game) {
                       ToPlay(game);
                       MessageBox::ShowNotEnoughCash().AnimateShow();
                       game.Frames(40);
                     }});
    shots.push_back({"screens", "credits" + s, options, [](test::GameHarness& game) {
                       ToMain(game);
                       test::UiDriver driver(game);
                       Require(driver.Tap("Main/Credits"), driver.LastError());
                       game.Frames(5);
                     }});
    shots.push_back({"screens", "reward-counting" + s, options, [](test::GameHarness& game) {
                       ToPlay(game);
                       // As the result panes show it: on a layer of its own above the screen, which a scrim
                       // holds back so that the amount never reads over the cards' labels.
                       Node& layer = game.GetWorld().Instantiate(MessageBox::CANVAS_PATH);
                       Node& scrim = layer.AddChild("Scrim");
                       ui::ElementOf(scrim).Fill();
                       scrim.Add<ui::Image>().SetColour(theme::kScrim);
                       auto* panel = Reflection::Reflect<RewardPanel>(RewardPanel::PREFAB_PATH, &layer);
                       Require(panel, "no reward panel");
                       // Set before the next frame is run, so the 40 frames that follow all have
                       // the amount to count to.
                       panel->reward = 2400;
                       game.Frames(40);
                     }});
    // Without this the base size would queue "settings-game" and "track-practice" twice, as the
    // code below adds both under those same names.
    if (s.empty()) continue;  // the first size has every tab and page further down
    shots.push_back({"screens", "settings-game" + s, options, [](test::GameHarness& game) {
                       ToMain(game);
                       test::UiDriver driver(game);
                       Require(driver.Tap("Main/Settings"), driver.LastError());
                       game.Frames(6);
                     }});
    shots.push_back({"screens", "track-practice" + s, options,
                     [](test::GameHarness& game) { ToTrack(game, "RaceType/PRACTICE"); }});
  }
  test::HarnessOptions plain;
  // Starts at 2 because the "tutorial" shot already shows the first page.
  for (int page = 2; page <= kTutorialPages; ++page) {
    shots.push_back({"screens", "tutorial-page" + std::to_string(page), plain, [page](test::GameHarness& game) {
                       ToPlay(game);
                       test::UiDriver driver(game);
                       Require(driver.Tap("RaceType/SOLO"), driver.LastError());
                       game.Frames(5);
                       // One tap fewer than the page number: page 3 runs i = 1 and 2, so Next is
                       // tapped twice.
                       for (int i = 1; i < page; ++i) {
                         Require(driver.Tap("Tutorial/Next"), driver.LastError());
                         game.Frames(3);
                       }
                     }});
  }
  for (int tab = 0; tab < 4; ++tab) {
    // Indexed by the number given to GotoTag, so the order must match the pane's tabs and the
    // length the loop's bound. PlayReplayFromSettings likewise passes 3 for the replay tab.
    static constexpr const char* kTabs[] = {"game", "controls", "profile", "replay"};
    shots.push_back({"screens", std::string("settings-") + kTabs[tab], plain, [tab](test::GameHarness& game) {
                       ToMain(game);
                       test::UiDriver driver(game);
                       Require(driver.Tap("Main/Settings"), driver.LastError());
                       game.Frames(3);
                       FindComponent<UISettingPane>(game.GetWorld())->GotoTag(tab);
                       game.Frames(3);
                     }});
  }
  shots.push_back({"screens", "settings-language", plain, [](test::GameHarness& game) {
                     ToMain(game);
                     test::UiDriver driver(game);
                     Require(driver.Tap("Main/Settings"), driver.LastError());
                     game.Frames(3);
                     Require(driver.Tap("Language"), driver.LastError());
                     game.Frames(3);
                   }});
  // No walk to the main screen here: three frames from the start is the picture.
  shots.push_back({"screens", "loader", plain, [](test::GameHarness& game) { game.Frames(3); }});
  shots.push_back({"screens", "wait", plain, [](test::GameHarness& game) {
                     ToPlay(game);
                     UIPleaseWait::ShowProcessing();
                     game.Frames(20);
                   }});
  shots.push_back({"screens", "wait-scene", plain, [](test::GameHarness& game) {
                     ToPlay(game);
                     PageWait::Show("Loading ...", nullptr);
                     game.Frames(40);
                   }});
  shots.push_back(
      {"screens", "track-practice", plain, [](test::GameHarness& game) { ToTrack(game, "RaceType/PRACTICE"); }});
  shots.push_back({"screens", "track-locked", plain, [](test::GameHarness& game) {
                     ToTrack(game, "RaceType/SOLO");
                     auto* page = FindComponent<PageTrack>(game.GetWorld());
                     // The position is normalised, so this holds however many tracks the list has.
                     // The ten frames after it let the list be drawn at its new place.
                     page->scrollRect->SetNormalisedPosition({1, 1});
                     game.Frames(10);
                   }});
}

}  // namespace cs::tour
