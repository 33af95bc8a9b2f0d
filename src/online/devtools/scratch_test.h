#pragma once
// Graphics test components of the developer scene "Scenes/Dev/ScratchTest": a scratch drawn into a car
// texture at one of its corners, a smoothed outline direction per vertex, and a line between two objects.
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

#include <memory>
#include <vector>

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

/// Puts into each vertex's outline direction the normalised sum of the normals of every vertex at exactly the
/// same place, so that an outline pushed out along it does not split at hard edges; shows the directions as
/// short lines.
class SoftOutlineTest : public Component {
 public:
  /// The outline direction of every vertex of each mesh below the object, w = 0, in the meshes' order.
  std::vector<std::vector<Vec4>> tangents;
  Ref<MeshRenderer> directions;

  void DoSoftOutline();
  void RestoreOutline();

 private:
  std::vector<MeshRenderer*> Meshes() const;
  void ShowDirections();
};

/// A line of width 0.07 between two objects, with a short ray down from each; a development aid.
class Line2Obj : public Component {
 public:
  static constexpr float Width = 0.07f;     // m
  static constexpr float RayLength = 0.5f;  // m

  Ref<Node> target0, target1;
  Ref<LineRenderer> lineRenderer;

 protected:
  void LateUpdate() override;
};

void BuildScratchTestScene(Node& root);

}  // namespace cs::Online
