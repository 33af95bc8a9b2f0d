/*
 * Puts interior parts into the car model's holder nodes and shifts them when the driving side
 * changes. Most part types find their holder through holderMap, filled in OnCreate, while the
 * gauge has one holder per side and is spread over that holder's slots. A preview leaves the
 * fitted parts alone: the real holder is hidden and a copy beside it is filled, until ClearPreview
 * destroys the copy and shows the holders again. Init has to name the car before the side matters,
 * since SideFactor answers +1 without an owner.
 */
#include "car/assembly/interior_structure.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/color_part.h"
#include "car/assembly/part.h"
#include "car/assembly/suspension_structure.h"
#include "data/part_type.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <cmath>
#include <vector>

namespace cs {

namespace {

// SetParent with false keeps the local placement, so position and rotation are zeroed afterwards;
// the model's own scale stays.
void PlaceAtOrigin(Node& model, Node& holder) {
  model.SetParent(&holder, false);
  model.SetLocalPosition(Vec3(0));
  model.SetLocalRotation(glm::identity<Quat>());
}

/// A copy of a holder and its slots (empty nodes) beside it: what a preview fills instead of the real holder.
Node& CopyHolder(Node& holder) {
  Node* parent = holder.Parent();
  Node& copy = parent ? parent->AddChild(holder.Name()) : holder.GetWorld().SceneRoot().AddChild(holder.Name());
  copy.SetLocalPosition(holder.LocalPosition());
  copy.SetLocalRotation(holder.LocalRotation());
  copy.SetLocalScale(holder.LocalScale());
  // Only direct children are copied, as empty nodes, so fitted pieces stay out of the copy. Their
  // order matters, because InstallGauge matches pieces to slots by index.
  for (Node& slot : holder.Children()) {
    Node& slotCopy = copy.AddChild(slot.Name());
    slotCopy.SetLocalPosition(slot.LocalPosition());
    slotCopy.SetLocalRotation(slot.LocalRotation());
    slotCopy.SetLocalScale(slot.LocalScale());
  }
  return copy;
}

// A snapshot, so that callers can reparent children without changing the list they walk.
std::vector<Node*> ChildList(const Node& node) {
  std::vector<Node*> list;
  for (Node& child : node.Children()) list.push_back(&child);
  return list;
}

}  // namespace

// A dir of exactly 0 would hide both shapes; SideFactor gives only -1 or +1.
void RudderPartSwitcher::Adjust(float dir) {
  if (left.Live()) left->SetActive(dir < 0);
  if (right.Live()) right->SetActive(dir > 0);
}

void RudderPartSwitcher::OnStart() {
  auto* car = GetNode().GetInParent<CarStructure>();
  if (car && car->data()) Adjust(car->data()->leftRudder ? -1.0f : 1.0f);
}

void InteriorStructure::OnCreate() {
  holderMap[PartType::Omamori] = omamori;
  holderMap[PartType::Handbrake] = handBrake;
  holderMap[PartType::Shifter] = shifter;
  holderMap[PartType::SteeringWheel] = steeringWheel;
  holderMap[PartType::Speedometer] = speedometer;
  holderMap[PartType::Seat] = seat;
  if (seat.Live()) {
    Node* parent = seat->Parent();
    // The harness gets a holder of its own next to the seat's, at the same world position and
    // rotation, so replacing the seat does not clear it. Without a seat there is no map entry, and
    // Install ignores harness parts.
    Node& harness = parent ? parent->AddChild("Harness") : GetNode().AddChild("Harness");
    harness.SetPosition(seat->Position());
    harness.SetRotation(seat->Rotation());
    holderMap[PartType::Harness] = harness;
  }
}

void InteriorStructure::Init(CarStructure& owner) {
  owner_ = Ref<Component>(owner);
}

CarStructure* InteriorStructure::owner() const {
  // The cast holds because only Init writes owner_, and it takes a CarStructure.
  return static_cast<CarStructure*>(owner_.TryGet());
}

float InteriorStructure::SideFactor() const {
  const CarStructure* car = owner();
  return car && car->data() && car->data()->leftRudder ? -1.0f : 1.0f;
}

Node* InteriorStructure::GetGaugeHolder() const {
  return SideFactor() < 0 ? gaugeL.TryGet() : gaugeR.TryGet();
}

void InteriorStructure::ClearChildren(Node& t) {
  for (Node& child : t.Children()) child.Destroy();
}

void InteriorStructure::Install(const std::shared_ptr<PartData>& pd) {
  const PartType pt = pd->type();
  if (!PartTypeUtils::IsInterior(pt)) {
    Log::Error("{} is not interior part : {}", pd->path, NameOf(pt));
    return;
  }
  if (pt == PartType::Gauge) {
    InstallGauge(pd);
    return;
  }
  auto holder = holderMap.find(pt);
  if (holder == holderMap.end() || !holder->second.Live()) return;
  Node* model = car_objects::CreatePartObject(GetWorld(), pd);
  if (!model) return;
  // Cleared only once the new model exists, so a failed creation keeps the old part.
  ClearChildren(*holder->second);
  PlaceAtOrigin(*model, *holder->second);
  // A harness model can carry roll cage meshes, which are new with each install and so need the
  // car's cage colour again. Its 0 to 255 channels become fractions: 51 gives 0.2.
  if (pt == PartType::Harness) {
    const CarStructure* car = owner();
    if (car && car->colorData()) {
      const Color32 cage = car->colorData()->rollGage;
      for (auto* cageMesh : ActiveInChildren<RollGageStructure>(*model)) {
        cageMesh->ApplyColor(Vec4(cage.r, cage.g, cage.b, cage.a) / 255.0f);
      }
    }
  }
}

void InteriorStructure::InstallGauge(const std::shared_ptr<PartData>& pd) {
  Node* holder = GetGaugeHolder();
  if (!holder) return;
  InstallGauge(pd, *holder);
  // Remembered so that AdjustRudderGauge knows where the pieces are when the side changes. The
  // gauge preview calls the other overload directly, so it leaves this ref on the real holder.
  currentGaugeHolder = holder;
}

void InteriorStructure::InstallGauge(const std::shared_ptr<PartData>& pd, Node& holder) {
  Node* model = car_objects::CreatePartObject(GetWorld(), pd);
  if (!model) return;
  const std::vector<Node*> slots = ChildList(holder);
  const std::vector<Node*> pieces = ChildList(*model);
  if (!pieces.empty()) {
    // Every slot is emptied, even one that gets no new piece. With 3 slots and 2 pieces the third
    // slot ends up empty; with 2 slots and 3 pieces the third piece stays in the model and goes
    // with it.
    for (std::size_t i = 0; i < slots.size(); ++i) {
      ClearChildren(*slots[i]);
      if (i < pieces.size()) PlaceAtOrigin(*pieces[i], *slots[i]);
    }
    model->Destroy();
  } else {
    // A model without children is itself the gauge and goes whole into the first slot.
    for (Node* slot : slots) ClearChildren(*slot);
    if (slots.empty()) {
      model->Destroy();
      return;
    }
    PlaceAtOrigin(*model, *slots.front());
  }
}

void InteriorStructure::TakedownGauge() {
  if (Node* holder = GetGaugeHolder()) {
    // Only the contents of the slots go; the slots themselves are needed by the next install.
    for (Node& slot : holder->Children()) ClearChildren(slot);
  }
  currentGaugeHolder.Reset();
}

void InteriorStructure::Uninstall(PartType pt) {
  if (pt == PartType::Gauge) {
    TakedownGauge();
  } else if (PartTypeUtils::IsInterior(pt)) {
    auto holder = holderMap.find(pt);
    if (holder != holderMap.end() && holder->second.Live()) ClearChildren(*holder->second);
  } else {
    Log::Error("Not interior part : {}", NameOf(pt));
  }
}

void InteriorStructure::ClearAll() {
  ClearPreview();
  for (auto& [type, holder] : holderMap) {
    if (holder.Live()) ClearChildren(*holder);
  }
  TakedownGauge();
}

void InteriorStructure::ReAdjustRudder() {
  const float dir = SideFactor();
  for (const auto& node : {steeringWheel, speedometer, driver}) {
    if (node.Live()) AdjustRudder(*node, dir);
  }
  const CarStructure* car = owner();
  const CarDefine* def = car && car->data() ? car->data()->def() : nullptr;
  // Unlike the nodes above, the handbrake changes side only on models whose definition asks for
  // it.
  if (def && def->handBrakeFlip && handBrake.Live()) AdjustRudder(*handBrake, dir);
  AdjustRudderGauge();
}

void InteriorStructure::AdjustRudder(Node& t, float dir) {
  Vec3 position = t.LocalPosition();
  // A part with a switcher changes its shape for the side, so its x stays negative for both. Other
  // parts are mirrored from the absolute value, which makes repeated calls harmless: x 0.35
  // becomes -0.35 for dir -1, and stays -0.35 if called again.
  if (auto* switcher = t.GetInChildren<RudderPartSwitcher>()) {
    switcher->Adjust(dir);
    position.x = -std::abs(position.x);
  } else {
    position.x = dir * std::abs(position.x);
  }
  t.SetLocalPosition(position);
}

void InteriorStructure::AdjustRudderGauge() {
  if (!currentGaugeHolder.Live()) return;
  Node* side = GetGaugeHolder();
  if (!side || side == currentGaugeHolder.TryGet()) {
    currentGaugeHolder = side;
    return;
  }
  const std::vector<Node*> from = ChildList(*currentGaugeHolder);
  const std::vector<Node*> to = ChildList(*side);
  // Slots pair up by index, and the first child of each is the piece InstallGauge put there.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) MoveFirstChildTo(*from[i], *to[i]);
  currentGaugeHolder = side;
}

void InteriorStructure::MoveFirstChildTo(Node& from, Node& to) {
  if (Node* first = ChildAt(from, 0)) first->SetParent(&to, false);
}

void InteriorStructure::AddPreview(const PartDefine& pdef) {
  // Runs before the type check, so even a rejected part ends the preview shown until now.
  ClearPreview();
  if (!PartTypeUtils::IsInterior(pdef.type)) {
    Log::Error("{} is not interior part : {}", pdef.path, NameOf(pdef.type));
    return;
  }
  auto record = PartData::Create(pdef);
  if (pdef.type == PartType::Gauge) {
    AddPreviewGauge(record);
    return;
  }
  auto holder = holderMap.find(pdef.type);
  if (holder == holderMap.end() || !holder->second.Live()) return;
  Node& copy = CopyHolder(*holder->second);
  // A part sits directly in its holder, so the copied slots are dropped here; the gauge preview
  // keeps them for InstallGauge to fill.
  ClearChildren(copy);
  previewObj = copy;
  holder->second->SetActive(false);
  copy.SetActive(true);
  if (Node* model = car_objects::CreatePartObject(GetWorld(), record)) PlaceAtOrigin(*model, copy);
}

void InteriorStructure::AddPreviewGauge(const std::shared_ptr<PartData>& pd) {
  ClearPreview();
  Node* holder = GetGaugeHolder();
  if (!holder) return;
  Node& copy = CopyHolder(*holder);
  previewGaugeObj = copy;
  InstallGauge(pd, copy);
  holder->SetActive(false);
  copy.SetActive(true);
}

void InteriorStructure::AddPreviewTakedown(PartType pt) {
  ClearPreview();
  if (pt == PartType::Gauge) {
    AddPreviewTakedownGauge();
  } else if (PartTypeUtils::IsInterior(pt)) {
    auto holder = holderMap.find(pt);
    if (holder != holderMap.end() && holder->second.Live()) holder->second->SetActive(false);
  } else {
    Log::Error("Not interior part : {}", NameOf(pt));
  }
}

void InteriorStructure::AddPreviewTakedownGauge() {
  ClearPreview();
  if (Node* holder = GetGaugeHolder()) holder->SetActive(false);
}

void InteriorStructure::ClearPreview() {
  if (previewObj.Live()) previewObj->Destroy();
  if (previewGaugeObj.Live()) previewGaugeObj->Destroy();
  previewObj.Reset();
  previewGaugeObj.Reset();
  // Holders are shown whether or not a preview hid them, because a takedown preview leaves no
  // object to tell it by. The gauge holders are not in the map, hence the separate step below.
  for (auto& [type, holder] : holderMap) {
    if (holder.Live()) holder->SetActive(true);
  }
  if (Node* holder = GetGaugeHolder()) holder->SetActive(true);
}

}  // namespace cs
