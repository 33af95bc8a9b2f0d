#pragma once
// The g-force dial: a dot inside a 1 g and a 3 g circle.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class DriftCarV4;
namespace ui {
class Element;
}

/// Follows the bound car's sideways and lengthways g; the dot is not held inside the big circle.
class UIGForceDial final : public Component {
 public:
  Ref<ui::Element> bigCircle, smallCircle, dot;
  Ref<DriftCarV4> car;
  float R = 0;   // canvas units: the small circle's radius, reached at 1 g
  float R2 = 0;  // canvas units of dot travel per g beyond 1 g

  void SetGForce(Vec2 gf);
  /// Where a g-force places the dot.
  static Vec2 DotPosition(Vec2 gf, float r, float r2);

 protected:
  void OnStart() override;
  void LateUpdate() override;
};

}  // namespace cs
