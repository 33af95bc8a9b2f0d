#pragma once
// The paintable pieces of a car: body panels, windows, roll cages, and the vertex-colour helpers that tint
// meshes whose colour is not in their material.
#include "core/color32.h"
#include "engine/base/maths.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"

#include <memory>

namespace cs {

class Material;
class Mesh;
class MeshRenderer;
class Texture;

/// On every paintable mesh of a car or part model; remembers the material the car clones its paint from.
class ColorPart : public Component {
 public:
  std::shared_ptr<Material> originMaterial;
  void ApplyMaterial(const std::shared_ptr<Material>& material);
  void ReplaceOriginMaterial(const std::shared_ptr<Material>& material);

 protected:
  void OnCreate() override;
};

/// On every window mesh.
class GlassPart : public Component {
 public:
  std::shared_ptr<Material> originMaterial;
  void SetGlassMaterial(const std::shared_ptr<Material>& material);
  void ReplaceOriginMaterial(const std::shared_ptr<Material>& material);

 protected:
  void OnCreate() override;
};

/// A roll-cage mesh, tinted through its vertex colours with the car's cage colour.
class RollGageStructure : public Component {
 public:
  Ref<MeshRenderer> mf;
  void ApplyColor(Vec4 colour);

 protected:
  void OnCreate() override;
};

/// The car's applique: a printed texture with its tiling and offset. One per car structure.
struct AppliqueApplier {
  std::shared_ptr<Texture> t2d;
  Vec2 tiling{1, 1};
  Vec2 offset{0, 0};
};

/// Mesh copies and whole-mesh vertex colours.
namespace mesh_colour {
/// Gives the renderer a private copy of `origin` (its own mesh when none); false when there is no mesh at all.
bool CloneMesh(MeshRenderer& mf, const std::shared_ptr<Mesh>& origin = nullptr);
/// Every vertex of the renderer's own mesh gets the colour.
void ApplyColor(MeshRenderer& mf, Rgba8 colour);
/// Clamped to 0 … 1, times 255, nearest.
Rgba8 ToBytes(Vec4 colour);
Rgba8 ToBytes(Color32 colour);
}  // namespace mesh_colour

}  // namespace cs
