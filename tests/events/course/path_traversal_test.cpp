/*
 * Checks how course points are linked into a ring and how a traversal follows a car round it.
 * Linking closes even a straight row of points, so the last one leads back to the first, and fills
 * in the distances and turn angles the traversal works with. A traversal needs a path and a
 * nearest starting point before it is ticked; a tick then moves it on by at most one point,
 * reports that point to a callback and sets the start and finish flags.
 */
#include "events/course/path_traversal.h"

#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace cs {
namespace {

/// A straight course along +z, points every `step` metres.
std::shared_ptr<PathPoints> Straight(int count, float step = 2) {
  auto points = std::make_shared<PathPoints>(count);
  for (int i = 0; i < count; ++i) (*points)[i].position = {0, 0, i * step};
  return points;
}

/// A square ring of side 20 m, four points a side, driven clockwise seen from above (right turns).
std::shared_ptr<PathPoints> Square() {
  // The points are 5 m apart with corners at indices 0, 4, 8 and 12. The ring is 80 m long,
  // closing step included, which is why half of it is 40 m.
  auto points = std::make_shared<PathPoints>();
  const Vec3 corners[] = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < 4; ++i) {
      PathPoint p;
      p.position = glm::mix(corners[side], corners[(side + 1) % 4], i / 4.0f);
      points->push_back(p);
    }
  }
  return points;
}

TEST(CoursePath, LinkingFillsDistancesAnglesAndLinksOnce) {
  auto points = Straight(4);
  (*points)[2].position.x = -1;  // bends left at point 2... and back right at point 3
  PathPoint::LinkPoints(*points);
  const PathPoints& p = *points;
  EXPECT_EQ(p[0].prev, &p[3]);
  EXPECT_EQ(p[3].next, &p[0]);
  EXPECT_FLOAT_EQ(p[0].mainDist, 0);
  EXPECT_FLOAT_EQ(p[1].mainDist, 2);
  EXPECT_LT(p[1].turnAngle, 0) << "the path bends left after point 1";
  EXPECT_TRUE(p[1].IsTurnAngleLeft());
  EXPECT_FLOAT_EQ(p[1].avgTurnAngle, (p[0].turnAngle + p[1].turnAngle + p[2].turnAngle) / 3);

  (*points)[1].position = {50, 0, 50};
  // Measured again, point 1 would now be about 70.7 m from point 0. Links that already exist make
  // the second call leave the old distances alone.
  PathPoint::LinkPoints(*points);
  EXPECT_FLOAT_EQ(p[1].mainDist, 2) << "a linked ring is never linked again";
}

TEST(CoursePath, StraightPointsDoNotTurnAndCoincidentNeighboursHaveNoDirection) {
  auto points = Straight(6);
  (*points)[4].position = (*points)[3].position;
  PathPoint::LinkPoints(*points);
  EXPECT_FLOAT_EQ((*points)[1].turnAngle, 0);
  // Points 3 and 4 coincide, and normalising the zero vector between them would give no usable
  // direction, so the result has to be exactly zero.
  EXPECT_EQ((*points)[3].moveDirection, Vec3(0));
}

TEST(CoursePath, ShortArraysStayUnlinked) {
  test::ExpectedError guard("Roadway Points less than 2!");
  PathPoints one(1);
  PathPoint::LinkPoints(one);
  EXPECT_EQ(one[0].next, nullptr);
}

TEST(CoursePath, AheadMeansLessThanHalfTheRingLater) {
  auto points = Straight(4);
  PathPoint::LinkPoints(*points);
  const PathPoints& p = *points;
  EXPECT_TRUE(p[1].IsAhead(p[0], false));
  // Two of four points is exactly half and no longer counts as ahead. The rule counts points and
  // not metres: point 2 is only 4 m on in a ring of 12 m.
  EXPECT_FALSE(p[2].IsAhead(p[0], false));
  EXPECT_TRUE(p[0].IsAhead(p[3], false));
  EXPECT_TRUE(p[0].IsAhead(p[0], true));
  EXPECT_FALSE(p[0].IsAhead(p[0], false));
}

