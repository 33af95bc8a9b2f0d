// Every offline race type started in the whole game as `--race TYPE --track ID` starts it: the track scene loads,
// the request's mode is the scene's race component, the intro's tap begins it and it runs without an error.
#include "car/dynamics/drift_car_v4.h"
#include "events/race/base_race.h"
#include "events/race/battle_ai_race.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/gymkhana_race.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/race/touge_race.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace cs {
namespace {

// Starts a full game for each row of a table, checks that the loaded scene carries the race class
// the row expects, then begins the race through its intro and lets it run past any countdown. A
// second test goes further into two modes, reading the touge scorer while the car is driven and
// the gymkhana clock after the go. Both wait for the race manager to be live and run one more
// frame before they look at the race, since the race is set up by then. Games never overlap: each
// is destroyed before the next is built.
struct Mode {
  const char* type;
  const char* track;
  std::function<bool(Race*)> isItsRace;
};

// A null race gives false, because dynamic_cast of a null pointer is null. A class derived from T
// also passes.
template <class T>
bool Is(Race* race) {
  return dynamic_cast<T*>(race) != nullptr;
}

TEST(ModesScenario, EveryOfflineTypeStartsFromTheCommandLineAndBeginsOnTheTap) {
  const Mode modes[] = {
      {"FreeRun", "1", Is<FreeRun>},    {"Solo", "1", Is<SoloRace>},        {"Battle", "4", Is<BattleAIRace>},
      {"AI_Solo", "1", Is<SoloAIRace>}, {"AI_FreeRun", "5", Is<FreeRunAI>}, {"BattleAIAI", "1", Is<BattleAIAIRace>},
      {"Touge", "4", Is<TougeRace>},    {"AI_Touge", "4", Is<TougeRace>},   {"Gymkhana", "5", Is<GymkhanaRace>},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(std::string(mode.type) + " on track " + mode.track);
    // Owned by the loop body, so this game is gone before the next row builds its own, also when
    // an assertion returns early.
    std::unique_ptr<test::GameHarness> game;
    try {
      game = std::make_unique<test::GameHarness>(test::HarnessOptions{.race = mode.type, .track = mode.track});
    } catch (const std::runtime_error& e) {
      // FAIL returns from the whole test, so the rows after this one do not run.
      FAIL() << e.what();
    }
    ASSERT_TRUE(game->WaitFor([] { return RaceManager::instance.Live(); }, 600)) << "the track scene never loaded";
    game->Frames(1);
    RaceManager& manager = RaceManager::instance.Get();
    ASSERT_TRUE(RaceManager::raceData);
    // The class check below cannot tell Touge from AI_Touge, as both expect TougeRace; this name
    // check can.
    EXPECT_EQ(RaceTypeName(RaceManager::raceData->type), mode.type);
    Race* race = manager.currentRace.TryGet();
    ASSERT_TRUE(race && mode.isItsRace(race)) << "the scene's race component is the mode's";
    ASSERT_TRUE(manager.Intro);
    manager.Intro->Begin();
    game->Seconds(4.5f);
    EXPECT_FALSE(manager.Intro.Live()) << "the tap ended the intro";
    EXPECT_FALSE(RaceManager::PauseCountdowning) << "any start countdown has left the screen";
  }
}

TEST(ModesScenario, TougeStartsTheClockAtTheStartPointAndGymkhanaCountsDownItsTime) {
  {
    test::GameHarness game(test::HarnessOptions{.race = "Touge", .track = "4"});
    ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
    game.Frames(1);
    auto* touge = dynamic_cast<TougeRace*>(RaceManager::instance->currentRace.TryGet());
    ASSERT_TRUE(touge && touge->scorer);
    RaceManager::instance->Intro->Begin();
    // The key is held from the tap on, so part of the six seconds passes in the countdown before
    // the car can move.
    game.Hold(Key::Up);
    game.Seconds(6);
    game.Release(Key::Up);
    ASSERT_TRUE(touge->isBegun);
    EXPECT_TRUE(touge->scorer->IsStarted()) << "the car passed the start point";
    ASSERT_TRUE(touge->scorer->leadScore);
    EXPECT_GT(touge->scorer->leadScore->drivedSeconds, 0.5f);
    EXPECT_GT(touge->scorer->leadScore->maxSpeed, 20) << "km/h";
    EXPECT_FALSE(touge->scorer->IsFinished());
  }
  {
    test::GameHarness game(test::HarnessOptions{.race = "Gymkhana", .track = "5"});
    ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
    game.Frames(1);
    auto* gymkhana = dynamic_cast<GymkhanaRace*>(RaceManager::instance->currentRace.TryGet());
    ASSERT_TRUE(gymkhana);
    EXPECT_EQ(gymkhana->donuts.size(), 2u);
    EXPECT_EQ(gymkhana->clippings.size(), 1u);
    EXPECT_EQ(gymkhana->stops.size(), 1u);
    RaceManager::instance->Intro->Begin();
    game.Seconds(5);
    EXPECT_EQ(gymkhana->state, BaseRace::State::InTrack);
    // Five seconds after the tap, two have run since the go: 120 - 2 = 118, accepted from 117.7 to
    // 118.3.
    EXPECT_NEAR(gymkhana->timeLeft, 120 - 2, 0.3f) << "the clock runs from the go at 3 s";
  }
}

}  // namespace
}  // namespace cs
