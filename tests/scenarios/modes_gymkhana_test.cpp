// A gymkhana run on the Gymkhana Lot in the whole game, from the intro to its end: a driver with a person's keys
// takes the car round the lot to the stop box and parks in it, which ends the run with the parking points; then
// come the slow motion and the replay.
#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "events/course/path_point.h"
#include "events/course/stop_area.h"
#include "events/race/game_intro.h"
#include "events/race/gymkhana_race.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/key_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace cs {
namespace {

TEST(GymkhanaScenario, DrivingRoundTheLotAndParkingInTheBoxEndsTheRunWithItsPoints) {
  test::GameHarness game(test::HarnessOptions{.race = "Gymkhana", .track = "5"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<GymkhanaRace*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && race->car && race->stops.size() == 1);
  StopArea& stop = race->stops.front().Get();
  manager.Intro->Begin();
  game.Seconds(3.1f);
  ASSERT_EQ(race->state, BaseRace::State::InTrack);

  DriftCarV4& car = race->car.Get();
  auto path = manager.scorerPath();
  ASSERT_TRUE(path);
  PathPoint::LinkPoints(*path->points);  // no scorer runs in a gymkhana, so nothing has walked the course yet
  const Vec3 box = stop.GetNode().Position();
  {
    test::KeyDriver driver(game, car, *path->points, 0.2f);
    const Vec3 axis = stop.GetNode().TransformDirection(kForward);
    ASSERT_TRUE(driver.DriveUntil(
        [&] {
          const Vec3 forward = car.GetNode().TransformDirection(kForward);
          return glm::distance(car.GetNode().Position(), box) < 100 && glm::dot(forward, axis) > 0.9f;
        },
        90 * 60))
        << "the driver never came near the stop box";
    driver.ReleaseAll();
  }
  // Roll on to the box and brake to a stop in it, steering along the lot.
  const Vec3 along = stop.GetNode().TransformDirection(kForward);
  for (int frame = 0; frame < 30 * 60 && !race->finished; ++frame) {
    const Vec3 at = car.GetNode().Position();
    const float ahead = glm::dot(box - at, glm::normalize(car.moveDirection));
    const Vec3 forward = car.GetNode().TransformDirection(kForward);
    // Aim at the box's far end while it is ahead, then along its axis.
    const Vec3 aim = ahead > 4 ? box - at : along;
    const float side = forward.z * aim.x - forward.x * aim.z;  // > 0: the aim lies to the right
    // Slow to a walk on the way in, then brake to a stop on the box's middle (about 3 m/s² of braking).
    const bool brake = ahead < 0.5f + car.speed * car.speed / 6 || car.speed > std::max(4.0f, ahead / 3);
    if (side > 0.05f * glm::length(aim))
      game.Hold(Key::Right);
    else
      game.Release(Key::Right);
    if (side < -0.05f * glm::length(aim))
      game.Hold(Key::Left);
    else
      game.Release(Key::Left);
    if (!brake && car.speed < std::max(3.0f, ahead / 3))
      game.Hold(Key::Up);
    else
      game.Release(Key::Up);
    if (brake && car.speed > 0.3f)
      game.Hold(Key::Down);
    else
      game.Release(Key::Down);
    if (brake && car.speed <= 0.3f)
      game.Hold(Key::Space);
    else
      game.Release(Key::Space);
    game.Frames(1);
  }
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space}) game.Release(k);
  ASSERT_TRUE(race->finished) << "the car never came to rest in the box";
  std::printf("gymkhana: parked after %.1f s for %.1f points (total %.1f)\n", race->score->drivedSeconds,
              race->score->stop, race->score->total);
  EXPECT_FLOAT_EQ(race->score->stop, stop.score * race->combo);
  EXPECT_GT(race->timeLeft, 0) << "parking ended the run before the time";
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, BaseRace::kSlowMotion);
  game.Seconds(2.1f);
  EXPECT_TRUE(race->toggledToPlayback);
}

}  // namespace
}  // namespace cs
