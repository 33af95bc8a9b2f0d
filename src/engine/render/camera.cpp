/*
 * Turns a camera's node and settings into a view, and maps points between world and screen.
 * WorldToScreen and ScreenPointToRay both start from View and the same viewport arithmetic, so a
 * change to one mapping must be matched in the other. Both need a screen and viewport with
 * non-zero sides.
 */
#include "engine/render/camera.h"

#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <vector>

namespace cs {

Camera* Camera::Main(const World& world) {
  // Asked for by every car and lamp flare each frame: the list is reused rather than made anew.
  thread_local std::vector<Camera*> cameras;
  cameras.clear();
  world.FindAll(cameras);
  // The first match wins if several cameras carry the tag.
  for (Camera* camera : cameras)
    if (camera->ActiveAndEnabled() && camera->GetNode().Tag() == "MainCamera") return camera;
  return nullptr;
}

CameraView Camera::View() const {
  CameraView view;
  const Node& node = GetNode();
  // The view ignores the node's scale.
  Mat4 pose = glm::mat4_cast(node.Rotation());
  // The pose places the camera in the world; its inverse takes the world into camera space.
  pose[3] = Vec4(node.Position(), 1);
  view.view = glm::inverse(pose);
  view.fieldOfView = fieldOfView;
  view.nearPlane = nearPlane;
  view.farPlane = farPlane;
  view.viewport = viewport;
  view.target = target;
  view.cullingMask = cullingMask;
  view.drawSky = drawSky;
  view.clear = clear;
  view.clearColour = clearColour;
  return view;
}

void Camera::Render() {
  if (SceneRenderer* renderer = SceneRenderer::For(GetWorld())) renderer->RenderCamera(*this);
}

Vec3 Camera::WorldToScreen(Vec3 world, glm::ivec2 screenSize) const {
  const CameraView view = View();
  const Vec2 size = Vec2(screenSize) * Vec2(viewport.z, viewport.w);
  const Vec4 eye = view.view * Vec4(world, 1);
  const Vec4 clip = view.Projection(size.x / size.y) * eye;
  // Dividing by the absolute w keeps a point behind the camera on its own side, where a negative w
  // would mirror it.
  const Vec2 ndc = clip.w != 0 ? Vec2(clip) / std::abs(clip.w) : Vec2(0);
  // From -1..1 to pixels: on a full viewport 1920 wide, 0.5 becomes 0.75 and then 1440.
  const Vec2 pixel = Vec2(screenSize) * Vec2(viewport.x, viewport.y) + (ndc * 0.5f + 0.5f) * size;
  return {pixel, eye.z};
}

std::pair<Vec3, Vec3> Camera::ScreenPointToRay(Vec2 pixel, glm::ivec2 screenSize) const {
  const CameraView view = View();
  const Vec2 size = Vec2(screenSize) * Vec2(viewport.z, viewport.w);
  const Vec2 ndc = (pixel - Vec2(screenSize) * Vec2(viewport.x, viewport.y)) / size * 2.0f - 1.0f;
  const Mat4 inverse = glm::inverse(view.Projection(size.x / size.y) * view.view);
  // Depths -1 and 1 are the near and far planes, so the ray starts on the near plane, not at the
  // node.
  const Vec4 nearPoint = inverse * Vec4(ndc, -1, 1), farPoint = inverse * Vec4(ndc, 1, 1);
  const Vec3 from = Vec3(nearPoint) / nearPoint.w, to = Vec3(farPoint) / farPoint.w;
  return {from, glm::normalize(to - from)};
}

}  // namespace cs
