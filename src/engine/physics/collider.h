#pragma once
// Collider: the physical shape of a node.
#include "engine/physics/collider_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

#include <optional>

namespace cs {

class PhysicsSystem;
class Rigidbody;

/// Gives its node a shape in the world's physics, on the node's layer, scaled by the node's scale. Alone it is a
/// static collider that follows its node when moved; with a Rigidbody on the same node it is that body's shape.
/// It has a body exactly while it is enabled on an active node.
class Collider : public Component {
 public:
  explicit Collider(ColliderShape shape = BoxShape{});

  const ColliderShape& Shape() const { return shape_; }
  void SetShape(ColliderShape shape);
  /// Offset of the shape from the node, in the node's own axes (scaled with it).
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center) { center_ = center; }
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  PhysicsMaterial Material() const { return material_; }
  void SetMaterial(PhysicsMaterial material);

  /// The body in the world's physics; empty while disabled.
  BodyId Body() const { return body_; }
  /// The Rigidbody on the same node, if any.
  Rigidbody* AttachedRigidbody() const;

  /// The ray against this collider only; a ray that starts inside a box, sphere, capsule or hull misses.
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance) const;
  /// The point of a convex collider nearest to `point` (the point itself when inside); none for meshes.
  std::optional<Vec3> ClosestPoint(Vec3 point) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;

  PhysicsSystem* System() const;
  void Build();
  void Release();
  void Rebuild();
  Pose NodeToBody() const;
  void PushToBody(PhysicsWorld& physics);
  void PullFromBody(PhysicsWorld& physics);
  void Deliver(const Contact& contact);

  ColliderShape shape_;
  Vec3 center_{0};
  bool trigger_ = false;
  PhysicsMaterial material_;
  BodyId body_;
  // What the body was last given, so that unchanged nodes cost nothing.
  Pose syncedPose_;
  Vec3 syncedScale_{1};
};

}  // namespace cs
