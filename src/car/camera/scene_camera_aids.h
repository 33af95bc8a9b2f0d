#pragma once
// Small camera components that scene authors place: a viewport enforcer, a breathing idle motion for menu
// cameras, and a hider of one-sided scenery that faces away from the camera.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Node;

/// Keeps the rendering camera's viewport at viewportRect.
class CameraAdjuster : public Component {
 public:
  /// x, y, width, height in viewport units.
  static inline Vec4 viewportRect{0.1f, 0, 0.8f, 1};

 protected:
  void Update() override;
};

/// Bobs its object 1 cm and nods it 0.2 degrees in a cycle of 2π seconds.
class CameraUIBreath : public Component {
 public:
  Vec3 pos{0}, pos2{0};
  Quat rot = glm::identity<Quat>();
  float t = 0;  // s since start

 protected:
  void OnStart() override;
  void Update() override;
};

/// Shows only the children of `container` that face the camera.
class HideBack : public Component {
 public:
  Ref<Node> container;

 protected:
  void LateUpdate() override;
};

}  // namespace cs
