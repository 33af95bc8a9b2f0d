// Ray, closest-point and overlap queries against the world's colliders.
#include "engine/base/log.h"
#include "engine/physics/physics_world_impl.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace cs {
namespace {

using Body = PhysicsWorld::Impl::Body;

constexpr float kMaxRayLength = 100000;  // m; an endless ray is cut here, as the library needs an end point

/// Mesh and height field faces are hit from either side: how a generator winds its triangles is its own affair.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_None;

/// Signed distance from `point` to a convex collider (negative inside) and the nearest point on its surface.
std::optional<std::pair<float, Vec3>> ConvexDistance(const Body& body, Vec3 point) {
  // Meshes and height fields have no inside to measure, so callers get no distance for them and
  // must treat that as a case of its own.
  if (!body.convex) return std::nullopt;
  // A sphere of radius zero stands for the point itself, so the distance found needs no correction
  // for the probe's size.
  btSphereShape probe(0);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depthSolver;
  btGjkPairDetector detector(&probe, static_cast<const btConvexShape*>(body.shape.get()), &simplex, &depthSolver);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(point));
  input.m_transformB = body.object->getWorldTransform();
  btPointCollector result;
  detector.getClosestPoints(input, result, nullptr);
  // Without an answer from the library the point counts as lying on the surface: StartsInside then
  // says no, and ClosestPoint gives the point back.
  if (!result.m_hasResult) return std::pair{0.0f, point};
  return std::pair{result.m_distance, FromBt(result.m_pointInWorld)};
}

bool StartsInside(const Body& body, Vec3 origin) {
  const auto distance = ConvexDistance(body, origin);
  // Strictly less than zero, so an origin exactly on the surface is still outside. Meshes and
  // height fields yield no distance, so a ray is never held to start inside one.
  return distance && distance->first < 0;
}

/// Layer mask, triggers and disabled bodies for every ray.
bool RayMayHit(const PhysicsWorld::Impl& impl, btBroadphaseProxy* proxy, LayerMask mask) {
  // An object that leads to no live body gives null here and is passed over, so code that handles
  // the hits can look the body up without checking again.
  const Body* body = impl.Find(impl.IdOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  return body && body->enabled && !body->trigger && (mask & PhysicsLayers::Bit(body->layer)) != 0;
}

// Collects every face the ray crosses, in no useful order; RaycastAll sorts and thins the list
// afterwards.
class AllHits : public btCollisionWorld::AllHitsRayResultCallback {
 public:
  AllHits(const PhysicsWorld::Impl& impl, LayerMask mask, const btVector3& from, const btVector3& to)
      : AllHitsRayResultCallback(from, to), impl_(impl), mask_(mask) {
    m_flags = kRayFlags;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return RayMayHit(impl_, proxy, mask_); }

 private:
  const PhysicsWorld::Impl& impl_;
  LayerMask mask_;
};

// Turns a library hit into a RayHit. The object must belong to a live body, as its friction is
// read without a null check, and `length` must be that of the ray actually cast, after any cut to
// kMaxRayLength.
RayHit MakeHit(const PhysicsWorld::Impl& impl, const btCollisionObject* object, const btVector3& point,
               const btVector3& normal, float fraction, float length) {
  RayHit hit;
  hit.point = FromBt(point);
  // A zero normal stays zero, since normalizing it would divide by zero.
  hit.normal = normal.length2() > 0 ? glm::normalize(FromBt(normal)) : Vec3(0);
  // The library gives the hit as a fraction of the ray: 0.25 along a 40 m ray is 10 m.
  hit.distance = fraction * length;
  hit.body = impl.IdOf(object);
  hit.friction = impl.Find(hit.body)->material.friction;
  return hit;
}

}  // namespace

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                              std::vector<RayHit>& hits) const {
  // Cleared before the checks, so a refused ray leaves an empty list and not the hits of an
  // earlier call.
  hits.clear();
  const float length = glm::length(direction);
  // Written as a negated comparison so that a NaN distance is refused too.
  if (length <= 0 || !(maxDistance > 0)) return;
  maxDistance = std::min(maxDistance, kMaxRayLength);
  // The direction need not be of unit length: (0, 0, 2) with a distance of 10 ends 10 m along z,
  // not 20.
  const Vec3 end = origin + direction / length * maxDistance;
  AllHits callback(*impl_, mask, ToBt(origin), ToBt(end));
  impl_->world->rayTest(ToBt(origin), ToBt(end), callback);
  for (int i = 0; i < callback.m_collisionObjects.size(); ++i) {
    const btCollisionObject* object = callback.m_collisionObjects[i];
    const Body& body = *impl_->Find(impl_->IdOf(object));
    // Dropping these hits after the cast is enough here because all hits are kept; Raycast has to
    // do it during the search.
    if (StartsInside(body, origin)) continue;
    hits.push_back(MakeHit(*impl_, object, callback.m_hitPointWorld[i], callback.m_hitNormalWorld[i],
                           callback.m_hitFractions[i], maxDistance));
  }
  // Nearest first, one hit per collider (a mesh reports every face it crosses).
  std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  // Compacts the list in place. As it is sorted, the first hit of a body is its nearest: A at 2 m,
  // B at 3 m, A at 5 m becomes A at 2 m, B at 3 m. `kept` never passes `i`, so no unread hit is
  // overwritten.
  size_t kept = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    const bool seen =
        std::any_of(hits.begin(), hits.begin() + kept, [&](const RayHit& h) { return h.body == hits[i].body; });
    if (!seen) hits[kept++] = hits[i];
  }
  hits.resize(kept);
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
  // A closest-hit search that skips colliders the ray starts inside.
  class Closest : public btCollisionWorld::ClosestRayResultCallback {
   public:
    Closest(const Impl& impl, LayerMask mask, Vec3 origin, const btVector3& to)
        : ClosestRayResultCallback(ToBt(origin), to), impl_(impl), mask_(mask), origin_(origin) {
      m_flags = kRayFlags;
    }
    // The inside test belongs in the filter: only one hit survives the search, so a collider
    // rejected afterwards could already have hidden the one behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!RayMayHit(impl_, proxy, mask_)) return false;
      const Body& body = *impl_.Find(impl_.IdOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
      return !StartsInside(body, origin_);
    }

   private:
    const Impl& impl_;
    LayerMask mask_;
    Vec3 origin_;
  };
  const float length = glm::length(direction);
  if (length <= 0 || !(maxDistance > 0)) return std::nullopt;
  maxDistance = std::min(maxDistance, kMaxRayLength);
  const Vec3 end = origin + direction / length * maxDistance;
  Closest callback(*impl_, mask, origin, ToBt(end));
  impl_->world->rayTest(ToBt(origin), ToBt(end), callback);
  if (!callback.hasHit()) return std::nullopt;
  return MakeHit(*impl_, callback.m_collisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction, maxDistance);
}

