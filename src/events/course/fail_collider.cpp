/*
 * Decides whether a point lies inside a convex collider. A world-space bounding box rejects
 * distant points cheaply, then one ray towards the box centre settles the rest.
 */
#include "events/course/fail_collider.h"

#include "engine/scene/node.h"

#include <limits>
#include <variant>

namespace cs {

void FailCollider::OnCreate() {
  if (!failCollider) failCollider = GetNode().Get<Collider>();
}

bool FailCollider::CheckHit(Vec3 position) const {
  if (!failCollider) return false;
  const Collider& collider = *failCollider;
  const Node& node = collider.GetNode();
  // Starts inverted so that the first grown point sets both bounds.
  Vec3 lo(std::numeric_limits<float>::infinity());
  Vec3 hi(-std::numeric_limits<float>::infinity());
  auto grow = [&](Vec3 local) {
    const Vec3 world = node.TransformPoint(local + collider.Center());
    lo = glm::min(lo, world);
    hi = glm::max(hi, world);
  };
  if (const auto* box = std::get_if<BoxShape>(&collider.Shape())) {
    for (int corner = 0; corner < 8; ++corner) {
      // Bits 0, 1 and 2 of the corner number pick the x, y and z signs: 5 gives (1, -1, 1).
      const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
      grow(box->halfExtents * sign);
    }
  } else if (const auto* hull = std::get_if<ConvexHullShape>(&collider.Shape())) {
    for (const Vec3& p : hull->points) grow(p);
  } else {
    // Other shapes have no points to bound here, so they never hit.
    return false;
  }
  if (position.x < lo.x || position.y < lo.y || position.z < lo.z || position.x > hi.x || position.y > hi.y ||
      position.z > hi.z) {
    return false;
  }
  const Vec3 centre = (lo + hi) * 0.5f;
  const Vec3 towards = centre - position;
  const float distance = glm::length(towards);
  // At the centre the direction would divide by almost zero.
  if (distance < 1e-5f) return true;
  return !collider.Raycast(position, towards / distance, distance).has_value();
}

}  // namespace cs
