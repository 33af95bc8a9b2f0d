// A real solo run on Dockside to its result pane: the rows, the total and the reward appear step by step, a row
// opens its breakdown, the cash rises once, and leaving through the replay keeps it saved.
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/format.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "support/game_harness.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/session_score_item.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/screens/reward_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace cs {
namespace {

// Drives a whole solo run with simulated keys, from the intro to the result pane, and follows the
// pane's reveal in game time. Cash is read before the drive, when the pane appears and after the
// replay is chosen, which shows that the reward is paid once. A second game then starts on the
// same save folder and must show the same cash. The steps depend on each other, so most
// preconditions stop the test when they fail.
constexpr int kLongestRun = 240 * 60;  // frames of driving before the test gives up on the finish

// The clock's tick count goes into the name, so a run starts on a folder of its own with no
// earlier save in it.
std::filesystem::path FreshFolder() {
  auto dir = std::filesystem::temp_directory_path() /
             ("cs-solo-result-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Gives -1 when there is no player, which cannot be mistaken for an empty purse of 0.
int Cash() {
  const auto& player = DataManager::Ins().playerData;
  return player ? player->coins : -1;
}

TEST(SoloResultScenario, ARunOnDocksideEndsInItsPaneWhichPaysOnceAndKeepsThePayThroughTheReplay) {
  const std::filesystem::path data = FreshFolder();
  // Declared outside the block because the amount must outlive the first game, which is closed at
  // the block's end before the second one opens the same save.
  int paid = 0, cashAfter = 0;
  {
    test::GameHarness game(test::HarnessOptions{.race = "Solo", .track = "1", .dataDir = data});
    ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
    game.Frames(1);
    RaceManager& manager = RaceManager::instance.Get();
    // The cast gives null when the current race is of another kind or missing, and the next line
    // stops the test then.
    auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
    ASSERT_TRUE(race && race->car);
    game.Seconds(1);  // the intro, while the car settles on the road
    // The intro is begun by hand; 3.1 seconds later the race must have reached the state in which
    // the car is driven.
    manager.Intro->Begin();
    game.Seconds(3.1f);
    ASSERT_EQ(race->state, SoloRace::State::InTrack);
    const int cashBefore = Cash();

    // Every zone has its live item under the HUD, bound to the run's forms.
    const PathSegments& zones = *race->scorer->segments;
    // With no zones the loop below would pass without checking anything, and the first row read
    // later would not exist.
    ASSERT_GT(zones.Count(), 0);
    for (int i = 0; i < zones.Count(); ++i) {
      auto* view = dynamic_cast<SessionScoreItemView*>(zones.segments[i]->itemUI.get());
      ASSERT_TRUE(view && view->Item()) << "zone " << i << " has no HUD item";
    }

    test::KeyDriver driver(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
    // Set during the drive and never cleared, since the item may have gone again by the time the
    // run finishes.
    bool sawLiveItem = false;
    // The condition both watches for the item and ends the drive on the finish; kLongestRun, 14400
    // frames, stops a car that never gets there.
    ASSERT_TRUE(driver.DriveUntil(
        [&] {
          if (const auto* seg = race->scorer->segments->GetCurSegment()) {
            auto* view = dynamic_cast<SessionScoreItemView*>(seg->itemUI.get());
            if (view && view->Item() && view->Item()->GetNode().ActiveInHierarchy() && view->Item()->state == 1)
              sawLiveItem = true;
          }
          return race->finished;
        },
        kLongestRun));
    // Lets go of the keys so that none stays held while the pane is tested.
    driver.ReleaseAll();
    EXPECT_TRUE(sawLiveItem) << "a zone's item popped up while it was driven";
    // Holding the shared pointer keeps the score form readable through the pane checks, whatever
    // the scorer does with its own.
    const std::shared_ptr<CircuitScoreForm> score = race->scorer->leadScore;
    // The reward checks below count on a passed run.
    ASSERT_EQ(score->bigFail, BigFailType::NotFail);

    // Two seconds of slow motion, then the pane over the replay.
    ASSERT_TRUE(
        game.WaitFor([&] { return game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>() != nullptr; }, 200));
    SoloScorePane& pane = *game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>();
    CircuitScorePane& list = *pane.scorePane;
    // The pane has only just appeared and no row is showing yet, so the reward must already be in
    // the purse before it is displayed.
    paid = Cash() - cashBefore;
    const int tier = SoloScorePane::RewardTier(score->finalScore);
    // The expected pay is looked up from the final score's tier, so the test holds for whatever
    // score the drive reaches.
    EXPECT_EQ(paid, RaceManager::raceData->GetRewards(true, tier));
    EXPECT_GT(paid, 0) << "a passed run pays at least the lowest tier";
    ASSERT_EQ(static_cast<int>(list.items.size()), zones.Count());
    EXPECT_EQ(pane.track->GetText(), RaceManager::raceData->track.name);

    // The waits add up from the pane's appearance: nothing at 0.75 s, rows at 0.85 s, the total at
    // 1.35 s and the reward at 1.85 s.
    game.Seconds(0.75f);
    EXPECT_FALSE(list.items[0]->GetNode().ActiveInHierarchy()) << "no rows before 0.8 s";
    game.Seconds(0.1f);
    EXPECT_TRUE(list.items[0]->GetNode().ActiveInHierarchy());
    // The total must lag behind the rows, so it is still hidden at 0.85 s.
    EXPECT_FALSE(list.total->GetNode().ActiveInHierarchy());
    game.Seconds(0.5f);
    EXPECT_TRUE(list.total->GetNode().ActiveInHierarchy());
    EXPECT_EQ(list.total->GetText(), FormatNumber(score->finalScore, "F1"));
    game.Seconds(0.5f);
    ASSERT_TRUE(list.rewardPanel.Live());
    EXPECT_TRUE(list.rewardPanel->ActiveInHierarchy());
    // The panel must show the amount that was really added to the purse.
    EXPECT_EQ(list.rewardPanel->Get<RewardPanel>()->reward, paid);

    test::UiDriver ui(game);
    ASSERT_TRUE(ui.Tap("Row")) << ui.LastError();
    game.Frames(20);
    EXPECT_TRUE(game.GetWorld().SceneRoot().GetInChildren<SegmentScorePane>()) << "a row opens its breakdown";
    ASSERT_TRUE(ui.Tap("Breakdown")) << ui.LastError();
    game.Frames(30);
    EXPECT_FALSE(game.GetWorld().SceneRoot().GetInChildren<SegmentScorePane>());

    ASSERT_TRUE(ui.Tap("Replay")) << ui.LastError();
    game.Frames(5);
    EXPECT_FALSE(game.GetWorld().SceneRoot().GetInChildren<SoloScorePane>());
    cashAfter = Cash();
    // Leaving through the replay must neither pay a second time nor take the reward back.
    EXPECT_EQ(cashAfter, cashBefore + paid) << "the cash rises once";
  }
  // A new start on the same save: the reward is still there.
  {
    test::GameHarness again(test::HarnessOptions{.scene = "Scenes/UI/Main", .dataDir = data});
    again.Frames(30);
    // The first game is gone by now, so this cash can come only from the save.
    EXPECT_EQ(Cash(), cashAfter);
  }
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

}  // namespace
}  // namespace cs
