/*
 * Owns the bodies of a Bullet world and hides them behind handles made of a slot index and a
 * generation. CreateBody fills a slot, builds the shape, applies the kind and adds the object to
 * the library's world; the setters then keep the slot's record and the library object in step.
 * Each object carries its slot as user index, which is the way back from library callbacks to the
 * record. A step is Simulate, which moves kinematic bodies, steps and gathers touching pairs,
 * followed by Report, which calls the listeners; the caller may work between the two.
 */
#include "engine/physics/physics_world.h"

#include "engine/base/log.h"
#include "engine/physics/physics_world_impl.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr float kHullMargin = 0.01f;  // m; the library's default would fatten small loose parts by 4 cm

/// Touching surfaces average their materials.
bool AverageMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int) {
  const auto* first = a->getCollisionObject();
  const auto* second = b->getCollisionObject();
  // The library would multiply the two values: frictions of 0.2 and 0.8 give 0.5 here, not 0.16.
  // It calls this function only for objects with the custom material flag, which ApplyKind sets on
  // every body.
  point.m_combinedFriction = 0.5f * (first->getFriction() + second->getFriction());
  point.m_combinedRestitution = 0.5f * (first->getRestitution() + second->getRestitution());
  return true;
}

/// Which pairs the broad phase lets through to contact generation.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    // Both bodies are looked up through their user index, so a body must be fully filled in before
    // it is added to the world, or its pairs are refused here.
    const auto* a = impl_.Find(impl_.IdOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject)));
    const auto* b = impl_.Find(impl_.IdOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject)));
    return a && b && impl_.ShouldTouch(*a, *b);
  }

 private:
  const PhysicsWorld::Impl& impl_;
};

float DragToDamping(float drag) {
  // The library keeps (1 - damping)^dt of the speed over a step, so this form makes the speed fall
  // as exp(-drag × dt). Drag 1 gives a damping of about 0.632, which leaves about 37% of the speed
  // after one second. Negative drag counts as none.
  return 1 - std::exp(-std::max(drag, 0.0f));
}

const char* ShapeName(const ColliderShape& shape) {
  // Indexed by the variant's alternative, so the order must match that of ColliderShape.
  static constexpr const char* kNames[] = {"box", "sphere", "capsule", "convex hull", "mesh", "height field"};
  return kNames[shape.index()];
}

}  // namespace

// ---- The body table --------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // This hook is a global of the library, shared by all physics worlds in the process.
  gContactAddedCallback = AverageMaterials;
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  filter = std::make_unique<LayerFilter>(*this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  world->setGravity(ToBt(kDefaultGravity));
  // Bounds are refreshed where bodies move (steps, poses, moves), not for every resting collider each step.
  world->setForceUpdateAllAabbs(false);
  layerCollides.fill(kAllLayers);
}

PhysicsWorld::Impl::~Impl() {
  // The library's world holds plain pointers to the objects, so they are taken out first, then the
  // world goes, and only then the bodies that own them.
  for (auto& body : bodies) {
    if (body->alive) RemoveFromWorld(*body);
  }
  world.reset();
  bodies.clear();
}

// Turns a handle into its record, or null if the body is gone. When slot 3 is destroyed at
// generation 4 it moves on to 5, so the handle {3, 4} finds nothing even after the slot is reused.
// Records are held by pointer, so growing the table does not move them.
PhysicsWorld::Impl::Body* PhysicsWorld::Impl::Find(BodyId id) {
  if (!id || id.index >= bodies.size()) return nullptr;
  Body* body = bodies[id.index].get();
  return body->alive && body->generation == id.generation ? body : nullptr;
}

const PhysicsWorld::Impl::Body* PhysicsWorld::Impl::Find(BodyId id) const {
  return const_cast<Impl*>(this)->Find(id);
}

