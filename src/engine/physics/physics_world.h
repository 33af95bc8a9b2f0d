#pragma once
// The physics world: colliders and bodies, ray and overlap queries, and contact and trigger reports.
#include "engine/base/maths.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/physics_layers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace cs {

/// A generation-checked handle to a body of one world; false when empty. Stale once the body is destroyed.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

/// Static colliders never move; kinematic bodies go where the game puts them and push loose bodies;
/// dynamic (loose) bodies fall and tumble under gravity, impulses and contacts.
enum class BodyKind { Static, Kinematic, Dynamic };

struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

/// Surface of a collider. Touching surfaces average their frictions and their bouncinesses.
struct PhysicsMaterial {
  float friction = 0.6f;  // 0 … 1 and more
  float bounciness = 0;   // 0 (dead) … 1 (keeps all speed)
};

struct BodyDesc {
  ColliderShape shape;
  BodyKind kind = BodyKind::Static;
  Pose pose;
  Vec3 scale{1};  // stretches the shape along its own axes
  int layer = 0;  // index in PhysicsLayers
  PhysicsMaterial material;
  bool trigger = false;  // reports overlaps but is never pushed and pushes nothing
  float mass = 1;        // kg; dynamic bodies only
  bool useGravity = true;
  float drag = 0;             // 1/s: linear speed decays as e^(−drag × t)
  float angularDrag = 0.05f;  // 1/s: the same for spin
};

struct ContactPoint {
  Vec3 point;        // world position, midway between the two surfaces
  Vec3 normal;       // unit, pointing from the other body toward the one receiving the report
  float separation;  // metres; negative while the surfaces overlap
};

enum class ContactPhase { Enter, Stay, Exit };

/// One report to one body. `points` live only during the call; an exit carries none.
struct Contact {
  ContactPhase phase = ContactPhase::Enter;
  BodyId self;
  BodyId other;          // may already be destroyed when the phase is Exit
  bool trigger = false;  // one of the two is a trigger: an overlap, without points
  std::span<const ContactPoint> points;
};

using ContactListener = std::function<void(const Contact&)>;

struct RayHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  float friction = 0;  // of the collider that was hit
  BodyId body;
};

/// Owns every body in it; the scene that builds the colliders owns the world. Main thread only.
class PhysicsWorld {
 public:
  static constexpr float kFixedStep = 1.0f / 60;  // s
  static constexpr Vec3 kDefaultGravity{0, -10, 0};

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  /// Whether bodies on the two layers touch at all (both ways; all pairs do at first). Queries ignore it.
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);

  /// Moves kinematic bodies to where the game put them, advances loose bodies by kFixedStep, then
  /// reports contacts and trigger overlaps, sorted by the bodies' creation order. Listeners may create
  /// and destroy bodies; they may not step the world.
  void Step();
  /// The two halves of Step, for a caller that has work between them (writing loose bodies back to their nodes).
  void Simulate();
  void Report();

  // Bodies.
  /// Gives an empty handle (and logs why) for a shape the kind cannot take, such as a loose mesh.
  BodyId CreateBody(BodyDesc desc);
  void DestroyBody(BodyId body);
  bool IsAlive(BodyId body) const;
  int BodyCount() const;

  BodyKind Kind(BodyId body) const;
  /// Switches a loose body between kinematic (posed by the game) and dynamic; its velocities become zero.
  void SetKinematic(BodyId body, bool kinematic);

  Pose GetPose(BodyId body) const;
  /// Teleports the body: no sweep and no implied speed for a kinematic body. A loose body keeps its velocities.
  void SetPose(BodyId body, Pose pose);
  /// Where a kinematic body should be after the next step. The step sweeps it there, so it cannot pass through
  /// a wall: when it would have, it stops where it first touches, and the contact is reported. A move of more
  /// than 20 m in one step is taken as a jump, like SetPose.
  void MoveKinematic(BodyId body, Pose pose);

  bool IsEnabled(BodyId body) const;
  /// A disabled body is out of the world: no contacts, no queries. Its open contacts end.
  void SetEnabled(BodyId body, bool enabled);

  int Layer(BodyId body) const;
  void SetLayer(BodyId body, int layer);
  PhysicsMaterial Material(BodyId body) const;
  void SetMaterial(BodyId body, PhysicsMaterial material);
  bool IsTrigger(BodyId body) const;
  void SetScale(BodyId body, Vec3 scale);

  float Mass(BodyId body) const;
  void SetMass(BodyId body, float mass);
  void SetUseGravity(BodyId body, bool useGravity);
  void SetDrag(BodyId body, float drag, float angularDrag);
  Vec3 Velocity(BodyId body) const;
  void SetVelocity(BodyId body, Vec3 velocity);
  Vec3 AngularVelocity(BodyId body) const;  // radians per second about each axis
  void SetAngularVelocity(BodyId body, Vec3 velocity);
  /// A change of momentum (N·s) at the centre of a loose body; wakes it.
  void AddImpulse(BodyId body, Vec3 impulse);
  /// A loose body at rest long enough stops being simulated until something touches or moves it.
  bool IsSleeping(BodyId body) const;

  /// Called with this body's contacts and trigger overlaps after each step; replaces any earlier listener.
  void SetListener(BodyId body, ContactListener listener);

  // Queries. Rays ignore triggers, and a ray that starts inside a convex collider does not hit it; mesh and
  // height field faces are hit from either side.
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask = kAllLayers) const;
  /// Every hit along the ray, nearest first, into `hits` (cleared first).
  void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, std::vector<RayHit>& hits) const;
  /// The ray against this one collider only, whatever its layer.
  std::optional<RayHit> Raycast(BodyId body, Vec3 origin, Vec3 direction, float maxDistance) const;
  /// The point of a convex collider nearest to `point` (the point itself when inside); none for meshes and
  /// height fields.
  std::optional<Vec3> ClosestPoint(BodyId body, Vec3 point) const;
  /// Bodies overlapping the sphere or box (triggers included), into `bodies` (cleared first), in creation order.
  void OverlapSphere(Vec3 centre, float radius, LayerMask mask, std::vector<BodyId>& bodies) const;
  void OverlapBox(Vec3 centre, Vec3 halfExtents, Quat rotation, LayerMask mask, std::vector<BodyId>& bodies) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cs
