#include "engine/render/mesh_renderer.h"

#include "engine/scene/node.h"

namespace cs {

const std::shared_ptr<Material>& MeshRenderer::GetMaterial() const {
  static const std::shared_ptr<Material> kNone;
  return materials.empty() ? kNone : materials.front();
}

Bounds MeshRenderer::WorldBounds() const {
  const Mesh* shape = mesh ? mesh.get() : lods.empty() ? nullptr : lods.front().mesh.get();
  return shape ? shape->LocalBounds().Transformed(GetNode().LocalToWorld()) : Bounds::None();
}

Mat4 MeshRenderer::DrawMatrix() const {
  return GetNode().LocalToWorld();
}

void MeshRenderer::SyncInto(RenderWorld& world) {
  BeforeDraw();
  if (world_ && world_ != &world) Detach();
  world_ = &world;
  Renderable* r = world.Get(id_);
  if (!r) {
    id_ = world.Add({});
    r = world.Get(id_);
  }
  r->mesh = mesh;
  r->materials = materials;
  r->lods = lods;
  r->world = DrawMatrix();
  r->layer = 1u << GetNode().Layer();
  r->castsShadows = castShadows;
  r->visible = !drawnByMerge;
}

void MeshRenderer::Detach() {
  if (world_) world_->Remove(id_);
  world_ = nullptr;
  id_ = {};
}

}  // namespace cs
