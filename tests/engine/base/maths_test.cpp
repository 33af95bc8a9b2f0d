/*
 * Pins down the conventions of the maths helpers with values worked out by hand. Angles are in
 * degrees, x points right, y up and z forward, and Euler angles hold pitch, yaw and roll in that
 * order. Rotations are mostly compared by where they send a vector, since a quaternion and its
 * negative are the same rotation. The scalar helpers are checked at their edges: empty ranges,
 * NaN, exact half turns and numbers too large for the target type.
 */
#include "engine/base/maths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace cs {
namespace {

// Compares each component on its own and knows nothing of angles: 359.9999 and 0 count as far
// apart, so an Euler result just short of a full turn fails against 0.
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
  // The rightmost factor acts first: roll 50 about forward, then pitch 30 about right, then yaw 40
  // about up.
  const Quat stepwise = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
  ExpectNear(combined * Vec3(1, 2, 3), stepwise * Vec3(1, 2, 3));
}

TEST(Maths, EulerRoundTripsIntoZeroToThreeSixty) {
  struct Case {
    Vec3 in, out;
  };
  // Negative angles come back a full turn higher, -10 as 350, and 370 comes back as 10. The
  // pitches stay clear of 90, where the split into three angles is no longer unique.
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},
      {{45, 180, 0}, {45, 180, 0}},
  };
  for (const auto& c : cases) ExpectNear(ToEuler(FromEuler(c.in)), c.out, 1e-3f);
}

