#pragma once
// Binds the overlay's move and turn areas to the start or finish element being placed, and keeps the
// element's pieces on the ground as it goes.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {
class RaceElement;
}

namespace cs::Online {

class UnitPosControl;
class UnitRotControl;

/// Lives on the placement overlay beside its chooser.
class CanvasStartEndPlacer final : public Component {
 public:
  static constexpr float kStickReach = 20;  // m of ground search around each piece

  Ref<UnitPosControl> posCtl;
  Ref<UnitRotControl> rotCtl;
  Ref<RaceElement> target;
  float moveSpeedModifier = 1;
  /// The element moved since its pieces were last put on the ground.
  bool justModifid = true;

  /// Both areas act on the element; its pieces stop being simulated, and it drops onto the ground below.
  void SetTarget(RaceElement* element);

 protected:
  void OnStart() override;
  /// After the areas have read this frame's touches.
  void LateUpdate() override;
};

}  // namespace cs::Online
