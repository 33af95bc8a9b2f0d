#pragma once
// A particle system at a node: simulated in the frame's Update, drawn by the particle layer.
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"

#include <memory>

namespace cs {

class ParticleLayer;

class ParticleEmitter : public Component {
 public:
  ParticleEmitter() : system(std::make_shared<ParticleSystem>()) {}

  std::shared_ptr<ParticleSystem> system;
  std::shared_ptr<Material> material;  // null: the stock soft smoke
  bool playOnAwake = true;
  /// When the system stops and its last particle dies, the node is deactivated.
  bool deactivateWhenFinished = false;

  void Play() { system->Play(); }
  void Stop(bool clear = false) { system->Stop(clear); }

  /// Called by the scene renderer each frame.
  void SyncInto(ParticleLayer& layer);
  void Detach();

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDisable() override { Detach(); }
  void OnDestroy() override { Detach(); }

 private:
  ParticleLayer* layer_ = nullptr;
  const ParticleSystem* registered_ = nullptr;
};

}  // namespace cs
