#include "engine/render/planar_mirror.h"

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>

namespace cs {

void PlanarMirror::RenderReflection(Renderer& renderer, const Camera& camera, float aspect) {
  const int width = aspect >= 1 ? resolution : std::max(1, static_cast<int>(resolution * aspect));
  const int height = aspect >= 1 ? std::max(1, static_cast<int>(resolution / aspect)) : resolution;
  if (!target_ || target_->Width() != width || target_->Height() != height)
    target_ = RenderTexture::Create({.width = width, .height = height});
  if (!target_) return;
  const Vec3 normal = glm::normalize(GetNode().TransformDirection(kUp));
  const float offset = -glm::dot(normal, GetNode().Position());
  // Reflection through the plane n·x + d = 0.
  Mat4 reflect(1);
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) reflect[column][row] -= 2 * normal[row] * normal[column];
  reflect[3] = Vec4(-2 * offset * normal, 1);

  CameraView view = camera.View();
  view.view = view.view * reflect;
  view.target = target_;
  view.viewport = {0, 0, 1, 1};
  view.cullingMask = cullingMask & camera.cullingMask;
  view.mirrored = true;
  renderer.Render(view);
  if (surface) {
    surface->SetTexture("uReflection", target_->Colour());
    surface->Properties().SetMatrix("uMirrorViewProjection", view.Projection(aspect) * view.view);
  }
}

}  // namespace cs
