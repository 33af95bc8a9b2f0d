// Every race type the play screen offers, reached as a player reaches it: the main screen, Play, the mode, its
// tutorial the first time, the first track, and the race's intro on the track.
#include "data/data_manager.h"
#include "data/track_define.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace cs {
namespace {

template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  std::erase_if(found, [](T* c) { return !c->GetNode().ActiveInHierarchy(); });
  return found.empty() ? nullptr : found.front();
}

struct Mode {
  const char* button;
  RaceType type;
};

class MenuModes : public testing::TestWithParam<Mode> {};

TEST_P(MenuModes, ThePlayScreenStartsThisRaceTypeOnTheFirstTrack) {
  const Mode mode = GetParam();
  const auto data = std::filesystem::temp_directory_path() /
                    ("cs-menus-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(data);
  DataManager::Reset();
  PageManager::isLoading = false;
  RaceManager::raceData.reset();
  {
    test::GameHarness game(test::HarnessOptions{.dataDir = data});
    test::UiDriver ui(game);
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Main"));
    ASSERT_TRUE(ui.WaitFor([&] { return Find<InputBox>(game.GetWorld()) != nullptr; }));
    Find<InputBox>(game.GetWorld())->inputer->SetText("Kei");
    ui.Frames(30);
    ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
    ui.Frames(30);
    ASSERT_TRUE(ui.Tap("Main/Play")) << ui.LastError();
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Play"));
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap(mode.button)) << ui.LastError();
    ui.Frames(2);
    // A mode's tutorial shows the first time: page through it.
    for (int page = 0; page < 8 && ui.Find("Tutorial/Next") && ui.Reachable("Tutorial/Next").empty(); ++page)
      ASSERT_TRUE(ui.Tap("Tutorial/Next")) << ui.LastError();
    if (ui.Find("Tutorial/Close")) {
      ASSERT_TRUE(ui.Tap("Tutorial/Close")) << ui.LastError();
    }
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Track")) << mode.button;
    ui.Frames(2);
    UI_TrackItem* first = Find<UI_TrackItem>(game.GetWorld());
    ASSERT_TRUE(first);
    first->GetNode().SetName("First");
    ASSERT_TRUE(ui.Tap("First")) << ui.LastError();
    ASSERT_TRUE(ui.Tap("Track/Next")) << ui.LastError();
    ASSERT_TRUE(ui.WaitFor([] { return RaceManager::instance.Live() && RaceManager::instance->currentRace; }, 1200))
        << mode.button << ": no race started";
    ASSERT_TRUE(RaceManager::raceData);
    EXPECT_EQ(RaceManager::raceData->type, mode.type) << mode.button;
    EXPECT_TRUE(RaceManager::instance->Intro) << mode.button << ": the track's intro shows";
  }
  DataManager::Reset();
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOfferedType, MenuModes,
    testing::Values(Mode{"RaceType/PRACTICE", RaceType::FreeRun}, Mode{"RaceType/SOLO", RaceType::Solo},
                    Mode{"RaceType/BATTLE", RaceType::Battle}, Mode{"RaceType/TOUGE", RaceType::Touge},
                    Mode{"RaceType/GYMKHANA", RaceType::Gymkhana}),
    [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.button).substr(9); });

}  // namespace
}  // namespace cs
