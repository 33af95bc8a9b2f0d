#pragma once
// The physics of a scene world: one PhysicsWorld, stepped in the frame's fixed-step slot.
#include "engine/physics/physics_world.h"

#include <cstdint>
#include <vector>

namespace cs {

class Collider;
class ContactHandler;
class World;

/// Joins a PhysicsWorld to a scene World: colliders and rigid bodies on nodes find it through `Of`, and every
/// fixed step it moves bodies to their nodes, steps, writes loose bodies back to their nodes and delivers
/// contacts to the components on them. The app makes one right after its World and destroys it before the World;
/// it outlives scene loads.
class PhysicsSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem();
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The physics of a world, or null when it has none.
  static PhysicsSystem* Of(const World& world);

  PhysicsWorld& Physics() { return physics_; }
  const PhysicsWorld& Physics() const { return physics_; }

  /// The collider behind a body, as a ray hit names it; null for a body made without one, or gone.
  Collider* ColliderOf(BodyId body) const;

  /// One fixed step: nodes to bodies, the step, loose bodies to nodes, then the contact reports.
  void Step();

 private:
  friend class Collider;
  void Register(Collider& collider);
  void Unregister(Collider& collider);

  World& world_;
  PhysicsWorld physics_;
  std::uint64_t hook_ = 0;
  std::vector<Collider*> colliders_;       // by body slot
  std::vector<Collider*> active_;          // with a body, in the order they got it
  std::vector<ContactHandler*> handlers_;  // scratch for one delivery
};

}  // namespace cs
