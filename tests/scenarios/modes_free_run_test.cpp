// A free run with four AI cars in the whole game: no countdown, every car laps the track, and the pause pane's
// replay plays all five cars.
#include "car/dynamics/drift_car_v4.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace cs {
namespace {

TEST(FreeRunScenario, FourAICarsLapTheTrackWithoutACountdownAndThePauseReplaysAllFive) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  const RaceManager* first = RaceManager::instance.TryGet();
  // As the track screen prepares a free run with AI cars.
  auto request = std::make_shared<RaceData>(*RaceManager::raceData);
  request->aiNumbers = 4;
  request->LoadCompetitor();
  ASSERT_EQ(request->aiList.size(), 4u);
  RaceManager::LoadRace(request);
  ASSERT_TRUE(
      game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance.TryGet() != first; }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<FreeRun*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && race->car);
  ASSERT_EQ(race->aiPlayers.size(), 4u);

  manager.Intro->Begin();
  game.Frames(2);
  EXPECT_FALSE(RaceManager::PauseCountdowning) << "a free run has no countdown";
  std::vector<Vec3> starts;
  for (const auto& ai : race->aiPlayers) {
    ASSERT_TRUE(ai && ai->car && ai->ai);
    EXPECT_TRUE(ai->ai->driving()) << ai->driver.name << " drives at once";
    starts.push_back(ai->car->GetNode().Position());
  }
  game.Seconds(75);
  for (std::size_t i = 0; i < race->aiPlayers.size(); ++i) {
    const auto& ai = race->aiPlayers[i];
    std::printf("free run: %s crossed the start line %d times\n", ai->driver.name.c_str(), ai->ai->lap);
    EXPECT_GE(ai->ai->lap, 1) << ai->driver.name << " laps the track";
  }

  manager.Pause();
  ASSERT_TRUE(RaceManager::Paused);
  ASSERT_TRUE(race->IsPlaybackEnabledWhileRacing()) << "the pause pane offers the replay";
  race->PlaybackClick();
  EXPECT_FALSE(RaceManager::Paused);
  ASSERT_TRUE(manager.playbackManager);
  EXPECT_EQ(manager.playbackManager->ReplayCarCount(), 5) << "the player's car and the four AI cars";
  EXPECT_EQ(manager.playbackManager->state, PlaybackState::Replaying);
}

TEST(FreeRunScenario, APauseTappedWhileTheRestartLoadsDoesNotFreezeTheNextRun) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  RaceManager* first = RaceManager::instance.TryGet();
  first->Intro->Begin();
  game.Frames(2);
  Race* race = first->currentRace.TryGet();
  ASSERT_NE(race, nullptr);
  race->PauseClicked();
  race->ReStartClick();  // the pane's Restart: the new run loads over the next frames...
  race->PauseClicked();  // ...and the pause button still takes a tap meanwhile
  ASSERT_TRUE(RaceManager::Paused);
  ASSERT_TRUE(game.WaitFor([&] { return RaceManager::instance.Live() && RaceManager::instance.TryGet() != first; }));
  EXPECT_FALSE(RaceManager::Paused) << "a free run has no countdown that would clear it";
  // Escape leaves the new run, as it leaves any unpaused race.
  game.Frames(2);
  game.Tap(Key::Escape);
  EXPECT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Garage"; }));
}

}  // namespace
}  // namespace cs
