#pragma once
// Maths types and the game's conventions: left-handed, x right, y up, z forward; angles in degrees.
// Positive yaw turns right (+z toward +x), positive pitch looks down. Euler angles apply z, then x, then y.
// Everything is plain single precision; the build forbids fused multiply-add, so results repeat on every machine.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <concepts>
#include <cstdint>
#include <limits>

namespace cs {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

/// Rotation of `degrees` about `axis` (clockwise looking along the axis, so yaw 90 takes +z to +x).
Quat AngleAxis(float degrees, Vec3 axis);

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
Quat FromEuler(Vec3 degrees);

/// Euler angles of a rotation, each in 0 … 360. At ±90 pitch the roll reads 0 and yaw takes it all.
Vec3 ToEuler(Quat rotation);

/// An angle brought into 0 … 360.
float Repeat360(float degrees);

// --- Rotations and transforms ---

/// The rotation that turns +z to `forward` and +y as near to `up` as it can. A zero `forward` gives the
/// identity; a `forward` along `up` keeps the yaw-free answer for that direction.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

/// Spherical interpolation along the shorter arc; t is clamped to 0 … 1.
Quat Slerp(Quat from, Quat to, float t);

/// Translation, then rotation, then scale: a point p maps to position + rotation · (scale ∘ p).
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale = Vec3(1));

/// The inverse of TRS(position, rotation, scale), built directly rather than by a general inverse.
/// A zero scale component gives zero on that axis instead of infinity.
Mat4 InverseTRS(Vec3 position, Quat rotation, Vec3 scale = Vec3(1));

/// General 4×4 inverse.
Mat4 Inverse(const Mat4& matrix);

Vec3 TransformPoint(const Mat4& matrix, Vec3 point);
Vec3 TransformDirection(const Mat4& matrix, Vec3 direction);

/// `point` turned by `rotation` about `pivot`.
Vec3 RotateAround(Vec3 point, Vec3 pivot, Quat rotation);
Vec3 RotateAround(Vec3 point, Vec3 pivot, Vec3 axis, float degrees);

// --- Scalars ---

/// `value` held to 0 … 1; NaN gives 0. (A template, so that a file's own non-template helper of this name
/// takes precedence instead of clashing.)
template <std::floating_point Real>
Real Clamp01(Real value) {
  if (!(value >= 0)) return 0;  // also NaN
  return value > 1 ? Real(1) : value;
}
/// Lerp clamps t to 0 … 1; LerpUnclamped extrapolates.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
/// Where `value` lies between a and b, clamped to 0 … 1; 0 when a equals b.
float InverseLerp(float a, float b, float value);

/// `t` wrapped into 0 … length (length > 0).
float Repeat(float t, float length);
/// `t` bounced between 0 and length.
float PingPong(float t, float length);
/// Shortest signed difference from `current` to `target` in degrees, in −180 … 180.
float DeltaAngle(float current, float target);
/// Steps `current` toward `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

/// Critically damped follow: reaches `target` in about `smoothTime` seconds. `velocity` is the caller's
/// state between calls. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = std::numeric_limits<float>::infinity());

/// Nearest whole number, ties to the even one (2.5 → 2, 3.5 → 4), whatever the rounding mode.
float RoundToEven(float value);
double RoundToEven(double value);

/// Float to integer casts that are defined for every input: truncation toward zero, NaN gives 0, values
/// beyond the range give its nearest end.
std::int32_t ToInt32(float value);
std::int32_t ToInt32(double value);
std::int64_t ToInt64(double value);
/// Ties to even, then the safe cast.
std::int32_t RoundToInt(float value);
std::int32_t FloorToInt(float value);
std::int32_t CeilToInt(float value);

}  // namespace cs
