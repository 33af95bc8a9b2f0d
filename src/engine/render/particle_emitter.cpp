#include "engine/render/particle_emitter.h"

#include "engine/render/particle_layer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs {

void ParticleEmitter::OnCreate() {
  if (!playOnAwake) system->Stop();
}

void ParticleEmitter::Update() {
  const bool wasAlive = system->Alive();
  system->Simulate(GetWorld().Time().delta, GetNode().LocalToWorld());
  if (deactivateWhenFinished && wasAlive && !system->Alive()) GetNode().SetActive(false);
}

void ParticleEmitter::SyncInto(ParticleLayer& layer) {
  if (layer_ == &layer && registered_ == system.get()) return;
  Detach();
  layer.Add(system, material, 1u << GetNode().Layer());
  layer_ = &layer;
  registered_ = system.get();
}

void ParticleEmitter::Detach() {
  if (layer_) layer_->Remove(registered_);
  layer_ = nullptr;
  registered_ = nullptr;
}

}  // namespace cs
