// A solo run in the whole game, as `--race Solo --track 1` starts it: intro, tap, countdown, the drive, the
// finish with its slow motion, and the result.
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/pop_out_text.h"
#include "engine/base/clock.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/zone_segments.h"
#include "support/game_harness.h"
#include "support/key_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs {
namespace {

constexpr float kLongestRun = 240;  // s of driving before the test gives up on the finish

/// The game started with --race Solo --track 1, or none with the reason it could not start.
std::unique_ptr<test::GameHarness> StartSolo(std::string& reason, float framesPerSecond = 60) {
  try {
    return std::make_unique<test::GameHarness>(
        test::HarnessOptions{.race = "Solo", .track = "1", .framesPerSecond = framesPerSecond});
  } catch (const std::runtime_error& e) {
    reason = e.what();
    return nullptr;
  }
}

/// The solo race once its track scene has loaded and readied it with its intro and main car, with the intro's
/// tap given so that its countdown runs; null if any of that is missing.
SoloRace* BegunSoloRace(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) return nullptr;
  game.Frames(1);  // the controller readies the race before the scene's first frame
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car || !manager.Intro) return nullptr;
  manager.Intro->Begin();
  return race;
}

/// The score texts that popped under the race UI, each once while it shows.
class PoppedTexts {
 public:
  void Look(World& world) {
    std::vector<PopOutText*> shown;
    world.FindAll(shown);
    std::set<const PopOutText*> now;
    for (PopOutText* pop : shown) {
      if (!pop->GetNode().ActiveInHierarchy() || !pop->text()) continue;
      now.insert(pop);
      if (!showing_.contains(pop)) texts.push_back(pop->text()->GetText());
    }
    showing_ = std::move(now);
  }
  std::vector<std::string> texts;

 private:
  std::set<const PopOutText*> showing_;
};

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

  // The drive: a driver with a person's keys and reaction time takes the car along the course to the finish.
  game.Release(Key::Up);
  ASSERT_TRUE(race->scorer && race->scorer->segments && race->scorer->leadScore);
  const std::shared_ptr<CircuitScoreForm> score = race->scorer->leadScore;
  const PathSegments& zones = *race->scorer->segments;
  const int zoneCount = zones.Count();
  ASSERT_GT(zoneCount, 0);
  auto path = manager.scorerPath();
  ASSERT_TRUE(path && !path->points->empty());
  test::KeyDriver driver(game, car, *path->points, 0.2f);
  std::set<int> entered, left;
  const bool reached = driver.DriveUntil(
      [&] {
        if (race->scorer && race->scorer->segments) {
          const PathSegments& flow = *race->scorer->segments;
          for (int i = 0; i < flow.index; ++i) left.insert(i);
          if (flow.entered) entered.insert(flow.index);
          for (int i = 0; i < flow.index; ++i) entered.insert(i);
        }
        return race->finished;
      },
      static_cast<int>(kLongestRun * 60));
  driver.ReleaseAll();
  ASSERT_TRUE(reached) << "the run never finished; the driver stopped near path point " << driver.Nearest().index;
  std::printf("solo run on Dockside: %.1f points, big fail %d, zones entered %zu and left %zu of %d\n",
              score->finalScore, static_cast<int>(score->bigFail), entered.size(), left.size(), zoneCount);
  EXPECT_FALSE(race->isHeroFail);
  EXPECT_EQ(score->bigFail, BigFailType::NotFail);
  EXPECT_EQ(static_cast<int>(entered.size()), zoneCount) << "every zone is entered";
  EXPECT_EQ(static_cast<int>(left.size()), zoneCount) << "and left";
  // The driver's measured score; a better driver should raise it toward the 60 a person reaches.
  EXPECT_GE(score->finalScore, 30);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, SoloRace::kSlowMotion);
  game.Seconds(1.9f);
  EXPECT_FALSE(race->toggledToPlayback) << "two seconds of slow motion";
  game.Seconds(0.2f);
  EXPECT_TRUE(race->toggledToPlayback) << "then the replay behind the result";
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, 1);
}

TEST(SoloScenario, RunningTwoWheelsOffTheRoadPopsItsCostsOnTheRaceScreen) {
  std::string reason;
  auto started = StartSolo(reason);
  ASSERT_TRUE(started) << reason;
  test::GameHarness& game = *started;
  SoloRace* race = BegunSoloRace(game);
  ASSERT_TRUE(race) << "no solo race with its intro and car";
  game.Seconds(3.1f);
  // Up the start straight, then ease off its right-hand edge.
  game.Hold(Key::Up);
  game.Seconds(1.5f);
  PoppedTexts popped;
  game.Hold(Key::Right);
  game.Seconds(0.25f);
  game.Release(Key::Right);
  for (int frame = 0; frame < 4 * 60 && popped.texts.empty(); ++frame) {
    game.Frames(1);
    popped.Look(game.GetWorld());
  }
  game.Release(Key::Up);
  ASSERT_FALSE(popped.texts.empty()) << "no cost showed";
  std::printf("off the road: popped %s\n", popped.texts.front().c_str());
  EXPECT_TRUE(popped.texts.front().starts_with("-")) << popped.texts.front();
}

// A slow device and a fast display: the same run, its countdown and its slow motion keep their lengths in
// seconds, and the driver's reaction time is the same in seconds too.
TEST(SoloScenario, ARunCompletesOnASlowDeviceAndOnAFastDisplay) {
  for (const float rate : {10.0f, 30.0f, 144.0f}) {
    SCOPED_TRACE(testing::Message() << rate << " frames a second");
    std::string reason;
    auto started = StartSolo(reason, rate);
    ASSERT_TRUE(started) << reason;
    test::GameHarness& game = *started;
    SoloRace* race = BegunSoloRace(game);
    ASSERT_TRUE(race) << "no solo race with its intro and car";
    game.Seconds(2.8f);
    EXPECT_EQ(race->state, SoloRace::State::GetReady);
    game.Seconds(0.3f);
    EXPECT_EQ(race->state, SoloRace::State::InTrack);
    auto path = RaceManager::instance.Get().scorerPath();
    ASSERT_TRUE(path && !path->points->empty());
    test::KeyDriver driver(game, race->car.Get(), *path->points, 0.2f);
    const bool reached = driver.DriveUntil([&] { return race->finished; }, static_cast<int>(kLongestRun * rate));
    driver.ReleaseAll();
    ASSERT_TRUE(reached) << "the run never finished; the driver stopped near path point " << driver.Nearest().index;
    ASSERT_TRUE(race->scorer && race->scorer->leadScore);
    std::printf("solo run at %.0f frames a second: %.1f points, big fail %d, %.1f s of game time\n", rate,
                race->scorer->leadScore->finalScore, static_cast<int>(race->scorer->leadScore->bigFail),
                Clock::Current().Time());
    EXPECT_FALSE(race->isHeroFail);
    game.Seconds(1.8f);
    EXPECT_FALSE(race->toggledToPlayback) << "two seconds of slow motion";
    game.Seconds(0.4f);
    EXPECT_TRUE(race->toggledToPlayback) << "then the replay behind the result";
  }
}

}  // namespace
}  // namespace cs
