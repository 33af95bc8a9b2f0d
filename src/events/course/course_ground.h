#pragma once
// Rays straight down onto the layer "Ground" of a scene.
#include "engine/base/maths.h"
#include "engine/physics/physics_world.h"

#include <optional>

namespace cs {

class World;

/// The first "Ground" hit of a ray from `origin` straight down, `length` metres long; none without physics.
std::optional<RayHit> RayGround(const World& world, Vec3 origin, float length);

/// `rotation` turned so that its up axis lies along `normal`.
Quat AlignUp(Quat rotation, Vec3 normal);

}  // namespace cs
