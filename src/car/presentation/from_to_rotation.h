#pragma once
// The shortest rotation that turns one direction onto another.
#include "engine/base/maths.h"

#include <cmath>

namespace cs {

inline Quat FromTo(Vec3 from, Vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return glm::identity<Quat>();
  from /= lf;
  to /= lt;
  const float d = glm::dot(from, to);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis across `from`.
    Vec3 axis = glm::cross(kRight, from);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(kUp, from);
    return AngleAxis(180, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(from, to);
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

}  // namespace cs
