/*
 * Rotation, matrix, easing and rounding helpers on top of GLM. Angles are degrees at the interface
 * and radians inside. FromEuler and ToEuler must agree on one rotation order, and TRS and
 * InverseTRS on one order of scale, rotation and translation. The functions keep no state;
 * SmoothDamp leaves its velocity with the caller. Conversions to integers all pass through
 * SafeCast.
 */
#include "engine/base/maths.h"

#include <algorithm>
#include <cmath>

namespace cs {

// The axis may have any length except zero, which cannot be normalised.
Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The rightmost factor acts first: roll, then pitch, then yaw. ToEuler's matrix formulas depend on
// this order.
Quat FromEuler(Vec3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

float Repeat360(float degrees) {
  // The remainder of a value already inside one turn is that value, and most angles are.
  float wrapped = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
  // -90 becomes 270. A tiny negative value plus 360 can round to exactly 360, which the next line
  // turns into 0 to keep the result below 360.
  if (wrapped < 0) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

// The angles may differ from those given to FromEuler while meaning the same rotation, since asin
// keeps pitch within 90 degrees of level: (100, 0, 0) comes back as (80, 180, 180).
Vec3 ToEuler(Quat rotation) {
  // With M = Ry·Rx·Rz: M[1][2] = -sin x, M[0][2] / M[2][2] give yaw, M[1][0] / M[1][1] give roll.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  auto at = [&](int row, int column) { return m[column][row]; };  // GLM stores columns
  // Rounding can push the entry just past 1, where asin would return NaN.
  const float sinPitch = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(at(0, 2), at(2, 2));
    roll = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same axis and
    // the usual terms vanish. The whole turn goes to yaw, read from entries that hold -sin and cos
    // of yaw when roll is 0.
    yaw = std::atan2(-at(2, 0), at(0, 0));
    roll = 0;
  }
  return {Repeat360(glm::degrees(pitch)), Repeat360(glm::degrees(yaw)), Repeat360(glm::degrees(roll))};
}

namespace {

constexpr float kEpsilon = 1e-5f;

}  // namespace

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float length = glm::length(forward);
  // The negated test also catches NaN; both cases give the identity rotation.
  if (!(length > kEpsilon)) return Quat(1, 0, 0, 0);
  const Vec3 z = forward / length;
  Vec3 x = glm::cross(up, z);
  if (!(glm::length(x) > kEpsilon)) {
    // Looking straight along `up`: any roll will do, so take the one a camera pitched by ±90 would have.
    if (std::abs(z.y) < 0.9f) {
      x = glm::cross(kUp, z);
    } else {
      // The cross product changes sign between looking up and looking down; the factor cancels
      // that, so x keeps its side.
      x = glm::cross(kForward, z) * (z.y > 0 ? -1.0f : 1.0f);
    }
  }
  x = glm::normalize(x);
  // Rebuilding y makes the axes perpendicular even when `up` was tilted towards `forward`.
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Expects unit quaternions. For rotations a quarter turn apart, the angle here is 45 degrees, half
// the turn, and t = 0.5 gives both weights 0.541.
Quat Slerp(Quat from, Quat to, float t) {
  t = Clamp01(t);
  float cosine = glm::dot(from, to);
  if (cosine < 0) {
    // q and -q are the same rotation; flipping one takes the shorter way round.
    to = -to;
    cosine = -cosine;
  }
  if (cosine > 1 - kEpsilon) {
    // Nearly the same rotation: a normalised straight blend is exact enough and avoids dividing by sin 0.
    return glm::normalize(Quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                               from.z + (to.z - from.z) * t));
  }
  const float angle = std::acos(cosine);
  const float sine = std::sin(angle);
  const float a = std::sin((1 - t) * angle) / sine;
  const float b = std::sin(t * angle) / sine;
  return Quat(from.w * a + to.w * b, from.x * a + to.x * b, from.y * a + to.y * b, from.z * a + to.z * b);
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(glm::normalize(rotation));
  // Scaling the columns applies scale before rotation; translation comes last.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1);
  return m;
}

Mat4 InverseTRS(Vec3 position, Quat rotation, Vec3 scale) {
  // A zero scale has no inverse; using 0 flattens that axis instead of filling the matrix with
  // infinities.
  auto reciprocal = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
  const glm::mat3 inverseRotation = glm::mat3_cast(glm::conjugate(glm::normalize(rotation)));
  Mat4 m(1);
  for (int column = 0; column < 3; ++column) {
    m[column][0] = inverseRotation[column][0] * reciprocal(scale.x);
    m[column][1] = inverseRotation[column][1] * reciprocal(scale.y);
    m[column][2] = inverseRotation[column][2] * reciprocal(scale.z);
  }
  // m has no translation yet, so this is the position taken through the inverse rotation and
  // scale, negated. With position 10 and scale 2 on x, it is -5, and 14 maps back to 7 - 5 = 2.
  m[3] = Vec4(-Vec3(m * Vec4(position, 0)), 1);
  return m;
}

Mat4 Inverse(const Mat4& matrix) {
  return glm::inverse(matrix);
}

// Does not divide by w, so it suits affine matrices, not projections.
Vec3 TransformPoint(const Mat4& matrix, Vec3 point) {
  return Vec3(matrix * Vec4(point, 1));
}

// w = 0 drops the translation; scale still applies, so the length may change.
Vec3 TransformDirection(const Mat4& matrix, Vec3 direction) {
  return Vec3(matrix * Vec4(direction, 0));
}

Vec3 RotateAround(Vec3 point, Vec3 pivot, Quat rotation) {
  return pivot + rotation * (point - pivot);
}

Vec3 RotateAround(Vec3 point, Vec3 pivot, Vec3 axis, float degrees) {
  return RotateAround(point, pivot, AngleAxis(degrees, axis));
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero. A reversed range works: (20, 10, 15) gives 0.5.
  return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

// The length must be positive. Repeat(-30, 360) has whole = -1 and gives 330. Rounding may yield
// `length` itself, which Repeat360 rules out.
float Repeat(float t, float length) {
  const float periods = t / length;
  // Within one period either side of zero the floor is known without the library call.
  const float whole = periods > 0 && periods < 1 ? 0.0f : periods < 0 && periods > -1 ? -1.0f : std::floor(periods);
  return std::clamp(t - whole * length, 0.0f, length);
}

float PingPong(float t, float length) {
  // For t = 7 and length 5: Repeat gives 7, which is 2 from the peak, so the result is 3.
  return length - std::abs(Repeat(t, length * 2) - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // Picks the shorter way: from 10 to 350 is 340, hence -20. The result lies above -180 and up to
  // 180.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself prevents overshoot and lets callers compare for equality.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 toTarget = target - current;
  const float distance = glm::length(toTarget);
  if (distance <= maxDelta || distance == 0) return target;
  return current + toTarget / distance * maxDelta;
}

// Steps a critically damped spring. The caller keeps `velocity` between calls; a deltaTime that is
// not positive changes nothing. From 0 to 10 at rest, with smoothTime 0.2, deltaTime 0.1 and a
// maxSpeed that does not limit, decay is 0.368 and the result about 2.63.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (!(deltaTime > 0)) return current;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees limits its speed.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;
  const float pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  float result = goal + (change + pull) * decay;
  // True when the step passed the target, from either side; it then stops there.
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (!(deltaTime > 0)) return current;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float changeLength = glm::length(change);
  // Limits the length, not each component, so the direction is kept.
  if (changeLength > maxChange) change = change / changeLength * maxChange;
  const Vec3 goal = current - change;
  const Vec3 pull = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * pull) * decay;
  Vec3 result = goal + (change + pull) * decay;
  // Positive only when the result lies beyond the target as seen from the start.
  if (glm::dot(target - current, result - target) > 0) {
    result = target;
    velocity = Vec3(0);
  }
  return result;
}

float RoundToEven(float value) {
  const float rounded = std::round(value);  // ties away from zero
  // Ties go to the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) =
  // 4.
  if (std::abs(value - std::trunc(value)) == 0.5f) return 2.0f * std::round(value * 0.5f);
  return rounded;
}

double RoundToEven(double value) {
  const double rounded = std::round(value);
  if (std::abs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value * 0.5);
  return rounded;
}

namespace {

// Casting a real outside the integer's range is undefined in C++, so this saturates first: 3e9
// becomes 2147483647 as a 32-bit integer. NaN gives 0, and fractions are cut towards zero.
template <class Int, class Real>
Int SafeCast(Real value) {
  if (std::isnan(value)) return 0;
  // The limits as reals: the lower one is exact; the upper one is 2^(bits-1), one above the largest Int.
  constexpr Real lower = static_cast<Real>(std::numeric_limits<Int>::min());
  constexpr Real upper = -lower;
  if (value <= lower) return std::numeric_limits<Int>::min();
  if (value >= upper) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

}  // namespace

std::int32_t ToInt32(float value) {
  return SafeCast<std::int32_t>(value);
}

std::int32_t ToInt32(double value) {
  return SafeCast<std::int32_t>(value);
}

std::int64_t ToInt64(double value) {
  return SafeCast<std::int64_t>(value);
}

std::int32_t RoundToInt(float value) {
  return ToInt32(RoundToEven(value));
}

// Unlike ToInt32, this goes down for negatives: -0.5 gives -1, not 0.
std::int32_t FloorToInt(float value) {
  return ToInt32(std::floor(value));
}

std::int32_t CeilToInt(float value) {
  return ToInt32(std::ceil(value));
}

}  // namespace cs
