#pragma once
// A point of view: perspective, a part of the screen or an off-screen texture, drawn every frame or on demand.
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

#include <memory>

namespace cs {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 1500;
  Vec4 viewport{0, 0, 1, 1};  // fractions of the target, origin bottom-left
  /// Cameras draw from low depth to high; later ones draw over earlier ones.
  float depth = 0;
  std::shared_ptr<RenderTexture> target;  // null: the screen
  std::uint32_t cullingMask = ~0u;
  bool drawSky = true;
  bool clear = true;
  Vec4 clearColour{0, 0, 0, 1};
  /// Drawn only when Render is called (a picture of a part, a mirror), not every frame.
  bool onDemand = false;

  /// The enabled camera tagged "MainCamera", or null (as while a fixed trackside camera has the view).
  static Camera* Main(const World& world);

  /// Draws this camera now, synchronously. Does nothing without a scene renderer.
  void Render();
  CameraView View() const;
  /// Screen pixels (origin bottom-left) and depth in metres along the view, negative behind the camera.
  Vec3 WorldToScreen(Vec3 world, glm::ivec2 screenSize) const;
  /// The ray from the camera through a screen pixel (origin bottom-left): origin and unit direction.
  std::pair<Vec3, Vec3> ScreenPointToRay(Vec2 pixel, glm::ivec2 screenSize) const;
};

}  // namespace cs
