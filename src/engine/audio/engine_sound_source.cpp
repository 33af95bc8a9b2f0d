/*
 * Keeps an engine's settings on a scene component and passes them to an EngineSound in every late
 * update, together with the node's position and measured velocity. The settings live here so that
 * they can be given before the layers and survive a new set of layers.
 */
#include "engine/audio/engine_sound_source.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs {

void EngineSoundSource::SetLayers(std::vector<EngineLayer> layers) {
  // A new player begins with its own defaults and switched on, so the stored settings and the
  // component's state are applied right after.
  sound_ = std::make_unique<EngineSound>(AudioSystem::Current(), std::move(layers));
  sound_->SetSpatial(!interior_);
  sound_->SetLowPass(lowPassHz_);
  sound_->SetDistances(minDistance_, maxDistance_);
  sound_->SetOn(ActiveAndEnabled());
}

void EngineSoundSource::SetInterior(bool interior, float lowPassHz) {
  interior_ = interior;
  lowPassHz_ = lowPassHz;
  if (!sound_) return;
  sound_->SetSpatial(!interior);
  sound_->SetLowPass(lowPassHz);
}

void EngineSoundSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(minDistance, 0.0f);
  maxDistance_ = std::max(maxDistance, minDistance_);
  if (sound_) sound_->SetDistances(minDistance_, maxDistance_);
}

void EngineSoundSource::OnEnable() {
  lastPosition_ = GetNode().Position();
  if (!sound_) return;
  // Zero time places the sound and sets its gains before it starts, without moving the pedal fade.
  // Velocity is left out, as no movement has been measured yet.
  Apply(0, false);
  sound_->SetOn(true);
}

void EngineSoundSource::OnDisable() {
  if (sound_) sound_->SetOn(false);
}

void EngineSoundSource::LateUpdate() {
  Apply(GetWorld().Time().delta, true);
}

void EngineSoundSource::Apply(float frameTime, bool measureVelocity) {
  if (!sound_) return;
  const Vec3 position = GetNode().Position();
  if (measureVelocity) {
    // Needs the previous position, so it comes before the overwrite below.
    sound_->SetVelocity(HeardVelocity(lastPosition_, position, frameTime));
    lastPosition_ = position;
  }
  sound_->SetPosition(position);
  sound_->SetVolume(volume_);
  sound_->SetRpm(rpm_);
  sound_->SetGasPedal(gasPedal_);
  sound_->SetRpmLimit(rpmLimit_);
  sound_->Update(frameTime);
}

}  // namespace cs
