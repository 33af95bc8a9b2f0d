#pragma once
// A flat mirror: each frame the main camera's view, reflected in the node's x-z plane, is drawn into a texture
// that the mirror's surface material shows.
#include "engine/render/material.h"
#include "engine/scene/component.h"

#include <memory>

namespace cs {

class Camera;
class Renderer;

class PlanarMirror : public Component {
 public:
  int resolution = 512;  // pixels on the long side
  /// The surface's material (made with "shaders/mirror"); it is given the reflection each frame.
  std::shared_ptr<Material> surface;
  /// Layers the reflection shows; keep the mirror's own layer out of it.
  std::uint32_t cullingMask = ~0u;

  /// Draws the reflection of what `camera` sees. The scene renderer calls it before the cameras.
  void RenderReflection(Renderer& renderer, const Camera& camera, float aspect);
  const std::shared_ptr<RenderTexture>& Reflection() const { return target_; }

 private:
  std::shared_ptr<RenderTexture> target_;
};

}  // namespace cs
