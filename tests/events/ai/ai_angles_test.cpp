/*
 * Compares the AI's own angle functions with the standard library and with MathUtils over dense
 * sweeps and awkward values such as axes, negative zero and zero vectors. Each function has its
 * own tolerance, which sets how far its results may drift from the reference.
 */
#include "events/ai/ai_angles.h"
#include "core/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs::test {
namespace {

TEST(AIAngles, TheArcTangentAgreesWithTheLibraryInEveryQuadrantAndOnTheAxes) {
  for (float y : {0.0f, -0.0f, 1e-6f, -0.3f, 0.7f, 1.0f, -1.0f, 2.5f, -40.0f, 1e4f}) {
    for (float x : {0.0f, 1e-7f, -0.2f, 0.9f, 1.0f, -1.0f, -3.0f, 60.0f, -1e5f}) {
      // Zero over zero has no direction to compare; the result for it is fixed as 0 at the end of
      // the test.
      if (x == 0 && y == 0) continue;
      EXPECT_NEAR(ai_angles::AtanDegrees(y, x), std::atan2(y, x) * MathUtils::kRadToDeg, 3e-5f) << y << ", " << x;
    }
  }
  // Goes once round a circle of radius 3 in steps of a tenth of a degree.
  for (int i = 0; i < 3600; ++i) {
    const float radians = static_cast<float>(i) * 0.001745329f - 3.14159f;
    const float y = 3 * std::sin(radians), x = 3 * std::cos(radians);
    EXPECT_NEAR(ai_angles::AtanDegrees(y, x), std::atan2(y, x) * MathUtils::kRadToDeg, 3e-5f) << y << ", " << x;
  }
  EXPECT_EQ(ai_angles::AtanDegrees(0, 0), 0);
}

TEST(AIAngles, TheGroundAngleIsTheSignedAngleOfVectorAngle2) {
  const Vec3 directions[] = {{0, 0, 1},     {1, 0, 0},       {-1, 0, 0},       {0, 0, -1}, {0.3f, 0.8f, 0.9f},
                             {-2, 5, 0.1f}, {0.001f, 0, -1}, {-0.7f, 0, 0.7f}, {0, 0, 0},  {0, 3, 0}};
  for (const Vec3& from : directions) {
    for (const Vec3& to : directions) {
      EXPECT_NEAR(ai_angles::GroundAngle(from, to), MathUtils::VectorAngle2(from, to), 0.03f)
          << from.x << " " << from.z << " to " << to.x << " " << to.z;
    }
  }
  // Exactly 180 and not -180: the sign of a half turn is fixed.
  EXPECT_EQ(ai_angles::GroundAngle({0, 0, 1}, {0, 0, -1}), 180) << "opposite directions";
  EXPECT_GT(ai_angles::GroundAngle({0, 0, 1}, {1, 0, 1}), 0) << "turning right is positive";
}

TEST(AIAngles, SinesAndCosinesAgreeWithTheLibraryForSmallTurnsAndWholeTurnsInDegrees) {
  for (int i = -2000; i <= 2000; ++i) {
    const float radians = static_cast<float>(i) * 0.0005f;  // ±1 rad: past the polynomial's range too
    float s, c;
    ai_angles::SinCos(radians, s, c);
    EXPECT_NEAR(s, std::sin(radians), 2e-7f) << radians;
    EXPECT_NEAR(c, std::cos(radians), 2e-7f) << radians;
  }
  // Two whole turns each way.
  for (int i = -7200; i <= 7200; ++i) {
    const float degrees = static_cast<float>(i) * 0.1f;
    float s, c;
    ai_angles::SinCosDegrees(degrees, s, c);
    // The reference is worked out in double precision, so its own rounding does not eat into the
    // tolerance.
    const double radians = static_cast<double>(degrees) * 3.14159265358979 / 180;
    EXPECT_NEAR(s, std::sin(radians), 1e-6) << degrees;
    EXPECT_NEAR(c, std::cos(radians), 1e-6) << degrees;
  }
}

}  // namespace
}  // namespace cs::test
