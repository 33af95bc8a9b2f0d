/*
 * Runs a touge race on a generated straight course and checks when its clock starts, how average
 * speed is measured, what fails a run and what passing the finish does. The fixture builds a real
 * race around the rig's car, so the race makes its own scorer. Tests either let the simulation run
 * or feed the scorer a scripted car view step by step, which gives exact distances and times. Much
 * of the race manager's state is static, so setup fills it and teardown puts it back for the next
 * test.
 */
#include "events/race/touge_race.h"

#include "car/dynamics/handling_rig.h"
#include "events/course/path_point.h"
#include "events/course/roadway.h"
#include "events/course/roadway_checker.h"
#include "events/race/race_manager.h"
#include "support/log_guard.h"
#include "ui/hud/hud_templates.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

constexpr int kCoursePoints = 200;
constexpr float kCourseSpacing = 2.5f;  // m
constexpr float kStartZ = 25;           // m: the course's start point

/// A touge run on the handling rig's flat ground along a straight course: start point at 25 m, finish at 100 m,
/// a 10 m road along it. The rig's car is the player's main car.
class TougeRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterHud(rig.resources);
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    RaceManager::raceData = std::make_shared<RaceData>();
    RaceManager::raceData->type = RaceType::Touge;
    RaceManager::raceData->track.id = 4;
    // Hands the race the rig's car after moving it to the given locator, raised by the lift. The
    // lambda holds the fixture's own pointer, so TearDown has to clear it before the fixture goes.
    RaceManager::mainCarLocator = [this](Node& locator, float lift) {
      rig.car->GetNode().SetPosition(locator.Position() + Vec3(0, lift, 0));
      return rig.car;
    };
    rig.resources.AddAsset<PathTrainningData>("PathTrainning/Straight", [] {
      auto path = std::make_shared<PathTrainningData>();
      path->points = std::make_shared<PathPoints>(kCoursePoints);
      for (int i = 0; i < kCoursePoints; ++i) (*path->points)[i].position = {0, 0, i * kCourseSpacing};
      (*path->points)[10].isStart = true;
      (*path->points)[40].isFinish = true;
      PathPoint::LinkPoints(*path->points);
      return path;
    });
    Node& root = rig.world.SceneRoot();
    Node& locator = root.AddChild("Touge");
    locator.SetPosition({0, 0, kStartZ});
    Node& managerNode = root.AddChild("RaceManager");
    // The node stays inactive until all the manager's fields are filled, because activation is the
    // point where the race gets built from them: TougeRace is fetched from this same node right
    // after SetActive(true).
    managerNode.SetActive(false);
    manager = managerNode.Add<RaceManager>();
    manager->uiRoot = root.AddChild("Hud");
    manager->tougeLocator = locator;
    manager->headCarLocator = root.AddChild("Head");
    manager->CircuitName = "Straight";
    auto road = std::make_shared<RoadwayData>();
    road->points = std::make_shared<RoadwayPoints>(kCoursePoints / 2);
    // Half the points at twice the spacing cover the same ground: 100 points 5 m apart reach 495
    // m, next to 497.5 m for the course.
    for (int i = 0; i < kCoursePoints / 2; ++i) {
      (*road->points)[i].position = {0, 0, i * 2 * kCourseSpacing};
      (*road->points)[i].normal = {1, 0, 0};
    }
    manager->roadwayData = road;
    rig.car->GetNode().Add<RoadwayChecker>();
    manager->scoreTriggers = root.AddChild("ScoreTriggers");
    managerNode.SetActive(true);
    race = managerNode.Get<TougeRace>();
    // A failed assertion in SetUp skips the test body, so the tests can use race and its scorer
    // without checking them again.
    ASSERT_TRUE(race);
    rig.Step();
    ASSERT_TRUE(race->scorer) << "made before the first frame";
  }
  void TearDown() override {
    RaceManager::mainCarLocator = nullptr;
    RaceManager::raceData.reset();
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    RaceManager::simulationTimeScale = 1;
  }
  /// The scorer reset on the car where it stands; `car` is the scripted view the steps judge.
  TougeRaceScorer& ResetScorer() {
    TougeRaceScorer& scorer = *race->scorer;
    scorer.Reset(*rig.car);
    // Reading the car again also drops any distance and wheel offsets scripted earlier, so a
    // second run inside one test begins at the start point.
    car.Read(*rig.car);
    return scorer;
  }
  /// Moves the scripted car `dz` metres along the course (negative backwards) at `speed` m/s for one step.
  void Drive(TougeRaceScorer& scorer, float dz, float speed, float dt = 0.1f) {
    // Only the scripted view moves; the rig's car stays where it is. Distance and speed are
    // independent inputs, so 0.5 m in 0.1 s may be paired with a reading of 20 m/s.
    car.judged.position.z += dz;
    for (Vec3& wheel : car.judged.wheelSkids) wheel.z += dz;
    car.judged.speed = speed;
    scorer.Step(car, dt);
  }
  void WheelsOff(int count) {
    // 20 m sideways is far outside a 10 m road. Wheels from `count` upwards return to the centre
    // line, so WheelsOff(0) puts the whole car back on the road.
    for (int i = 0; i < 4; ++i) car.judged.wheelSkids[i].x = i < count ? 20.0f : 0.0f;
  }
  test::HandlingRig rig;
  Ref<RaceManager> manager;
  Ref<TougeRace> race;
  ScoredCar car;
};

