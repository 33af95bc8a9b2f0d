/*
 * Stores what is to be drawn in a table of reusable slots, reached through handles of index and
 * generation. Add fills the slot freed last or appends one; Remove empties a slot and raises its
 * generation, and Get compares generations, so a stale handle finds nothing.
 */
#include "engine/render/render_world.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace cs {

const std::shared_ptr<Mesh>& Renderable::MeshFor(float screenHeight, float lodBias) const {
  for (const auto& level : lods)
    if (screenHeight * lodBias >= level.minScreenHeight) return level.mesh;
  // Smaller than every threshold still picks the coarsest level.
  return lods.empty() ? mesh : lods.back().mesh;
}

Bounds Renderable::WorldBounds() const {
  const Mesh* shape = lods.empty() ? mesh.get() : lods.front().mesh.get();
  return shape ? shape->LocalBounds().Transformed(world) : Bounds::None();
}

float Renderable::WorldRadius() const {
  const Mesh* shape = lods.empty() ? mesh.get() : lods.front().mesh.get();
  if (!shape) return 0;
  const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  return glm::length(shape->LocalBounds().Extents()) * scale;
}

RenderableId RenderWorld::Add(Renderable renderable) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  auto& slot = slots_[index];
  slot.renderable = std::move(renderable);
  slot.alive = true;
  ++live_;
  return {index, slot.generation};
}

void RenderWorld::Remove(RenderableId id) {
  if (!Get(id)) return;
  auto& slot = slots_[id.index];
  slot.renderable = {};
  slot.alive = false;
  // Slot 0 first hands out {0, 1}; after removal it stands at 2, so the old handle stays dead even
  // when the slot is filled again.
  ++slot.generation;
  free_.push_back(id.index);
  --live_;
}

Renderable* RenderWorld::Get(RenderableId id) {
  if (id.index >= slots_.size()) return nullptr;
  auto& slot = slots_[id.index];
  return slot.alive && slot.generation == id.generation ? &slot.renderable : nullptr;
}

void RenderWorld::Clear() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].alive) Remove({i, slots_[i].generation});
}

}  // namespace cs
