// A solo run in the whole game, as `--race Solo --track 1` starts it: intro, tap, countdown, the drive, the
// finish with its slow motion, and the result.
#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace cs {
namespace {

constexpr float kLongestRun = 240;  // s of driving before the test gives up on the finish

/// The game started with --race Solo --track 1, or none with the reason it could not start.
std::unique_ptr<test::GameHarness> StartSolo(std::string& reason) {
  try {
    return std::make_unique<test::GameHarness>(test::HarnessOptions{.race = "Solo", .track = "1"});
  } catch (const std::runtime_error& e) {
    reason = e.what();
    return nullptr;
  }
}

TEST(SoloScenario, IntroTapCountdownDriveFinishSlowMotionAndResult) {
  std::string reason;
  auto started = StartSolo(reason);
  ASSERT_TRUE(started) << reason;
  test::GameHarness& game = *started;
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) << "the track scene never loaded";
  game.Frames(1);  // the controller readies the race before the scene's first frame
  RaceManager& manager = RaceManager::instance.Get();
  ASSERT_TRUE(manager.Intro) << "every track scene has an intro";
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race);
  ASSERT_TRUE(race->car) << "the player's main car stands at the start";

  // Intro: the car stands; the full-screen tap begins the race.
  game.Seconds(1);
  EXPECT_FALSE(manager.Intro->Disposed);
  manager.Intro->Begin();

  // Countdown: the throttle is held but ignored until go at 3 s.
  DriftCarV4& car = race->car.Get();
  const Vec3 start = car.GetNode().Position();
  game.Hold(Key::Up);
  game.Seconds(2.9f);
  EXPECT_EQ(race->state, SoloRace::State::GetReady);
  EXPECT_EQ(car.dv.throttle, 0);
  EXPECT_LT(glm::distance(start, car.GetNode().Position()), 1.0f);
  game.Seconds(0.2f);
  EXPECT_EQ(race->state, SoloRace::State::InTrack);

  // The drive: to the finish.
  ASSERT_TRUE(game.WaitFor([&] { return race->finished; }, static_cast<int>(kLongestRun * 60)))
      << "the run never finished";
  game.Release(Key::Up);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, SoloRace::kSlowMotion);
  game.Seconds(1.9f);
  EXPECT_FALSE(race->toggledToPlayback) << "two seconds of slow motion";
  game.Seconds(0.2f);
  EXPECT_TRUE(race->toggledToPlayback) << "then the replay behind the result";
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, 1);
}

}  // namespace
}  // namespace cs
