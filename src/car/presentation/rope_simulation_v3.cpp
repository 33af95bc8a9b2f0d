/*
 * Steps a chain of particles whose first one is placed by the caller. The constructor lays the
 * chain out in a straight line. A step then derives the anchor's velocity and acceleration from
 * its displacement, smooths the acceleration into aclLerp and swings the other particles with it.
 * The loop must run upwards, since each particle is held to the already moved one before it.
 */
#include "car/presentation/rope_simulation_v3.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cs {

namespace {

constexpr Vec3 kGravity{0, -10, 0};

/// `v` without its part along `d` (|d|² = f), unless d is too short to have a direction.
Vec3 Across(Vec3 v, Vec3 d, float f) {
  if (f < std::numeric_limits<float>::epsilon()) return v;
  return v - d * (glm::dot(d, v) / f);
}

}  // namespace

RopeSimulationV3::RopeSimulationV3(Vec3 initPosition, Vec3 forwardVector, const std::vector<float>& lengths,
                                   float forceMulti_, float fric)
    : numOfParticles(static_cast<std::int32_t>(lengths.size())), friction(fric), forceMulti(forceMulti_) {
  p.resize(lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    p[i].length = lengths[i];
    p[i].pos = i == 0 ? initPosition : p[i - 1].pos + forwardVector * lengths[i];
  }
}

RopeParticle* RopeSimulationV3::getPt(int index) {
  if (index < 0 || index >= static_cast<int>(p.size())) return nullptr;
  return &p[index];
}

void RopeSimulationV3::update(Vec3 zp, float dt) {
  dt = std::abs(dt);
  if (dt == 0 || p.empty()) return;
  RopeParticle& anchor = p[0];
  const Vec3 v = (zp - anchor.pos) / dt;
  anchor.acl = (v - anchor.vel) / dt;
  anchor.vel = v;
  anchor.pos = zp;
  aclLerp += (anchor.acl * forceMulti - aclLerp) * std::clamp(3 * dt, 0.0f, 1.0f);
  if (p.size() < 2) return;
  for (std::size_t j = 1; j < p.size(); ++j) {
    const RopeParticle& q = p[j - 1];
    RopeParticle& particle = p[j];
    // Carried along with the anchor first, so that vel holds only the motion relative to the
    // anchor.
    particle.pos += dt * anchor.vel;
    const Vec3 carried = particle.pos;
    const Vec3 d = particle.pos - q.pos;
    const float f = glm::dot(d, d);
    particle.vel -= dt * Across(aclLerp, d, f);
    particle.vel += dt * Across(kGravity, d, f);
    // Drag grows down the chain: friction 2, j 3 and dt 0.05 give 1 / 1.3.
    particle.vel *= 1 / (friction * static_cast<float>(j) * dt + 1);
    particle.pos += dt * particle.vel;
    const Vec3 span = particle.pos - q.pos;
    const float l = glm::length(span);
    if (l > 0.00001f) particle.pos -= span / l * (l - particle.length);
    // Taken back from the corrected position, so speed that the fixed length cancelled does not
    // build up.
    particle.vel = (particle.pos - carried) / dt;
    if (checkGround && ground) {
      // Probing from above finds ground the particle has already sunk below.
      if (auto hit = ground(particle.pos + kUp, 1)) {
        particle.vel = Vec3(0);
        particle.pos = *hit;
      }
    }
  }
}

}  // namespace cs
