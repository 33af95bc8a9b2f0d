/*
 * Reads and swaps the material on the MeshRenderer of a car piece, and tints other meshes through
 * their vertex colours. ColorPart and GlassPart capture originMaterial when created; later calls
 * either change just what the renderer shows or move that remembered original along with it.
 * RollGageStructure takes its own mesh copy at creation and repaints that copy afterwards, so its
 * colour calls have no effect until OnCreate has found a renderer.
 */
#include "car/assembly/color_part.h"

#include "engine/base/colour_byte.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {

// Looks at the first slot only. Null means no renderer or an empty material list, and both
// OnCreate methods log that as an error.
std::shared_ptr<Material> SharedMaterialOf(const Component& component) {
  auto* renderer = component.GetNode().Get<MeshRenderer>();
  if (!renderer || renderer->materials.empty()) return nullptr;
  return renderer->materials.front();
}

void SetSharedMaterial(const Component& component, const std::shared_ptr<Material>& material) {
  auto* renderer = component.GetNode().Get<MeshRenderer>();
  if (!renderer) return;
  if (renderer->materials.empty()) {
    renderer->materials.push_back(material);
  } else {
    // One material goes into every slot, so a mesh with several slots ends up uniform.
    std::fill(renderer->materials.begin(), renderer->materials.end(), material);
  }
}

}  // namespace

void ColorPart::OnCreate() {
  originMaterial = SharedMaterialOf(*this);
  if (!originMaterial) Log::Error("{} materail null!", GetNode().Describe());
}

// Leaves originMaterial as it was, so the starting material is still known after a repaint.
void ColorPart::ApplyMaterial(const std::shared_ptr<Material>& material) {
  SetSharedMaterial(*this, material);
}

void ColorPart::ReplaceOriginMaterial(const std::shared_ptr<Material>& material) {
  SetSharedMaterial(*this, material);
  originMaterial = material;
}

void GlassPart::OnCreate() {
  originMaterial = SharedMaterialOf(*this);
  if (!originMaterial) Log::Error("{} materail null!", GetNode().Describe());
}

void GlassPart::SetGlassMaterial(const std::shared_ptr<Material>& material) {
  if (GetNode().Get<MeshRenderer>()) SetSharedMaterial(*this, material);
}

void GlassPart::ReplaceOriginMaterial(const std::shared_ptr<Material>& material) {
  SetSharedMaterial(*this, material);
  originMaterial = material;
}

void RollGageStructure::OnCreate() {
  if (auto* renderer = GetNode().Get<MeshRenderer>()) {
    mf = *renderer;
    // Without a private copy, tinting would recolour every renderer that shares this mesh.
    mesh_colour::CloneMesh(*renderer);
  }
}

void RollGageStructure::ApplyColor(Vec4 colour) {
  if (mf.Live()) mesh_colour::ApplyColor(*mf, mesh_colour::ToBytes(colour));
}

namespace mesh_colour {

bool CloneMesh(MeshRenderer& mf, const std::shared_ptr<Mesh>& origin) {
  const std::shared_ptr<Mesh>& source = origin ? origin : mf.mesh;
  if (!source) return false;
  mf.mesh = source->Clone();
  return true;
}

void ApplyColor(MeshRenderer& mf, Rgba8 colour) {
  for (Mesh* mesh = mf.mesh.get(); mesh; mesh = mesh->Coarser())  // its stand-ins for far views too
    mesh->SetColours(std::vector<Rgba8>(mesh->Positions().size(), colour));
}

Rgba8 ToBytes(Vec4 colour) {
  return {UnitToByte(colour.r), UnitToByte(colour.g), UnitToByte(colour.b), UnitToByte(colour.a)};
}

Rgba8 ToBytes(Color32 colour) {
  return {colour.r, colour.g, colour.b, colour.a};
}

}  // namespace mesh_colour

}  // namespace cs