BodyId PhysicsWorld::Impl::IdOf(const btCollisionObject* object) const {
  const int index = object->getUserIndex();
  // Objects that are not bodies, such as the probe of an overlap query, have a negative index and
  // get an empty id.
  if (index < 0 || index >= static_cast<int>(bodies.size())) return {};
  return {static_cast<uint32_t>(index), bodies[index]->generation};
}

// The one rule for which bodies may meet, shared by the broad phase filter, the kinematic sweep
// and the gathering of pairs. Two static bodies never meet, nor do two triggers.
bool PhysicsWorld::Impl::ShouldTouch(const Body& a, const Body& b) const {
  if (&a == &b || !a.enabled || !b.enabled) return false;
  if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
  if (a.trigger && b.trigger) return false;
  // Looking from one side is enough because SetLayersCollide writes both directions.
  return (layerCollides[a.layer] & PhysicsLayers::Bit(b.layer)) != 0;
}

void PhysicsWorld::Impl::AddToWorld(Body& body) {
  // Group and mask have all bits set, which leaves the choice of pairs to LayerFilter.
  world->addRigidBody(body.object.get(), -1, -1);
  // A kinematic body is kept from falling asleep, while a loose one is only woken and may come to
  // rest again.
  if (body.kind == BodyKind::Kinematic) body.object->forceActivationState(DISABLE_DEACTIVATION);
  if (body.kind == BodyKind::Dynamic) body.object->activate(true);
}

void PhysicsWorld::Impl::RemoveFromWorld(Body& body) {
  // A disabled body is already out of the world, so this has to be harmless when called again.
  if (body.object && body.object->isInWorld()) world->removeRigidBody(body.object.get());
}

