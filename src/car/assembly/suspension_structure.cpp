/*
 * Fits damper and brake models into the holders at the four wheels and reports what ride height
 * the fitted damper allows. Install, Preview and ClearPreview share one convention: child 0 of a
 * holder is the installed model and child 1 is a preview. The damper variants also move
 * workingDamperStructure, so range queries follow whichever damper is showing. OnCreate finds the
 * tires and adds the centre node that UpdateTopPositions later moves.
 */
#include "car/assembly/suspension_structure.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/color_part.h"
#include "car/assembly/part.h"
#include "car/assembly/wheel_structures.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <fmt/format.h>
#include <cmath>

namespace cs {

Node* ChildAt(const Node& node, std::size_t index) {
  std::size_t i = 0;
  for (Node& child : node.Children()) {
    if (i++ == index) return &child;
  }
  return nullptr;
}

float DamperStructure::Clamp(float l) const {
  if (!configable) return fixedLength;
  // std::clamp needs minLength to be no greater than maxLength.
  return std::clamp(l, minLength, maxLength);
}

Vec2 DamperStructure::GetRange() const {
  return configable ? Vec2(minLength, maxLength) : Vec2(fixedLength, fixedLength);
}

std::string DamperStructure::GetStar(float v) {
  // One star, plus one for each full 0.2 m away from the reference: for -0.3 the distance 0.5
  // gives 2.5, cut to 2, so three stars.
  const float away = std::abs(kReferenceLength - v) * 10.0f * 0.5f;
  const int n = static_cast<int>(away);
  std::string stars;
  for (int i = 0; i < 1 + n; ++i) stars += "\u2605";
  return stars + " ";
}

std::string DamperStructure::GetDescriptionLength2(float l) {
  const float away = std::abs(kReferenceLength - l) * 100.0f * 0.5f;
  // The cast cuts to whole tenths: a length of 0.09 is 0.11 away, which gives 5.5, then 5, and
  // prints as 0.5.
  const float inches = static_cast<float>(static_cast<int>(away)) * 0.1f;
  std::string text = " " + fmt::format("{}", inches) + "\"";
  if (l > kReferenceLength) text += " Lift ";
  return text;
}

std::string DamperStructure::GetDescription() const {
  if (configable) {
    return GetStar(minLength) + GetDescriptionLength2(maxLength) + "to" + GetDescriptionLength2(minLength) + " Drop " +
           GetStar(minLength) + "  ";
  }
  return GetStar(fixedLength) + GetDescriptionLength2(fixedLength) + " Drop " + GetStar(fixedLength) + "  ";
}

void BrakeStructure::OnCreate() {
  if (auto* renderer = GetNode().Get<MeshRenderer>()) {
    // The colour is written into the mesh itself, so it is applied only once the renderer has its
    // own copy; otherwise other users of a shared mesh would change colour too.
    if (mesh_colour::CloneMesh(*renderer)) mesh_colour::ApplyColor(*renderer, mesh_colour::ToBytes(brakeColor));
  }
}

void SuspensionStructure::OnCreate() {
  auto firstTire = [](const Ref<Node>& holder) -> Ref<TireStructure> {
    if (!holder.Live()) return {};
    auto tires = ActiveInChildren<TireStructure>(*holder);
    return tires.empty() ? Ref<TireStructure>() : Ref<TireStructure>(tires.front());
  };
  tireMF_FL = firstTire(tireFL);
  tireMF_FR = firstTire(tireFR);
  tireMF_RL = firstTire(tireRL);
  tireMF_RR = firstTire(tireRR);
  if (tireTopFL.Live()) {
    Node* parent = tireTopFL->Parent();
    // The centre node is made a sibling of tireTopFL, so the average of the tops' local positions
    // can be used as its own local position.
    Node& centre = parent ? parent->AddChild("centerTop") : GetNode().AddChild("centerTop");
    tireTopCenter = centre;
  }
  const Quat halfTurn = FromEuler({0, 180, 0});
  // The right-hand rings are turned half round about the vertical axis.
  for (const auto& tire : {tireMF_FR, tireMF_RR}) {
    if (tire.Live() && tire->ring.Live()) tire->ring->GetNode().SetLocalRotation(halfTurn);
  }
}

float SuspensionStructure::AxleDistance() const {
  return std::abs(FrontAxleOffsetZ() - RearAxleOffsetZ());
}

float SuspensionStructure::FrontAxleOffsetZ() const {
  // Only the left mount is read for each axle; a missing mount counts as z 0.
  return suspensionFL.Live() ? suspensionFL->LocalPosition().z : 0;
}

float SuspensionStructure::RearAxleOffsetZ() const {
  return suspensionRL.Live() ? suspensionRL->LocalPosition().z : 0;
}

void SuspensionStructure::Install(const PartDefine& pd, const std::array<Ref<Node>, 4>& holders, bool cacheDamper) {
  for (const auto& holder : holders) {
    if (!holder.Live()) continue;
    // Only child 0 is replaced, so a running preview has to be cleared before installing.
    if (Node* first = ChildAt(*holder, 0)) first->Destroy();
    Node* model = car_objects::CreatePartObject(GetWorld(), pd);
    if (model) model->SetParent(holder.TryGet(), false);
    // Each holder overwrites this, so the last live holder's damper is the one kept, or null if
    // its model could not be made.
    if (cacheDamper) workingDamperStructure = model ? model->Get<DamperStructure>() : nullptr;
  }
}

void SuspensionStructure::Preview(const PartDefine& pd, const std::array<Ref<Node>, 4>& holders, bool cacheDamper) {
  for (const auto& holder : holders) {
    if (!holder.Live()) continue;
    // The installed model is hidden, not destroyed, so ClearPreview can bring it back without
    // making it again.
    if (Node* first = ChildAt(*holder, 0)) first->SetActive(false);
    Node* model = car_objects::CreatePartObject(GetWorld(), pd);
    if (model) model->SetParent(holder.TryGet(), false);
    if (cacheDamper) workingDamperStructure = model ? model->Get<DamperStructure>() : nullptr;
  }
}

void SuspensionStructure::ClearPreview(const std::array<Ref<Node>, 4>& holders, bool cacheDamper) {
  for (const auto& holder : holders) {
    if (!holder.Live()) continue;
    Node* first = ChildAt(*holder, 0);
    if (first) first->SetActive(true);
    // Points back at the installed damper before the previewed one is destroyed, so
    // GetDamperStructure reports the installed range again.
    if (cacheDamper) workingDamperStructure = first ? first->Get<DamperStructure>() : nullptr;
    if (holder->ChildCount() > 1) {
      if (Node* second = ChildAt(*holder, 1)) second->Destroy();
    }
  }
}

void SuspensionStructure::ClearPreview() {
  ClearPreview(dampers(), true);
  ClearPreview(brakes(), false);
}

void SuspensionStructure::UpdateTopPositions() {
  if (!tireTopFL.Live()) return;
  Node* parent = tireTopFL->Parent();
  const std::array<std::array<Ref<Node>, 3>, 4> wheels{{{tireTopFL, tireFL, suspensionFL},
                                                        {tireTopFR, tireFR, suspensionFR},
                                                        {tireTopRL, tireRL, suspensionRL},
                                                        {tireTopRR, tireRR, suspensionRR}}};
  Vec3 sum{0};
  for (const auto& [top, tire, mount] : wheels) {
    if (!top.Live() || !tire.Live() || !mount.Live()) continue;
    const Vec3 tireAt = parent ? parent->InverseTransformPoint(tire->Position()) : tire->Position();
    const Vec3 mountAt = parent ? parent->InverseTransformPoint(mount->Position()) : mount->Position();
    // Each top takes its x from the tire and its z from the suspension mount, and keeps its own
    // height. The points were converted to the space of tireTopFL's parent, so all four tops must
    // share that parent.
    top->SetLocalPosition({tireAt.x, top->LocalPosition().y, mountAt.z});
    sum += top->LocalPosition();
  }
  if (tireTopCenter.Live()) tireTopCenter->SetLocalPosition(sum / 4.0f);
}

}  // namespace cs
