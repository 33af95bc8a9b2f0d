#pragma once
// Inside the physics world: the library's objects and the body table. Included only by this folder's sources.
#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <array>
#include <memory>
#include <vector>

namespace cs {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Pose& pose) {
  return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}

struct PhysicsWorld::Impl {
  /// One slot of the body table. Slots are stable in memory: a listener may run while others are created.
  struct Body {
    uint32_t generation = 1;
    bool alive = false;
    uint64_t serial = 0;  // creation order, never reused
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    PhysicsMaterial material;
    float mass = 1;
    bool useGravity = true;
    float drag = 0;
    float angularDrag = 0;
    bool convex = false;
    // The shape and the data it reads: a mesh's arrays and a height field's samples.
    std::vector<Vec3> meshVertices;
    std::vector<int> meshIndices;
    std::vector<float> heights;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> innerShape;  // the height field inside its offsetting compound
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> object;
    std::shared_ptr<ContactListener> listener;  // shared, so a listener that destroys its body finishes safely
    bool moving = false;                        // a kinematic move is waiting for the step
    btTransform moveTarget;
  };

  /// A pair of bodies touching after a step; `lo` was created first.
  struct Pair {
    BodyId lo, hi;
    uint64_t loSerial = 0, hiSerial = 0;
    bool trigger = false;
    uint32_t first = 0, count = 0;  // points, as seen by `lo`
    bool operator<(const Pair& other) const {
      return loSerial != other.loSerial ? loSerial < other.loSerial : hiSerial < other.hiSerial;
    }
  };

  struct PendingReport {
    ContactPhase phase;
    BodyId self, other;
    bool trigger;
    bool flipped;  // self is the pair's `hi`: normals point the other way
    uint32_t first, count;
  };

  Impl();
  ~Impl();

  Body* Find(BodyId id);
  const Body* Find(BodyId id) const;
  Body& Get(BodyId id);  // logs and gives a scratch slot for a stale handle
  const Body& Get(BodyId id) const;
  BodyId IdOf(const btCollisionObject* object) const;
  bool ShouldTouch(const Body& a, const Body& b) const;

  void AddToWorld(Body& body);
  void RemoveFromWorld(Body& body);
  void ApplyKind(Body& body);  // flags, mass and activation for the body's kind
  void MoveKinematics();
  void SweepKinematic(Body& body);
  void GatherPairs();
  void ReportContacts();
  bool WasTouching(const Body& a, const Body& b) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<uint32_t> freeSlots;
  Body scratch;  // answers for stale handles
  uint64_t nextSerial = 1;
  int aliveCount = 0;
  std::array<LayerMask, PhysicsLayers::kMaxLayers> layerCollides;
  bool reporting = false;  // reports are being delivered
  bool simulated = false;  // a step waits for its reports

  std::vector<Pair> pairs, previousPairs;
  std::vector<ContactPoint> points, flippedPoints;
  std::vector<PendingReport> reports;
  std::vector<Pair> sweptPairs;  // first touches found by kinematic sweeps this step
  std::vector<ContactPoint> sweptPoints;
};

}  // namespace cs