class PathTraversalTest : public testing::Test {
 protected:
  void SetUp() override {
    points = Square();
    traversal.SetPath(points);
    traversal.SetNearestNodeCurrent({0, 0, 0});
  }
  void Tick(Vec3 pos) {
    traversal.TickTraverse(
        pos, [this](PathPoint* p) { visited.push_back(p->index); }, isStart, isFinish);
  }
  std::shared_ptr<PathPoints> points;
  PathTraversal traversal;
  std::vector<int> visited;
  bool isStart = false;
  bool isFinish = false;
};

TEST_F(PathTraversalTest, MeasuresTheCarAlongTheCurrentStep) {
  EXPECT_FLOAT_EQ(traversal.halfMain(), 40);
  Tick({0.3f, 0, 2});
  EXPECT_TRUE(visited.empty());
  EXPECT_NEAR(traversal.mainDistance(), 2, 1e-4f);
  EXPECT_NEAR(traversal.nextRatio(), 0.4f, 1e-4f);
  Tick({0, 0, 5});  // exactly on the square line through point 1: not passed
  EXPECT_TRUE(visited.empty());
}

TEST_F(PathTraversalTest, CatchesUpOnePointPerTickAndReportsWhatWasPassed) {
  Tick({0, 0, 11});  // beyond points 1 and 2: the first passed point is stepped onto
  EXPECT_EQ(traversal.justAdvancedPoint(), &(*points)[1]);
  EXPECT_EQ(visited, std::vector<int>{1});
  // The distance is right even while the traversal lags: 5 m at point 1 plus 6 m beyond it. Two
  // more ticks are needed before no point is left to pass.
  EXPECT_NEAR(traversal.mainDistance(), 11, 1e-4f);
  Tick({0, 0, 11});
  EXPECT_EQ(traversal.justAdvancedPoint(), &(*points)[2]);
  EXPECT_EQ(visited, (std::vector<int>{1, 2}));
  Tick({0, 0, 11});
  EXPECT_EQ(traversal.justAdvancedPoint(), nullptr);
}

TEST_F(PathTraversalTest, StartRaisesBeforeTheCallbackFinishAfterAndOnlyOnce) {
  (*points)[1].isFinish = true;  // before any start: ignored
  (*points)[2].isStart = true;
  (*points)[3].isFinish = true;
  (*points)[4].isStart = true;
  std::vector<std::pair<bool, bool>> flags;
  // Steps of 1 m on points 5 m apart keep a tick from having more than one point to pass, so no
  // mark is reached late.
  for (float z = 3; z <= 20; z += 1) {
    Tick({0, 0, z});
    if (isStart || isFinish) flags.push_back({isStart, isFinish});
  }
  // The loop ends exactly on point 4, which does not count as passed; this position round the
  // corner is beyond it and reaches its second start mark.
  Tick({2, 0, 20.5f});
  EXPECT_TRUE(traversal.recordStarted());
  EXPECT_TRUE(traversal.recordEnded());
  EXPECT_EQ(flags, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

TEST_F(PathTraversalTest, TheDistanceWrapsAtPointZero) {
  traversal.SetNearestNodeCurrent({5, 0, 0});  // point 15, the last before the seam
  Tick({4, 0, 0});
  EXPECT_NEAR(traversal.mainDistance(), 76, 1e-3f);
  Tick({-0.5f, 0, 1});
  EXPECT_EQ(traversal.GetCurrentNode(), &(*points)[0]);
  EXPECT_NEAR(traversal.mainDistance(), 0.5f, 1e-3f);
  // Across the seam the gap is 80 - 76 + 0.5 = 4.5 m, not -75.5 m; swapping the arguments only
  // changes the sign.
  EXPECT_FLOAT_EQ(traversal.GetAheadDist(0.5f, 76), 4.5f);
  EXPECT_FLOAT_EQ(traversal.GetAheadDist(76, 0.5f), -4.5f);
}

TEST(PathTraversal, DoesNothingWithoutARing) {
  PathTraversal traversal;
  bool isStart = true;
  bool isFinish = true;
  // Both flags go in as true to show that they are cleared even when there is no path to follow.
  traversal.TickTraverse({0, 0, 0}, nullptr, isStart, isFinish);
  EXPECT_FALSE(isStart);
  EXPECT_FALSE(isFinish);
  EXPECT_EQ(traversal.GetCurrentNode(), nullptr);
}

}  // namespace
}  // namespace cs
