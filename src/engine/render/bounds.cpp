/*
 * Grows and transforms boxes, and tests them against planes taken from a view-projection matrix.
 */
#include "engine/render/bounds.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace cs {

void Bounds::Encapsulate(Vec3 point) {
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
  // Empty looks at x alone, so such a box may still hold y and z values that would widen this one.
  if (other.Empty()) return;
  min = glm::min(min, other.min);
  max = glm::max(max, other.max);
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
  if (Empty()) return *this;
  const Vec3 centre = Vec3(matrix * Vec4(Centre(), 1));
  const Vec3 extents = Extents();
  Vec3 world{0};
  // Absolute values add up each axis's reach: a square of extents 1 turned by 45 degrees gets 0.71
  // + 0.71 = 1.41.
  for (int axis = 0; axis < 3; ++axis)
    world[axis] = std::abs(matrix[0][axis]) * extents.x + std::abs(matrix[1][axis]) * extents.y +
                  std::abs(matrix[2][axis]) * extents.z;
  return {centre - world, centre + world};
}

Frustum Frustum::FromViewProjection(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  Frustum frustum;
  // Inside means -w <= x <= w, hence row 3 plus or minus each other row; transposing makes rows
  // indexable.
  frustum.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& plane : frustum.planes) plane /= glm::length(Vec3(plane));
  return frustum;
}

bool Frustum::Intersects(const Bounds& box) const {
  const Vec3 centre = box.Centre(), extents = box.Extents();
  for (const auto& plane : planes) {
    const float reach = std::abs(plane.x) * extents.x + std::abs(plane.y) * extents.y + std::abs(plane.z) * extents.z;
    // Only a box wholly behind one plane is rejected, so some outside near a corner still pass.
    if (glm::dot(Vec3(plane), centre) + plane.w + reach < 0) return false;
  }
  return true;
}

}  // namespace cs