// Writes the record's kind, trigger flag, mass, drag and gravity to the library object. The
// setters call it again after changing any input of the mass or inertia. It leaves a loose body's
// velocity alone but stops any other.
void PhysicsWorld::Impl::ApplyKind(Body& body) {
  btRigidBody& object = *body.object;
  int flags = object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body.kind == BodyKind::Dynamic) {
    btVector3 inertia(0, 0, 0);
    // The inertia depends on the scaled size of the shape, so the scale must be set before this
    // runs.
    body.shape->calculateLocalInertia(body.mass, inertia);
    object.setMassProps(body.mass, inertia);
    object.updateInertiaTensor();
    object.setDamping(DragToDamping(body.drag), DragToDamping(body.angularDrag));
    // Without this flag the library would give the body the world's gravity again whenever it is
    // added to the world.
    object.setFlags(body.useGravity ? object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                    : object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Comes after the mass, because the library stores gravity as a force worked out from it.
    object.setGravity(body.useGravity ? world->getGravity() : btVector3(0, 0, 0));
    object.setCollisionFlags(flags & ~btCollisionObject::CF_STATIC_OBJECT);
    // Forced, because an ordinary change of state does not replace DISABLE_DEACTIVATION; a body
    // that was kinematic before would otherwise never sleep.
    object.forceActivationState(ACTIVE_TAG);
  } else {
    object.setMassProps(0, btVector3(0, 0, 0));
    object.setLinearVelocity(btVector3(0, 0, 0));
    object.setAngularVelocity(btVector3(0, 0, 0));
    if (body.kind == BodyKind::Kinematic) {
      flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    // Written last, since setting a mass of zero marks the object static, which a kinematic body
    // must not be.
    object.setCollisionFlags(flags);
  }
}

// ---- Shapes ----------------------------------------------------------------------------------------------

namespace {

/// Builds the library's shape for a body, keeping the data the shape reads inside the body. False with a
/// logged reason when the shape is unusable.
bool BuildShape(PhysicsWorld::Impl::Body& body, ColliderShape& shape) {
  // A reused slot may still say convex from the body it held before.
  body.convex = false;
  if (auto* box = std::get_if<BoxShape>(&shape)) {
    body.shape = std::make_unique<btBoxShape>(ToBt(glm::max(box->halfExtents, Vec3(0))));
    body.convex = true;
  } else if (auto* sphere = std::get_if<SphereShape>(&shape)) {
    body.shape = std::make_unique<btSphereShape>(std::max(sphere->radius, 0.0f));
    body.convex = true;
  } else if (auto* capsule = std::get_if<CapsuleShape>(&shape)) {
    const float radius = std::max(capsule->radius, 0.0f);
    // The library's height lies between the centres of the caps. Radius 0.5 and height 2 give 1 m;
    // a height of 0.8 would give -0.2, so it becomes 0 and the capsule is a sphere.
    body.shape = std::make_unique<btCapsuleShape>(radius, std::max(capsule->height - 2 * radius, 0.0f));
    body.convex = true;
  } else if (auto* hull = std::get_if<ConvexHullShape>(&shape)) {
    if (hull->points.empty()) {
      Log::Error("physics: a convex hull collider needs at least one point");
      return false;
    }
    // The library copies the points, so unlike mesh and height data they need not be kept in the
    // body.
    auto made = std::make_unique<btConvexHullShape>(&hull->points[0].x, static_cast<int>(hull->points.size()),
                                                    static_cast<int>(sizeof(Vec3)));
    made->optimizeConvexHull();
    made->setMargin(kHullMargin);
    body.shape = std::move(made);
    body.convex = true;
  } else if (auto* mesh = std::get_if<MeshShape>(&shape)) {
    const size_t vertexCount = mesh->vertices.size();
    // Every index is checked because the library reads the vertices without doing so. Passing also
    // proves that there is at least one vertex, which taking the address of the first one below
    // relies on.
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0 ||
        std::any_of(mesh->indices.begin(), mesh->indices.end(), [&](uint32_t i) { return i >= vertexCount; })) {
      Log::Error("physics: a mesh collider needs whole triangles of valid vertex indices ({} indices, {} vertices)",
                 mesh->indices.size(), vertexCount);
      return false;
    }
    // The library reads both arrays in place, so they move into the body and must stay unchanged
    // for as long as the shape lives.
    body.meshVertices = std::move(mesh->vertices);
    body.meshIndices.assign(mesh->indices.begin(), mesh->indices.end());
    body.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(body.meshIndices.size() / 3), body.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), &body.meshVertices[0].x, static_cast<int>(sizeof(Vec3)));
    body.shape = std::make_unique<btBvhTriangleMeshShape>(body.meshData.get(), true);
  } else if (auto* field = std::get_if<HeightFieldShape>(&shape)) {
    // Two samples each way make the smallest cell. The product is taken in size_t so that large
    // grids do not overflow an int.
    if (field->columns < 2 || field->rows < 2 ||
        field->heights.size() != static_cast<size_t>(field->columns) * static_cast<size_t>(field->rows)) {
      Log::Error("physics: a height field of {} × {} samples needs at least 2 × 2 and has {} heights", field->columns,
                 field->rows, field->heights.size());
      return false;
    }
    // Moved before the terrain is made, since it keeps a pointer to these samples.
    body.heights = std::move(field->heights);
    const auto [low, high] = std::minmax_element(body.heights.begin(), body.heights.end());
    auto terrain = std::make_unique<btHeightfieldTerrainShape>(field->columns, field->rows, body.heights.data(), *low,
                                                               *high, 1, false);
    terrain->setLocalScaling(btVector3(field->spacing.x, 1, field->spacing.y));
    // The library centres the grid on its origin; ours starts at sample (0, 0) with heights as they are.
    const btVector3 centre(0.5f * (field->columns - 1) * field->spacing.x, 0.5f * (*low + *high),
                           0.5f * (field->rows - 1) * field->spacing.y);
    // A shape has no offset of its own, so a compound with a single child carries the shift.
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), centre), terrain.get());
    // The compound does not own its child, so the body keeps it alive.
    body.innerShape = std::move(terrain);
    body.shape = std::move(compound);
  }
  return true;
}

}  // namespace

