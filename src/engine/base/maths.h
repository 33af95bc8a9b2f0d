#pragma once
// Maths types and the game's conventions: left-handed, x right, y up, z forward; angles in degrees.
// Positive yaw turns right (+z toward +x), positive pitch looks down. Euler angles apply z, then x, then y.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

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

}  // namespace cs
