/*
 * Ground queries for the course code: one function finds where a downward ray meets a fixed
 * physics layer, the other tilts a rotation onto a surface normal.
 */
#include "events/course/course_ground.h"

#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"

#include <glm/gtx/quaternion.hpp>

namespace cs {

std::optional<RayHit> RayGround(const World& world, Vec3 origin, float length) {
  const PhysicsSystem* system = PhysicsSystem::Of(world);
  if (!system) return std::nullopt;
  // Computed once, on the first call that finds a physics system.
  static const LayerMask ground = PhysicsLayers::Bit(PhysicsLayers::Index("Ground"));
  return system->Physics().Raycast(origin, {0, -1, 0}, length, ground);
}

Quat AlignUp(Quat rotation, Vec3 normal) {
  const Vec3 up = rotation * kUp;
  // A near-zero normal has no direction to normalise, so the rotation stays.
  if (glm::length(normal) < 1e-6f) return rotation;
  return glm::rotation(up, glm::normalize(normal)) * rotation;
}

}  // namespace cs
