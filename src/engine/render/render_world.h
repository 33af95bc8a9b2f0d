#pragma once
// Everything the renderer may draw this frame, kept apart from the scene graph so that drawing needs no tree walk.
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cs {

/// One level of detail: used while the object's height on screen is at least `minScreenHeight`
/// (a fraction of the view's height). Levels go from finest to coarsest.
struct LodLevel {
  std::shared_ptr<Mesh> mesh;
  float minScreenHeight = 0;
};

/// A mesh drawn with one material per sub-mesh. Owned by the world; its MeshRenderer edits it in place.
struct Renderable {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;  // one per sub-mesh; the last repeats
  std::vector<LodLevel> lods;                        // empty: always `mesh`
  Mat4 world{1};
  std::uint32_t layer = 1;  // a bit; cameras draw the layers in their mask
  bool visible = true;
  bool castsShadows = true;

  /// The mesh for a view where the object stands `screenHeight` (fraction of the view) tall.
  const std::shared_ptr<Mesh>& MeshFor(float screenHeight, float lodBias) const;
  Bounds WorldBounds() const;
  /// Half the diagonal of its shape's box, scaled as it is drawn: unlike its world box, the same however it turns.
  float WorldRadius() const;
};

/// A handle into the world's table, stable while the renderable lives.
struct RenderableId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

/// The table of renderables. Owned by the Renderer; components add theirs on enable and remove on disable.
class RenderWorld {
 public:
  RenderableId Add(Renderable renderable);
  void Remove(RenderableId id);
  /// Null when `id` is gone.
  Renderable* Get(RenderableId id);
  std::size_t Count() const { return live_; }

  template <class F>
  void ForEach(F&& visit) {
    for (auto& slot : slots_)
      if (slot.alive) visit(slot.renderable);
  }
  void Clear();

 private:
  struct Slot {
    Renderable renderable;
    std::uint32_t generation = 1;
    bool alive = false;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

}  // namespace cs
