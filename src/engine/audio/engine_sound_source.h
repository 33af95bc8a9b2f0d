#pragma once
// The engine-sound component: a car's rpm-layered engine, heard from its node.
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound.h"
#include "engine/scene/component.h"

#include <memory>
#include <vector>

namespace cs {

/// Plays `EngineSound` through `AudioSystem::Current()` at its node. The car's sound code sets volume, rpm, gas
/// pedal, rpm limit and hearing distances, and switches it on and off (`SetEnabled`); the template gives the layers
/// and whether it is heard outside (positional) or inside (2-D and muffled).
class EngineSoundSource : public Component {
 public:
  static constexpr int kUpdateOrder = kAudioUpdateOrder;

  /// The recordings; set by the template, before the node goes live.
  void SetLayers(std::vector<EngineLayer> layers);
  /// Inside the car: 2-D, and cut above `lowPassHz` (0: not muffled).
  void SetInterior(bool interior, float lowPassHz);

  float Volume() const { return volume_; }
  void SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
  float Rpm() const { return rpm_; }
  void SetRpm(float rpm) { rpm_ = std::max(rpm, 0.0f); }
  bool GasPedal() const { return gasPedal_; }
  void SetGasPedal(bool pressed) { gasPedal_ = pressed; }
  float RpmLimit() const { return rpmLimit_; }
  void SetRpmLimit(float rpm) { rpmLimit_ = std::max(rpm, 0.0f); }
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  void SetDistances(float minDistance, float maxDistance);

  /// Null until layers are given.
  const EngineSound* Sound() const { return sound_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Apply(float frameTime, bool measureVelocity);

  std::unique_ptr<EngineSound> sound_;
  bool interior_ = false;
  float lowPassHz_ = 0;
  float volume_ = 1;
  float rpm_ = 0;
  bool gasPedal_ = false;
  float rpmLimit_ = 0;
  float minDistance_ = 5;
  float maxDistance_ = 50;
  Vec3 lastPosition_{0};
};

}  // namespace cs