// At pitch 90 yaw and roll turn about the same line, so only their difference counts. Yaw 30 with
// roll 20 is the same rotation as yaw 10 with roll 0, and ToEuler reports it with roll 0.
TEST(Maths, StraightDownReadsAllYaw) {
  const Vec3 euler = ToEuler(FromEuler({90, 30, 20}));
  EXPECT_NEAR(euler.x, 90, 1e-2f);
  EXPECT_NEAR(euler.z, 0, 1e-2f);
  ExpectNear(FromEuler(euler) * Vec3(1, 2, 3), FromEuler({90, 30, 20}) * Vec3(1, 2, 3), 1e-3f);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

TEST(Maths, RotatingAboutAPivotKeepsTheDistanceToIt) {
  // Yaw 90 about (1, 0, 1): the point one metre ahead of the pivot ends one metre to its right.
  ExpectNear(RotateAround({1, 0, 2}, {1, 0, 1}, kUp, 90), {2, 0, 1});
  // The offset from the pivot is (2, 0, 0). Half a turn makes it (-2, 0, 0), so x ends at 1 - 2 =
  // -1, while the height shared with the pivot stays 5.
  ExpectNear(RotateAround({3, 5, 1}, {1, 5, 1}, FromEuler({0, 180, 0})), {-1, 5, 1});
}

TEST(Maths, LookRotationTurnsForwardOntoTheDirection) {
  ExpectNear(ToEuler(LookRotation(kRight)), {0, 90, 0}, 1e-3f);
  ExpectNear(ToEuler(LookRotation({0, -1, 1})), {45, 0, 0}, 1e-3f);  // looking down is positive pitch
  // This up vector is not at right angles to the direction, so it can only be a hint: forward must
  // match the direction, while up need only lean to the hint's side.
  const Quat tilted = LookRotation({1, 0, 1}, {1, 1, 0});
  ExpectNear(tilted * kForward, glm::normalize(Vec3(1, 0, 1)));
  EXPECT_GT(glm::dot(tilted * kUp, Vec3(1, 1, 0)), 0.0f);
  // Straight up or down has no up to follow; the answer still looks the right way.
  ExpectNear(LookRotation(kUp) * kForward, kUp);
  ExpectNear(LookRotation(-kUp) * kForward, -kUp);
  // A zero vector has no direction to normalize; forward has to stay where it is.
  ExpectNear(LookRotation(Vec3(0)) * kForward, kForward);
}

TEST(Maths, TrsAppliesScaleThenRotationThenTranslation) {
  const Mat4 m = TRS({10, 0, 0}, AngleAxis(90, kUp), {2, 1, 1});
  ExpectNear(TransformPoint(m, {0, 0, 1}), {11, 0, 0});
  // Scale makes the point (2, 0, 0), yaw 90 turns that to (0, 0, -2), and the translation adds 10
  // to x. With the rotation first, the x scale would find nothing to stretch and z would be -1.
  ExpectNear(TransformPoint(m, {1, 0, 0}), {10, 0, -2});
  // A direction ignores the translation, so the 10 does not show up.
  ExpectNear(TransformDirection(m, {0, 0, 1}), {1, 0, 0});
  const Mat4 inverse = InverseTRS({10, 0, 0}, AngleAxis(90, kUp), {2, 1, 1});
  ExpectNear(TransformPoint(inverse, {10, 0, -2}), {1, 0, 0});
  const Mat4 general = Inverse(m);
  // The inverse built from the three parts and the one computed from the finished matrix must
  // agree.
  ExpectNear(TransformPoint(general, {3, 4, 5}), TransformPoint(inverse, {3, 4, 5}));
}

TEST(Maths, SlerpFollowsTheShorterArc) {
  ExpectNear(ToEuler(Slerp(FromEuler({0, 0, 0}), FromEuler({0, 90, 0}), 0.5f)), {0, 45, 0}, 1e-3f);
  // 350 → 10 goes through 0, not through 180.
  ExpectNear(ToEuler(Slerp(FromEuler({0, 350, 0}), FromEuler({0, 10, 0}), 0.75f)), {0, 5, 0}, 1e-3f);
  // The factor 2 is held to 1; going on past the end would give 30.
  ExpectNear(ToEuler(Slerp(FromEuler({0, 10, 0}), FromEuler({0, 20, 0}), 2.0f)), {0, 20, 0}, 1e-3f);
}

TEST(Maths, ScalarHelpersMatchHandValues) {
  // NaN compares false with everything, so simple limit checks could let it through; it must come
  // out as 0.
  EXPECT_FLOAT_EQ(Clamp01(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4);
  EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3.5f), 0.75f);
  // An empty range would divide by zero, so the answer is fixed at 0.
  EXPECT_FLOAT_EQ(InverseLerp(2, 2, 3), 0);
  EXPECT_FLOAT_EQ(Repeat(-1, 3), 2);
  EXPECT_FLOAT_EQ(Repeat(7, 3), 1);
  // The value runs up to 3 and back down again, a cycle of 6: 4 is one step into the way back,
  // giving 2, and 7 is one step into the next cycle, giving 1.
  EXPECT_FLOAT_EQ(PingPong(4, 3), 2);
  EXPECT_FLOAT_EQ(PingPong(7, 3), 1);
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  // 540 is 180 after one full turn, and an exact half turn keeps the positive sign.
  EXPECT_FLOAT_EQ(DeltaAngle(0, 540), 180);
  EXPECT_FLOAT_EQ(MoveTowards(1, 5, 3), 4);
  EXPECT_FLOAT_EQ(MoveTowards(1, 5, 10), 5);
  EXPECT_FLOAT_EQ(MoveTowards(5, 1, 3), 2);
  ExpectNear(MoveTowards(Vec3(0), {3, 4, 0}, 2.5f), {1.5f, 2, 0});
}

