#pragma once
// Shows a mesh at its node with one material per sub-mesh, with optional levels of detail.
#include "engine/render/render_world.h"
#include "engine/scene/component.h"

#include <memory>
#include <vector>

namespace cs {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;  // one per sub-mesh; the last repeats
  std::vector<LodLevel> lods;                        // finest first; empty: `mesh` always
  bool castShadows = true;
  /// Part of fixed scenery: may be merged by BatchStaticScenery.
  bool isStatic = false;
  /// Set while a merged mesh holding a copy of this one draws it: the renderer stays enabled but skips its own
  /// draw. The merge clears it when the piece moves, changes or is switched off.
  bool drawnByMerge = false;

  const std::shared_ptr<Material>& GetMaterial() const;
  /// World box of what is shown; empty when there is no mesh.
  Bounds WorldBounds() const;

  /// Called by the scene renderer each frame.
  void SyncInto(RenderWorld& world);
  void Detach();

 protected:
  /// Where the mesh is drawn; the node's pose unless a subclass places it otherwise.
  virtual Mat4 DrawMatrix() const;
  /// A subclass may rebuild its mesh here, once a frame, before it is drawn.
  virtual void BeforeDraw() {}

  void OnDisable() override { Detach(); }
  void OnDestroy() override { Detach(); }

 private:
  RenderWorld* world_ = nullptr;  // the renderer's, which outlives the scene
  RenderableId id_;
};

}  // namespace cs
