/*
 * Tests for number packing, prices, frame time, plane geometry, box tests and number texts. Most
 * cases sit on a boundary, such as a rounding tie, an empty range, a shared end point or a point
 * on the line, because those results depend on the exact comparison or rounding rule. The frame
 * time test installs its own clock, and the box test builds a small world with physics.
 */
#include "core/math_utils.h"

#include "engine/base/clock.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(MathUtils, PackingRoundsTiesToEvenAndClamps) {
  // An empty range gives 0 instead of dividing by zero. Below it, 0.5 scales to 127.5 and 32767.5,
  // and both ties go to the even neighbour.
  EXPECT_EQ(MathUtils::FloatToByte(3, 5, 5), 0);
  EXPECT_EQ(MathUtils::FloatToByte(0.5f, 0, 1), 128);
  EXPECT_EQ(MathUtils::FloatToByte(-1, 0, 1), 0);
  EXPECT_EQ(MathUtils::FloatToByte(2, 0, 1), 255);
  EXPECT_EQ(MathUtils::FloatToUShort(0.5f, 0, 1), 32768);
  EXPECT_FLOAT_EQ(MathUtils::FloatFromByte(255, -2, 2), 2);
  EXPECT_FLOAT_EQ(MathUtils::FloatFromUShort(0, -2, 2), -2);
  EXPECT_EQ(MathUtils::RoundHalfEven(2.5), 2);
  EXPECT_EQ(MathUtils::RoundHalfEven(3.5), 4);
  EXPECT_EQ(MathUtils::RoundHalfEven(-2.5), -2);
  EXPECT_EQ(MathUtils::RoundHalfEven(-2.6), -3);
}

TEST(MathUtils, SellAndRepairPricesFollowTheEconomy) {
  // The figures fit 20 cash to one gold: 1001 + 60 is 1061, and half of it is cut to 530. Halving
  // -3 gives -1, so the cut goes toward zero.
  EXPECT_EQ(MathUtils::GetSellPrice({1001, 3}), Price(530, 0));
  EXPECT_EQ(MathUtils::GetSellPrice({-3, 0}), Price(-1, 0));
  EXPECT_EQ(MathUtils::GetRepairPrice({1000, 0}, 100), Price(0, 0));
  EXPECT_EQ(MathUtils::GetRepairPrice({1000, 0}, 0), Price(100, 0));
  EXPECT_EQ(MathUtils::GetRepairPrice({1000, 0}, 150), Price(0, 0));
  // A full repair costs a tenth of the value: 1000 + 100 gives 110, and half the condition left
  // makes it 55. Conditions above 100 count as 100.
  EXPECT_EQ(MathUtils::GetRepairPrice({1000, 5}, 50), Price(55, 0));
  EXPECT_EQ(MathUtils::GetRepairPrice({25, 0}, 0), Price(2, 0));  // 2.5 ties to even
  EXPECT_EQ(MathUtils::GetRepairPrice({35, 0}, 0), Price(4, 0));  // 3.5 ties to even
}

TEST(MathUtils, FrameTimeStaysClampedFromTheFirstFrameOn) {
  // One step lies below the allowed range, one inside it and one above it.
  for (const float step : {0.0001f, 0.02f, 5.0f}) {
    const ScopedClock clock(std::make_unique<FixedClock>(step));
    EXPECT_EQ(MathUtils::DtSmoothClamped(), 0.001f);  // before any frame
    for (int frame = 0; frame < 3; ++frame) {
      Clock::Current().BeginFrame();
      EXPECT_GE(MathUtils::DtSmoothClamped(), 0.001f);
      EXPECT_LE(MathUtils::DtSmoothClamped(), 0.05f);
    }
  }
}