// The wraps skip the library's remainder and floor inside one period; every result must stay bit for bit what
// those give, since the AI's choices follow the last bit of its angles.
TEST(Maths, WrapsGiveTheRemainderAndFloorResultsBitForBit) {
  // The remainder keeps the sign of its input, so negative angles get a turn added. For -1e-30
  // that sum rounds to exactly 360, which the last line turns into 0.
  auto repeat360 = [](float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
  };
  // Unlike repeat360 this one can return the length itself: -1e-30 gives 360 here.
  auto repeat = [](float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); };
  const float belowTurn = std::nextafter(360.0f, 0.0f);
  for (const float x : {0.0f, -0.0f, 1e-30f, -1e-30f, 45.5f, -45.5f, 179.99f, -180.0f, 180.0f, belowTurn, -belowTurn,
                        360.0f, -360.0f, 720.25f, -1000.75f, 3.0e7f}) {
    // Comparing the bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Repeat360(x)), std::bit_cast<std::uint32_t>(repeat360(x))) << x;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Repeat(x, 360)), std::bit_cast<std::uint32_t>(repeat(x, 360))) << x;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Repeat(x, 3)), std::bit_cast<std::uint32_t>(repeat(x, 3))) << x;
  }
}

TEST(Maths, SmoothDampArrivesWithoutOvershooting) {
  float position = 0;
  float velocity = 0;
  float highest = 0;
  for (int frame = 0; frame < 120; ++frame) {
    // The call both reads and updates velocity, so the same variable has to be passed on from
    // frame to frame.
    position = SmoothDamp(position, 10, velocity, 0.3f, 1.0f / 60.0f);
    highest = std::max(highest, position);
  }
  EXPECT_NEAR(position, 10, 1e-3f);
  EXPECT_LE(highest, 10.0f);
  // A speed cap holds the step: 1 m/s for a sixtieth of a second is under 2 cm.
  velocity = 0;
  EXPECT_LT(SmoothDamp(0, 100, velocity, 0.1f, 1.0f / 60.0f, 1.0f), 0.02f);
  Vec3 velocity3(0);
  // With no time passed the position must stay put; a division by the zero step would give NaN and
  // fail the comparison.
  ExpectNear(SmoothDamp(Vec3(0), {0, 0, 1}, velocity3, 0.2f, 0), Vec3(0));
}

TEST(Maths, RoundToEvenAndSafeCasts) {
  struct Case {
    float in;
    float rounded;
  };
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 8388609 is 2^23 + 1, where
  // floats lie 1 apart: adding 0.5 and rounding down would move it to 8388610.
  for (const Case& c : {Case{2.5f, 2},
                        {3.5f, 4},
                        {-2.5f, -2},
                        {-3.5f, -4},
                        {2.4999999f, 2},
                        {0.5f, 0},
                        {1.5f, 2},
                        {-0.5f, -0.0f},
                        {2.6f, 3},
                        {8388609.0f, 8388609.0f}}) {
    EXPECT_EQ(RoundToEven(c.in), c.rounded) << c.in;
  }
  EXPECT_EQ(RoundToEven(0.5), 0.0);
  EXPECT_EQ(RoundToEven(4503599627370497.0), 4503599627370497.0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A plain cast of NaN or of an out-of-range float is undefined in C++, so these results are
  // fixed: NaN gives 0 and the rest stop at the nearest limit.
  EXPECT_EQ(ToInt32(nan), 0);
  EXPECT_EQ(ToInt32(1e10f), INT32_MAX);
  EXPECT_EQ(ToInt32(2147483648.0f), INT32_MAX);
  EXPECT_EQ(ToInt32(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(ToInt32(-1e30f), INT32_MIN);
  EXPECT_EQ(ToInt32(-2.9f), -2);
  // 2^31 - 128, the largest float below 2^31, has to pass through without being cut to the limit.
  EXPECT_EQ(ToInt32(2147483520.0f), 2147483520);
  EXPECT_EQ(ToInt64(1e19), INT64_MAX);
  EXPECT_EQ(ToInt64(std::numeric_limits<double>::infinity()), INT64_MAX);
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(nan), 0);
  EXPECT_EQ(FloorToInt(-0.5f), -1);
  EXPECT_EQ(CeilToInt(0.1f), 1);
}

}  // namespace
}  // namespace cs
