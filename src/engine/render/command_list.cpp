/*
 * Appends camera matrices and draws to the recorded list; matrices must be set before the draws
 * that use them, as commands keep their order.
 */
#include "engine/render/command_list.h"

namespace cs {

void CommandList::SetViewProjection(const Mat4& view, const Mat4& projection) {
  SetGlobal("uView", view);
  SetGlobal("uProjection", projection);
  SetGlobal("uViewProjection", projection * view);
}

void CommandList::DrawMesh(std::shared_ptr<Mesh> mesh, int subMesh, const Mat4& model, const Material& material) {
  commands_.emplace_back(DrawCommand{std::move(mesh), subMesh, model, std::make_shared<const Material>(material)});
}

}  // namespace cs