TEST(MathUtils, GroundPlaneAnglesAreSignedClockwise) {
  EXPECT_FLOAT_EQ(MathUtils::VectorAngle2({1, 0, 0}, {0, 0, 1}), -90);
  EXPECT_FLOAT_EQ(MathUtils::VectorAngle2({0, 0, 1}, {1, 0, 0}), 90);
  // A vector without any extent on the ground plane has no direction, so the angle is 0.
  EXPECT_EQ(MathUtils::VectorAngle2({0, 5, 0}, {1, 0, 0}), 0);
  // The third point must be strictly past the second; standing level with it is not enough.
  EXPECT_FALSE(MathUtils::IsAdvanced({0, 0, 0}, {0, 0, 10}, {0, 0, 10}));
  EXPECT_TRUE(MathUtils::IsAdvanced({0, 0, 0}, {0, 0, 10}, {0, 0, 11}));
  EXPECT_FALSE(MathUtils::IsAdvanced({0, 0, 0}, {0, 0, 10}, {0, 0, 9}));
  EXPECT_EQ(MathUtils::PointAsideLineXZ({0, 0, 5}, {0, 0, 0}, {0, 0, 10}), -1);
  EXPECT_FLOAT_EQ(MathUtils::DistancePointLineOnPlaneXZ({3, 7, 4}, {0, 0, 0}, {0, 0, 10}), 3);
}

TEST(MathUtils, SegmentsIntersectAtEndsButNotWhenParallel) {
  Vec2 at;
  // These segments overlap from 1 to 2, but parallel lines have no single crossing point to
  // report.
  EXPECT_FALSE(MathUtils::Intersects({0, 0}, {2, 0}, {1, 0}, {3, 0}, at));
  EXPECT_TRUE(MathUtils::Intersects({0, 0}, {2, 0}, {2, 0}, {2, 5}, at));
  EXPECT_EQ(at, Vec2(2, 0));
  EXPECT_TRUE(MathUtils::Intersects({5, -1}, {5, 1}, Rect{0, 0, 10, 10}, at));
  EXPECT_EQ(at, Vec2(5, 0));
  // A segment wholly inside the rectangle crosses none of its edges.
  EXPECT_FALSE(MathUtils::Intersects({2, 2}, {3, 3}, Rect{0, 0, 10, 10}, at));
}

TEST(MathUtils, InsideMeansInTheBoxAndNotAcrossItsSurface) {
  Resources resources;
  World world(resources);
  PhysicsSystem physics(world);
  Node& zone = world.SceneRoot().AddChild("Stop box");
  zone.SetLocalPosition({10, 0, 0});
  zone.SetLocalEulerAngles({0, 45, 0});
  // The box shape takes half extents: height 1.5 is inside and 2.5 is not.
  const Collider& box = zone.Add<Collider>(BoxShape{Vec3(1, 2, 1)});
  world.Step(World::kFixedStep);
  EXPECT_TRUE(MathUtils::IsInside(box, {10, 0, 0}));
  EXPECT_TRUE(MathUtils::IsInside(box, {10.5f, 1.5f, 0}));
  EXPECT_FALSE(MathUtils::IsInside(box, {10, 2.5f, 0}));     // above the box
  // The offset 1.3, 0.3 turned by 45 degrees has a component of about 1.13, beyond the half extent
  // 1, while the turned box's bounds reach about 1.41.
  EXPECT_FALSE(MathUtils::IsInside(box, {11.3f, 0, 0.3f}));  // in the turned box's bounds, outside the box
}

TEST(MathUtils, ScreenRectangleSpansFirstToThirdCorner) {
  const Rect rect = MathUtils::RectTransformToScreenSpace({Vec3(10, 20, 0), {10, 60, 0}, {110, 60, 0}, {110, 20, 0}});
  EXPECT_EQ(rect.x, 10);
  EXPECT_EQ(rect.y, 20);
  EXPECT_EQ(rect.width, 100);
  EXPECT_EQ(rect.height, 40);
}

TEST(MathUtils, NumberTextsRoundToEven) {
  // 2.5, 2.25 and 2.75 are exact in binary, so these are true ties.
  EXPECT_EQ(MathUtils::RoundString(2.5f, 0), "2");
  EXPECT_EQ(MathUtils::RoundString(2.25f, 1), "2.2");
  EXPECT_EQ(MathUtils::RoundString(2.75f, 1), "2.8");
  EXPECT_EQ(MathUtils::RoundString(1.5f, 6), "1.5");
  EXPECT_EQ(MathUtils::GetTimeString(3725), "1h2m5s");
  EXPECT_EQ(MathUtils::GetTimeString(90000), "25h0m0s");
  // Seconds are rounded before being split into units; otherwise this would not carry into the
  // minute.
  EXPECT_EQ(MathUtils::GetTimeString(59.9996f), "0h1m0s");
}

}  // namespace
}  // namespace cs
