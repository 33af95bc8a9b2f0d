/*
 * Finds a world's physics through a process-wide list of pairs, and drives Step from a fixed-step
 * hook. Colliders enter two tables: one by body slot for looking them up, one in order of arrival
 * for stepping.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/collider.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace cs {
namespace {

std::vector<std::pair<const World*, PhysicsSystem*>>& Systems() {
  static std::vector<std::pair<const World*, PhysicsSystem*>> systems;
  return systems;
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  // Thrown before anything is listed or hooked, so a refused second system leaves no trace.
  if (Of(world)) throw std::logic_error("this world already has a PhysicsSystem");
  Systems().emplace_back(&world, this);
  hook_ = world.AddHook(Stage::FixedStep, [this](const FrameTime&) { Step(); });
}

PhysicsSystem::~PhysicsSystem() {
  world_.RemoveHook(hook_);
  std::erase_if(Systems(), [this](const auto& entry) { return entry.second == this; });
  // The bodies go with the physics world; colliders that outlive it are left without one.
  for (Collider* collider : active_) collider->body_ = {};
}

PhysicsSystem* PhysicsSystem::Of(const World& world) {
  for (const auto& [owner, system] : Systems()) {
    if (owner == &world) return system;
  }
  return nullptr;
}

Collider* PhysicsSystem::ColliderOf(BodyId body) const {
  if (!body || body.index >= colliders_.size()) return nullptr;
  Collider* collider = colliders_[body.index];
  // Slots are reused, so the whole handle is compared; a stale one gives null.
  return collider && collider->body_ == body ? collider : nullptr;
}

void PhysicsSystem::Step() {
  for (Collider* collider : active_) collider->PushToBody(physics_);
  physics_.Simulate();
  // Nodes are updated before the reports, so contact handlers see poses from after the step.
  for (Collider* collider : active_) collider->PullFromBody(physics_);
  physics_.Report();
}

void PhysicsSystem::Register(Collider& collider) {
  // The collider must already hold its body here, and must still hold it in Unregister, which
  // finds the slot through it.
  const BodyId body = collider.body_;
  if (colliders_.size() <= body.index) colliders_.resize(body.index + 1, nullptr);
  colliders_[body.index] = &collider;
  active_.push_back(&collider);
}

void PhysicsSystem::Unregister(Collider& collider) {
  const BodyId body = collider.body_;
  if (body.index < colliders_.size() && colliders_[body.index] == &collider) colliders_[body.index] = nullptr;
  std::erase(active_, &collider);
}

}  // namespace cs
