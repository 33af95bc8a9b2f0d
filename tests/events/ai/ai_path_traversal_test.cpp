/*
 * Checks how a car is placed on a closed ring of points, using a circle whose distances can be
 * worked out by hand. A tick with a position moves the current point, direction, distance and
 * projected point along together. A tick with true as its second argument is a look-ahead: it
 * leaves the lap state alone, but the caller has to put the rest back with SetStates.
 */
#include "events/ai/ai_path_traversal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace cs {
namespace {

constexpr int kPoints = 100;
constexpr float kRadius = 50;  // m: points about 3.14 m apart
constexpr int kStart = 10;

/// A clockwise circle seen from above (driving to the right), centred on the origin, start mark on point 10.
std::shared_ptr<PathPoints> Circle() {
  auto points = std::make_shared<PathPoints>(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // Point 0 lies at x = -50 and point 25 at z = 50, so the drive sets off along +z and bends
    // towards +x.
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kPoints;
    (*points)[i].position = {-kRadius * std::cos(a), 0, kRadius * std::sin(a)};
  }
  (*points)[kStart].isStart = true;
  return points;
}

/// On the circle, `along` metres (of arc) from point 0.
Vec3 OnCircle(float along) {
  const float a = along / kRadius;
  return {-kRadius * std::cos(a), 0, kRadius * std::sin(a)};
}

TEST(AIPathTraversal, AheadDistancesWrapAroundTheRing) {
  AIPathTraversal t(Circle());
  // Makes the ring 1000 m long. The plain difference 10 - 990 = -980 is more than half a ring, so
  // one ring is added and 20 is left; 300 - 100 = 200 stays as it is.
  t.halfMain(500);
  EXPECT_FLOAT_EQ(t.GetAheadDist(10, 990), 20);
  EXPECT_FLOAT_EQ(t.GetAheadDist(990, 10), -20);
  EXPECT_FLOAT_EQ(t.GetAheadDist(300, 100), 200);
}

TEST(AIPathTraversal, FollowsTheCarAndMeasuresItsDistanceAndPoint) {
  AIPathTraversal t(Circle());
  // The last point's distance does not include the closing segment back to point 0, hence the
  // added prevDist.
  const float ring = (*t.points)[kPoints - 1].mainDist + (*t.points)[0].prevDist;
  EXPECT_NEAR(t.halfMain(), ring / 2, 1e-3f);
  // Steps of 1 m are shorter than the 3.14 m spacing, so the car passes through the segments one
  // after another.
  for (float along = 1; along < 60; along += 1) t.TickTraverse(OnCircle(along), false);
  // The segments are chords: midway between two points the arc bulges about 0.025 m outside them,
  // which the tolerance of 0.05 m covers.
  EXPECT_NEAR(t.mainDistance(), 59, 0.05f);
  EXPECT_LT(glm::distance(t.mainPoint(), OnCircle(59)), 0.05f);
  EXPECT_EQ(t.GetDirection(), 1);
  // 59 m / 3.14 m is 18.8, so the car is on the segment that starts at point 18.
  EXPECT_EQ(t.GetCurrent()->index, 18);
  EXPECT_NEAR(t.mainNormal().y, 1, 1e-5f);
}

TEST(AIPathTraversal, ACarBehindTheFirstPointStandsOnTheLastSegmentAtANegativeDistance) {
  AIPathTraversal t(Circle());
  t.TickTraverse(OnCircle(-1), false);
  EXPECT_EQ(t.GetCurrent()->index, kPoints - 1);
  EXPECT_EQ(t.GetDirection(), -1);
  // Just before point 0 the distance reads -1, not the ring's length less 1 (about 313).
  EXPECT_NEAR(t.mainDistance(), -1, 0.05f);
}

TEST(AIPathTraversal, TheStartCountsOncePerLapAndNeverWhilePredicting) {
  AIPathTraversal t(Circle());
  const float ring = 2 * t.halfMain();
  int starts = 0;
  // The start point lies at about 31.4 m. Setting off at 20 m and covering three rings, the car
  // passes it near 31, 346 and 660 m.
  for (float along = 20; along < 20 + 3 * ring; along += 1.5f) {
    t.TickTraverse(OnCircle(along), false);
    if (t.OnStart()) ++starts;
    // A look-ahead from here changes nothing that counts laps.
    const int passed = t.pastPointCount;
    PathPoint* last = t.lastPoint;
    PathPoint* current = t.GetCurrent();
    const int direction = t.GetDirection();
    const float distance = t.mainDistance();
    const Vec3 point = t.mainPoint(), normal = t.mainNormal();
    // These probes reach up to 11.5 m ahead, so they pass the start several ticks before the car
    // itself does.
    for (float ahead = 1; ahead < 12; ahead += 1.5f) {
      t.TickTraverse(OnCircle(along + ahead), true);
      EXPECT_FALSE(t.OnStart());
    }
    EXPECT_EQ(t.pastPointCount, passed);
    EXPECT_EQ(t.lastPoint, last);
    // Puts back what the look-ahead moved; without it the next real tick would set out from 11.5 m
    // ahead. The two lap fields checked above need no restoring.
    t.SetStates(current, direction, distance, point, normal);
  }
  EXPECT_EQ(starts, 3) << "the first crossing comes only after half the ring";
}

TEST(AIPathTraversal, TheNearestPointIsTheFirstOfEqualOnes) {
  auto points = std::make_shared<PathPoints>(4);
  (*points)[0].position = {0, 0, 0};
  (*points)[1].position = {10, 0, 0};
  (*points)[2].position = {10, 0, 10};
  (*points)[3].position = {0, 5, 10};
  AIPathTraversal t(points);
  // This spot is 5 m from point 0 and 5 m from point 1, and the lower index wins.
  EXPECT_EQ(t.FindNearest({5, 0, 0}), &(*points)[0]);
  EXPECT_EQ(t.FindNearest({0, 0, 9}), &(*points)[3]) << "heights do not count";
}

TEST(AIPathTraversal, ThePointAheadIsTheStartOfTheSegmentThatFar) {
  AIPathTraversal t(Circle());
  t.TickTraverse(OnCircle(1), false);
  const float spacing = (*t.points)[0].nextDist;
  EXPECT_EQ(t.GetCurrentPredict(0)->index, 0);
  // The car stands at 1 m, so three spacings on is about 10.4 m, between point 3 at 9.4 m and
  // point 4 at 12.6 m.
  EXPECT_EQ(t.GetCurrentPredict(spacing * 3)->index, 3);
}

}  // namespace
}  // namespace cs