// Tests one body only, whatever its layer, and a trigger can be hit as well, unlike in the rays
// against the whole world.
std::optional<RayHit> PhysicsWorld::Raycast(BodyId id, Vec3 origin, Vec3 direction, float maxDistance) const {
  const Body* body = impl_->Find(id);
  if (!body) {
    Log::Error("physics: a ray against a body that does not exist (destroyed, or never made)");
    return std::nullopt;
  }
  const float length = glm::length(direction);
  // rayTestSingle never asks needsCollision, so the tests for a disabled body and for an origin
  // inside it are made by hand.
  if (!body->enabled || length <= 0 || !(maxDistance > 0) || StartsInside(*body, origin)) return std::nullopt;
  maxDistance = std::min(maxDistance, kMaxRayLength);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction / length * maxDistance);
  btCollisionWorld::ClosestRayResultCallback callback(from, to);
  callback.m_flags = kRayFlags;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), body->object.get(), body->shape.get(),
                                  body->object->getWorldTransform(), callback);
  if (!callback.hasHit()) return std::nullopt;
  return MakeHit(*impl_, body->object.get(), callback.m_hitPointWorld, callback.m_hitNormalWorld,
                 callback.m_closestHitFraction, maxDistance);
}

std::optional<Vec3> PhysicsWorld::ClosestPoint(BodyId id, Vec3 point) const {
  const Body* body = impl_->Find(id);
  if (!body) {
    Log::Error("physics: ClosestPoint on a body that does not exist (destroyed, or never made)");
    return std::nullopt;
  }
  const auto distance = ConvexDistance(*body, point);
  if (!distance) return std::nullopt;
  // A point inside or on the collider is its own closest point. Outside, it is the nearest surface
  // point: 3 m from the centre of a sphere of radius 1, that point lies 2 m away.
  return distance->first <= 0 ? point : distance->second;
}

namespace {

// Gathers the bodies that a temporary probe shape penetrates. Triggers are included, while
// disabled bodies and those outside the mask are filtered out before any contact is worked out.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const PhysicsWorld::Impl& impl, const btCollisionObject& probe, LayerMask mask,
                  std::vector<BodyId>& found)
      : impl_(impl), probe_(probe), mask_(mask), found_(found) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == &probe_) return false;
    const Body* body = impl_.Find(impl_.IdOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return body && body->enabled && (mask_ & PhysicsLayers::Bit(body->layer)) != 0;
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // The library also reports points that are close but still apart. Only a negative distance is
    // an overlap, so shapes that merely touch do not count.
    if (point.getDistance() >= 0) return 0;
    // The probe can arrive as either of the two objects, so the other one is picked by address.
    const btCollisionObject* other =
        a->getCollisionObject() == &probe_ ? b->getCollisionObject() : a->getCollisionObject();
    // Runs once per contact point, so a body can be added several times; Overlap removes the
    // repeats.
    found_.push_back(impl_.IdOf(other));
    return 0;
  }

 private:
  const PhysicsWorld::Impl& impl_;
  const btCollisionObject& probe_;
  LayerMask mask_;
  std::vector<BodyId>& found_;
};

void Overlap(const PhysicsWorld::Impl& impl, btCollisionShape& shape, const btTransform& pose, LayerMask mask,
             std::vector<BodyId>& bodies) {
  bodies.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  // A negative index makes IdOf return an empty id, so the probe is never taken for the body in
  // some slot.
  probe.setUserIndex(-1);
  OverlapCallback callback(impl, probe, mask, bodies);
  impl.world->contactTest(&probe, callback);
  // Sorting by serial gives creation order, which slot numbers would not, since slots are reused.
  // It also puts repeats side by side, as std::unique needs. The look-ups cannot be null because
  // needsCollision let only live bodies through.
  std::sort(bodies.begin(), bodies.end(),
            [&](BodyId a, BodyId b) { return impl.Find(a)->serial < impl.Find(b)->serial; });
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
}

}  // namespace

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask mask, std::vector<BodyId>& bodies) const {
  // A negative radius counts as zero.
  btSphereShape sphere(std::max(radius, 0.0f));
  Overlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(centre)), mask, bodies);
}

void PhysicsWorld::OverlapBox(Vec3 centre, Vec3 halfExtents, Quat rotation, LayerMask mask,
                              std::vector<BodyId>& bodies) const {
  // Negative half extents become zero, each axis on its own.
  btBoxShape box(ToBt(glm::max(halfExtents, Vec3(0))));
  Overlap(*impl_, box, ToBt(Pose{centre, rotation}), mask, bodies);
}

}  // namespace cs
