/*
 * Loads a car's sound clips and attaches the components that play them to nodes of a car already
 * built. The root gets one DriftAudio, which is then handed references to two engine sources, each
 * on a named node below the root and filled from its own set of recordings. Exhaust parts are
 * fitted separately, with a flame placed from the pipe mesh's bounds.
 */
#include "content/props/car_presentation.h"

#include "car/presentation/drift_audio.h"
#include "car/presentation/exhaust_install.h"
#include "content/sounds/register_sounds.h"
#include "engine/audio/clip.h"
#include "engine/audio/engine_sound_source.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace cs::props {

namespace {

constexpr float kCabinLowPass = 2400;  // Hz: the bulkhead muffles the engine inside

std::vector<EngineLayer> EngineLayers(Resources& resources, bool inside) {
  std::vector<EngineLayer> layers;
  for (const bool onLoad : {true, false}) {
    for (int i = 0; i < static_cast<int>(std::size(kEngineLayerRpm)); ++i) {
      const std::string path = std::string("Sound/Engine/") + (inside ? "Inside/" : "Outside/") +
                               (onLoad ? "On/" : "Off/") + std::to_string(i);
      // A clip that does not load is left out, but i still advances, so the remaining layers keep
      // their own speeds: "Sound/Engine/Outside/On/0" pairs with kEngineLayerRpm[0].
      if (auto clip = resources.Load<Clip>(path)) layers.push_back({clip, kEngineLayerRpm[i], onLoad});
    }
  }
  return layers;
}

EngineSoundSource* Engine(Node& root, const char* name, bool inside) {
  Node* node = root.Find(name);
  if (!node) return nullptr;
  auto& engine = node->Add<EngineSoundSource>();
  engine.SetLayers(EngineLayers(root.GetWorld().GetResources(), inside));
  if (inside) engine.SetInterior(true, kCabinLowPass);
  return &engine;
}

}  // namespace

void FitCarPresentation(Node& root) {
  Resources& resources = root.GetWorld().GetResources();
  auto& sound = root.Add<DriftAudio>();
  sound.skidAudioClip = resources.Load<Clip>("Sound/Tyre/Skid");
  sound.skid2AudioClip = resources.Load<Clip>("Sound/Tyre/Skid2");
  sound.grassAudioClip = resources.Load<Clip>("Sound/Tyre/Grass");
  sound.sandAudioClip = sound.grassAudioClip;
  sound.turboClip = resources.Load<Clip>("Sound/Car/Turbo");
  sound.turboBlowClip = resources.Load<Clip>("Sound/Car/TurboBlow");
  sound.windClip = resources.Load<Clip>("Sound/Car/Wind");
  // Without the named node, Engine returns null and the reference keeps its default.
  if (EngineSoundSource* outside = Engine(root, "engineSound", false)) sound.engineSound = *outside;
  if (EngineSoundSource* inside = Engine(root, "engineSoundInterior", true)) sound.engineSoundInterior = *inside;
}

void FitExhaust(Node& part, const Mesh& pipe) {
  part.Add<ExhaustInstall>();
  World& world = part.GetWorld();
  // The part has its ExhaustInstall by now, so a missing template costs only the flame.
  if (!world.GetResources().FindTemplate("FX/ExhaustFlame")) return;
  const Bounds& bounds = pipe.LocalBounds();
  Node& flame = world.Instantiate("FX/ExhaustFlame", &part);
  if (bounds.Empty()) return;
  // Centred on the pipe and 2 cm inside its rear end: with min.z at -0.5 the flame sits at z =
  // -0.48.
  flame.SetLocalPosition({bounds.Centre().x, bounds.Centre().y, bounds.min.z + 0.02f});
  flame.SetLocalRotation(AngleAxis(180, kUp));  // out of the pipe, backwards
}

}  // namespace cs::props
