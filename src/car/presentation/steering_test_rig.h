#pragma once
// Developer test rigs: the steering-geometry rig (hub angles, hub knots, a hand-turned servo) and a follow
// camera at a fixed offset. They take no part in a race.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>

namespace cs {

class Node;
namespace ui {
class Text;
}

/// Shows the servo's and both hubs' headings and the steering angle between the hubs.
class TESTACKMANANGLE : public Component {
 public:
  Ref<Node> leftHub, rightHub, servo;
  Ref<ui::Text> text;

  /// Cut toward zero to one decimal.
  static float getNumber(float value);
  /// The text for headings S, L and R (degrees, 0 … 360).
  static std::string Describe(float servoHeading, float left, float right);

 protected:
  void Update() override;
};

/// Keeps its knot on the hub's hinge anchor.
class TESTACKMANHUB : public Component {
 public:
  Ref<Node> knot;
  /// The hinge joint's anchor on this object, in its own space.
  Vec3 hingeAnchor{0};

 protected:
  void OnStart() override;
  void Update() override;
};

/// Turns its object about its own vertical axis while A or D is held; Shift turns it slowly.
class TESTACKMANROTA : public Component {
 protected:
  void Update() override;
};

/// Puts the main camera 20 m right of and 20 m above the target and trails it there.
class TEST_CMO2D_CAMERA : public Component {
 public:
  Ref<Node> mainCamera;
  Ref<Node> ghostCamera;
  Vec3 ghostPosition{0};
  Ref<Node> target;

 protected:
  void OnStart() override;
  void LateUpdate() override;
};

}  // namespace cs
