// A tandem battle against the AI in the whole game, as `--race Battle --track 1` starts it: the player leads run
// 1 with the AI chasing, then chases the AI in run 2; each run ends in slow motion and its own replay; a retry
// draws a new opponent.
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/music_player.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/battle_ai_race.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/game_harness.h"
#include "support/key_driver.h"
#include "ui/hud/racing_total_score.h"
#include "ui/hud/session_score_item.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace cs {
namespace {

// Plays battles in a running game: one test goes through both runs, their replays and a retry, the
// other looks at the score display early in run 1. Each test waits for a live RaceManager, takes
// the race from it and begins the intro, then lets the countdown pass before it expects driving.
// DriveRun steers the player's car and measures the opponent on the way; closing the score pane
// leads from run 1 to run 2. The limit is 14400 frames, four minutes at 60 a second.
constexpr int kLongestRun = 240 * 60;  // frames of driving before the test gives up on a run's end

/// Drives the player's car along the course until the run ends; how far the opponent went and whether it drifted.
struct RunResult {
  bool ended = false;
  // Summed from poll to poll, so it is the length of the way driven, not the distance from the
  // start; a full lap still counts.
  float opponentTravel = 0;  // m
  bool opponentDrifted = false;
};

RunResult DriveRun(test::GameHarness& game, RaceManager& manager, BattleAIRace& race) {
  RunResult result;
  auto path = manager.scorerPath();
  // Without a path or either car nothing is driven and `ended` stays false, which the caller's
  // assertion reports.
  if (!path || !race.heroCar || !race.aiCar) return result;
  DriftCarV4& opponent = race.aiCar.Get();
  // Starting from where the opponent stands keeps the first sample to one poll's movement instead
  // of its distance from the origin.
  Vec3 last = opponent.GetNode().Position();
  test::KeyDriver driver(game, race.heroCar.Get(), *path->points, 0.2f);
  result.ended = driver.DriveUntil(
      [&] {
        // The condition also does the measuring, so the opponent is sampled for as long as the
        // player is being driven.
        const Vec3 now = opponent.GetNode().Position();
        result.opponentTravel += glm::distance(now, last);
        last = now;
        // Latched: a drift seen at one poll keeps the result true, even if the opponent is
        // straight again at the end.
        result.opponentDrifted = result.opponentDrifted || opponent.toggleDrift;
        return race.state == BattleAIRace::State::AfterTrack;
      },
      kLongestRun);
  // Keys left down would carry on into the slow motion, the replay and the next run.
  driver.ReleaseAll();
  return result;
}

TEST(BattleScenario, LeadThenChaseAnAIThatDriftsEachRunReplayedFromItsOwnStartAndARetryDrawsANewOpponent) {
  test::GameHarness game(test::HarnessOptions{.race = "Battle", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<BattleAIRace*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && race->heroCar && race->aiCar && race->scorer);
  // Holding a share keeps the first opponent alive, so a newly drawn one can't get the same
  // address and the comparison after Retry stays meaningful.
  const std::shared_ptr<AIPlayer> opponent = RaceManager::raceData->aiPlayer;
  ASSERT_TRUE(opponent);
  EXPECT_EQ(race->aiCar->racerName, opponent->driver.name);

  manager.Intro->Begin();
  // Just over three seconds, enough for the countdown to end and the race to be in track.
  game.Seconds(3.1f);
  ASSERT_EQ(race->lapIndex, 1);
  EXPECT_TRUE(race->heroIsHeadCar) << "the player leads run 1";
  EXPECT_EQ(race->state, BattleAIRace::State::InTrack);
  ASSERT_TRUE(race->ai && race->ai->driving()) << "the opponent drives from go";
  const RunResult run1 = DriveRun(game, manager, *race);
  ASSERT_TRUE(run1.ended) << "run 1 never ended";
  std::printf("battle run 1: the chasing AI drove %.0f m%s; its chase %s, the player's lead %s\n", run1.opponentTravel,
              run1.opponentDrifted ? " and drifted" : "",
              race->scorer->chasScore && race->scorer->chasScore->IsBigFailed() ? "failed" : "held",
              race->scorer->leadScore && race->scorer->leadScore->IsBigFailed() ? "failed" : "finished");
  EXPECT_GT(run1.opponentTravel, 200);
  EXPECT_TRUE(run1.opponentDrifted) << "the AI drifts the course";
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, BattleAIRace::kSlowMotion);
  MusicPlayer& music = MusicPlayer::instance(game.GetWorld());
  EXPECT_TRUE(music.logicPlaying) << "the menu music plays behind the run's pane";
  game.Seconds(2.1f);
  EXPECT_TRUE(race->toggledToPlayback);
  EXPECT_FLOAT_EQ(race->playbackStartPosition, 0) << "run 1 replays from the start of the ring";

  // Closing the pane is what starts run 2; the lap index and the roles are checked one frame
  // later.
  race->CloseTurnScorePane();
  game.Frames(1);
  EXPECT_FALSE(music.logicPlaying) << "and stops for run 2";
  ASSERT_EQ(race->lapIndex, 2);
  EXPECT_FALSE(race->heroIsHeadCar) << "the roles swap";
  game.Seconds(3.1f);
  EXPECT_EQ(race->state, BattleAIRace::State::InTrack);
  // Run 1's recording still lies before this position, so the replay check further down compares
  // against it rather than against 0.
  EXPECT_GT(race->playbackStartPosition, 1) << "run 2's recording starts where run 1's ended";
  const RunResult run2 = DriveRun(game, manager, *race);
  ASSERT_TRUE(run2.ended) << "run 2 never ended";
  std::printf("battle run 2: the leading AI drove %.0f m; the player's chase %s\n", run2.opponentTravel,
              race->scorer->chasScore && race->scorer->chasScore->IsBigFailed() ? "failed" : "held");
  EXPECT_GT(run2.opponentTravel, 100) << "the leading AI drives the course";
  game.Seconds(2.1f);
  ASSERT_TRUE(race->toggledToPlayback);
  ASSERT_TRUE(manager.playbackManager);
  EXPECT_GE(manager.playbackManager->position, race->playbackStartPosition) << "run 2's replay shows only run 2";
  // Chase forms may be absent and then print as 0.0; the check that both exist follows, so the
  // numbers are logged even when it fails.
  std::printf("battle: lead %.1f / chase %.1f, then lead %.1f / chase %.1f\n", race->leadScoreForms[0].finalScore,
              race->chaseScoreForms[0] ? race->chaseScoreForms[0]->finalScore : 0.0f,
              race->leadScoreForms[1].finalScore,
              race->chaseScoreForms[1] ? race->chaseScoreForms[1]->finalScore : 0.0f);
  EXPECT_TRUE(race->chaseScoreForms[0] && race->chaseScoreForms[1]) << "both runs are kept for the final pane";

  manager.Retry();
  EXPECT_NE(RaceManager::raceData->aiPlayer, opponent) << "a retried battle meets a newly drawn opponent";
  // The old manager may still be live for a while, so the wait also asks for a different one.
  // `manager` serves for its address alone here, since the object may be gone once the new race
  // has loaded.
  ASSERT_TRUE(
      game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance.TryGet() != &manager; }, 600));
}

TEST(BattleScenario, TheRaceScreenShowsBothDriversLiveTotalsAndAnItemPerZone) {
  test::GameHarness game(test::HarnessOptions{.race = "Battle", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<BattleAIRace*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && race->scorer && race->scorer->segments);
  manager.Intro->Begin();
  game.Seconds(3.3f);
  std::vector<RacingTotalScore*> bars;
  game.GetWorld().FindAll(bars);
  // Stops the test unless there is exactly one, as the next line takes the first element.
  ASSERT_EQ(bars.size(), 1u) << "the live totals of leader and chaser";
  EXPECT_TRUE(bars.front()->GetNode().ActiveInHierarchy()) << "shown for the battle's run";
  std::vector<SessionScoreItem*> items;
  game.GetWorld().FindAll(items);
  // Compared as int to match Count(); more items than zones are accepted.
  EXPECT_GE(static_cast<int>(items.size()), race->scorer->segments->Count()) << "an item for each zone";
}

}  // namespace
}  // namespace cs
