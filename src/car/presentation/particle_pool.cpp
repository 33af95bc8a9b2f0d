/*
 * Hands out effects from the children of one container, where an inactive child named after the
 * template path is free and an active one is in use. When none is free a new one is made, so the
 * pool grows to the largest number in use at once.
 */
#include "car/presentation/particle_pool.h"

#include "core/reflection.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <string>

namespace cs {

ParticleEmitter* ParticlePool::Create(World& world, std::string_view path) {
  if (!poolContainer) {
    Node& container = world.SceneRoot().AddChild("Particle Pool");
    world.KeepAcrossLoads(container);
    poolContainer = container;
  }
  for (Node& child : poolContainer->Children()) {
    if (child.Name() == path && !child.Active()) {
      child.SetActive(true);
      auto* emitter = child.Get<ParticleEmitter>();
      if (emitter) emitter->Play();
      return emitter;
    }
  }
  auto* emitter = Reflection::Reflect<ParticleEmitter>(path, &*poolContainer, true);
  if (!emitter) return nullptr;
  // The search above compares this name with the path, so without it the effect would never be
  // reused.
  emitter->GetNode().SetName(std::string(path));
  // Finishing switches the effect off, which hands it back to the pool.
  emitter->deactivateWhenFinished = true;
  return emitter;
}

ParticleEmitter* ParticlePool::Create(World& world, std::string_view path, Vec3 position) {
  ParticleEmitter* emitter = Create(world, path);
  if (emitter) emitter->GetNode().SetPosition(position);
  return emitter;
}

}  // namespace cs
