// Tandem battles in the whole game with both cars driven by their AI drivers: the chaser sets off with the
// leader, keeps close and finishes its run scored; a leader that stands at go holds the chaser back.
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/battle_ai_race.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace cs {
namespace {

constexpr float kLongestRun = 150;  // s before the test gives up on the finish

/// Loads a battle on `trackId` with the opponent of `difficulty`, the player's car driven by its own AI, and
/// taps the intro. Null when the race did not come up.
BattleAIRace* StartBattle(test::GameHarness& game, int trackId, LevelDifficulty difficulty, bool heroUseAI) {
  const TrackDefine* track = DataManager::Database()->dBTracks.GetTrack(trackId);
  if (!track) return nullptr;
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Battle;
  request->track = *track;
  request->difficulty = difficulty;
  request->firstHead = true;
  request->LoadCompetitor();
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(request);
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance != previous; }, 600)) {
    return nullptr;
  }
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<BattleAIRace*>(manager.currentRace.TryGet());
  if (!race || !manager.Intro) return nullptr;
  race->heroUseAI = heroUseAI;
  manager.Intro->Begin();
  return race;
}

/// Frames until the go.
bool WaitForGo(test::GameHarness& game, BattleAIRace& race) {
  return game.WaitFor([&] { return race.state == BattleAIRace::State::InTrack; }, 60 * 10);
}

TEST(AIBattle, TheChaserSetsOffWithTheLeaderAndFinishesScoredOnEveryTrackAndClass) {
  for (int trackId : {1, 4}) {
    for (LevelDifficulty difficulty : {LevelDifficulty::EASY, LevelDifficulty::NORMAL, LevelDifficulty::HARD}) {
      SCOPED_TRACE(testing::Message() << "track " << trackId << ", difficulty " << static_cast<int>(difficulty));
      test::GameHarness game({.race = "FreeRun", .track = "1"});
      ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
      BattleAIRace* race = StartBattle(game, trackId, difficulty, true);
      ASSERT_TRUE(race);
      ASSERT_TRUE(WaitForGo(game, *race));
      DriftCarV4& chaser = race->aiCar.Get();
      const Vec3 start = chaser.GetNode().Position();
      game.Seconds(4);
      const float covered = glm::distance(start, chaser.GetNode().Position());
      float fastest = 0;
      for (int f = 0; f < 3 * 60; ++f) {
        game.Frames(1);
        fastest = std::max(fastest, chaser.speed * 3.6f);
      }
      float closest = 1e9f;
      const bool finished = game.WaitFor(
          [&] {
            const DriftCarV4& leader = race->heroCar.Get();
            closest = std::min(closest, glm::distance(leader.GetNode().Position(), chaser.GetNode().Position()));
            return race->state == BattleAIRace::State::AfterTrack;
          },
          static_cast<int>(kLongestRun * 60));
      ASSERT_TRUE(finished) << "the run ends";
      const auto& chase = race->scorer->chasScore;
      ASSERT_TRUE(chase);
      std::printf("track %d class %d: %.1f m in 4 s, %.0f km/h by 7 s, closest %.1f m, chase %.1f, %s\n", trackId,
                  static_cast<int>(difficulty), covered, fastest, closest, chase->CountFinalScore(),
                  chase->IsBigFailed() ? "big fail" : "no fail");
      EXPECT_GT(covered, 15) << "m within 4 s";
      EXPECT_GT(fastest, 45) << "km/h within 7 s";
      EXPECT_FALSE(chase->IsBigFailed());
      EXPECT_GT(chase->CountFinalScore(), 0);
      EXPECT_GT(closest, 1.5f) << "m: the chaser never runs into the leader";
    }
  }
}

TEST(AIBattle, BehindALeaderThatStandsAtGoTheChaserOnlyInches) {
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  BattleAIRace* race = StartBattle(game, 1, LevelDifficulty::EASY, false);
  ASSERT_TRUE(race);
  ASSERT_TRUE(WaitForGo(game, *race));
  DriftCarV4& chaser = race->aiCar.Get();
  const Vec3 start = chaser.GetNode().Position();
  float fastest = 0;
  for (int f = 0; f < 5 * 60; ++f) {
    game.Frames(1);
    fastest = std::max(fastest, chaser.speed * 3.6f);
  }
  // It rolls until braking is worth trying (2 m/s), then holds: about 7 km/h at most.
  EXPECT_LT(fastest, 9) << "km/h";
  EXPECT_LT(glm::distance(start, chaser.GetNode().Position()), 6) << "m";
}

}  // namespace
}  // namespace cs
