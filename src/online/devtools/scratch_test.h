#pragma once
// The scratch test of the developer scene "Scenes/Dev/ScratchTest": a scratch drawn into a car texture at one
// of its corners.
#include "engine/base/maths.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

#include <memory>

namespace cs {
class Node;
class RenderTexture;
class Material;
class Texture;
}  // namespace cs

namespace cs::Online {

/// Draws the source texture through a material whose vector "_Hit" (x, y, strength, radius) places one scratch
/// near a car corner of the texture, into a 1024 × 1024 render texture shown on the viewer.
class ScratchTest : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/Dev/ScratchTest";
  static constexpr int TextureSize = 1024;

  Ref<MeshRenderer> viewer;
  std::shared_ptr<Texture> source;
  std::shared_ptr<Material> sourceMaterial;
  std::shared_ptr<RenderTexture> renderTexture;

  void ScrachFL() { Scratch(0.25f, 0.125f); }
  void ScrachFR() { Scratch(0.75f, 0.125f); }
  void ScrachRL() { Scratch(0.25f, 0.875f); }
  void ScrachRR() { Scratch(0.75f, 0.875f); }
  /// The last hit set on the source material.
  Vec4 LastHit() const { return hit_; }

 protected:
  void OnStart() override;

 private:
  void Scratch(float cornerX, float cornerY);
  void Redraw();

  Vec4 hit_{0};
};

}  // namespace cs::Online
