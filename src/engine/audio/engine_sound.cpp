/*
 * Plays a set of engine recordings at once and turns rpm and gas pedal into a gain and a pitch for
 * each. The constructor sorts the usable layers by rpm and starts them all silent. Setters for
 * rpm, pedal and volume only store values; Update then fades the load, lets MixSet add gains per
 * set, and sends the result to the sources. Position, velocity and filter settings go straight
 * through to every source.
 */
#include "engine/audio/engine_sound.h"

#include "engine/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {
namespace {

constexpr float kLoadFadeRate = 8;             // per second: the pedal's sound follows it within about 0.12 s
constexpr float kBorrowedOffLoadGain = 0.55f;  // a missing off-load set plays the on-load one this loud
constexpr float kMinLayerPitch = 0.05f;
constexpr float kMaxLayerPitch = 8.0f;

}  // namespace

EngineSound::EngineSound(AudioSystem& system, std::vector<EngineLayer> layers) {
  // Update and MixSet divide by layer rpm or by differences of it, so layers at 0 or below are
  // dropped along with those that have no clip.
  std::erase_if(layers, [](const EngineLayer& layer) { return !layer.clip || layer.rpm <= 0; });
  // MixSet and the standstill fade in Update both rely on this ascending order, which spans the
  // on-load and off-load layers together.
  std::stable_sort(layers.begin(), layers.end(),
                   [](const EngineLayer& a, const EngineLayer& b) { return a.rpm < b.rpm; });
  for (EngineLayer& layer : layers) {
    hasOnLoad_ |= layer.onLoad;
    hasOffLoad_ |= !layer.onLoad;
    auto source = std::make_unique<SoundSource>(system);
    // The source gets its clip before the layer is moved into the list below.
    source->SetClip(layer.clip);
    source->SetLoop(true);
    source->SetSpatial(true);
    source->SetDistances(minDistance_, maxDistance_);
    source->SetVolume(0);
    layers_.push_back({.layer = std::move(layer), .source = std::move(source)});
  }
  SetOn(true);
}

void EngineSound::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(minDistance, 0.0f);
  maxDistance_ = std::max(maxDistance, minDistance_);
  for (Playing& playing : layers_) playing.source->SetDistances(minDistance_, maxDistance_);
}

void EngineSound::SetOn(bool on) {
  on_ = on;
  for (Playing& playing : layers_) {
    // Play restarts a clip from its beginning, so layers already running are left alone; otherwise
    // a repeated switch-on would make the loops jump.
    if (on && !playing.source->IsPlaying()) playing.source->Play();
    if (!on) playing.source->Stop();
  }
}

void EngineSound::SetSpatial(bool spatial) {
  for (Playing& playing : layers_) playing.source->SetSpatial(spatial);
}

void EngineSound::SetPosition(Vec3 position) {
  for (Playing& playing : layers_) playing.source->SetPosition(position);
}

void EngineSound::SetVelocity(Vec3 velocity) {
  for (Playing& playing : layers_) playing.source->SetVelocity(velocity);
}

void EngineSound::SetDopplerLevel(float level) {
  for (Playing& playing : layers_) playing.source->SetDopplerLevel(level);
}

void EngineSound::SetLowPass(float cutoffHz) {
  for (Playing& playing : layers_) playing.source->SetLowPass(cutoffHz);
}

void EngineSound::Update(float frameTime) {
  if (layers_.empty()) return;
  const float wantedLoad = gasPedal_ ? 1.0f : 0.0f;
  const float step = kLoadFadeRate * std::max(frameTime, 0.0f);
  // Moves in a straight line and stops at the target: a frame of 0.05 s steps by 0.4, so a full
  // fade takes 0, 0.4, 0.8, 1.
  load_ = load_ < wantedLoad ? std::min(load_ + step, wantedLoad) : std::max(load_ - step, wantedLoad);

  const float heardRpm = rpmLimit_ > 0 ? std::min(rpm_, rpmLimit_) : rpm_;
  // MixSet adds to the gains, so they must start from zero each frame.
  for (Playing& playing : layers_) playing.gain = 0;
  if (hasOnLoad_ && hasOffLoad_) {
    MixSet(true, heardRpm, load_);
    MixSet(false, heardRpm, 1 - load_);
  } else {
    // With one set only, the load sets its loudness: 0.55 with the pedal up, 0.775 halfway, 1 with
    // it down. This holds whichever set is present.
    MixSet(hasOnLoad_, heardRpm, load_ + (1 - load_) * kBorrowedOffLoadGain);
  }
  // Fade in from silence at standstill up to the lowest recording.
  const float lowest = layers_.front().layer.rpm;
  // With a lowest layer at 1000 rpm, 500 rpm plays at half gain and 0 rpm is silent.
  const float running = std::clamp(heardRpm / lowest, 0.0f, 1.0f);
  for (Playing& playing : layers_) {
    playing.gain *= running;
    playing.source->SetVolume(playing.gain * volume_);
    const float pitch = std::clamp(heardRpm / playing.layer.rpm, kMinLayerPitch, kMaxLayerPitch);
    playing.source->SetPitch(pitch);
  }
}

// Shares `weight` between the two layers of one set around the heard rpm. With layers at 1000 and
// 3000 rpm, 2000 rpm gives t = 0.5 and about 0.71 of the weight to each. Beyond either end of the
// set, the nearest layer takes the whole weight.
void EngineSound::MixSet(bool onLoad, float heardRpm, float weight) {
  Playing* below = nullptr;
  Playing* above = nullptr;
  for (Playing& playing : layers_) {
    if (playing.layer.onLoad != onLoad) continue;
    // The last match wins here and the first one wins below. An rpm equal to a layer's counts as
    // below, so the divisor that follows stays above zero even with duplicate rpms.
    if (playing.layer.rpm <= heardRpm) below = &playing;
    if (playing.layer.rpm > heardRpm && !above) above = &playing;
  }
  if (below && above) {
    const float t = (heardRpm - below->layer.rpm) / (above->layer.rpm - below->layer.rpm);
    below->gain += weight * std::cos(t * std::numbers::pi_v<float> * 0.5f);
    above->gain += weight * std::sin(t * std::numbers::pi_v<float> * 0.5f);
  } else if (below || above) {
    (below ? below : above)->gain += weight;
  }
}

}  // namespace cs
