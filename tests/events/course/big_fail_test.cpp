/*
 * Drives a simulated car frame by frame past the fault judge and checks which fault it reports and
 * when. In the fixture a frame moves the car, ticks the path traversal and only then asks the
 * judge, which was given a pointer to that traversal. Faults and elapsed time carry over between
 * drives, so a second run in the same test resets course, judge and car first. The last two tests
 * give the judge a road checker or a fail volume instead of a course.
 */
#include "events/course/big_fail.h"

#include "engine/physics/physics_system.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

constexpr float kDt = 1.0f / 60;

/// A leader on a long straight course along +z, moving at a steady speed, with no road check.
class BigFailTest : public testing::Test {
 protected:
  void SetUp() override {
    auto points = std::make_shared<PathPoints>(400);
    for (int i = 0; i < 400; ++i) (*points)[i].position = {0, 0, i * 2.5f};
    traversal.SetPath(points);
    traversal.SetNearestNodeCurrent({0, 0, 0});
    fail.Reset(nullptr, &traversal, nullptr);
  }
  /// Drives for `seconds` at `speed`; returns the fault of the first failing frame.
  BigFailType Drive(float seconds, float speed, bool inTrigger = true) {
    // Position and judge state survive the call, so successive calls add up to one run: 3.9 s
    // followed by 0.2 s is judged at 4.1 s.
    for (float t = 0; t < seconds; t += kDt) {
      car.speed = speed;
      car.position.z += speed * kDt;
      traversal.TickTraverse(car.position, nullptr);
      if (fail.Check(car, kDt, inTrigger)) return fail.failType;
    }
    return BigFailType::NotFail;
  }
  PathTraversal traversal;
  BigFail fail;
  JudgedCar car;
};

TEST_F(BigFailTest, AGoodLaunchPasses) {
  EXPECT_EQ(Drive(12, 20), BigFailType::NotFail);
}

TEST_F(BigFailTest, LittleProgressAfterFourSecondsIsTooSlow) {
  // At 3 m/s the car has covered only about 12 m when four seconds are up; the 5 m/s of the next
  // test gives about 20 m and gets past this check.
  EXPECT_EQ(Drive(3.9f, 3), BigFailType::NotFail);
  EXPECT_EQ(Drive(0.2f, 3), BigFailType::TooSlow);
  EXPECT_TRUE(fail.Check(car, kDt, true)) << "a fault stays";
}

TEST_F(BigFailTest, BelowStartSpeedAfterSevenSecondsIsTooSlowButOneFastMomentDecidesIt) {
  EXPECT_EQ(Drive(6.9f, 5), BigFailType::NotFail);
  EXPECT_EQ(Drive(0.2f, 5), BigFailType::TooSlow);

  SetUp();
  fail.Init();
  car = {};
  // One second at 13 m/s settles the start speed, so the 4 m/s that follows is accepted through
  // second nine although a steady 5 m/s has just failed.
  EXPECT_EQ(Drive(1, 13), BigFailType::NotFail);
  EXPECT_EQ(Drive(8, 4), BigFailType::NotFail);
}

TEST_F(BigFailTest, ReversingAtTheStartIsOppositeDirection) {
  car.moveDirection = {0, 0, 1};  // the body still points along the course
  EXPECT_EQ(Drive(0.5f, -2), BigFailType::OppositeDirection);
}

TEST_F(BigFailTest, MovingAgainstTheCourseFails) {
  car.moveDirection = glm::normalize(Vec3(1, 0, -0.2f));  // 101° off the course
  EXPECT_EQ(Drive(0.1f, 20), BigFailType::OppositeDirection);
}

TEST_F(BigFailTest, StoppingAfterMovingFailsAtOnceAfterAHitElseAfterTenSeconds) {
  EXPECT_EQ(Drive(3, 15), BigFailType::NotFail);
  car.BounceForceMagnitude = 3;
  EXPECT_EQ(Drive(0.1f, 0), BigFailType::BigImpact);

  SetUp();
  fail.Init();
  car = {};
  EXPECT_EQ(Drive(9, 15), BigFailType::NotFail);
  EXPECT_EQ(Drive(0.9f, 0, false), BigFailType::NotFail) << "outside the scored run";
  // The ten seconds run from the start and not from the stop: 9 + 0.9 + 0.2 is 10.1 s, while the
  // car has stood for only 1.1 s.
  EXPECT_EQ(Drive(0.2f, 0), BigFailType::TooSlow);
}

