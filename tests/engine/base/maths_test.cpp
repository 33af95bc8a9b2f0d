#include "engine/base/maths.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Maths, YawNinetyTurnsForwardToRight) {
  ExpectNear(FromEuler({0, 90, 0}) * kForward, kRight);
}

TEST(Maths, PositivePitchLooksDown) {
  ExpectNear(FromEuler({90, 0, 0}) * kForward, -kUp);
}

TEST(Maths, EulerAppliesRollThenPitchThenYaw) {
  const Quat combined = FromEuler({30, 40, 50});
  const Quat stepwise = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
  ExpectNear(combined * Vec3(1, 2, 3), stepwise * Vec3(1, 2, 3));
}

TEST(Maths, EulerRoundTripsIntoZeroToThreeSixty) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},
      {{45, 180, 0}, {45, 180, 0}},
  };
  for (const auto& c : cases) ExpectNear(ToEuler(FromEuler(c.in)), c.out, 1e-3f);
}

TEST(Maths, StraightDownReadsAllYaw) {
  const Vec3 euler = ToEuler(FromEuler({90, 30, 20}));
  EXPECT_NEAR(euler.x, 90, 1e-2f);
  EXPECT_NEAR(euler.z, 0, 1e-2f);
  ExpectNear(FromEuler(euler) * Vec3(1, 2, 3), FromEuler({90, 30, 20}) * Vec3(1, 2, 3), 1e-3f);
}

}  // namespace
}  // namespace cs
