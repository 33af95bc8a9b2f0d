// The way a new player first plays: the main screen, a name, Play, Solo, the tutorial, the first track, the intro,
// a driven run to the finish, its result pane, and back to the garage with the reward paid and saved.
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "support/game_harness.h"
#include "support/key_driver.h"
#include "support/menu_walk.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace cs {
namespace {

constexpr int kLongestRun = 240 * 60;  // frames of driving before the test gives up on the finish

TEST(MainRoad, FromTheMainScreenThroughASoloRunToItsPaneAndBackToTheGarageWithThePaySaved) {
  const test::FreshStart fresh("main-road");
  const std::filesystem::path& data = fresh.Folder();
  int cashAfter = 0;
  {
    test::GameHarness game(test::HarnessOptions{.dataDir = data});
    test::UiDriver ui(game);
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Main"));
    ASSERT_EQ(test::NameTheDriver(game, ui, "Kei"), "");
    const int cashBefore = DataManager::Ins().playerData->coins;

    ASSERT_EQ(test::ChooseFirstTrack(game, ui, "RaceType/SOLO"), "");

    // The track loads with its intro; a tap starts the countdown.
    auto solo = [] {
      return RaceManager::instance.Live() ? dynamic_cast<SoloRace*>(RaceManager::instance->currentRace.TryGet())
                                          : nullptr;
    };
    ASSERT_TRUE(ui.WaitFor([&] { return solo() && solo()->car; }, 1200));
    RaceManager& manager = RaceManager::instance.Get();
    SoloRace* race = solo();
    game.Seconds(1);
    manager.Intro->Begin();
    game.Seconds(3.1f);
    ASSERT_EQ(race->state, SoloRace::State::InTrack);

    test::KeyDriver keys(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
    ASSERT_TRUE(keys.DriveUntil([&] { return race->finished; }, kLongestRun));
    keys.ReleaseAll();
    ASSERT_TRUE(ui.WaitFor([&] { return test::FindShown<SoloScorePane>(game.GetWorld()) != nullptr; }, 300));
    game.Seconds(2);  // rows, total and reward have shown
    const int paid = DataManager::Ins().playerData->coins - cashBefore;
    EXPECT_GT(paid, 0) << "track " << RaceManager::raceData->track.name << ", score "
                       << race->scorer->leadScore->finalScore << ", fail "
                       << static_cast<int>(race->scorer->leadScore->bigFail);

    ASSERT_TRUE(ui.Tap("Main/Garage")) << ui.LastError();
    ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Garage", 1200));
    cashAfter = DataManager::Ins().playerData->coins;
    EXPECT_EQ(cashAfter, cashBefore + paid) << "the pay is counted once";
  }
  DataManager::Reset();
  {
    test::GameHarness again(test::HarnessOptions{.scene = "Scenes/UI/Main", .dataDir = data});
    again.Frames(30);
    EXPECT_EQ(DataManager::Ins().playerData->coins, cashAfter) << "the pay was saved";
  }
}

}  // namespace
}  // namespace cs
