// Every race type the play screen offers, reached as a player reaches it: the main screen, Play, the mode, its
// tutorial the first time, the first track, and the race's intro on the track.
#include "data/data_manager.h"
#include "data/track_define.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/menu_walk.h"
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

struct Mode {
  const char* button;
  RaceType type;
};

class MenuModes : public testing::TestWithParam<Mode> {};

TEST_P(MenuModes, ThePlayScreenStartsThisRaceTypeOnTheFirstTrack) {
  const Mode mode = GetParam();
  const test::FreshStart fresh("menus");
  {
    test::GameHarness game(test::HarnessOptions{.dataDir = fresh.Folder()});
    test::UiDriver ui(game);
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Main"));
    ASSERT_EQ(test::NameTheDriver(game, ui, "Kei"), "");
    ASSERT_EQ(test::ChooseFirstTrack(game, ui, mode.button), "");
    ASSERT_TRUE(ui.WaitFor([] { return RaceManager::instance.Live() && RaceManager::instance->currentRace; }, 1200))
        << mode.button << ": no race started";
    ASSERT_TRUE(RaceManager::raceData);
    EXPECT_EQ(RaceManager::raceData->type, mode.type) << mode.button;
    EXPECT_TRUE(RaceManager::instance->Intro) << mode.button << ": the track's intro shows";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryOfferedType, MenuModes,
    testing::Values(Mode{"RaceType/PRACTICE", RaceType::FreeRun}, Mode{"RaceType/SOLO", RaceType::Solo},
                    Mode{"RaceType/BATTLE", RaceType::Battle}, Mode{"RaceType/TOUGE", RaceType::Touge},
                    Mode{"RaceType/GYMKHANA", RaceType::Gymkhana}),
    [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.button).substr(9); });

}  // namespace
}  // namespace cs
