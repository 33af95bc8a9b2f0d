/*
 * Connects one race element to the move and turn controls and keeps its pieces on the ground.
 * SetTarget hands the element's node to both controls and marks it as moved; LateUpdate then
 * sticks each piece to the ground in frames where something changed.
 */
#include "online/placer/canvas_start_end_placer.h"

#include "engine/scene/node.h"
#include "events/race/race_element.h"
#include "online/placer/unit_control.h"

namespace cs::Online {

namespace {
constexpr float kDropFrom = 5;    // m above the element
constexpr float kDropReach = 10;  // m
}  // namespace

void CanvasStartEndPlacer::SetTarget(RaceElement* element) {
  target = element ? Ref<RaceElement>(*element) : Ref<RaceElement>();
  Node* node = element ? &element->GetNode() : nullptr;
  if (UnitPosControl* move = posCtl.TryGet()) move->SetTarget(node);
  if (UnitRotControl* turn = rotCtl.TryGet()) turn->SetTarget(node);
  if (!element) return;
  element->SetRigidBodyEnabled(false);
  // Where no ground is found the element keeps its height.
  if (const auto ground = GroundBelow(GetWorld(), node->Position(), kDropFrom, kDropReach)) node->SetPosition(*ground);
  justModifid = true;
}

void CanvasStartEndPlacer::OnStart() {
  // Repeats the binding for a target that was set before the start.
  if (RaceElement* element = target.TryGet()) SetTarget(element);
}

void CanvasStartEndPlacer::LateUpdate() {
  RaceElement* element = target.TryGet();
  if (!element) return;
  UnitPosControl* move = posCtl.TryGet();
  UnitRotControl* turn = rotCtl.TryGet();
  if (move) move->moveSpeedModifier = moveSpeedModifier;
  // The element's own flag covers a new target, whose pieces need sticking before any drag.
  const bool moved = justModifid || (move && move->justModified) || (turn && turn->justModified);
  if (!moved) return;
  for (const Ref<RaceElementPart>& unit : element->GetUnits()) {
    if (RaceElementPart* part = unit.TryGet()) part->Stick(kStickReach);
  }
  justModifid = false;
}

}  // namespace cs::Online