TEST_F(TougeRaceTest, TheRunStartsAtTheTougeSpotAndItsClockAtTheFirstStepOnTheStartPoint) {
  EXPECT_NEAR(rig.car->GetNode().Position().z, kStartZ, 0.01f);
  manager->Begin();
  rig.Run(3.1f);
  ASSERT_TRUE(race->isBegun);
  EXPECT_EQ(race->state, BaseRace::State::InTrack);
  EXPECT_TRUE(race->scorer->IsStarted()) << "a car on the start point is timed from the first step";
  EXPECT_GT(race->scorer->leadScore->drivedSeconds, 0);
}

TEST_F(TougeRaceTest, TheAverageSpeedIsMeasuredFromWhereTheCarStartsNotFromTheOrigin) {
  TougeRaceScorer& scorer = ResetScorer();
  Drive(scorer, 0, 0);  // on the start point, 25 m from the origin
  ASSERT_TRUE(scorer.IsStarted());
  EXPECT_FLOAT_EQ(scorer.leadScore->avgSpeed, 0);
  Drive(scorer, 2, 20);
  // Both steps count as time, 0.2 s, but only 2 m were driven: 10 m/s, or 36 km/h. Measured from
  // the origin it would be 27 m and 486 km/h.
  EXPECT_NEAR(scorer.leadScore->avgSpeed, 2 / 0.2f * 3.6f, 0.01f);
  EXPECT_FLOAT_EQ(scorer.leadScore->maxSpeed, 72);
}

TEST_F(TougeRaceTest, ReversingJustAfterTheGoFailsButLaterItIsAllowed) {
  bool failed = false;
  int finishes = 0;
  {
    TougeRaceScorer& scorer = ResetScorer();
    scorer.OnFinished = [&](bool f) { failed = f, ++finishes; };
    Drive(scorer, 0.5f, 5);
    Drive(scorer, -0.2f, -1.5f);
    EXPECT_TRUE(scorer.IsFinished());
    EXPECT_TRUE(failed);
    EXPECT_EQ(scorer.leadScore->bigFail, BigFailType::OffTrack);
    Drive(scorer, -0.2f, -1.5f);
    EXPECT_EQ(finishes, 1) << "a finished run does nothing more";
  }
  TougeRaceScorer& scorer = ResetScorer();
  scorer.OnFinished = [&](bool f) { failed = f; };
  failed = false;
  // 25 m of driving brings the car to 50 m, well short of the finish at 100 m, so the run is still
  // open when it reverses.
  for (int i = 0; i < 50; ++i) Drive(scorer, 0.5f, 5);  // 5 s
  Drive(scorer, -0.2f, -3);
  EXPECT_FALSE(scorer.IsFinished());
}

TEST_F(TougeRaceTest, ThreeWheelsOffCollectPenaltyTimeAndFourOffForOverThreeSecondsFail) {
  TougeRaceScorer& scorer = ResetScorer();
  bool failed = false;
  scorer.OnFinished = [&](bool f) { failed = f; };
  Drive(scorer, 0.5f, 5);
  WheelsOff(3);
  for (int i = 0; i < 60; ++i) Drive(scorer, 0.3f, 3);  // 6 s
  EXPECT_NEAR(scorer.tempPunishTime, 6, 0.01f);
  EXPECT_FALSE(scorer.IsFinished()) << "three wheels off never fail the run";
  WheelsOff(0);
  Drive(scorer, 0.3f, 3);
  EXPECT_FLOAT_EQ(scorer.tempPunishTime, 0) << "back on the road the excursion ends";
  WheelsOff(4);
  // 30 steps of 0.1 s make exactly the allowed time. The next loop adds at most three more, so the
  // limit is passed by 3.3 s even if the float sum comes out slightly low.
  for (int i = 0; i < 30 && !scorer.IsFinished(); ++i) Drive(scorer, 0.3f, 3);
  EXPECT_FALSE(scorer.IsFinished()) << "three seconds are allowed";
  for (int i = 0; i < 3 && !scorer.IsFinished(); ++i) Drive(scorer, 0.3f, 3);
  EXPECT_TRUE(scorer.IsFinished());
  EXPECT_TRUE(failed);
  EXPECT_EQ(scorer.leadScore->bigFail, BigFailType::OffTrack);
}

TEST_F(TougeRaceTest, PassingTheFinishPointEndsTheRunCleanAndStartsTheSlowMotion) {
  manager->Begin();
  rig.Run(3.1f);
  // ResetScorer is not used and OnFinished is not replaced here, so the race's own handler stays
  // connected and the finish reaches the race state and the time scale.
  TougeRaceScorer& scorer = *race->scorer;
  car.Read(*rig.car);
  // The finish is 75 m away, about 150 steps of 0.5 m; the cap of 200 only stops a run that never
  // finishes.
  for (int i = 0; i < 200 && !scorer.IsFinished(); ++i) Drive(scorer, 0.5f, 20);
  ASSERT_TRUE(scorer.IsFinished());
  EXPECT_FALSE(race->isHeroFail);
  EXPECT_TRUE(race->finished);
  EXPECT_EQ(race->state, BaseRace::State::AfterTrack);
  EXPECT_FLOAT_EQ(RaceManager::simulationTimeScale, BaseRace::kSlowMotion);
}

}  // namespace
}  // namespace cs
