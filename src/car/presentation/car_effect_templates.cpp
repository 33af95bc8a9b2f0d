#include "car/presentation/car_effect_templates.h"

#include "car/presentation/spark_particles.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"

namespace cs {

namespace {

constexpr int kStreaks = 6;
constexpr int kFlashes = 2;

/// Soft, lit smoke that swells, rolls and lingers behind the car, thin enough that the road shows through.
void BuildTyreSmoke(Node& root) {
  auto& emitter = root.Add<ParticleEmitter>();
  emitter.playOnAwake = false;
  ParticleSettings& s = emitter.system->settings;
  s.looping = true;
  s.ratePerSecond = 0;
  s.lifetime = {2, 3.5f};
  s.startSpeed = {2, 4};
  s.startSize = {0.6f, 1.0f};
  s.growth = 2.2f;
  s.spin = {-40, 40};
  s.startColour = {1, 1, 1, 0.55f};
  s.endColour = {0.92f, 0.93f, 0.96f, 0};
  s.fadeIn = 0.15f;
  s.direction = kForward;
  s.spread = 18;
  s.shapeRadius = 0.25f;
  s.gravityModifier = -0.04f;  // warm smoke lifts off the road as it slows
  s.drag = 1.4f;
  s.turbulence = 1.1f;
  s.floorBelowEmitter = 0.15f;
  s.maxParticles = 500;
}

/// Clods and blades thrown back off the rear tyres.
void BuildTyreGrass(Node& root) {
  auto& emitter = root.Add<ParticleEmitter>();
  emitter.playOnAwake = false;
  ParticleSettings& s = emitter.system->settings;
  s.ratePerSecond = 0;
  s.lifetime = {0.5f, 0.9f};
  s.startSpeed = {2, 6};
  s.startSize = {0.08f, 0.18f};
  s.growth = 0.05f;
  s.startColour = {0.22f, 0.36f, 0.1f, 1};
  s.endColour = {0.3f, 0.28f, 0.12f, 0};
  s.fadeIn = 0;
  s.direction = kForward;
  s.spread = 30;
  s.gravityModifier = 1;
  s.drag = 0.6f;
  s.maxParticles = 300;
}

void BuildSparks(Node& root) {
  auto& sparks = root.Add<SparkParticles>();
  const auto streak = MakeBox({0.012f, 0.1f, 0.012f}, Rgba8{255, 200, 90, 255});
  const auto flare = MakeSphere(0.05f, 4, Rgba8{255, 235, 170, 255});
  for (int i = 0; i < kStreaks; ++i) {
    Node& object = root.AddChild("Streak");
    object.Add<MeshRenderer>().mesh = streak;
    sparks.particleObjects.emplace_back(object);
  }
  for (int i = 0; i < kFlashes; ++i) {
    Node& object = root.AddChild("Flash");
    object.Add<MeshRenderer>().mesh = flare;
    sparks.flashObjects.emplace_back(object);
  }
}

/// One burst of hot sparks where a car scrapes a wall.
void BuildHitSpark(Node& root) {
  auto& emitter = root.Add<ParticleEmitter>();
  ParticleSettings& s = emitter.system->settings;
  s.looping = false;
  s.duration = 0.15f;
  s.ratePerSecond = 200;
  s.lifetime = {0.2f, 0.45f};
  s.startSpeed = {3, 8};
  s.startSize = {0.04f, 0.09f};
  s.growth = 0;
  s.startColour = {1, 0.75f, 0.35f, 1};
  s.endColour = {1, 0.35f, 0.1f, 0};
  s.fadeIn = 0;
  s.spread = 70;
  s.gravityModifier = 1;
  s.drag = 0.3f;
  s.maxParticles = 60;
}

}  // namespace

void RegisterCarEffects(Resources& resources) {
  resources.AddTemplate("FX/TyreSmoke", BuildTyreSmoke);
  resources.AddTemplate("FX/TyreGrass", BuildTyreGrass);
  resources.AddTemplate("FX/SparkParticle", BuildSparks);
  resources.AddTemplate("FX/hitSpark", BuildHitSpark);
}

}  // namespace cs
