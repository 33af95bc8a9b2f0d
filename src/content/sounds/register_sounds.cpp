/*
 * Registers the game's synthesised clips by path, along with two node templates for playing sound.
 * Each clip is registered with a callback that builds its samples, so the path and parameters are
 * fixed here while the synthesis sits inside the callback. Effects go through AddClip as a single
 * channel; the two songs are registered directly because their samples are stereo. The music
 * template loads both songs by the paths they were registered under, so those strings must change
 * together.
 */
#include "content/sounds/register_sounds.h"

#include "car/presentation/music_player.h"
#include "content/sounds/engine_synth.h"
#include "content/sounds/music_synth.h"
#include "content/sounds/ui_synth.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"

#include <string>

namespace cs {

namespace {
// The callback owns a copy of the path and the moved-in maker, so it holds no reference to this
// call's arguments. The makers passed here must return mono samples, since the channel count is
// fixed at 1.
void AddClip(Resources& resources, const std::string& path, std::function<std::vector<float>()> make) {
  resources.AddAsset<Clip>(
      path, [path, make = std::move(make)] { return Clip::FromSamples(path, make(), 1, sounds::kSampleRate); });
}
}  // namespace

void RegisterSounds(Resources& resources) {
  MusicPlayer::Reset();  // a game made again in the same process (tests, the tour) gets a player of its own
  for (const bool inside : {false, true}) {
    for (const bool onLoad : {true, false}) {
      // The path carries the index and not the rpm, so reordering kEngineLayerRpm changes which
      // speed a path stands for. Index 2, outside and on load, is "Sound/Engine/Outside/On/2" at
      // 3200 rpm.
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
  for (int i = 1; i <= 3; ++i) {
    // The number doubles as the seed, so each hit has its own noise. For metal it also shifts the
    // pitch: 1, 2 and 3 give base tones of 350, 390 and 310 Hz.
    AddClip(resources, "Sound/METAL HIT" + std::to_string(i), [i] { return sounds::MakeImpact(true, i); });
  }
  for (int i = 1; i <= 2; ++i) {
    AddClip(resources, "Sound/carimpact" + std::to_string(i), [i] { return sounds::MakeImpact(false, i); });
  }
  AddClip(resources, "Sound/UI/COUNTDOWN1", [] { return sounds::MakeBlip(660, 0.25f, false, 0.5f); });
  AddClip(resources, "Sound/UI/COUNTDOWNGO", [] { return sounds::MakeBlip(880, 0.6f, true, 0.55f); });
  AddClip(resources, "Sound/UI/ERROR", [] { return sounds::MakeBlip(196, 0.22f, false, 0.4f); });
  AddClip(resources, "Sound/UI/coin", [] { return sounds::MakeBlip(1760, 0.045f, false, 0.3f); });
  AddClip(resources, "Sound/UI/coin04", [] { return sounds::MakeBlip(1320, 0.18f, true, 0.35f); });
  AddClip(resources, "Sound/UI/button03a", [] { return sounds::MakeBlip(990, 0.08f, false, 0.3f); });
  AddClip(resources, "Sound/UI/WIN", [] { return sounds::MakeBlip(1046, 0.9f, true, 0.5f); });
  AddClip(resources, "Sound/UI/LOSE", [] { return sounds::MakeBlip(220, 0.9f, false, 0.45f); });

  resources.AddAsset<Clip>("Sound/Music/Harbour Lights", [] {
    // Two channels, as MakeSong interleaves left and right; a count of 1 would play the song at
    // half speed. Style fields not named here keep their SongStyle defaults.
    return Clip::FromSamples("Sound/Music/Harbour Lights", sounds::MakeSong({.bpm = 112, .chords = {0, 5, 3, 4}}), 2,
                             sounds::kSampleRate);
  });
  resources.AddAsset<Clip>("Sound/Music/Night Pass", [] {
    return Clip::FromSamples(
        "Sound/Music/Night Pass",
        sounds::MakeSong({.bpm = 94, .chords = {0, 3, 4, 0}, .rootMidi = 43, .minor = false, .seed = 7}), 2,
        sounds::kSampleRate);
  });
  // The template holds `resources` by reference, so the table must outlive any use of it.
  resources.AddTemplate("Sound/MusicPlayer", [&resources](Node& root) {
    auto& source = root.Add<AudioSource>();
    source.Sound().SetSpatial(false);
    source.Sound().SetGroup(SoundGroup::Music);
    source.Sound().SetVolume(0.6f);
    auto& player = root.Add<MusicPlayer>();
    player.audioSource = source;
    player.songlist = {resources.Load<Clip>("Sound/Music/Harbour Lights"),
                       resources.Load<Clip>("Sound/Music/Night Pass")};
  });
  resources.AddTemplate("Sound/NoDopplerSound", [](Node& root) {
    auto& source = root.Add<AudioSource>();
    source.Sound().SetDopplerLevel(0);
  });
}

}  // namespace cs
