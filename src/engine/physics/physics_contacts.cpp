// The contact pass: sweeping kinematic bodies to their new poses, then finding which pairs touch after the
// step and telling both sides. The library resolves contacts between loose bodies by itself but reports
// nothing, and never looks at kinematic against static or kinematic against kinematic; both matter here
// (a kinematic body is one the game steers with its own simulation, and it must hear what it runs into), so
// every pair is read from the contact manifolds after each step.
#include "engine/base/log.h"
#include "engine/physics/physics_world_impl.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>

#include <algorithm>
#include <exception>

namespace cs {
namespace {

constexpr float kMinSweep = 1e-4f;     // m; shorter moves cannot pass through anything
constexpr float kMaxSweep = 20;        // m per step (1200 m/s): nothing drives that fast, so a longer move is a jump
constexpr float kContactSkin = 0.01f;  // m; how far a stopped body is let into what it hit, so that the touch holds

/// The first static or kinematic collider a moving kinematic body would meet, skipping what it already touches.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(const PhysicsWorld::Impl& impl, const PhysicsWorld::Impl::Body& self, const btVector3& from,
                const btVector3& to)
      : ClosestConvexResultCallback(from, to), impl_(impl), self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = impl_.Find(impl_.IdOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return other && other != &self_ && !other->trigger && other->kind != BodyKind::Dynamic &&
           impl_.ShouldTouch(self_, *other) && !impl_.WasTouching(self_, *other);
  }

 private:
  const PhysicsWorld::Impl& impl_;
  const PhysicsWorld::Impl::Body& self_;
};

}  // namespace

bool PhysicsWorld::Impl::WasTouching(const Body& a, const Body& b) const {
  Pair key;
  key.loSerial = std::min(a.serial, b.serial);
  key.hiSerial = std::max(a.serial, b.serial);
  return std::binary_search(previousPairs.begin(), previousPairs.end(), key);
}

void PhysicsWorld::Impl::MoveKinematics() {
  sweptPairs.clear();
  sweptPoints.clear();
  for (auto& body : bodies) {
    if (!body->alive || !body->moving) continue;
    body->moving = false;
    if (body->kind != BodyKind::Kinematic || !body->enabled) continue;
    SweepKinematic(*body);
    world->updateSingleAabb(body->object.get());
  }
}

void PhysicsWorld::Impl::SweepKinematic(Body& body) {
  btRigidBody& object = *body.object;
  const btTransform& target = body.moveTarget;
  // Turn in place first, then slide to the target.
  btTransform from(target.getBasis(), object.getWorldTransform().getOrigin());
  const btVector3 travel = target.getOrigin() - from.getOrigin();
  if (!body.convex || body.trigger || travel.length() < kMinSweep) {  // a trigger stops for nothing
    object.setWorldTransform(target);
    return;
  }
  if (travel.length() > kMaxSweep) {  // put back on the track, say: no sweep and no speed
    object.setWorldTransform(target);
    object.setInterpolationWorldTransform(target);
    return;
  }
  SweepCallback sweep(*this, body, from.getOrigin(), target.getOrigin());
  world->convexSweepTest(static_cast<const btConvexShape*>(body.shape.get()), from, target, sweep);
  if (!sweep.hasHit()) {
    object.setWorldTransform(target);
    return;
  }
  // It would have met something on the way: stop it where they first touch (just inside, so that the library
  // sees them touch), and the contact is not missed.
  const float travelled = std::min(sweep.m_closestHitFraction * travel.length() + kContactSkin, travel.length());
  from.setOrigin(from.getOrigin() + travel.normalized() * travelled);
  object.setWorldTransform(from);
  const Body* other = Find(IdOf(sweep.m_hitCollisionObject));
  if (!other) return;
  const bool selfIsLo = body.serial < other->serial;
  Pair pair;
  pair.lo = selfIsLo ? IdOf(&object) : IdOf(sweep.m_hitCollisionObject);
  pair.hi = selfIsLo ? IdOf(sweep.m_hitCollisionObject) : IdOf(&object);
  pair.loSerial = std::min(body.serial, other->serial);
  pair.hiSerial = std::max(body.serial, other->serial);
  pair.first = static_cast<uint32_t>(sweptPoints.size());
  pair.count = 1;
  const Vec3 normalToSelf = glm::normalize(FromBt(sweep.m_hitNormalWorld));
  sweptPoints.push_back({FromBt(sweep.m_hitPointWorld), selfIsLo ? normalToSelf : -normalToSelf, 0});
  sweptPairs.push_back(pair);
}

