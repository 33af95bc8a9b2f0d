#include "engine/render/particles.h"
#include "engine/base/colour_byte.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {
namespace {

constexpr int kMaxEmitPerStep = 200;

Vec3 AnyPerpendicular(Vec3 v) {
  return glm::normalize(std::abs(v.y) < 0.9f ? glm::cross(v, kUp) : glm::cross(v, kRight));
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings s, std::uint32_t seed) : settings(s), random_(seed ? seed : 1) {}

float ParticleSystem::Random01() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<float>(random_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ParticleSystem::Random(Range range) {
  return range.min + (range.max - range.min) * Random01();
}

void ParticleSystem::Play() {
  emitting_ = true;
  finished_ = false;
  time_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::AddSubEmitter(std::shared_ptr<ParticleSystem> child, int burst) {
  subEmitters_.emplace_back(std::move(child), burst);
}

void ParticleSystem::Spawn(const Mat4& emitter) {
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  const Vec3 axis = glm::normalize(glm::length(settings.direction) > 0 ? settings.direction : kUp);
  const Vec3 side = AnyPerpendicular(axis), other = glm::cross(axis, side);
  const float cone = glm::radians(settings.spread) * std::sqrt(Random01());
  const float around = 2 * std::numbers::pi_v<float> * Random01();
  const Vec3 local = axis * std::cos(cone) + (side * std::cos(around) + other * std::sin(around)) * std::sin(cone);
  const Vec3 offset = (side * (Random01() * 2 - 1) + other * (Random01() * 2 - 1)) * settings.shapeRadius;
  Particle p;
  p.velocity = local * Random(settings.startSpeed);
  p.position = offset;
  if (settings.worldSpace) {
    p.position = Vec3(emitter * Vec4(offset, 1));
    p.velocity = Vec3(emitter * Vec4(p.velocity, 0));
  }
  p.age = 0;
  p.life = std::max(Random(settings.lifetime), 0.01f);
  p.size = Random(settings.startSize);
  p.rotation = Random(settings.startRotation);
  p.spin = Random(settings.spin);
  p.seed = Random01();
  p.floor = Vec3(emitter[3]).y - settings.floorBelowEmitter;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count, const Mat4& emitter) {
  for (int i = 0; i < count; ++i) Spawn(emitter);
}

void ParticleSystem::Simulate(float dt, const Mat4& emitter) {
  const float step = dt * std::max(settings.simulationSpeed, 0.0f);
  lastEmitter_ = emitter;
  const Vec3 position = Vec3(emitter[3]);
  if (emitting_ && step > 0) {
    time_ += step;
    if (!settings.looping && time_ >= settings.duration) emitting_ = false;
    float owed = timeDebt_ + std::max(settings.ratePerSecond, 0.0f) * step;
    if (hasLastPosition_ && settings.ratePerMetre > 0)
      owed += distanceDebt_ + settings.ratePerMetre * glm::length(position - lastEmitterPosition_);
    const int count = std::min(static_cast<int>(owed), kMaxEmitPerStep);
    timeDebt_ = owed - static_cast<float>(static_cast<int>(owed));
    distanceDebt_ = 0;
    // Spread this step's particles along the emitter's path, so fast emitters leave a trail, not clumps.
    for (int i = 0; i < count; ++i) {
      Mat4 at = emitter;
      if (hasLastPosition_) at[3] = Vec4(glm::mix(lastEmitterPosition_, position, (i + 1.0f) / count), 1);
      const std::size_t before = particles_.size();
      Spawn(at);
      if (particles_.size() == before) break;  // full: an older particle is no fresh one to age
      particles_.back().age = step * (1.0f - (i + 1.0f) / count);
    }
  }
  lastEmitterPosition_ = position;
  hasLastPosition_ = true;
  if (step <= 0) return;

  const Vec3 gravity = gParticleGravity * settings.gravityModifier;
  const float damping = std::exp(-settings.drag * step);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += step;
    if (p.age >= p.life) {
      for (auto& [child, burst] : subEmitters_) {
        Mat4 at(1);
        at[3] = Vec4(settings.worldSpace ? p.position : Vec3(emitter * Vec4(p.position, 1)), 1);
        child->Emit(burst, at);
      }
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    Vec3 swirl{0};
    if (settings.turbulence > 0) {
      const float t = p.age * 1.7f + p.seed * 40.0f;
      swirl =
          Vec3(std::sin(t * 1.3f + p.position.z), std::sin(t * 0.9f + 2.0f) * 0.6f, std::cos(t * 1.1f + p.position.x)) *
          settings.turbulence;
    }
    p.velocity = (p.velocity + gravity * step) * damping + (settings.wind + swirl) * (1 - damping);
    p.position += p.velocity * step;
    p.size += settings.growth * step;
    p.rotation += p.spin * step;
    ++i;
  }
  for (auto& [child, burst] : subEmitters_) child->Simulate(dt * std::max(settings.simulationSpeed, 0.0f), Mat4(1));
  if (!emitting_ && particles_.empty() && !finished_) {
    finished_ = true;
    if (onFinished) onFinished();
  }
}

Bounds ParticleSystem::WorldBounds() const {
  Bounds box = Bounds::None();
  for (const auto& p : particles_) {
    const Vec3 at = settings.worldSpace ? p.position : Vec3(lastEmitter_ * Vec4(p.position, 1));
    box.Encapsulate(at - Vec3(p.size));
    box.Encapsulate(at + Vec3(p.size));
  }
  return box;
}

void ParticleSystem::BuildQuads(Mesh& mesh, Vec3 eye, Vec3 cameraRight, Vec3 cameraUp, ParticleDetail detail) const {
  auto& positions = mesh.EditPositions();
  auto& colours = mesh.EditColours();
  auto& normals = mesh.EditNormals();
  auto& uvs = mesh.EditUvs();
  auto& indices = mesh.EditIndices(0);
  positions.clear();
  colours.clear();
  normals.clear();
  uvs.clear();
  indices.clear();
  const std::size_t n = particles_.size();
  order_.clear();
  for (std::uint32_t i = 0; i < n; ++i)
    if (detail.share >= 1 || particles_[i].seed < detail.share) order_.push_back(i);
  auto worldOf = [&](const Particle& p) {
    return settings.worldSpace ? p.position : Vec3(lastEmitter_ * Vec4(p.position, 1));
  };
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return glm::dot(worldOf(particles_[a]) - eye, worldOf(particles_[a]) - eye) >
           glm::dot(worldOf(particles_[b]) - eye, worldOf(particles_[b]) - eye);
  });
  positions.reserve(n * 4);
  normals.reserve(n * 4);
  uvs.reserve(n * 4);
  colours.reserve(n * 4);
  indices.reserve(n * 6);
  for (std::uint32_t i : order_) {
    const Particle& p = particles_[i];
    const float t = p.age / p.life;
    Vec4 colour = glm::mix(settings.startColour, settings.endColour, t);
    if (settings.fadeIn > 0) colour.a *= std::clamp(t / settings.fadeIn, 0.0f, 1.0f);
    const float angle = glm::radians(p.rotation);
    const float half = p.size * detail.size * 0.5f;
    const Vec3 right = (cameraRight * std::cos(angle) + cameraUp * std::sin(angle)) * half;
    const Vec3 up = (cameraUp * std::cos(angle) - cameraRight * std::sin(angle)) * half;
    const Vec3 centre = worldOf(p);
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(),
                     {centre - right - up, centre - right + up, centre + right + up, centre + right - up});
    const Vec3 extra{p.seed * 7.0f, settings.worldSpace ? p.floor : -1e6f, t};
    normals.insert(normals.end(), {extra, extra, extra, extra});
    uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    const Rgba8 c{UnitToByte(colour.r), UnitToByte(colour.g), UnitToByte(colour.b), UnitToByte(colour.a)};
    colours.insert(colours.end(), {c, c, c, c});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh.MarkChanged();
}

}  // namespace cs
