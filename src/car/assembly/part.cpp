/*
 * Gathers the damage and colour components under an installed model once, in the constructor, then
 * passes each later request to the root damage part or to the nodes. Damage calls go to the root
 * piece alone, which was handed its sub pieces at the start. The forwarding calls ask Live first,
 * because a node can be gone while this record still stands. Placing a spoiler on its mount is
 * separate and uses none of that state.
 */
#include "car/assembly/part.h"

#include "car/assembly/color_part.h"
#include "car/assembly/damage_part.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {
constexpr float kFootInset = 0.05f;   // m, type 0 feet sit this far inside the mount
constexpr float kMaxFootHalf = 0.6f;  // m
}  // namespace

Part::Part(Node& root) : root_(root) {
  damagePart = root.Get<DamagePart>();
  for (DamagePart* dp : ActiveInChildren<DamagePart>(root)) dps_.emplace_back(*dp);
  std::vector<DamagePart*> subs;
  for (const auto& dp : dps_) {
    // The root's own piece stays in dps_ but not in subs_, whose nodes Destroy and SetActive
    // handle apart from the root.
    if (dp == damagePart) continue;
    subs_.push_back(dp);
    subs.push_back(dp.TryGet());
  }
  if (damagePart) damagePart->SetSubs(subs);
  if (!subs_.empty() && !damagePart) {
    Log::Error("Non damage part can not has damage part children!{}", root.Name());
  }
  for (ColorPart* cp : ActiveInChildren<ColorPart>(root)) cps_.emplace_back(*cp);
}

DamagePart* Part::RootDamagePart() const {
  return damagePart.TryGet();
}

void Part::Destroy() {
  // Works from the stored references, so a sub piece that no longer hangs under the root is
  // destroyed as well.
  for (const auto& sub : subs_) {
    if (sub.Live()) sub->GetNode().Destroy();
  }
  if (root_.Live()) root_->Destroy();
}

void Part::SetActive(bool active) {
  if (root_.Live()) root_->SetActive(active);
  for (const auto& sub : subs_) {
    if (sub.Live()) sub->GetNode().SetActive(active);
  }
}

void Part::Hide() {
  SetActive(false);
}

void Part::Show() {
  SetActive(true);
}

void Part::HideDropped() {
  if (damagePart.Live()) damagePart->HideDropped();
}

void Part::ShowDropped(bool forceDontDestroy) {
  if (damagePart.Live()) damagePart->ShowDropped(forceDontDestroy);
}

void Part::ClearDamage(CarStructure& cs) {
  if (damagePart.Live()) damagePart->ClearDamage(cs, true);
}

void Part::TapRepair(CarStructure& cs) {
  if (damagePart.Live()) damagePart->TapRepair(cs);
}

void Part::Collect(CarStructure& cs) {
  if (damagePart.Live()) damagePart->Collect(cs);
}

void SpoilerStructure::Plug(Vec3 pp, Node* parentTrunkDoor) {
  if (type == 1) parentTrunkDoor = nullptr;
  Vec3 position{0, pp.y, pp.z};
  // The door's offset is taken off by subtraction alone, so its rotation and scale play no part.
  if (parentTrunkDoor) position -= parentTrunkDoor->LocalPosition();
  GetNode().SetLocalPosition(position);
  if (!LFoot.Live() || !RFoot.Live()) return;
  float half = std::abs(pp.x);
  // The inset comes before the cap: for type 0 a mount at x 0.5 gives 0.45, and one at 0.8 gives
  // 0.75, cut to 0.6. Type 3 has no cap, because its wing is stretched to match: x 0.7 gives a
  // wing scale of 1.4.
  if (type != 3) {
    if (type == 0) half -= kFootInset;
    half = std::min(half, kMaxFootHalf);
  }
  const Vec3 left = LFoot->LocalPosition();
  const Vec3 right = RFoot->LocalPosition();
  LFoot->SetLocalPosition({-half, left.y, left.z});
  RFoot->SetLocalPosition({half, right.y, right.z});
  if (type == 3 && Wing.Live()) Wing->SetLocalScale({2 * half, 1, 1});
}

}  // namespace cs
