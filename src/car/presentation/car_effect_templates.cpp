#include "car/presentation/car_effect_templates.h"

#include "car/presentation/spark_particles.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/particle_layer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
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
  s.growth = 0.9f;  // puffs swell to a car's width or so, not into a bank over the road
  s.spin = {-40, 40};
  s.startColour = {1, 1, 1, 0.55f};
  s.endColour = {0.92f, 0.93f, 0.96f, 0};
  s.fadeIn = 0.3f;  // thin at the tyre, where the wheel and the road must show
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
  s.startSize = {0.12f, 0.24f};
  s.growth = 0.05f;
  // Fresh blades, lighter than the trodden verge they are torn from.
  s.startColour = {0.36f, 0.62f, 0.16f, 1};
  s.endColour = {0.4f, 0.36f, 0.16f, 0};
  s.fadeIn = 0;
  s.direction = kForward;
  s.spread = 30;
  s.gravityModifier = 1;
  s.drag = 0.6f;
  s.maxParticles = 300;
}

void BuildSparks(Node& root) {
  auto& sparks = root.Add<SparkParticles>();
  // Streaks and flashes glow white-hot, whatever the light: seen at a follow camera's distance.
  const auto streak = MakeBox({0.02f, 0.35f, 0.02f}, Rgba8{255, 200, 90, 255});
  const auto flare = MakeSphere(0.07f, 4, Rgba8{255, 235, 170, 255});
  std::shared_ptr<Material> hot;
  if (SceneRenderer* scene = SceneRenderer::For(root.GetWorld())) {
    static std::weak_ptr<Material> shared;
    hot = shared.lock();
    if (!hot) {
      hot = MakeLamp(scene->GetRenderer().Device(), {1, 0.72f, 0.3f}, 8);
      if (hot) hot->castsShadows = false;
      shared = hot;
    }
  }
  // Every piece glows alike, so all of them draw at once as one mesh.
  auto& glow = root.Add<SparkGlowRenderer>();
  if (hot) glow.materials = {hot};
  // Each piece stands on the emitter, which sits on the road, and rises from it: the scaling stretches it upward.
  auto show = [&](Node& object, const std::shared_ptr<Mesh>& mesh, float rise) {
    Node& piece = object.AddChild("Glow");
    piece.SetLocalPosition({0, rise, 0});
    auto& renderer = piece.Add<MeshRenderer>();
    renderer.mesh = mesh;
    if (hot) renderer.materials = {hot};
    renderer.drawnByMerge = true;
    glow.pieces.emplace_back(renderer);
  };
  for (int i = 0; i < kStreaks; ++i) {
    Node& object = root.AddChild("Streak");
    show(object, streak, 0.175f);
    sparks.particleObjects.emplace_back(object);
  }
  for (int i = 0; i < kFlashes; ++i) {
    Node& object = root.AddChild("Flash");
    show(object, flare, 0.05f);
    sparks.flashObjects.emplace_back(object);
  }
}

/// The exhaust's flame: short hot tongues out of the pipe along local forward, carried with the car.
void BuildExhaustFlame(Node& root) {
  auto& emitter = root.Add<ParticleEmitter>();
  emitter.playOnAwake = false;
  ParticleSettings& s = emitter.system->settings;
  s.looping = true;
  s.ratePerSecond = 150;
  s.lifetime = {0.06f, 0.14f};
  s.startSpeed = {2.5f, 4.5f};
  s.startSize = {0.1f, 0.2f};
  s.growth = 0.9f;
  s.startColour = {7, 4, 1.4f, 1};
  s.endColour = {4, 1.1f, 0.2f, 0};
  s.fadeIn = 0;
  s.direction = kForward;
  s.spread = 8;
  s.shapeRadius = 0.015f;
  s.drag = 2;
  s.worldSpace = false;
  s.floorBelowEmitter = 1;  // the road is well below the pipe: no fading toward it
  s.maxParticles = 40;
  // Fire adds light to what is behind it, so it shows against the dark under the bumper.
  if (SceneRenderer* scene = SceneRenderer::For(root.GetWorld())) {
    static std::weak_ptr<Material> shared;
    auto glow = shared.lock();
    if (!glow && scene->Particles().SmokeMaterial()) {
      glow = scene->Particles().SmokeMaterial()->Clone();
      glow->blend = BlendState::Additive();
      shared = glow;
    }
    emitter.material = glow;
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
  resources.AddTemplate("FX/ExhaustFlame", BuildExhaustFlame);
}

}  // namespace cs
