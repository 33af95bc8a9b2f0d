#pragma once
// A strip of constant width through points: chase lines, guides, trails. Faces up, or the main camera.
#include "engine/render/mesh_renderer.h"

#include <vector>

namespace cs {

class LineRenderer : public MeshRenderer {
 public:
  std::vector<Vec3> points;  // world space when `worldSpace`, else the node's space
  float width = 0.2f;        // metres
  Rgba8 colour{};
  bool worldSpace = true;
  bool faceCamera = false;  // else the strip lies flat, facing the node's up
  bool loop = false;

  /// Call after changing the points.
  void MarkChanged() { dirty_ = true; }

 protected:
  Mat4 DrawMatrix() const override;
  void BeforeDraw() override;

 private:
  bool dirty_ = true;
};

}  // namespace cs
