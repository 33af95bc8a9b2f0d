#pragma once
// A lamp's flare sprite: turns toward the camera and shrinks away when the lamp is seen from behind.
#include "engine/base/maths.h"
#include "engine/scene/component.h"

#include <algorithm>

namespace cs {

class Node;

/// On a flare sprite whose parent's down axis points out of the lamp.
class lightFlareFace2Camera : public Component {
 public:
  Vec3 originScale{1};
  float forwardOffsetAngle = 0;  // degrees
  float maxAngle = 90;           // degrees off the lamp's axis before the flare shrinks

  /// The scale factor at `a` degrees off the lamp's axis: full up to maxAngle, then gone 10 degrees later.
  float ScaleAt(float a) const { return a > maxAngle ? std::max(10 - 0.1f * a, 0.0f) : 1.0f; }

  /// The camera that sees the lamps: the main camera, else the race camera's current one; null when none.
  static Node* ViewingCamera(const World& world);

 protected:
  void OnStart() override;
  void LateUpdate() override;
};

}  // namespace cs
