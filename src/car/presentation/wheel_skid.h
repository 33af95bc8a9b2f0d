#pragma once
// On each wheel of a car: decides every frame whether the wheel leaves a mark, and chains its sections into the
// scene's Skidmarks. The car's template owns it; the car controller binds it.
#include "data/part_type.h"
#include "engine/physics/physics_layers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <functional>

namespace cs {

class Damper;
class DriftCarV4;
class Skidmarks;

class WheelSkid final : public Component {
 public:
  Ref<DriftCarV4> car;
  Ref<Skidmarks> skidmarks;
  PositionType position = PositionType::NA;  // set in the car template
  int lastSkid = -1;
  float intensity = 0;
  LayerMask groundMask = 0;

  /// The replay's say on marks while a car is replayed: false once the play position is back over ground it has
  /// already marked. Unset means always.
  static inline std::function<bool(const DriftCarV4&)> IsNeedRenderSkidmark;

  void SetOwner(DriftCarV4& owner);
  void BindSkidMarks(Skidmarks& marks) { skidmarks = marks; }
  bool IsFrontWheel() const { return position == PositionType::FL || position == PositionType::FR; }

 protected:
  void OnStart() override;
  void LateUpdate() override;

 private:
  Damper* BoundDamper() const;
  void BreakChain();
  void DoSkidMark();
  bool hasDamper_ = false;
};

}  // namespace cs