void PhysicsWorld::Impl::GatherPairs() {
  // Raw pairs from the manifolds; one pair of bodies can own several manifolds.
  pairs.clear();
  flippedPoints.clear();  // scratch: raw points, in manifold order
  const int manifoldCount = dispatcher->getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const BodyId idA = IdOf(manifold->getBody0());
    const BodyId idB = IdOf(manifold->getBody1());
    const Body* a = Find(idA);
    const Body* b = Find(idB);
    if (!a || !b || !ShouldTouch(*a, *b)) continue;
    Pair pair;
    pair.trigger = a->trigger || b->trigger;
    const bool aIsLo = a->serial < b->serial;
    pair.lo = aIsLo ? idA : idB;
    pair.hi = aIsLo ? idB : idA;
    pair.loSerial = std::min(a->serial, b->serial);
    pair.hiSerial = std::max(a->serial, b->serial);
    pair.first = static_cast<uint32_t>(flippedPoints.size());
    bool overlapping = false;
    for (int i = 0; i < count; ++i) {
      const btManifoldPoint& p = manifold->getContactPoint(i);
      overlapping = overlapping || p.getDistance() < 0;
      // The library's normal points from body 1 toward body 0.
      const Vec3 normal = FromBt(p.m_normalWorldOnB);
      const Vec3 point = 0.5f * (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB()));
      if (!pair.trigger) flippedPoints.push_back({point, aIsLo ? normal : -normal, p.getDistance()});
    }
    if (pair.trigger && !overlapping) continue;  // a trigger counts only what is inside it
    pair.count = static_cast<uint32_t>(flippedPoints.size()) - pair.first;
    pairs.push_back(pair);
  }
  // First touches that the sweeps found and the manifolds did not.
  const uint32_t sweptBase = static_cast<uint32_t>(flippedPoints.size());
  flippedPoints.insert(flippedPoints.end(), sweptPoints.begin(), sweptPoints.end());
  for (Pair pair : sweptPairs) {
    if (!Find(pair.lo) || !Find(pair.hi)) continue;
    pair.first += sweptBase;
    pair.count |= 0x80000000u;  // marks a swept pair until the merge below
    pairs.push_back(pair);
  }
  std::stable_sort(pairs.begin(), pairs.end());

  // One pair per two bodies, its points together; a swept touch only stands in for a missing manifold.
  points.clear();
  size_t out = 0;
  for (size_t i = 0; i < pairs.size();) {
    size_t end = i + 1;
    bool anyManifold = (pairs[i].count & 0x80000000u) == 0;
    while (end < pairs.size() && !(pairs[i] < pairs[end])) {
      anyManifold = anyManifold || (pairs[end].count & 0x80000000u) == 0;
      ++end;
    }
    Pair merged = pairs[i];
    merged.first = static_cast<uint32_t>(points.size());
    for (size_t k = i; k < end; ++k) {
      const bool swept = (pairs[k].count & 0x80000000u) != 0;
      if (swept && anyManifold) continue;
      const uint32_t count = pairs[k].count & 0x7fffffffu;
      points.insert(points.end(), flippedPoints.begin() + pairs[k].first,
                    flippedPoints.begin() + pairs[k].first + count);
    }
    merged.count = static_cast<uint32_t>(points.size()) - merged.first;
    pairs[out++] = merged;
    i = end;
  }
  pairs.resize(out);
  flippedPoints.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    flippedPoints[i] = {points[i].point, -points[i].normal, points[i].separation};
  }
}

void PhysicsWorld::Impl::ReportContacts() {
  // Walk the old and new pair lists together, both sorted by creation order.
  reports.clear();
  auto report = [&](const Pair& pair, ContactPhase phase, bool withPoints) {
    const uint32_t first = withPoints ? pair.first : 0;
    const uint32_t count = withPoints ? pair.count : 0;
    reports.push_back({phase, pair.lo, pair.hi, pair.trigger, false, first, count});
    reports.push_back({phase, pair.hi, pair.lo, pair.trigger, true, first, count});
  };
  size_t o = 0, n = 0;
  while (o < previousPairs.size() || n < pairs.size()) {
    if (n == pairs.size() || (o < previousPairs.size() && previousPairs[o] < pairs[n])) {
      report(previousPairs[o++], ContactPhase::Exit, false);
    } else if (o == previousPairs.size() || pairs[n] < previousPairs[o]) {
      report(pairs[n++], ContactPhase::Enter, true);
    } else {
      report(pairs[n++], ContactPhase::Stay, true);
      ++o;
    }
  }
  std::swap(previousPairs, pairs);

  for (const PendingReport& r : reports) {
    Body* self = Find(r.self);
    if (!self || !self->listener) continue;
    if (r.phase != ContactPhase::Exit && !Find(r.other)) continue;  // destroyed by an earlier listener
    const auto& source = r.flipped ? flippedPoints : points;
    Contact contact;
    contact.phase = r.phase;
    contact.self = r.self;
    contact.other = r.other;
    contact.trigger = r.trigger;
    contact.points = std::span<const ContactPoint>(source.data() + r.first, r.count);
    const std::shared_ptr<ContactListener> listener = self->listener;
    try {
      (*listener)(contact);
    } catch (const std::exception& e) {
      Log::Error("physics: a contact listener failed: {}", e.what());
    }
  }
}

}  // namespace cs
