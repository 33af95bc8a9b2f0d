// An AI solo run in the whole game: no countdown, the player's car driven along the track's AI line by its own AI
// driver, judged by the scorer, and the result shown at once without slow motion or replay.
#include "car/dynamics/drift_car_v4.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace cs {
namespace {

TEST(AISoloScenario, TheCarsOwnAIDrivesTheCourseAtOnceAndTheRunEndsWithoutSlowMotion) {
  test::GameHarness game(test::HarnessOptions{.race = "AI_Solo", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloAIRace*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && race->car);
  manager.Intro->Begin();
  game.Frames(2);
  EXPECT_EQ(race->state, SoloRace::State::InTrack) << "no countdown";
  ASSERT_TRUE(race->hai);
  EXPECT_TRUE(race->hai->driving()) << "the AI path has loaded and the AI took the car";
  ASSERT_TRUE(game.WaitFor([&] { return race->finished; }, 240 * 60)) << "the AI never finished the run";
  ASSERT_TRUE(race->scorer && race->scorer->leadScore);
  std::printf("AI solo on Dockside: %.1f points, big fail %d\n", race->scorer->leadScore->finalScore,
              static_cast<int>(race->scorer->leadScore->bigFail));
  EXPECT_EQ(race->state, SoloRace::State::AfterTrack);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, 1) << "no slow motion";
  game.Seconds(3);
  EXPECT_FALSE(race->toggledToPlayback) << "and no replay";
}

}  // namespace
}  // namespace cs
