#pragma once
// A short hanging string of particles for cockpit ornaments: carried by its anchor, swung by the anchor's
// acceleration, pulled down by gravity and held at fixed lengths.
#include "engine/base/maths.h"
#include "engine/physics/physics_layers.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace cs {

struct RopeParticle {
  Vec3 pos{0}, vel{0}, acl{0};
  float length = 0;  // m, rest distance to the previous particle
};

/// A plain object owned by its ornament. Particle 0 is the anchor.
class RopeSimulationV3 {
 public:
  /// Casts straight down from a point for the ground; none when nothing is below.
  using GroundProbe = std::function<std::optional<Vec3>(Vec3 from, float length)>;

  std::int32_t numOfParticles = 0;
  std::vector<RopeParticle> p;
  bool checkGround = false;
  float friction = 0;
  float forceMulti = 0;
  Vec3 aclLerp{0};
  GroundProbe ground;

  RopeSimulationV3(Vec3 initPosition, Vec3 forwardVector, const std::vector<float>& lengths, float forceMulti,
                   float fric);

  /// Moves the anchor to `zp` and steps the string by |dt| seconds; dt 0 changes nothing.
  void update(Vec3 zp, float dt);
  /// The particle, or null outside 0 … count − 1.
  RopeParticle* getPt(int index);
};

}  // namespace cs