// ---- The world -------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const {
  return FromBt(impl_->world->getGravity());
}
void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->world->setGravity(ToBt(gravity));
  for (auto& body : impl_->bodies) {
    if (body->alive && body->kind == BodyKind::Dynamic) body->object->activate(true);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // Only `a` indexes the array and needs a check; a `b` out of range has an empty bit and gives
  // false.
  if (a < 0 || a >= PhysicsLayers::kMaxLayers) return false;
  return (impl_->layerCollides[a] & PhysicsLayers::Bit(b)) != 0;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= PhysicsLayers::kMaxLayers || b >= PhysicsLayers::kMaxLayers) {
    Log::Error("physics: no layer pair ({}, {}); layers run 0 … {}", a, b, PhysicsLayers::kMaxLayers - 1);
    return;
  }
  // Both directions are written to keep the table symmetric, as ShouldTouch reads only one. For
  // layers 1 and 2, row 1 changes bit 2 and row 2 changes bit 1.
  auto set = [&](int x, int y) {
    if (collide) {
      impl_->layerCollides[x] |= PhysicsLayers::Bit(y);
    } else {
      impl_->layerCollides[x] &= ~PhysicsLayers::Bit(y);
    }
  };
  set(a, b);
  set(b, a);
  // The broad phase only filters pairs when they first meet, so let every body meet the others afresh.
  for (auto& body : impl_->bodies) {
    // A disabled body is not in the world and meets the others under the new rule once it is
    // enabled.
    if (body->alive && body->enabled) {
      impl_->RemoveFromWorld(*body);
      impl_->AddToWorld(*body);
    }
  }
}

// Takes the description by value because building the shape moves its arrays out. A refused
// description gives an empty handle and an error in the log.
BodyId PhysicsWorld::CreateBody(BodyDesc desc) {
  auto& impl = *impl_;
  const bool loose = desc.kind == BodyKind::Dynamic;
  // Alternatives 0 to 3 are the box, sphere, capsule and convex hull, so this depends on their
  // order in ColliderShape.
  const bool convexShape = desc.shape.index() <= 3;
  if (loose && !convexShape) {
    Log::Error("physics: a loose body cannot have a {} collider; give it a convex hull or make it kinematic",
               ShapeName(desc.shape));
    return {};
  }
  if (desc.layer < 0 || desc.layer >= PhysicsLayers::kMaxLayers) {
    Log::Error("physics: layer {} does not exist; layers run 0 … {}", desc.layer, PhysicsLayers::kMaxLayers - 1);
    return {};
  }
  uint32_t index;
  // The slot freed last is used first. Its generation was raised when the old body was destroyed,
  // so old handles do not match the new one.
  if (!impl.freeSlots.empty()) {
    index = impl.freeSlots.back();
    impl.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(impl.bodies.size());
    impl.bodies.push_back(std::make_unique<Impl::Body>());
  }
  Impl::Body& body = *impl.bodies[index];
  // On failure the slot goes straight back with its generation unchanged, since no handle to it
  // was given out.
  if (!BuildShape(body, desc.shape)) {
    body.shape.reset();
    body.innerShape.reset();
    body.meshData.reset();
    impl.freeSlots.push_back(index);
    return {};
  }
  // The record must be complete before AddToWorld below: the filter may run as soon as the object
  // is added, and it reads the kind, layer, trigger and enabled state.
  body.alive = true;
  // Serials are not reused as slots are, so they give the true creation order by which pairs and
  // overlap results are sorted.
  body.serial = impl.nextSerial++;
  body.kind = desc.kind;
  body.trigger = desc.trigger;
  body.enabled = true;
  body.layer = desc.layer;
  body.material = desc.material;
  // The library takes a mass of zero to mean an immovable object, so the mass is kept above it.
  body.mass = std::max(desc.mass, 0.001f);
  body.useGravity = desc.useGravity;
  body.drag = desc.drag;
  body.angularDrag = desc.angularDrag;
  body.moving = false;
  body.shape->setLocalScaling(ToBt(desc.scale));

  // Starts with zero mass, and ApplyKind below sets the real one. There is no motion state, so
  // poses are read from and written to the object itself.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.shape.get());
  info.m_startWorldTransform = ToBt(desc.pose);
  body.object = std::make_unique<btRigidBody>(info);
  body.object->setUserIndex(static_cast<int>(index));
  body.object->setFriction(desc.material.friction);
  body.object->setRestitution(desc.material.bounciness);
  // The kind goes first because the library reads the static flag when an object is added.
  impl.ApplyKind(body);
  impl.AddToWorld(body);
  ++impl.aliveCount;
  return {index, body.generation};
}

