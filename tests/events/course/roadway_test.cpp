/*
 * Checks where the road ends for a single wheel, and what a car pays for leaving it. A traversal
 * keeps the current road point of one wheel and compares the wheel's sideways distance with the
 * road's width there. The checker does this for four wheels, counts those that are out, adds up
 * the time, and from that pops up cost texts. It needs its road data and the car's wheel positions
 * before it is reset, and a reset before it is used.
 */
#include "events/course/roadway_checker.h"

#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

/// A straight road along +z, 10 m wide, a point every 5 m.
std::shared_ptr<RoadwayPoints> StraightRoad(int count = 40) {
  auto points = std::make_shared<RoadwayPoints>(count);
  for (int i = 0; i < count; ++i) {
    (*points)[i].position = {0, 0, i * 5.0f};
    (*points)[i].normal = {1, 0, 0};
  }
  return points;
}

TEST(RoadwayTraversal, TheRoadBandIsHalfTheWidthPlusThirtyCentimetres) {
  auto points = StraightRoad();
  RoadwayTraversal::InitPoints(*points);
  RoadwayTraversal wheel(points);
  wheel.TickTraverse({5.29f, 0, 12}, 1);
  EXPECT_EQ(wheel.GetCurrent(), &(*points)[2]);
  EXPECT_TRUE(wheel.IsInRoad({5.29f, 0, 12}));
  // Half of the 10 m width plus 0.3 m gives 5.3 m, and the comparison is strict.
  EXPECT_FALSE(wheel.IsInRoad({5.3f, 0, 12})) << "exactly at the band's edge is out";
  EXPECT_TRUE(wheel.IsInRoad({-5.29f, 7, 12})) << "heights are ignored";
}

TEST(RoadwayTraversal, WidthsBlendAlongTheSegment) {
  auto points = StraightRoad();
  (*points)[3].width = 20;
  RoadwayTraversal::InitPoints(*points);
  RoadwayTraversal wheel(points);
  wheel.TickTraverse({0, 0, 11}, 1);
  float dist = 0;
  float roadWidth = 0;
  wheel.IsInRoad({7, 0, 12.5f}, dist, roadWidth);
  EXPECT_FLOAT_EQ(dist, 7);
  // z = 12.5 is halfway between a width of 10 and one of 20, so the width is 15. The value
  // returned is the half width with its margin: 7.5 + 0.3.
  EXPECT_FLOAT_EQ(roadWidth, 7.8f);
}

TEST(RoadwayTraversal, StopsOnACoarseRingInsteadOfCirclingForEver) {
  auto square = std::make_shared<RoadwayPoints>(4);
  const Vec3 corners[] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  for (int i = 0; i < 4; ++i) (*square)[i].position = corners[i];
  RoadwayTraversal::InitPoints(*square);
  RoadwayTraversal wheel(square);
  wheel.TickTraverse({-1, 0, -1}, 1);  // outside a corner: point 3 and point 0 each look passed
  // Reaching this line is the real check, since an endless search would hang in the tick above.
  EXPECT_NE(wheel.GetCurrent(), nullptr);
}

TEST(RoadwayTraversal, ALaggingWheelIsRescuedByANearerPointAhead) {
  auto points = StraightRoad();
  RoadwayTraversal::InitPoints(*points);
  RoadwayTraversal wheel(points);
  wheel.TraverseToNearest({0, 0, 0});
  const Vec3 far{6, 0, 20};  // seen from the first segment's line, 6 m aside; point 4 is 6 m away too
  float dist = 0;
  float roadWidth = 0;
  EXPECT_FALSE(wheel.IsInRoad(far, dist, roadWidth));
  EXPECT_FALSE(wheel.CheckInlineBias(far, dist, 1, 30)) << "no point strictly nearer than 6 m";
  const Vec3 lagging{3, 0, 20};
  // The search takes the first point that beats the given distance, not the best one. Point 3 is
  // sqrt(9 + 25) = 5.83 m away and wins, although point 4 is only 3 m away.
  EXPECT_TRUE(wheel.CheckInlineBias(lagging, 6, 1, 30));
  EXPECT_EQ(wheel.GetCurrent(), &(*points)[3]) << "the first point nearer than 6 m";
}

