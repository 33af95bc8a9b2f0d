// Tandem battles in the whole game with both cars driven by their AI drivers: the chaser sets off with the
// leader, keeps close and finishes its run scored; a leader that stands at go holds the chaser back, short of its
// bumper; a player who nudges an AI leader is shown the yellow card; a player who swings over in step with it,
// close behind, is paid the flip bonus.
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/ai/drift_car_ai.h"
#include "events/course/chase_line.h"
#include "events/race/battle_ai_race.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/race_popups.h"
#include "events/scoring/drift_race_scorer.h"
#include "support/game_harness.h"
#include "support/key_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace cs {
namespace {

constexpr float kLongestRun = 150;  // s before the test gives up on the finish

/// Loads a battle on `trackId` with the opponent of `difficulty`, the player's car driven by its own AI, and
/// taps the intro. Null when the race did not come up.
BattleAIRace* StartBattle(test::GameHarness& game, int trackId, LevelDifficulty difficulty, bool heroUseAI,
                          bool heroLeads = true) {
  const TrackDefine* track = DataManager::Database()->dBTracks.GetTrack(trackId);
  if (!track) return nullptr;
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Battle;
  request->track = *track;
  request->difficulty = difficulty;
  request->firstHead = heroLeads;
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
  std::vector<int> battleTracks;
  {
    test::GameHarness game({.race = "FreeRun", .track = "1"});
    ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
    for (const TrackDefine* track : DataManager::Database()->dBTracks.GetTracks(RaceType::Battle))
      battleTracks.push_back(track->id);
  }
  ASSERT_GE(battleTracks.size(), 8u);
  for (int trackId : battleTracks) {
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
  DriftCarV4& leader = race->heroCar.Get();
  const Vec3 leaderStart = leader.GetNode().Position();
  bool touched = false;
  float pushed = 0;  // m the leader moved while its run lasted
  for (int f = 0; f < 5 * 60; ++f) {
    game.Frames(1);
    fastest = std::max(fastest, chaser.speed * 3.6f);
    touched = touched || chaser.justHitCar || leader.justHitCar;
    if (race->state == BattleAIRace::State::InTrack)
      pushed = std::max(pushed, glm::distance(leaderStart, leader.GetNode().Position()));
  }
  const float inched = glm::distance(start, chaser.GetNode().Position());
  std::printf("the chaser inched %.2f m, at %.1f km/h at most; the leader was moved %.2f m\n", inched, fastest, pushed);
  // It rolls until braking is worth trying (2 m/s), about 7 km/h at most, and holds its brake once it has
  // closed up, well short of the leader's bumper.
  EXPECT_LT(fastest, 9) << "km/h";
  EXPECT_GT(inched, 0.2f) << "m";
  EXPECT_LT(inched, 2) << "m";
  EXPECT_FALSE(touched) << "the cars touched";
  EXPECT_LT(pushed, 0.05f) << "m: the leader was pushed";
}

TEST(AIBattle, AnAILeaderOfTheStrongestClassPullsAwayHarderThanOneOfTheWeakest) {
  // The opponent leads from the same spot; its class is its engine's torque.
  auto launch = [](LevelDifficulty difficulty, float& torque) {
    test::GameHarness game({.race = "FreeRun", .track = "1"});
    if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) return -1.0f;
    BattleAIRace* race = StartBattle(game, 1, difficulty, true, false);
    if (!race || !WaitForGo(game, *race)) return -1.0f;
    DriftCarV4& leader = race->aiCar.Get();
    torque = leader.engine.maxTorque;
    game.Seconds(3);
    return leader.speed * 3.6f;
  };
  float weakTorque = 0, strongTorque = 0;
  const float weak = launch(LevelDifficulty::EASY, weakTorque);
  const float strong = launch(LevelDifficulty::HARD, strongTorque);
  std::printf("3 s after the go: %.0f N·m leader %.0f km/h, %.0f N·m leader %.0f km/h\n", weakTorque, weak,
              strongTorque, strong);
  EXPECT_LE(weakTorque, 350);
  EXPECT_GT(strongTorque, 500);
  EXPECT_GT(strong, weak * 1.15f) << "km/h";
}

TEST(AIBattle, BehindAPlayerWhoDrivesTheChaserFollowsCloseBrakesWithThePlayerAndCatchesUp) {
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  BattleAIRace* race = StartBattle(game, 1, LevelDifficulty::EASY, false);
  ASSERT_TRUE(race);
  ASSERT_TRUE(WaitForGo(game, *race));
  auto path = RaceManager::instance->scorerPath();
  ASSERT_TRUE(path);
  DriftCarV4& hero = race->heroCar.Get();
  DriftCarV4& chaser = race->aiCar.Get();
  DriftCarAI* chaserAI = chaser.GetNode().Get<DriftCarAI>();
  ASSERT_TRUE(chaserAI);
  auto gap = [&] { return glm::distance(hero.GetNode().Position(), chaser.GetNode().Position()); };
  // The chaser lines up 12 m further back than its spot.
  Node& chaserNode = chaser.GetNode();
  chaserNode.SetPosition(chaserNode.Position() - chaserNode.TransformDirection(kForward) * 12.0f);
  chaser.Reset();
  const float startGap = gap();
  test::KeyDriver driver(game, hero, *path->points, 0.2f);

  // It closes in from beyond 10 m, then follows a few metres behind without touching.
  float caughtUpAt = -1, closest = 1e9f, widestAfter = 0;
  for (int f = 0; f < 20 * 60; ++f) {
    driver.Step();
    const float g = gap();
    if (caughtUpAt < 0 && g < 8) caughtUpAt = static_cast<float>(f) / 60;
    if (caughtUpAt >= 0 && f > caughtUpAt * 60 + 120) {
      closest = std::min(closest, g);
      widestAfter = std::max(widestAfter, g);
    }
  }
  std::printf("start %.1f m behind, within 8 m after %.1f s, then %.1f to %.1f m behind\n", startGap, caughtUpAt,
              closest, widestAfter);
  ASSERT_GT(startGap, 10) << "m";
  EXPECT_GE(caughtUpAt, 0) << "it caught up";
  EXPECT_LT(caughtUpAt, 12) << "s";
  EXPECT_GT(closest, 1.5f) << "m: it never runs into the player";
  EXPECT_LT(widestAfter, 10) << "m: and stays a few metres behind";
  ASSERT_EQ(race->state, BattleAIRace::State::InTrack);

  // The player stands on the brake: the chaser brakes too, and slows with the player.
  driver.ReleaseAll();
  const float chaserBefore = chaser.speed * 3.6f, heroBefore = hero.speed * 3.6f;
  game.Hold(Key::Down);
  int brakingFrames = 0;
  for (int f = 0; f < 90; ++f) {
    game.Frames(1);
    if (chaserAI->Data().brake > 0) ++brakingFrames;
  }
  game.Release(Key::Down);
  std::printf("player %.0f -> %.0f km/h, chaser %.0f -> %.0f km/h braking %d frames, %.1f m apart\n", heroBefore,
              hero.speed * 3.6f, chaserBefore, chaser.speed * 3.6f, brakingFrames, gap());
  EXPECT_GT(brakingFrames, 10) << "of 90";
  EXPECT_LT(chaser.speed * 3.6f, chaserBefore - 15) << "km/h";
  EXPECT_GT(gap(), 1.5f) << "m";
}

TEST(AIBattle, NudgingTheAILeaderFloatsTheChasersYellowCardForTwoSeconds) {
  // On Club Circuit: the leader pulls away from the starter car at the go, but brakes harder for the first bend
  // than on Dockside, and is caught there.
  constexpr int kClubCircuit = 2;
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  BattleAIRace* race = StartBattle(game, kClubCircuit, LevelDifficulty::EASY, false, false);
  ASSERT_TRUE(race);
  ASSERT_TRUE(WaitForGo(game, *race));
  ASSERT_FALSE(race->heroIsHeadCar);
  auto path = RaceManager::instance->scorerPath();
  ASSERT_TRUE(path);
  DriftCarV4& hero = race->heroCar.Get();
  const DriftCarV4& leader = race->aiCar.Get();
  DriftRaceScorer& scorer = *race->scorer;
  // Out for the leader's bumper where it slows for the first bend, easing off to arrive in a nudge.
  test::KeyDriver driver(game, hero, *path->points, 0.2f);
  float approach = 0;  // km/h faster than the leader just before the touch
  for (int f = 0; f < 20 * 60 && !scorer.chaserYellow.IsYellow(); ++f) {
    approach = (hero.speed - leader.speed) * 3.6f;
    driver.StepAt(leader, 8);
  }
  driver.ReleaseAll();
  ASSERT_TRUE(scorer.chaserYellow.IsYellow()) << "the player never touched the leader";
  EXPECT_FALSE(scorer.chasScore->IsBigFailed()) << "a nudge, not a ram";
  ASSERT_TRUE(scorer.chaserYellow.card);
  const Node& card = scorer.chaserYellow.card.Get();
  int shown = 0;
  float above = 0;
  for (int f = 0; f < 3 * 60; ++f) {
    game.Frames(1);
    if (!card.ActiveInHierarchy()) continue;
    ++shown;
    above = card.Position().y - hero.GetNode().Position().y;
  }
  std::printf(
      "nudged at %.1f km/h over the leader's speed, costing %.1f; the card floated %.2f s, %.2f m over the car\n",
      approach, scorer.chasScore->hitcar, shown / 60.0f, above);
  EXPECT_NEAR(shown / 60.0f, 2, 0.1f) << "s";
  EXPECT_NEAR(above, 1.5f, 0.05f) << "m";
}

TEST(AIBattle, SwingingOverInStepCloseBehindTheAILeaderPopsTheFlipBonus) {
  // Dockside's first transition, behind the weakest class: the throttle held through the countdown, then the keys
  // alone, following the leader and swinging over as it does. The leader pulls away at the go; through the long
  // first bend before the transition the starter car closes up again.
  constexpr int kDockside = 1;
  test::GameHarness game({.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Hold(Key::Up);
  BattleAIRace* race = StartBattle(game, kDockside, LevelDifficulty::EASY, false, false);
  ASSERT_TRUE(race);
  ASSERT_TRUE(WaitForGo(game, *race));
  ASSERT_FALSE(race->heroIsHeadCar);
  auto path = RaceManager::instance->scorerPath();
  ASSERT_TRUE(path);
  DriftCarV4& hero = race->heroCar.Get();
  const DriftCarV4& leader = race->aiCar.Get();
  ASSERT_FALSE(hero.IsAIMovement()) << "the player's car answers to the keys";
  DriftRaceScorer& scorer = *race->scorer;
  ASSERT_TRUE(scorer.chaseLine && scorer.chasScore);
  const ChaseLine& line = scorer.chaseLine.Get();
  Popup::MimickingScore& popup = RaceManager::instance->popups->mimickingScore.Get();
  test::KeyDriver driver(game, hero, *path->points, 0.2f);
  driver.Follow(&leader, 5);
  float apart = 0;
  const bool paid = driver.DriveUntil(
      [&] {
        apart = line.distance;
        return scorer.chasScore->flipSyncScore > 0 || race->state != BattleAIRace::State::InTrack;
      },
      30 * 60);
  driver.ReleaseAll();
  const float gap = scorer.chaserFlippingTime - scorer.leaderFlippingTime;
  std::printf("leader flipped at %.2f s, the player %+.2f s from it, %.1f m from the chase point; bonus %.0f, \"%s\"\n",
              scorer.leaderFlippingTime, gap, apart, scorer.chasScore->flipSyncScore,
              popup.text ? popup.text->GetText().c_str() : "");
  ASSERT_TRUE(paid) << "no flip in step with the leader's";
  EXPECT_EQ(scorer.chasScore->flipSyncScore, 10);
  EXPECT_GT(scorer.leaderFlippingTime, 0);
  EXPECT_LT(std::abs(gap), 0.2f) << "s";
  EXPECT_LT(apart, 5) << "m";
  EXPECT_FALSE(scorer.chasScore->IsBigFailed());
  EXPECT_FALSE(scorer.chaserYellow.IsYellow()) << "no touch on the way";
  ASSERT_TRUE(popup.text);
  EXPECT_TRUE(popup.GetNode().ActiveInHierarchy());
  EXPECT_EQ(popup.text->GetText(), "+10!");
}

}  // namespace
}  // namespace cs
