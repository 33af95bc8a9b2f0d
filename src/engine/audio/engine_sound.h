#pragma once
// A car engine heard through several looping recordings, each made at one rpm, cross-faded and re-pitched by rpm.
#include "engine/audio/sound_source.h"
#include "engine/base/maths.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace cs {

class Clip;

/// One looping clip of the engine running at `rpm`, with the throttle open (`onLoad`) or closed.
struct EngineLayer {
  std::shared_ptr<const Clip> clip;
  float rpm = 1000;
  bool onLoad = true;
};

/// The engine-sound player: owns one source per layer. Within the on-load and the off-load set, the two layers
/// either side of the current rpm share an equal-power cross-fade and play at pitch rpm / their rpm; the gas pedal
/// fades between the sets. A set that is missing borrows the other, quieter off the throttle. Silent at rpm 0.
/// Owned by the engine-sound component of a car (one heard outside, one inside).
class EngineSound {
 public:
  EngineSound(AudioSystem& system, std::vector<EngineLayer> layers);

  /// Total volume, 0 … 1.
  void SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
  float Volume() const { return volume_; }
  void SetRpm(float rpm) { rpm_ = std::max(rpm, 0.0f); }
  float Rpm() const { return rpm_; }
  void SetGasPedal(bool pressed) { gasPedal_ = pressed; }
  bool GasPedal() const { return gasPedal_; }
  /// The rpm heard never passes this (0: no limit).
  void SetRpmLimit(float rpm) { rpmLimit_ = std::max(rpm, 0.0f); }
  float RpmLimit() const { return rpmLimit_; }
  /// Hearing distances in metres, as for any source.
  void SetDistances(float minDistance, float maxDistance);
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  /// Off stops every layer; on starts them again (looping, in step).
  void SetOn(bool on);
  bool IsOn() const { return on_; }

  void SetSpatial(bool spatial);
  void SetPosition(Vec3 position);
  void SetVelocity(Vec3 velocity);
  void SetDopplerLevel(float level);
  /// Muffles the engine (heard from inside the car); 0 switches it off.
  void SetLowPass(float cutoffHz);

  /// Once per frame: applies rpm, gas pedal and volume to the layers. `frameTime` in seconds paces the gas fade.
  void Update(float frameTime);

  int LayerCount() const { return static_cast<int>(layers_.size()); }
  const EngineLayer& Layer(int index) const { return layers_[index].layer; }
  /// The gain the last `Update` gave a layer, before the total volume.
  float LayerGain(int index) const { return layers_[index].gain; }

 private:
  struct Playing {
    EngineLayer layer;
    std::unique_ptr<SoundSource> source;
    float gain = 0;
  };

  void MixSet(bool onLoad, float heardRpm, float weight);

  std::vector<Playing> layers_;
  bool hasOnLoad_ = false;
  bool hasOffLoad_ = false;
  float volume_ = 1;
  float rpm_ = 0;
  bool gasPedal_ = false;
  float rpmLimit_ = 0;
  float minDistance_ = 5;
  float maxDistance_ = 50;
  bool on_ = true;
  float load_ = 0;  // 0 off the throttle … 1 on it, following the pedal
};

}  // namespace cs
