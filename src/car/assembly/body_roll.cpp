#include "car/assembly/body_roll.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace cs {

void BodyRoll::OnCreate() {
  if (trunkDoor.Live()) trunkDoorOriginRotation = trunkDoor->LocalRotation();
  if (suspension.Live()) {
    if (suspension->hubFL.Live()) suspensionLengthF = std::abs(suspension->hubFL->LocalPosition().x);
    if (suspension->hubRL.Live()) suspensionLengthR = std::abs(suspension->hubRL->LocalPosition().x);
  }
}

void BodyRoll::OnStart() {
  if (CarStructure* car = structure()) ApplyConfig(car->HasSkirtShouldRaiseBody());
}

void BodyRoll::LateUpdate() {
  UpdateTrunkDoorState();
}

CarStructure* BodyRoll::structure() const {
  return GetNode().Get<CarStructure>();
}

CarShadow* BodyRoll::shadow() const {
  for (Node& child : GetNode().Children()) {
    if (auto* found = child.GetInChildren<CarShadow>()) return found;
  }
  return nullptr;
}

float BodyRoll::CountRimOffset(int et) {
  // The widest step lays out like the one below it.
  return et == 3 ? 2 * kRimOffsetStep : static_cast<float>(et) * kRimOffsetStep;
}

int BodyRoll::EtOf(int wheel) const {
  if (!suspension.Live()) return 0;
  const Ref<TireStructure> tires[4] = {suspension->tireMF_FL, suspension->tireMF_FR, suspension->tireMF_RL,
                                       suspension->tireMF_RR};
  return tires[wheel].Live() ? static_cast<int>(tires[wheel]->ET) : 0;
}

void BodyRoll::ApplyConfig(bool hasSkirt) {
  if (!suspension.Live()) return;
  SuspensionStructure& s = *suspension;
  const float a = CountRimOffset(EtOf(0));
  const float b = CountRimOffset(EtOf(1));
  if (s.tireFL.Live()) s.tireFL->SetLocalPosition({0, 0, 0.1f - a});
  if (s.tireFR.Live()) s.tireFR->SetLocalPosition({0, 0, 0.1f - b});
  if (s.hubFL.Live()) s.hubFL->SetLocalPosition({-(suspensionLengthF + flangeF + a), 0, 0});
  if (s.hubFR.Live()) s.hubFR->SetLocalPosition({suspensionLengthF + flangeF + b, 0, 0});
  auto container = [](const Ref<Node>& node, Vec3 at) {
    if (!node.Live()) return;
    if (Node* c = node->Find("Container")) c->SetLocalPosition(at);
  };
  container(s.hubFL, {a, 0, 0});
  container(s.hubFR, {-b, 0, 0});
  container(s.wheelFL, {0, 0, -a});
  container(s.wheelFR, {0, 0, -b});
  for (const auto& tire : {s.tireMF_FL, s.tireMF_FR, s.tireMF_RL, s.tireMF_RR}) {
    if (tire.Live()) tire->Adjust();
  }
  if (s.hubRL.Live()) s.hubRL->SetLocalPosition({-(suspensionLengthR + flangeR), 0, 0});
  if (s.hubRR.Live()) s.hubRR->SetLocalPosition({suspensionLengthR + flangeR, 0, 0});
  CarStructure* car = structure();
  const float stroke = car ? car->ClampSuspensionHeight(suspensionHeight) : 0.2f;
  float rearTrack = 0;
  if (s.tireRL.Live() && s.hubRL.Live() && s.suspensionRL.Live()) {
    rearTrack =
        2 * std::abs(s.tireRL->LocalPosition().z + s.hubRL->LocalPosition().x + s.suspensionRL->LocalPosition().x);
  }
  if (onSuspensionLayout) onSuspensionLayout(stroke, rearTrack, hasSkirt);
  s.UpdateTopPositions();
  ApplyShadow();
}

void BodyRoll::RecountHeightRange() {
  if (CarStructure* car = structure()) ApplyConfig(car->HasSkirtShouldRaiseBody());
}

float BodyRoll::GetFront2TireWidth(bool ext) const {
  const float base = 2 * suspensionLengthF + kTrackBase;
  if (!ext) return base;
  return base + 2 * flangeF + kRimOffsetStep * static_cast<float>(EtOf(0) + EtOf(1)) - 0.007f * camberF;
}

float BodyRoll::GetRear2TireWidth(bool ext) const {
  const float base = 2 * suspensionLengthR + kTrackBase;
  if (!ext) return base;
  return base + 2 * flangeR + kRimOffsetStep * static_cast<float>(EtOf(2) + EtOf(3)) - 0.007f * camberR;
}

void BodyRoll::ApplyShadow() {
  CarShadow* carShadow = shadow();
  if (!carShadow) return;
  const float frontBase = GetFront2TireWidth(false);
  if (frontBase <= 0) return;
  carShadow->SetWidthScale(std::max(GetFront2TireWidth(true), GetRear2TireWidth(true)) / frontBase);
}

void BodyRoll::UpdateTrunkDoorState() {
  trunkDoorBroken = false;
  CarStructure* car = structure();
  if (!car) return;
  if (car->trunkDoor.Live()) {
    trunkDoorBroken = car->trunkDoor->IsBrokenToShake();
  } else if (Part* replace = car->GetPart(PartType::Trunk_Replace)) {
    if (DamagePart* dp = replace->RootDamagePart()) trunkDoorBroken = dp->IsBrokenToShake();
  }
}

}  // namespace cs
