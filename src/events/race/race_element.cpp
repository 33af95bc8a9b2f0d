/*
 * Places start and finish props from templates, settles their pieces on the ground and puts them
 * back after they have been knocked about. Create checks the kind and variant, instantiates the
 * template and has GetUnits gather the active pieces; the reset and the physics switch then walk
 * that kept list. Each piece records its local pose when created and sticks itself to the ground
 * when started, so a reset repeats the same two steps: recorded pose, then ground.
 */
#include "events/race/race_element.h"

#include "car/dynamics/car_collider.h"
#include "car/presentation/particle_pool.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <cmath>

namespace cs {
namespace {

using Quarlo::Net::RoomElement;

// Stick splits this evenly: the ray starts 1 m above the piece and ends 1 m below it.
constexpr float kStickLength = 2;      // m of ground search around a piece
constexpr float kAboveGround = 0.01f;  // m

const char* KindName(RoomElement t) {
  switch (t) {
    case RoomElement::NA:
      return "NA";
    case RoomElement::StartPoint:
      return "StartPoint";
    case RoomElement::EndPoint:
      return "EndPoint";
    case RoomElement::MuteAudiences:
      return "MuteAudiences";
  }
  return "RoomElement";
}

/// The shortest turn that carries direction `from` onto `to`.
Quat FromToRotation(Vec3 from, Vec3 to) {
  from = glm::normalize(from);
  to = glm::normalize(to);
  const float cosine = glm::dot(from, to);
  // For opposite directions both 1 + cosine and the cross product vanish, so the formula below
  // would normalize a zero quaternion. A half turn about an axis perpendicular to `from` is used
  // instead.
  if (cosine < -0.99999f) {
    Vec3 axis = glm::cross(kRight, from);
    // When `from` lies along kRight that cross product is zero too, and kUp gives a usable axis.
    if (glm::length(axis) < 1e-4f) axis = glm::cross(kUp, from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vec3 axis = glm::cross(from, to);
  // Normalizing yields the half-angle quaternion without trigonometry: for a right angle, w = 1
  // and the axis has length 1, so w becomes 0.707, the cosine of 45 degrees.
  return glm::normalize(Quat(1 + cosine, axis.x, axis.y, axis.z));
}

}  // namespace

void RaceElementPart::OnCreate() {
  originPosition = GetNode().LocalPosition();
  originRotation = GetNode().LocalRotation();
}

void RaceElementPart::OnStart() {
  Stick(kStickLength);
}

void RaceElementPart::Stick(float L) {
  PhysicsSystem* physics = PhysicsSystem::Of(GetWorld());
  if (!physics) return;
  Node& node = GetNode();
  // Starting above the piece lets the ray find ground that the piece has sunk into. With no hit
  // the pose is left as it was.
  const auto hit = physics->Physics().Raycast(node.Position() + Vec3(0, L / 2, 0), Vec3(0, -1, 0), L,
                                              PhysicsLayers::Mask({"Ground"}));
  if (!hit) return;
  const Quat turn = FromToRotation(node.TransformDirection(kForward), hit->normal);
  // The turn is in world space, so it multiplies from the left.
  node.SetRotation(turn * node.Rotation());
  node.SetPosition(hit->point + Vec3(0, kAboveGround, 0));
}

void RaceElementPart::ResetTransform() {
  Node& node = GetNode();
  // The pose must come back before Stick, which searches below the current position; otherwise a
  // piece would settle where it was knocked to.
  node.SetLocalPosition(originPosition);
  node.SetLocalRotation(originRotation);
  Stick(kStickLength);
  if (Rigidbody* body = node.Get<Rigidbody>()) {
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
  }
}

std::optional<std::string> RaceElement::GetResourcePath(RoomElement t, int i) {
  // The finish has one variant, so its index is ignored, while a start index must be 0 to 2.
  if (t == RoomElement::EndPoint) return EndPoints[0];
  if (t == RoomElement::StartPoint && i >= 0 && i < static_cast<int>(StartPoints.size())) return StartPoints[i];
  Log::Error("unknown {}, index {}", KindName(t), i);
  return std::nullopt;
}

RaceElement* RaceElement::Create(World& world, RoomElement t, int i) {
  const auto path = GetResourcePath(t, i);
  if (!path) return nullptr;
  if (!world.GetResources().FindTemplate(*path)) {
    Log::Error("there is no race element template {}", *path);
    return nullptr;
  }
  Node& made = world.Instantiate(*path, nullptr);
  RaceElement* element = made.Get<RaceElement>();
  if (!element) element = &made.Add<RaceElement>();
  element->type = t;
  element->index = i;
  element->GetUnits();
  return element;
}

const std::vector<Ref<RaceElementPart>>& RaceElement::GetUnits() {
  if (unitsFound_) return units;
  // A flag, not an empty list, marks the search as done, so an element without pieces is not
  // searched again. Pieces activated later are not added.
  unitsFound_ = true;
  std::vector<RaceElementPart*> found;
  GetNode().GetAllInChildren(found);
  units.clear();
  for (RaceElementPart* part : found) {
    if (part->GetNode().ActiveInHierarchy()) units.emplace_back(*part);
  }
  return units;
}

void RaceElement::ResetTransfrom() {
  for (const Ref<RaceElementPart>& unit : GetUnits()) {
    if (RaceElementPart* part = unit.TryGet()) part->ResetTransform();
  }
}

void RaceElement::SetRigidBodyEnabled(bool b) {
  for (const Ref<RaceElementPart>& unit : GetUnits()) {
    RaceElementPart* part = unit.TryGet();
    if (!part) continue;
    // Enabled means moved by physics, hence the inverted flag.
    if (Rigidbody* body = part->GetNode().Get<Rigidbody>()) body->SetKinematic(!b);
  }
}

void RaceElement::Dispose() {
  if (disposed) return;
  disposed = true;
  GetNode().Destroy();
}

void RaceElement::OnDestroy() {
  disposed = true;
}

void FinishSignSpark::OnTriggerEnter(Collider* other) {
  // The car component must sit on the touching collider's own node; parents are not searched.
  if (!other || !other->GetNode().Get<CarCollider>()) return;
  World& world = GetWorld();
  if (!world.GetResources().FindTemplate(kSpark)) return;
  ParticlePool::Create(world, kSpark, other->GetNode().Position());
}

}  // namespace cs
