#pragma once
// Particle systems: emission, motion, fading, and camera-facing quads for drawing. Tyre smoke, grass, sparks.
#include "engine/base/maths.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cs {

/// A range picked uniformly, both ends included.
struct Range {
  float min = 0;
  float max = 0;
};

struct ParticleSettings {
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  float ratePerSecond = 10;      // negative emits nothing
  float ratePerMetre = 0;        // by distance the emitter travels
  Range lifetime{1, 2};          // seconds
  Range startSpeed{0.5f, 1};     // m/s along the emission cone
  Range startSize{0.3f, 0.6f};   // metres across
  float growth = 1;              // metres of size gained per second of life
  Range startRotation{0, 360};   // degrees
  Range spin{-30, 30};           // degrees per second
  Vec4 startColour{1, 1, 1, 1};  // linear rgb, alpha
  Vec4 endColour{1, 1, 1, 0};
  float fadeIn = 0.1f;        // fraction of life spent fading in
  Vec3 direction{0, 1, 0};    // emission cone axis, emitter space
  float spread = 25;          // cone half angle, degrees
  float shapeRadius = 0.1f;   // metres around the emitter
  float gravityModifier = 0;  // times the world's gravity
  float drag = 0.5f;          // per second
  Vec3 wind{0};               // m/s, world
  float turbulence = 0;       // m/s of swirling
  float simulationSpeed = 1;  // 0 freezes
  bool worldSpace = true;     // particles stay where they were emitted
  /// The ground lies this far below the emitter where a particle is born; puffs fade out towards it instead of
  /// being cut off where their quad meets the road.
  float floorBelowEmitter = 0.2f;  // metres
  int maxParticles = 400;
};

/// How much of a system is drawn: the share of its particles (picked by each particle's own random seed, so the
/// same ones stay drawn) and a factor on their size. The low quality level draws less of the soft smoke.
struct ParticleDetail {
  float share = 1;
  float size = 1;
};

/// One system's particles. Owned by its component (or by a test); drawn through `BuildQuads`.
class ParticleSystem {
 public:
  explicit ParticleSystem(ParticleSettings settings = {}, std::uint32_t seed = 1);

  ParticleSettings settings;

  /// Advances by `dt` seconds (times the simulation speed) with the emitter at `emitter`.
  void Simulate(float dt, const Mat4& emitter);
  /// Emits `count` particles now, at the emitter.
  void Emit(int count, const Mat4& emitter);
  void Play();
  /// Stops emitting; `clear` also removes the particles alive.
  void Stop(bool clear = false);
  bool Emitting() const { return emitting_; }
  /// Emitting, or with particles still alive.
  bool Alive() const { return emitting_ || !particles_.empty(); }
  int Count() const { return static_cast<int>(particles_.size()); }

  /// Systems that emit `burst` particles where each of this system's particles dies (sparks from a hit).
  void AddSubEmitter(std::shared_ptr<ParticleSystem> child, int burst);
  /// Called once when the system stops and its last particle dies.
  std::function<void()> onFinished;

  /// Camera-facing quads, back to front, into `mesh` (world space). The normal slot carries, per vertex,
  /// a noise offset (x), the height of the ground under the particle (y) and its age over its life (z).
  void BuildQuads(Mesh& mesh, Vec3 eye, Vec3 cameraRight, Vec3 cameraUp, ParticleDetail detail = {}) const;
  Bounds WorldBounds() const;

 private:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float life;
    float size;
    float rotation;
    float spin;
    float seed;
    float floor;  // world height of the ground where it was born
  };
  float Random(Range range);
  float Random01();
  void Spawn(const Mat4& emitter);

  std::vector<Particle> particles_;
  std::vector<std::pair<std::shared_ptr<ParticleSystem>, int>> subEmitters_;
  bool emitting_ = true;
  bool finished_ = false;
  float time_ = 0;
  float timeDebt_ = 0;      // fraction of a particle owed by the rate
  float distanceDebt_ = 0;  // fraction owed by distance
  Vec3 lastEmitterPosition_{0};
  bool hasLastPosition_ = false;
  Mat4 lastEmitter_{1};
  std::uint32_t random_;
  mutable std::vector<std::uint32_t> order_;
};

/// Gravity of the world, m/s² (the physics layer sets the same value).
inline Vec3 gParticleGravity{0, -9.81f, 0};

}  // namespace cs
