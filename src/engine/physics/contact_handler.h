#pragma once
// What components hear of the contacts of the collider on their node.
#include "engine/physics/physics_world.h"

#include <span>

namespace cs {

class Collider;
class Rigidbody;

/// One report of one contact to the node that owns `collider`. Everything in it lives only during the call.
struct Collision {
  Collider& collider;                    // the collider on this node
  Collider* other;                       // null only in an exit, when the other collider is already gone
  Rigidbody* otherRigidbody;             // null when the other is a plain static collider
  std::span<const ContactPoint> points;  // normals point toward this node; empty in an exit
};

/// Mix into a component to hear the contacts and trigger overlaps of the Collider on the same node. The calls
/// come after each physics step, in the bodies' creation order; a handler may destroy any node meanwhile.
class ContactHandler {
 public:
  virtual ~ContactHandler() = default;
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  /// `other` is null only in an exit, when the other collider is already gone.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace cs
