/*
 * Forwards a rigid body's settings and motion to the physics body that the collider on the same
 * node holds. No handle is kept here: each call looks the collider up again and goes through Find,
 * so a rebuilt body is picked up by the next call. Mass, gravity, drag and the kinematic flag are
 * also stored in the component, while velocities live only in the physics world.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"

namespace cs {
namespace {

/// The physics world and body of a rigid body's collider, when it has one.
struct Target {
  PhysicsWorld* physics = nullptr;
  BodyId body;
  // True for any handle that was filled in; it does not ask the world whether the body is still
  // alive.
  explicit operator bool() const { return physics && body; }
};

// Empty when the collider, its body or the physics system is absent; callers then skip the world.
Target Find(const Collider* collider) {
  if (!collider || !collider->Body()) return {};
  PhysicsSystem* system = PhysicsSystem::Of(collider->GetWorld());
  return system ? Target{&system->Physics(), collider->Body()} : Target{};
}

}  // namespace

Collider* Rigidbody::OwnCollider() const {
  return GetNode().Get<Collider>();
}

void Rigidbody::OnEnable() {
  Collider* collider = OwnCollider();
  const Target target = Find(collider);
  if (!target) return;
  const BodyKind wanted = kinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
  // A body already of the wanted kind is left alone; a Static one with kinematic_ false differs
  // from Dynamic and is rebuilt.
  if (target.physics->Kind(target.body) != wanted) collider->Rebuild();
}

void Rigidbody::OnDisable() {
  // When the node goes or turns off, its collider goes with it: no need to make it static first.
  if (GetNode().Destroying() || !GetNode().ActiveInHierarchy()) return;
  // Reached when the component goes off on a node that stays active.
  if (Collider* collider = OwnCollider(); collider && collider->Body()) collider->Rebuild();
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  if (const Target t = Find(OwnCollider())) t.physics->SetMass(t.body, mass);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (const Target t = Find(OwnCollider())) t.physics->SetUseGravity(t.body, useGravity);
}

void Rigidbody::SetKinematic(bool kinematic) {
  kinematic_ = kinematic;
  // A Static body keeps its kind; the stored flag is read at the next OnEnable.
  if (const Target t = Find(OwnCollider()); t && t.physics->Kind(t.body) != BodyKind::Static) {
    t.physics->SetKinematic(t.body, kinematic);
  }
}

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  // The world takes both drags in one call, so the unchanged one is passed along.
  if (const Target t = Find(OwnCollider())) t.physics->SetDrag(t.body, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = angularDrag;
  if (const Target t = Find(OwnCollider())) t.physics->SetDrag(t.body, drag_, angularDrag_);
}

Vec3 Rigidbody::Velocity() const {
  const Target t = Find(OwnCollider());
  return t ? t.physics->Velocity(t.body) : Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  // Without a body the velocity is dropped, not kept for later.
  if (const Target t = Find(OwnCollider())) t.physics->SetVelocity(t.body, velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
  const Target t = Find(OwnCollider());
  return t ? t.physics->AngularVelocity(t.body) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  if (const Target t = Find(OwnCollider())) t.physics->SetAngularVelocity(t.body, velocity);
}

void Rigidbody::AddImpulse(Vec3 impulse) {
  if (const Target t = Find(OwnCollider())) t.physics->AddImpulse(t.body, impulse);
}

bool Rigidbody::IsSleeping() const {
  const Target t = Find(OwnCollider());
  return t && t.physics->IsSleeping(t.body);
}

void Rigidbody::Teleport(Vec3 position, Quat rotation) {
  GetNode().SetPosition(position);
  GetNode().SetRotation(rotation);
  Collider* collider = OwnCollider();
  const Target t = Find(collider);
  if (!t) return;
  // The node must already be moved, as the body's pose is taken from it.
  collider->syncedPose_ = collider->NodeToBody();
  t.physics->SetPose(t.body, collider->syncedPose_);
  // SetPose keeps a loose body's velocities, so they are cleared separately.
  t.physics->SetVelocity(t.body, Vec3(0));
  t.physics->SetAngularVelocity(t.body, Vec3(0));
}

}  // namespace cs
