/*
 * Turns one vector toward another by rotating its direction about their common perpendicular and
 * blending the lengths separately. Vectors too short, parallel or opposite have no usable
 * perpendicular, so each case is handled apart.
 */
#include "car/dynamics/vector_slerp.h"

#include <cmath>

namespace cs {

Vec3 SlerpUnclamped(Vec3 a, Vec3 b, float t) {
  const float lengthA = glm::length(a);
  const float lengthB = glm::length(b);
  // A vector of almost no length has no direction to turn, and dividing by its length would blow
  // up, so blend in a straight line.
  if (lengthA < 1e-6f || lengthB < 1e-6f) return a + (b - a) * t;
  const Vec3 from = a / lengthA;
  const Vec3 to = b / lengthB;
  // Rounding can push the dot product just past 1, where acos returns NaN.
  const float cosine = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosine);
  const float length = lengthA + (lengthB - lengthA) * t;
  if (angle < 1e-5f) return glm::normalize(from + (to - from) * t) * length;
  Vec3 axis = glm::cross(from, to);
  if (glm::length(axis) < 1e-6f) {
    // Opposite vectors give a zero cross product, so any perpendicular will do: up serves unless
    // `from` is itself nearly vertical, when right takes its place.
    axis = std::fabs(from.y) < 0.99f ? glm::cross(from, kUp) : glm::cross(from, kRight);
  }
  const Quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return (turn * from) * length;
}

}  // namespace cs