// An empty or stale handle is ignored without an error, so destroying twice does nothing. Bodies
// that were touching this one get an exit at the next report.
void PhysicsWorld::DestroyBody(BodyId id) {
  auto& impl = *impl_;
  Impl::Body* body = impl.Find(id);
  if (!body) return;
  impl.RemoveFromWorld(*body);
  // The object points to the shape and the shape to its data, so they are freed in that order.
  body->object.reset();
  body->shape.reset();
  body->innerShape.reset();
  body->meshData.reset();
  body->meshVertices = {};
  body->meshIndices = {};
  body->heights = {};
  body->listener.reset();
  body->alive = false;
  // This is what makes existing handles stale. At the top of its range the generation goes back to
  // 1 and passes over 0.
  body->generation = body->generation == UINT32_MAX ? 1 : body->generation + 1;
  impl.freeSlots.push_back(id.index);
  --impl.aliveCount;
}

bool PhysicsWorld::IsAlive(BodyId body) const {
  return impl_->Find(body) != nullptr;
}
int PhysicsWorld::BodyCount() const {
  return impl_->aliveCount;
}

namespace {

/// The body behind a handle, or null with an error in the log: using a destroyed body is a fault of the caller.
template <class ImplT>
auto* Live(ImplT& impl, BodyId id, const char* what) {
  auto* body = impl.Find(id);
  if (!body) Log::Error("physics: {} on a body that does not exist (destroyed, or never made)", what);
  return body;
}

}  // namespace

BodyKind PhysicsWorld::Kind(BodyId id) const {
  const auto* body = Live(*impl_, id, "Kind");
  return body ? body->kind : BodyKind::Static;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  auto* body = Live(*impl_, id, "SetKinematic");
  if (!body) return;
  if (body->kind == BodyKind::Static) {
    Log::Error("physics: SetKinematic on a static collider; give it a rigid body first");
    return;
  }
  const BodyKind wanted = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  if (body->kind == wanted) return;
  if (wanted == BodyKind::Dynamic && !body->convex) {
    Log::Error("physics: a {} collider cannot become loose", body->meshData ? "mesh" : "height field");
    return;
  }
  // Remembered so that a disabled body stays out of the world after the change.
  const bool inWorld = body->object->isInWorld();
  impl_->RemoveFromWorld(*body);
  body->kind = wanted;
  // Drops a move that was asked for but not yet made.
  body->moving = false;
  impl_->ApplyKind(*body);
  // ApplyKind leaves the velocity of a loose body alone, so it is cleared here for both directions
  // of the change.
  body->object->setLinearVelocity(btVector3(0, 0, 0));
  body->object->setAngularVelocity(btVector3(0, 0, 0));
  // The library derives a kinematic body's speed from the distance between this transform and the
  // current one; making them equal starts it at rest.
  body->object->setInterpolationWorldTransform(body->object->getWorldTransform());
  if (inWorld) impl_->AddToWorld(*body);
}

