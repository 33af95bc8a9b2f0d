#include "content/sounds/register_sounds.h"

#include "content/sounds/engine_synth.h"
#include "engine/audio/clip.h"
#include "engine/scene/resources.h"

#include <string>

namespace cs {

namespace {
void AddClip(Resources& resources, std::string path, std::function<std::vector<float>()> make) {
  resources.AddAsset<Clip>(
      path, [path, make = std::move(make)] { return Clip::FromSamples(path, make(), 1, sounds::kSampleRate); });
}
}  // namespace

void RegisterSounds(Resources& resources) {
  for (const bool inside : {false, true}) {
    for (const bool onLoad : {true, false}) {
      for (int i = 0; i < static_cast<int>(std::size(kEngineLayerRpm)); ++i) {
        const std::string path = std::string("Sound/Engine/") + (inside ? "Inside/" : "Outside/") +
                                 (onLoad ? "On/" : "Off/") + std::to_string(i);
        const float rpm = kEngineLayerRpm[i];
        AddClip(resources, path, [=] { return sounds::MakeEngineLoop(rpm, onLoad, inside).samples; });
      }
    }
  }
  AddClip(resources, "Sound/Tyre/Skid", [] { return sounds::MakeSkidLoop(1, 3); });
  AddClip(resources, "Sound/Tyre/Skid2", [] { return sounds::MakeSkidLoop(0.78f, 5); });
  AddClip(resources, "Sound/Tyre/Grass", [] { return sounds::MakeGrassLoop(); });
  AddClip(resources, "Sound/Car/Wind", [] { return sounds::MakeWindLoop(); });
  AddClip(resources, "Sound/Car/Turbo", [] { return sounds::MakeTurboLoop(); });
  AddClip(resources, "Sound/Car/TurboBlow", [] { return sounds::MakeTurboBlow(); });
  AddClip(resources, "Sound/ExhaustFires/ExhaustFire2", [] { return sounds::MakeExhaustFire(2, 2); });
  AddClip(resources, "Sound/ExhaustFires/ExhaustFire4", [] { return sounds::MakeExhaustFire(4, 4); });
  AddClip(resources, "Sound/ExhaustFires/ExhaustFire6", [] { return sounds::MakeExhaustFire(6, 6); });
}

}  // namespace cs