TEST(OutOfRoadCostParam, CostsGrowWithTheWheelsOut) {
  const OutOfRoadCostParam cost(-20);
  // Entry i is the cost per second, for the whole car, of i + 1 wheels out. One wheel costs half
  // as much as two, and three half as much as four.
  EXPECT_FLOAT_EQ(cost.costs[0] * 2, -2.5f);
  EXPECT_FLOAT_EQ(cost.costs[1], -2.5f);
  EXPECT_FLOAT_EQ(cost.costs[2] * 2, -20);
  EXPECT_FLOAT_EQ(cost.costs[3], -20);
}

/// Records the cost texts it is asked to pop.
struct PopCounter : CourseFeedback {
  std::vector<std::string> texts;
  std::optional<Vec3> WorldToScreen(Vec3 world) const override { return world; }
  void PopOutText(std::string_view text, Vec4, Vec2, float, float) override { texts.emplace_back(text); }
};

class RoadwayCheckerTest : public testing::Test {
 protected:
  void SetUp() override {
    road->points = StraightRoad();
    checker = &world.SceneRoot().AddChild("Car").Add<RoadwayChecker>();
    checker->roadwayData = road;
    // The wheels have to be placed before the reset, which looks at the car's wheel list and
    // refuses a car without four entries.
    Place(0);
    checker->Reset(car);
  }
  /// Wheels 0.8 m either side of the car's centre line, moved sideways by `x`.
  void Place(float x, float z = 10) {
    car.wheelSkids = {
        {x - 0.8f, 0, z + 1.2f}, {x + 0.8f, 0, z + 1.2f}, {x - 0.8f, 0, z - 1.2f}, {x + 0.8f, 0, z - 1.2f}};
  }
  Resources resources;
  World world{resources};
  std::shared_ptr<RoadwayData> road = std::make_shared<RoadwayData>();
  RoadwayChecker* checker = nullptr;
  JudgedCar car;
};

TEST_F(RoadwayCheckerTest, CountsWheelsOutAndTheirTime) {
  Place(5);  // right wheels at 5.8 m: out
  checker->Check(car, 0.5f);
  EXPECT_EQ(checker->lastOutCount, 2);
  // Times are kept by the number of wheels out, less one: index 1 belongs to two wheels, index 3
  // to all four.
  EXPECT_FLOAT_EQ(checker->GetOutOfRoadTimes()[1], 0.5f);
  Place(20);
  checker->Check(car, 0.25f);
  EXPECT_TRUE(checker->IsFullOutOfRoad());
  EXPECT_FLOAT_EQ(checker->GetOutOfRoadTimes()[3], 0.25f);
  checker->ResetTimes();
  EXPECT_FLOAT_EQ(checker->GetOutOfRoadTimes()[3], 0);
}

TEST_F(RoadwayCheckerTest, CostTextsComeAtMostEveryHalfSecondAndKeepWhatWasBetween) {
  PopCounter feedback;
  const OutOfRoadCostParam cost(-20);
  Place(5);
  checker->Check(car, 1);
  checker->CheckFireCostEffect(cost, 1, car, 10, feedback);
  // Each of the two wheels gets 1.25, an exact tie that is printed to one decimal as 1.2.
  EXPECT_EQ(feedback.texts, (std::vector<std::string>{"-1.2", "-1.2"})) << "2.5 shared by the two wheels out";
  checker->Check(car, 1);
  checker->CheckFireCostEffect(cost, 1, car, 10.2f, feedback);
  EXPECT_EQ(feedback.texts.size(), 2u) << "too soon";
  checker->Check(car, 1);
  // 0.6 s have passed since the last pop-up. The cost held back at 10.2 is added now, so each
  // wheel shows 2 × 1.25 = 2.5.
  checker->CheckFireCostEffect(cost, 1, car, 10.6f, feedback);
  EXPECT_EQ(feedback.texts.size(), 4u);
  EXPECT_EQ(feedback.texts.back(), "-2.5") << "both seconds since the last pop-up";
}

TEST_F(RoadwayCheckerTest, ACarWithoutFourWheelSkidsIsNotChecked) {
  test::ExpectedError guard("Can not find 4 wheel skids : 3");
  car.wheelSkids.pop_back();
  // SetUp has already accepted this car with four wheels, so the reset must also be able to turn a
  // usable checker off again.
  checker->Reset(car);
  checker->Check(car, 1);
  EXPECT_EQ(checker->lastOutCount, 0);
  EXPECT_FALSE(checker->Usable());
  checker->Reset(car);
  EXPECT_EQ(guard.Count(), 1) << "said once per car";
}

}  // namespace
}  // namespace cs
