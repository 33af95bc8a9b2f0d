// A touge time attack in the whole game on the Mountain Pass: a driver with a person's keys takes the car from
// the start point up the hairpins to the finish; the run becomes the track's ghost, which after a restart of
// the game drives alongside the next run.
#include "car/dynamics/drift_car_v4.h"
#include "events/course/roadway_checker.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/touge_race.h"
#include "events/replay/ghost_playback.h"
#include "support/game_harness.h"
#include "support/key_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace cs {
namespace {

constexpr int kLongestRun = 180 * 60;  // frames

/// The game's touge on the Mountain Pass, asked to race the ghost as the track screen asks it: set before the
/// race sets itself up in the scene's first frame.
TougeRace* StartTouge(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) return nullptr;
  RaceManager::raceData->hasGhost = true;
  GhostPlayback::TryReadDiscFor(RaceManager::raceData->track.id);
  game.Frames(1);
  return dynamic_cast<TougeRace*>(RaceManager::instance->currentRace.TryGet());
}

TEST(TougeScenario, AClimbToTheFinishIsTimedAndRacesAgainstItsGhostAfterARestart) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "cs_touge_scenario";
  std::filesystem::remove_all(data);
  float firstTime = 0;
  {
    test::GameHarness game(test::HarnessOptions{.race = "Touge", .track = "4", .dataDir = data});
    TougeRace* race = StartTouge(game);
    ASSERT_TRUE(race && race->car && race->scorer);
    EXPECT_FALSE(race->ghost) << "no ghost is kept yet";
    RaceManager& manager = RaceManager::instance.Get();
    manager.Intro->Begin();
    game.Seconds(3.1f);
    ASSERT_TRUE(race->isBegun);
    auto path = manager.scorerPath();
    ASSERT_TRUE(path);
    test::KeyDriver driver(game, race->car.Get(), *path->points, 0.2f);
    const bool ended = driver.DriveUntil([&] { return race->scorer->IsFinished(); }, kLongestRun);
    driver.ReleaseAll();
    ASSERT_TRUE(ended) << "the run never ended; the driver stopped near path point " << driver.Nearest().index;
    const TougeScoreForm& form = *race->scorer->leadScore;
    std::printf("touge on the Mountain Pass: %s (%.2f s driven, %.2f s penalty, %.0f km/h at most)%s\n",
                form.TimeString().c_str(), form.drivedSeconds, form.punishSeconds, form.maxSpeed,
                form.IsBigFailed() ? ", failed" : "");
    ASSERT_FALSE(race->isHeroFail) << "the climb is driven clean; it failed near path point " << driver.Nearest().index
                                   << " at " << race->car->GetNode().Position().x << ", "
                                   << race->car->GetNode().Position().z << " with four wheels off for "
                                   << (race->scorer->leaderRoadwayChecker
                                           ? race->scorer->leaderRoadwayChecker->GetOutOfRoadTimes()[3]
                                           : -1)
                                   << " s";
    EXPECT_GT(form.drivedSeconds, 15);
    firstTime = form.timeUsed();
    game.Seconds(2.1f);
    ASSERT_TRUE(race->toggledToPlayback) << "the replay and the score pane come after the slow motion";
    auto best = GhostPlayback::GetBestRecrod(4);
    ASSERT_TRUE(best) << "a clean run becomes the ghost";
    EXPECT_FLOAT_EQ(best->time, firstTime);
    game.Seconds(1);  // the ghost file is written on the next frames
  }
  GhostPlayback::bestMap.clear();  // a new run of the game starts with none in memory
  {
    test::GameHarness game(test::HarnessOptions{.race = "Touge", .track = "4", .dataDir = data});
    TougeRace* race = StartTouge(game);
    ASSERT_TRUE(race);
    ASSERT_TRUE(race->ghost) << "the kept ghost is loaded from its file";
    DriftCarV4& ghost = race->ghost.Get();
    EXPECT_FALSE(ghost.Actived()) << "hidden until go";
    RaceManager::instance->Intro->Begin();
    game.Seconds(3.1f);
    EXPECT_TRUE(ghost.Actived());
    const Vec3 start = ghost.GetNode().Position();
    game.Seconds(4);
    EXPECT_GT(glm::distance(start, ghost.GetNode().Position()), 10) << "the ghost drives its recorded run";
    EXPECT_TRUE(ghost.isGhost);
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace cs
