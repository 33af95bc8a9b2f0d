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

}  // namespace cs::ai_angles