// Gives the pose as of now; a target set by MoveKinematic shows only after the next Simulate.
Pose PhysicsWorld::GetPose(BodyId id) const {
  const auto* body = Live(*impl_, id, "GetPose");
  if (!body) return {};
  const btTransform& t = body->object->getWorldTransform();
  return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

void PhysicsWorld::SetPose(BodyId id, Pose pose) {
  auto* body = Live(*impl_, id, "SetPose");
  if (!body) return;
  const btTransform t = ToBt(pose);
  body->object->setWorldTransform(t);
  // Both transforms are set so that the jump is not taken for speed.
  body->object->setInterpolationWorldTransform(t);
  // Otherwise a move still waiting would pull the body away again in the next step.
  body->moving = false;
  if (body->kind == BodyKind::Dynamic) body->object->activate(true);
  // The world does not refresh the bounds of resting bodies by itself, so queries would look for
  // the body in its old place.
  if (body->object->isInWorld()) impl_->world->updateSingleAabb(body->object.get());
}

void PhysicsWorld::MoveKinematic(BodyId id, Pose pose) {
  auto* body = Live(*impl_, id, "MoveKinematic");
  if (!body) return;
  if (body->kind != BodyKind::Kinematic) {
    Log::Error("physics: MoveKinematic on a body that is not kinematic");
    return;
  }
  // Only records the target. Simulate makes the move and may stop it short at an obstacle. The
  // last call before a step wins, and a body that is disabled when the step runs drops its target
  // without moving.
  body->moveTarget = ToBt(pose);
  body->moving = true;
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const auto* body = Live(*impl_, id, "IsEnabled");
  return body && body->enabled;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  auto* body = Live(*impl_, id, "SetEnabled");
  if (!body || body->enabled == enabled) return;
  // Set before adding, because the filter refuses every pair of a disabled body.
  body->enabled = enabled;
  if (enabled) {
    impl_->AddToWorld(*body);
  } else {
    impl_->RemoveFromWorld(*body);
    body->moving = false;
  }
}

int PhysicsWorld::Layer(BodyId id) const {
  const auto* body = Live(*impl_, id, "Layer");
  return body ? body->layer : 0;
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
  auto* body = Live(*impl_, id, "SetLayer");
  if (!body || body->layer == layer) return;
  if (layer < 0 || layer >= PhysicsLayers::kMaxLayers) {
    Log::Error("physics: layer {} does not exist; layers run 0 … {}", layer, PhysicsLayers::kMaxLayers - 1);
    return;
  }
  body->layer = layer;
  // Adding the body again makes the filter judge its pairs by the new layer. A disabled body gets
  // this when it is enabled.
  if (body->enabled) {
    impl_->RemoveFromWorld(*body);
    impl_->AddToWorld(*body);
  }
}

PhysicsMaterial PhysicsWorld::Material(BodyId id) const {
  const auto* body = Live(*impl_, id, "Material");
  return body ? body->material : PhysicsMaterial{};
}

void PhysicsWorld::SetMaterial(BodyId id, PhysicsMaterial material) {
  auto* body = Live(*impl_, id, "SetMaterial");
  if (!body) return;
  // Both copies matter: ray hits report the friction of the record, while contacts average the
  // values of the library objects.
  body->material = material;
  body->object->setFriction(material.friction);
  body->object->setRestitution(material.bounciness);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const auto* body = Live(*impl_, id, "IsTrigger");
  return body && body->trigger;
}

void PhysicsWorld::SetScale(BodyId id, Vec3 scale) {
  auto* body = Live(*impl_, id, "SetScale");
  if (!body || FromBt(body->shape->getLocalScaling()) == scale) return;
  // A height field's own scaling carries its sample spacing; the compound around it scales both.
  body->shape->setLocalScaling(ToBt(scale));
  // The size changed, so the inertia has to be worked out again.
  if (body->kind == BodyKind::Dynamic) impl_->ApplyKind(*body);
  if (body->object->isInWorld()) impl_->world->updateSingleAabb(body->object.get());
}

float PhysicsWorld::Mass(BodyId id) const {
  const auto* body = Live(*impl_, id, "Mass");
  return body ? body->mass : 0;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  auto* body = Live(*impl_, id, "SetMass");
  if (!body) return;
  // Same floor as in CreateBody. A kinematic body only stores the value, and it takes effect if
  // the body becomes loose.
  body->mass = std::max(mass, 0.001f);
  if (body->kind == BodyKind::Dynamic) impl_->ApplyKind(*body);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  auto* body = Live(*impl_, id, "SetUseGravity");
  if (!body) return;
  body->useGravity = useGravity;
  if (body->kind == BodyKind::Dynamic) impl_->ApplyKind(*body);
}

void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
  auto* body = Live(*impl_, id, "SetDrag");
  if (!body) return;
  body->drag = drag;
  body->angularDrag = angularDrag;
  body->object->setDamping(DragToDamping(drag), DragToDamping(angularDrag));
}

