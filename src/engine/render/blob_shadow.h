#pragma once
// A soft shadow patch under an object, laid on the ground the game reports, so a car is tied to the road.
#include "engine/render/mesh_renderer.h"

namespace cs {

class RenderDevice;

class BlobShadow : public MeshRenderer {
 public:
  float width = 2.0f;   // metres across the node's x
  float length = 4.6f;  // metres along the node's z
  /// Set each frame from a downward ray; the patch lies there, tilted to the normal.
  Vec3 groundPoint{0};
  Vec3 groundNormal{0, 1, 0};
  bool hasGround = false;

  /// Gives the patch its mesh and material (darkness 0…1).
  void Setup(RenderDevice& device, float darkness = 0.7f);

 protected:
  Mat4 DrawMatrix() const override;
};

}  // namespace cs
