#include "engine/base/bezier_path.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

/// Adds a key point whose handles lie a third of the way to its neighbours on a straight line.
void AddStraight(BezierPath& path, Vec3 position, Vec3 direction, float handle) {
  BezierKeyPoint& key = path.CreatePoint(position);
  key.leftHandle = position - direction * handle;
  key.rightHandle = position + direction * handle;
}

TEST(BezierPath, TimeIsSpreadOverSegmentsByLength) {
  BezierPath path;
  AddStraight(path, {0, 0, 0}, kForward, 10.0f / 3);
  AddStraight(path, {0, 0, 10}, kForward, 10.0f / 3);
  AddStraight(path, {0, 0, 40}, kForward, 10.0f);
  path.EditKey(1).rightHandle = {0, 0, 20};  // a third of the longer span: even speed along it
  ASSERT_EQ(path.SegmentCount(), 2u);
  EXPECT_NEAR(path.Length(), 40, 1e-3f);

  const auto border = path.SegmentAt(0.25f);  // 10 m of 40: the end of the first span
  ASSERT_TRUE(border);
  EXPECT_EQ(border->start, 0u);
  EXPECT_NEAR(border->t, 1, 1e-5f);
  const auto second = path.SegmentAt(0.5f);  // 20 m: a third into the 30 m span
  ASSERT_TRUE(second);
  EXPECT_EQ(second->start, 1u);
  EXPECT_EQ(second->end, 2u);
  EXPECT_NEAR(second->t, 1.0f / 3, 1e-5f);
  ExpectNear(path.PointAt(0.5f), {0, 0, 20}, 1e-3f);
  ExpectNear(path.PointAt(7), {0, 0, 40});
  ExpectNear(path.PointAt(-1), {0, 0, 0});
}

TEST(BezierPath, SpansAreMeasuredWithTheirShareOfTheSamplesPlusOne) {
  // One bent span: with 1 sample it is measured with 2 chords, through its point at t = 0.5, (2, 0, 3.5).
  BezierPath path;
  BezierKeyPoint& start = path.CreatePoint({0, 0, 0});
  start.rightHandle = {0, 0, 4};
  BezierKeyPoint& end = path.CreatePoint({4, 0, 4});
  end.leftHandle = {4, 0, 4};
  ExpectNear(path.PointOnSegment(0, 1, 0.5f), {2, 0, 3.5f});
  path.SetSamplingCount(1);
  EXPECT_NEAR(path.Length(), std::sqrt(16.25f) + std::sqrt(4.25f), 1e-4f);
  path.SetSamplingCount(1000);
  EXPECT_GT(path.Length(), std::sqrt(16.25f) + std::sqrt(4.25f) + 0.01f);
  // Editing a point is seen by the next lookup.
  path.EditKey(1).position = {4, 0, 40};
  path.EditKey(1).leftHandle = {4, 0, 40};
  EXPECT_GT(path.Length(), 40);
}

TEST(BezierPath, ClosedPathsJoinTheLastPointToTheFirst) {
  BezierPath square;
  for (Vec3 corner : {Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(10, 0, 10), Vec3(10, 0, 0)}) square.CreatePoint(corner);
  EXPECT_EQ(square.SegmentCount(), 3u);
  EXPECT_NEAR(square.Length(), 30, 1e-3f);
  square.SetClosed(true);
  EXPECT_EQ(square.SegmentCount(), 4u);
  EXPECT_NEAR(square.Length(), 40, 1e-3f);
  const auto last = square.SegmentAt(0.875f);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->start, 3u);
  EXPECT_EQ(last->end, 0u);
  ExpectNear(square.PointAt(0.875f), {5, 0, 0}, 0.05f);
}

TEST(BezierPath, BinormalPointsToTheRightOfTravel) {
  BezierPath path;
  path.CreatePoint({0, 0, 0});  // handles on their points: the tangent still has a direction at the ends
  path.CreatePoint({0, 0, 10});
  ExpectNear(path.TangentAt(0), kForward);
  ExpectNear(path.BinormalAt(0), kRight);
  ExpectNear(path.BinormalAt(1), kRight);
  BezierKeyPoint& end = path.EditKey(1);
  end.position = end.leftHandle = end.rightHandle = {10, 0, 0};
  ExpectNear(path.BinormalAt(0.5f), -kForward);
}

TEST(BezierPath, FewerThanTwoPointsHaveNoSegments) {
  BezierPath path;
  EXPECT_FALSE(path.SegmentAt(0.5f));
  path.CreatePoint({1, 2, 3});
  path.SetClosed(true);
  EXPECT_EQ(path.SegmentCount(), 0u);
  ExpectNear(path.PointAt(0.5f), {1, 2, 3});
  ExpectNear(path.BinormalAt(0.5f), Vec3(0));
}

struct MarkedKey : BezierKeyPoint {
  int zone = 7;
};

class MarkedPath : public BezierPath {
 public:
  float GroundOffset() const override { return 1; }

 protected:
  std::unique_ptr<BezierKeyPoint> MakeKeyPoint() override { return std::make_unique<MarkedKey>(); }
};

TEST(BezierPath, DerivedPathsMakeTheirOwnKeyPoints) {
  MarkedPath path;
  path.CreatePoint({0, 0, 0});
  path.InsertPoint(0, {5, 0, 0});
  EXPECT_EQ(path.KeyAs<MarkedKey>(1).zone, 7);
  ExpectNear(path.Key(0).position, {5, 0, 0});
  ExpectNear(path.Key(0).rightHandle, {5, 0, 0});
  EXPECT_FLOAT_EQ(static_cast<const BezierPath&>(path).GroundOffset(), 1);
  BezierPath plain;
  plain.CreatePoint({0, 0, 0});
  EXPECT_THROW(plain.KeyAs<MarkedKey>(0), std::bad_cast);
  path.RemovePoint(0);
  EXPECT_EQ(path.KeyCount(), 1u);
}

}  // namespace
}  // namespace cs
