#pragma once
// A development aid of the developer scene "Scenes/Dev/ScratchTest".
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"

namespace cs {
class Node;
}

namespace cs::Online {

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

}  // namespace cs::Online
