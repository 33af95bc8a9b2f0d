#pragma once
// Rigidbody: makes the Collider on its node a kinematic or loose body.
#include "engine/base/maths.h"
#include "engine/scene/component.h"

namespace cs {

class Collider;

/// Turns the Collider on the same node into a moving body. Kinematic: the body follows the node, swept so that it
/// cannot pass through walls, and pushes loose bodies. Loose (not kinematic): the body falls and tumbles, and
/// writes its pose into the node after each step; moving the node teleports it. Settings persist while the
/// collider is off. Velocities in m/s, spin in radians per second.
class Rigidbody : public Component {
 public:
  float Mass() const { return mass_; }  // kg
  void SetMass(float mass);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  float Drag() const { return drag_; }  // 1/s
  float AngularDrag() const { return angularDrag_; }
  void SetDrag(float drag);
  void SetAngularDrag(float angularDrag);

  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);
  /// A change of momentum (N·s) at the centre of mass of a loose body.
  void AddImpulse(Vec3 impulse);
  bool IsSleeping() const;
  /// Puts the node and its body at the pose at once, with no sweep and no speed left over.
  void Teleport(Vec3 position, Quat rotation);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Collider;
  Collider* OwnCollider() const;

  float mass_ = 1;
  bool useGravity_ = true;
  bool kinematic_ = false;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
};

}  // namespace cs
