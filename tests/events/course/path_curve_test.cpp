/*
 * Bakes hand-made curves into point arrays and checks the positions, marks, widths and normals
 * that come out. Course paths are projected onto the ground by rays, so their fixture needs a
 * world with a physics system and a ground collider that has been stepped once. Road curves are
 * baked from their key points alone and need no world.
 */
#include "events/course/path_curve.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

class CurveBakeTest : public testing::Test {
 protected:
  void SetUp() override {
    Node& ground = world.SceneRoot().AddChild("Ground");
    ground.SetLayer(PhysicsLayers::Index("Ground"));
    // The box is 0.5 m in half height, so its top lies at y = 0, the height the baked points are
    // expected to have.
    ground.SetLocalPosition({0, -0.5f, 0});
    ground.Add<Collider>(BoxShape{{100, 0.5f, 100}});
    world.Step(World::kFixedStep);
  }
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
};

TEST_F(CurveBakeTest, ACoursePathIsSampledOntoTheGroundWithItsStretchMarks) {
  PathCurve curve;
  curve.SetSamplingCount(10);
  auto& a = curve.CreatePoint({0, 1, 0});
  a.zoneType = ZoneType::LeftTurn;
  a.zoneIndex = 3;
  a.offsetChase = 0;
  auto& b = curve.CreatePoint({0, 1, 20});
  b.offsetChase = 2;
  const auto points = curve.GeneratePathPoints(world);
  ASSERT_EQ(points.size(), 11u);
  EXPECT_NEAR(points.front().position.y, 0, 1e-4f);
  EXPECT_NEAR(points.back().position.z, 20, 1e-3f);
  EXPECT_EQ(points[5].zoneType, ZoneType::LeftTurn);
  EXPECT_EQ(points[5].zoneIndex, 3);
  // Point 5 of 10 steps is halfway along, so the value blends from 0 and 2 to 1, while the zone
  // marks are taken unblended from the key before it.
  EXPECT_NEAR(points[5].offsetChase, 1, 1e-3f);
  EXPECT_NEAR(points[5].normal.y, 1, 1e-4f);
}

TEST_F(CurveBakeTest, APointOffTheGroundKeepsTheRayEndAndSaysWhere) {
  test::ExpectedError guard("Can not ray ground at path point");
  PathCurve curve;
  curve.SetSamplingCount(1);
  curve.CreatePoint({0, 1, 0});
  curve.CreatePoint({500, 1, 0});
  const auto points = curve.GeneratePathPoints(world);
  ASSERT_EQ(points.size(), 2u);
  // The ray starts 3 m above the key's height of 1 and is 6.5 m long, so a miss leaves the point
  // at y = -2.5.
  EXPECT_NEAR(points[1].position.y, 1 + 3 - 6.5f, 1e-4f);
}

TEST(RoadBake, KeyPointsAndInterpolatedPointsWithBlendedWidthsAndRightPointingNormals) {
  RoadwayCurve road;
  road.CreatePoint({0, 0, 0}).width = 10;
  road.CreatePoint({0, 0, 40}).width = 14;
  road.CreatePoint({0, 0, 80}).width = 14;
  const auto points = road.GeneratePathPoints();
  ASSERT_EQ(points.size(), 3u + 2 * 3);
  // Three points are put between neighbouring keys, so index 2 is the middle of the first stretch
  // and index 4 is the second key: (10 + 14) / 2 = 12.
  EXPECT_FLOAT_EQ(points[2].width, 12);
  EXPECT_NEAR(points[4].normal.x, 1, 1e-5f);
  EXPECT_NEAR(road.KeyAs<RoadwayKeyPoint>(1).LeftHandlePosition().x, 7, 1e-5f);
}

}  // namespace
}  // namespace cs
