#pragma once
// Angles for the AI's look-ahead and its scoring, which work them out a thousand times a frame. The maths
// library's exact paths cost several times these, and a few millionths of a degree tip only the closest of the
// look-ahead's calls (one decision in a thousand or two). Plain float arithmetic, so the same inputs give the
// same bits on every run.
#include "engine/base/maths.h"

#include <cmath>

namespace cs::ai_angles {

/// atan2(y, x) in degrees, −180 … 180, within 3e-5° (two steps of a float at half a turn) of the library's;
/// 0 for (0, 0).
inline float AtanDegrees(float y, float x) {
  constexpr float kHalfTurn = 180, kQuarterTurn = 90;
  const float ax = std::fabs(x), ay = std::fabs(y);
  const float larger = ax > ay ? ax : ay, smaller = ax > ay ? ay : ax;
  if (!(larger > 0)) return 0;
  // atan(a) / a on 0 … 1 as a polynomial in a², good to 2e-8.
  const float a = smaller / larger, s = a * a;
  float p = 0.0028662257f;
  p = p * s - 0.0161657367f;
  p = p * s + 0.0429096138f;
  p = p * s - 0.0752896400f;
  p = p * s + 0.1065626393f;
  p = p * s - 0.1420889944f;
  p = p * s + 0.1999355085f;
  p = p * s - 0.3333314528f;
  p = p * s + 1;
  float degrees = p * a * (kHalfTurn / 3.14159265358979f);
  if (ay > ax) degrees = kQuarterTurn - degrees;
  if (x < 0) degrees = kHalfTurn - degrees;
  return std::signbit(y) ? -degrees : degrees;
}

/// The signed angle on the ground plane from `from` to `to` in degrees, as MathUtils::VectorAngle2 gives it
/// (positive turning right, 180 for opposite directions, 0 when either is nil), from the cross and dot products.
inline float GroundAngle(Vec3 from, Vec3 to) {
  const float cross = from.x * to.z - from.z * to.x, dot = from.x * to.x + from.z * to.z;
  if ((from.x * from.x + from.z * from.z) * (to.x * to.x + to.z * to.z) < 1e-30f) return 0;
  const float angle = AtanDegrees(std::fabs(cross), dot);
  return cross > 0 ? -angle : angle;
}

/// Sine and cosine of `radians` within a quarter turn either side of zero, good to a few parts in 1e8: the
/// look-ahead's turns are a few degrees a step. Beyond that range the library's.
inline void SinCos(float radians, float& sine, float& cosine) {
  constexpr float kQuarterTurnAndABit = 0.7854f;
  if (!(std::fabs(radians) <= kQuarterTurnAndABit)) {
    sine = std::sin(radians);
    cosine = std::cos(radians);
    return;
  }
  const float x2 = radians * radians;
  float s = -2.50521084e-8f;
  s = s * x2 + 2.75573192e-6f;
  s = s * x2 - 1.98412698e-4f;
  s = s * x2 + 8.33333333e-3f;
  s = s * x2 - 1.66666667e-1f;
  sine = radians + radians * x2 * s;
  float c = 2.08767570e-9f;
  c = c * x2 - 2.75573192e-7f;
  c = c * x2 + 2.48015873e-5f;
  c = c * x2 - 1.38888889e-3f;
  c = c * x2 + 4.16666667e-2f;
  c = c * x2 - 0.5f;
  cosine = 1 + x2 * c;
}

/// The same for an angle in degrees of any size, brought to within 45 degrees of a quarter turn first.
inline void SinCosDegrees(float degrees, float& sine, float& cosine) {
  constexpr float kQuarterTurn = 90, kRadiansPerDegree = 3.14159265358979f / 180;
  const float quarters = std::nearbyint(degrees / kQuarterTurn);
  float s, c;
  SinCos((degrees - quarters * kQuarterTurn) * kRadiansPerDegree, s, c);
  switch (static_cast<int>(quarters) & 3) {
    case 0:
      sine = s, cosine = c;
      break;
    case 1:
      sine = c, cosine = -s;
      break;
    case 2:
      sine = -s, cosine = -c;
      break;
    default:
      sine = -c, cosine = s;
      break;
  }
}

}  // namespace cs::ai_angles
