/*
 * Keeps a physics body in step with its node. Build makes the body from the node, the collider's
 * settings and an active Rigidbody, and registers the collider; Release undoes both, and a new
 * shape or trigger flag goes through the two in turn. PushToBody carries node changes to the body
 * and PullFromBody carries simulated motion back, with syncedPose_ separating the game's moves
 * from the simulation's. Contacts reach the node's handlers through Deliver.
 */
#include "engine/physics/collider.h"

#include "engine/base/log.h"
#include "engine/physics/contact_handler.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <exception>

namespace cs {

Collider::Collider(ColliderShape shape) : shape_(std::move(shape)) {}

void Collider::SetShape(ColliderShape shape) {
  shape_ = std::move(shape);
  Rebuild();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  Rebuild();
}

void Collider::SetMaterial(PhysicsMaterial material) {
  material_ = material;
  // Without a body the material is only stored, and the next Build hands it over.
  if (PhysicsSystem* system = System(); system && body_) system->Physics().SetMaterial(body_, material);
}

Rigidbody* Collider::AttachedRigidbody() const {
  return GetNode().Get<Rigidbody>();
}

std::optional<RayHit> Collider::Raycast(Vec3 origin, Vec3 direction, float maxDistance) const {
  PhysicsSystem* system = System();
  if (!system || !body_) return std::nullopt;
  return system->Physics().Raycast(body_, origin, direction, maxDistance);
}

std::optional<Vec3> Collider::ClosestPoint(Vec3 point) const {
  PhysicsSystem* system = System();
  if (!system || !body_) return std::nullopt;
  return system->Physics().ClosestPoint(body_, point);
}

void Collider::OnEnable() {
  Build();
}
void Collider::OnDisable() {
  Release();
}

PhysicsSystem* Collider::System() const {
  return PhysicsSystem::Of(GetWorld());
}

// The centre is scaled first, then turned. A node at (5,0,0) with scale 2, turned 180 degrees
// about Y, puts centre (1,0,0) at (3,0,0).
Pose Collider::NodeToBody() const {
  const Node& node = GetNode();
  const Quat rotation = node.Rotation();
  return {node.Position() + rotation * (center_ * node.LossyScale()), rotation};
}

void Collider::Build() {
  if (body_) return;
  PhysicsSystem* system = System();
  if (!system) {
    Log::Error("{}: this world has no physics; the app makes a PhysicsSystem beside its World", Describe());
    return;
  }
  const Node& node = GetNode();
  const Rigidbody* rigidbody = AttachedRigidbody();
  // A disabled Rigidbody counts as none, which makes the body static.
  if (rigidbody && !rigidbody->ActiveAndEnabled()) rigidbody = nullptr;
  BodyDesc desc;
  desc.shape = shape_;
  desc.kind = !rigidbody ? BodyKind::Static : rigidbody->kinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
  desc.pose = NodeToBody();
  desc.scale = node.LossyScale();
  desc.layer = node.Layer();
  desc.material = material_;
  desc.trigger = trigger_;
  if (rigidbody) {
    desc.mass = rigidbody->mass_;
    desc.useGravity = rigidbody->useGravity_;
    desc.drag = rigidbody->drag_;
    desc.angularDrag = rigidbody->angularDrag_;
  }
  // Recorded before desc is moved away, so the first push sees no change.
  syncedPose_ = desc.pose;
  syncedScale_ = desc.scale;
  PhysicsWorld& physics = system->Physics();
  body_ = physics.CreateBody(std::move(desc));
  if (!body_) {
    Log::Error("{}: no body made for this collider", Describe());
    return;
  }
  // The listener holds a bare pointer to this collider, so the body must not outlive it.
  physics.SetListener(body_, [this](const Contact& contact) { Deliver(contact); });
  system->Register(*this);
}

void Collider::Release() {
  if (!body_) return;
  if (PhysicsSystem* system = System()) {
    // Unregistering comes first, while body_ still holds the id of an existing body.
    system->Unregister(*this);
    system->Physics().DestroyBody(body_);
  }
  body_ = {};
}

// The body is replaced, so an id read from Body() must not be kept across this.
void Collider::Rebuild() {
  if (!body_) return;
  Release();
  Build();
}

void Collider::PushToBody(PhysicsWorld& physics) {
  const Node& node = GetNode();
  const Vec3 scale = node.LossyScale();
  if (scale != syncedScale_) {
    physics.SetScale(body_, scale);
    syncedScale_ = scale;
  }
  if (node.Layer() != physics.Layer(body_)) physics.SetLayer(body_, node.Layer());
  // SetCenter takes effect here, because a new centre shifts this pose even when the node stands
  // still.
  const Pose pose = NodeToBody();
  if (physics.Kind(body_) == BodyKind::Kinematic) {
    // Compared with the body itself: a sweep may have stopped it short of the node.
    const Pose at = physics.GetPose(body_);
    if (pose.position != at.position || pose.rotation != at.rotation) physics.MoveKinematic(body_, pose);
  } else if (pose.position != syncedPose_.position || pose.rotation != syncedPose_.rotation) {
    physics.SetPose(body_, pose);  // the game moved the node: a static collider or loose body jumps there
  }
  syncedPose_ = pose;
}

void Collider::PullFromBody(PhysicsWorld& physics) {
  // Static and kinematic bodies follow their node and never write back to it.
  if (physics.Kind(body_) != BodyKind::Dynamic || physics.IsSleeping(body_)) return;
  Node& node = GetNode();
  const Pose pose = physics.GetPose(body_);
  // Reverses NodeToBody: a body at (3,0,0) with offset (-2,0,0) puts the node at (5,0,0). The
  // body's rotation is used because the node still has its old one.
  node.SetPosition(pose.position - pose.rotation * (center_ * node.LossyScale()));
  node.SetRotation(pose.rotation);
  syncedPose_ = NodeToBody();  // as the node reads back, so that the next step sees no move
}

void Collider::Deliver(const Contact& contact) {
  PhysicsSystem* system = System();
  if (!system) return;
  // This can be null, and trigger handlers receive it as it is.
  Collider* other = system->ColliderOf(contact.other);
  auto& handlers = system->handlers_;
  handlers.clear();
  GetNode().GetAll<ContactHandler>(handlers);
  const Collision collision{*this, other, other ? other->AttachedRigidbody() : nullptr, contact.points};
  for (ContactHandler* handler : handlers) {
    auto* component = dynamic_cast<Component*>(handler);
    // Checked right before each call, so a handler disabled by an earlier one is skipped.
    if (!component || !component->ActiveAndEnabled()) continue;
    // Caught per handler, so one that throws does not keep the contact from the rest.
    try {
      if (contact.trigger) {
        if (contact.phase == ContactPhase::Enter) handler->OnTriggerEnter(other);
        if (contact.phase == ContactPhase::Stay) handler->OnTriggerStay(other);
        if (contact.phase == ContactPhase::Exit) handler->OnTriggerExit(other);
      } else {
        if (contact.phase == ContactPhase::Enter) handler->OnCollisionEnter(collision);
        if (contact.phase == ContactPhase::Stay) handler->OnCollisionStay(collision);
        if (contact.phase == ContactPhase::Exit) handler->OnCollisionExit(collision);
      }
    } catch (const std::exception& e) {
      Log::Error("{}: a contact handler failed: {}", component->Describe(), e.what());
    }
  }
}

}  // namespace cs
