// The replay after a solo run on Dockside: the recorded run plays back with the track-side cameras, slows to a
// tenth over its last 0.2 s of recorded time, and loops.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "support/game_harness.h"
#include "support/key_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace cs {
namespace {

struct Sample {
  float time;  // s of recorded time
  Vec3 position;
  Quat rotation;
};

TEST(ReplaySolo, TheFinishedRunReplaysItsLineSlowsOverTheFinishAndLoops) {
  test::GameHarness game(test::HarnessOptions{.race = "Solo", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  ASSERT_TRUE(race && race->car && manager.playbackManager);
  PlaybackManager& pm = *manager.playbackManager;
  DriftCarV4& car = race->car.Get();
  game.Seconds(0.5f);
  manager.Intro->Begin();
  game.Seconds(3.1f);
  ASSERT_EQ(pm.state, PlaybackState::Recording);

  // Drive the course, noting where the car was at recorded times.
  auto path = manager.scorerPath();
  ASSERT_TRUE(path);
  test::KeyDriver driver(game, car, *path->points, 0.2f);
  std::vector<Sample> samples;
  int frame = 0;
  const bool finished = driver.DriveUntil(
      [&] {
        if (++frame % 53 == 0 && manager.recordInterval == 0) {
          samples.push_back({pm.tail, car.GetNode().Position(), car.GetNode().Rotation()});
        }
        return race->finished;
      },
      240 * 60);
  driver.ReleaseAll();
  ASSERT_TRUE(finished);
  ASSERT_GT(samples.size(), 5u);
  std::printf("drove %d frames, %zu samples, %.2f s recorded\n", frame, samples.size(), pm.tail);
  game.Seconds(2.1f);
  ASSERT_TRUE(race->toggledToPlayback);
  EXPECT_EQ(pm.state, PlaybackState::Replaying);
  ASSERT_TRUE(manager.driftCamera);
  EXPECT_EQ(manager.driftCamera->type, CAMERA_TYPE::CCTV) << "the track-side cameras show the replay";
  const Node* lens = manager.driftCamera->currentCamera();
  ASSERT_TRUE(lens && lens->ActiveInHierarchy()) << "a track-side lens has the view";
  game.Frames(1);
  EXPECT_LT(glm::dot(glm::normalize(car.GetNode().Position() - lens->Position()), lens->TransformDirection({0, 0, 1})),
            1.0001f);
  EXPECT_GT(glm::dot(glm::normalize(car.GetNode().Position() - lens->Position()), lens->TransformDirection({0, 0, 1})),
            0.99f)
      << "and looks at the car";
  EXPECT_LT(pm.position, 1.0f) << "the replay starts from the run's start";
  EXPECT_TRUE(car.togglePlayback) << "the replay, not the simulation, moves the car";
  ASSERT_TRUE(manager.uiRoot);
  EXPECT_FALSE(manager.uiRoot->ActiveInHierarchy()) << "the race HUD is hidden";

  // The same line: the car stands where it stood at each sampled moment.
  const float tail = pm.tail;
  for (const Sample& s : samples) {
    pm.Seek(s.time, true);
    EXPECT_LT(glm::distance(car.GetNode().Position(), s.position), 0.05f) << "at " << s.time << " s";
    EXPECT_GT(std::abs(glm::dot(car.GetNode().Rotation(), s.rotation)), 0.999f) << "at " << s.time << " s";
  }

  // The last 0.2 s of recorded time go at a tenth of the speed.
  pm.Seek(tail - 0.15f, false);
  game.Frames(1);
  EXPECT_NEAR(pm.position - (tail - 0.15f), 1 / 600.0f, 1e-4f);
  pm.Seek(tail - 1.0f, false);
  game.Frames(1);
  EXPECT_NEAR(pm.position - (tail - 1.0f), 1 / 60.0f, 1e-4f);

  // And it loops.
  pm.Seek(tail - 0.21f, false);
  game.Seconds(2.5f);
  EXPECT_LT(pm.position, 1.0f) << "past the end the replay starts again";
  EXPECT_EQ(pm.state, PlaybackState::Replaying);
}

}  // namespace
}  // namespace cs