Vec3 PhysicsWorld::Velocity(BodyId id) const {
  const auto* body = Live(*impl_, id, "Velocity");
  return body ? FromBt(body->object->getLinearVelocity()) : Vec3(0);
}

void PhysicsWorld::SetVelocity(BodyId id, Vec3 velocity) {
  auto* body = Live(*impl_, id, "SetVelocity");
  // Static and kinematic bodies are passed over without an error; only a handle that finds no body
  // is logged.
  if (!body || body->kind != BodyKind::Dynamic) return;
  body->object->setLinearVelocity(ToBt(velocity));
  // A sleeping body is not moved by the step, so the new velocity would have no effect until
  // something woke it.
  body->object->activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const auto* body = Live(*impl_, id, "AngularVelocity");
  return body ? FromBt(body->object->getAngularVelocity()) : Vec3(0);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vec3 velocity) {
  auto* body = Live(*impl_, id, "SetAngularVelocity");
  if (!body || body->kind != BodyKind::Dynamic) return;
  body->object->setAngularVelocity(ToBt(velocity));
  body->object->activate(true);
}

void PhysicsWorld::AddImpulse(BodyId id, Vec3 impulse) {
  auto* body = Live(*impl_, id, "AddImpulse");
  if (!body || body->kind != BodyKind::Dynamic) return;
  // Acts through the centre of mass, so it adds no spin: 10 N·s on 2 kg adds 5 m/s.
  body->object->applyCentralImpulse(ToBt(impulse));
  body->object->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const auto* body = Live(*impl_, id, "IsSleeping");
  // The kind is checked because the library gives static objects the sleeping state as well.
  return body && body->kind == BodyKind::Dynamic && body->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetListener(BodyId id, ContactListener listener) {
  auto* body = Live(*impl_, id, "SetListener");
  // Held by a shared pointer, which ReportContacts copies before the call, so a listener can
  // replace itself or destroy its own body while it runs.
  if (body) body->listener = std::make_shared<ContactListener>(std::move(listener));
}

void PhysicsWorld::Step() {
  Simulate();
  Report();
}

void PhysicsWorld::Simulate() {
  auto& impl = *impl_;
  // A step would rebuild the pairs and points that the running report is still reading.
  if (impl.reporting) {
    Log::Error("physics: the world was stepped from inside a contact listener; the step is skipped");
    return;
  }
  // Kinematic bodies move first so that the step sees them in their new places. Gathering comes
  // last, as it joins the touches found by the sweeps with those of the step.
  impl.MoveKinematics();
  // With zero substeps allowed, the library takes exactly one step of the given length and does
  // not split or save up time.
  impl.world->stepSimulation(kFixedStep, 0);
  impl.GatherPairs();
  impl.simulated = true;
}

void PhysicsWorld::Report() {
  auto& impl = *impl_;
  // Each Simulate is reported at most once. If two run without a report between them, only the
  // pairs of the second are reported, compared with those of the last report.
  if (impl.reporting || !impl.simulated) return;
  impl.simulated = false;
  impl.reporting = true;
  impl.ReportContacts();
  impl.reporting = false;
}

}  // namespace cs