TEST_F(BigFailTest, HardWallHitsAndRammingTheLeaderFail) {
  car.justHitWall = true;
  car.BounceSpeedLoss = 6;
  EXPECT_EQ(Drive(0.1f, 15), BigFailType::BigImpact);

  YellowCard leaderCard;
  SetUp();
  fail.Init();
  // SetUp has just reset the judge without a card, so this reset has to come after it. The judge
  // sees later changes to the card through the pointer.
  fail.Reset(nullptr, &traversal, &leaderCard);
  car = {};
  car.justHitCar = true;
  car.BounceForceMagnitude = 11;
  leaderCard.GiveYellow();
  EXPECT_EQ(Drive(0.1f, 15), BigFailType::NotFail) << "a leader under a card may be bumped";
  leaderCard.Reset();
  EXPECT_EQ(Drive(0.1f, 15), BigFailType::RamHeadCar);
}

TEST_F(BigFailTest, AFaultCanBeHandedToTheOtherCar) {
  BigFail other;
  fail.SetFaild(BigFailType::OffTrack);
  fail.TranferFail(other);
  EXPECT_FALSE(fail.IsFailed());
  EXPECT_EQ(other.failType, BigFailType::OffTrack);
  EXPECT_TRUE(other.transferedFail);
}

TEST(BigFailOffRoad, FourWheelsOutForOverASecondWithoutABreak) {
  Resources resources;
  World world{resources};
  auto road = std::make_shared<RoadwayData>();
  road->points = std::make_shared<RoadwayPoints>(50);
  for (int i = 0; i < 50; ++i) (*road->points)[i].position = {0, 0, i * 5.0f};
  auto& checker = world.SceneRoot().AddChild("Car").Add<RoadwayChecker>();
  checker.roadwayData = road;
  JudgedCar car;
  car.speed = 15;
  car.wheelSkids.assign(4, Vec3(20, 0, 30));
  checker.Reset(car);
  BigFail fail;
  fail.Reset(&checker, nullptr, nullptr);
  auto run = [&](float seconds, float x) {
    for (auto& wheel : car.wheelSkids) wheel.x = x;
    for (float t = 0; t < seconds; t += kDt) {
      // The checker has to run before the judge, which takes its off-road verdict from the state
      // updated here.
      checker.Check(car, kDt);
      if (fail.Check(car, kDt, true)) return true;
    }
    return false;
  };
  EXPECT_FALSE(run(0.9f, 20));
  // A duration of kDt runs the loop exactly once. That single frame on the road restarts the
  // count; without it the two stretches of 0.9 s would add up to 1.8 s and fail.
  EXPECT_FALSE(run(kDt, 0));
  EXPECT_FALSE(run(0.9f, 20));
  EXPECT_TRUE(run(0.2f, 20));
  EXPECT_EQ(fail.failType, BigFailType::OffTrack);
}

TEST(FailVolume, HoldsTheCarOnlyInsideTheBox) {
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  Node& volume = world.SceneRoot().AddChild("Out");
  volume.SetLocalPosition({10, 0, 0});
  volume.SetLocalEulerAngles({0, 45, 0});
  volume.Add<Collider>(BoxShape{{2, 2, 2}}).SetTrigger(true);
  auto& fail = volume.Add<FailCollider>();
  world.Step(World::kFixedStep);
  EXPECT_TRUE(fail.CheckHit({10.5f, 0, 0.5f}));
  // BoxShape takes half extents, so the turned box has bounds reaching 2.83 m along x and z. An
  // offset of 2.5 m on both axes is within them, yet lies 3.54 m along one of the box's own axes,
  // past its face at 2 m.
  EXPECT_FALSE(fail.CheckHit({12.5f, 0, 2.5f})) << "inside the turned box's bounds, outside the box";
  EXPECT_FALSE(fail.CheckHit({20, 0, 0}));

  BigFail judge({fail});
  judge.Reset(nullptr, nullptr, nullptr);
  JudgedCar car;
  car.speed = 20;
  car.position = {10, 0, 0};
  EXPECT_TRUE(judge.Check(car, kDt, true));
  EXPECT_EQ(judge.failType, BigFailType::OffTrack);
}

}  // namespace
}  // namespace cs
