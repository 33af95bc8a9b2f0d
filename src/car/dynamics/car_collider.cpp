/*
 * Keeps a car's collision body on the car and turns its contacts into pushes, spin, sound and
 * damage. Init detaches the body from the car and makes it kinematic, so LateUpdate has to copy
 * the car's pose to it each frame. Contact callbacks run through Bounce, which hands the resulting
 * force to the car and passes walls and heavy bodies on to Damage. Damage limits its own rate and
 * picks the zone and surface point to deform.
 */
#include "car/dynamics/car_collider.h"

#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/impact_sounds.h"
#include "car/presentation/particle_pool.h"
#include "core/race_flags.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace cs {

namespace {
// Overlap arrives as a negative separation, so these negative factors give a push along the
// normal: 0.05 m into a wall gives -4 × -0.05 = 0.2.
constexpr float kWallPush = -4, kCarPush = -1;  // push per metre of overlap
constexpr float kMaxCarPush = 0.3f;
constexpr float kDamageInterval = 0.5f;  // seconds
constexpr float kSideMiddle = 0.5f;      // metres from the centre line where a side's middle begins
constexpr float kDamagingMass = 50;      // kg: lighter bodies push but never damage
constexpr float kSparkSpeed = 5;         // m/s of approach
constexpr std::string_view kHitSpark = "FX/hitSpark";
constexpr std::array<std::string_view, 2> kImpactClips{"Sound/carimpact1", "Sound/carimpact2"};
}  // namespace

void CollideDamageFilter::Init() {
  // The table is shared by all cars and built once; later calls return here.
  if (map) return;
  using enum PartType;
  map = std::make_unique<std::map<CollideZone, std::set<PartType>>>();
  auto& zones = *map;
  zones[CollideZone::NA] = {};
  zones[CollideZone::FL] = CreateSet({FL_Fender, Front_Bumper, Front_Face, Hood, Head_Light});
  zones[CollideZone::FR] = CreateSet({FR_Fender, Front_Bumper, Front_Face, Hood, Head_Light});
  zones[CollideZone::MFL] = CreateSet({FL_Fender, L_Skirt, BodyMain});
  zones[CollideZone::MFR] = CreateSet({FR_Fender, R_Skirt, BodyMain});
  zones[CollideZone::MRL] = CreateSet({RL_Fender, L_Skirt, BodyMain});
  zones[CollideZone::MRR] = CreateSet({RR_Fender, R_Skirt, BodyMain});
  zones[CollideZone::RL] = CreateSet({RL_Fender, Rear_Bumper, BodyMain, TrunkDoor, Spoiler, Tail_Light, Trunk_Replace});
  zones[CollideZone::RR] = CreateSet({RR_Fender, Rear_Bumper, BodyMain, TrunkDoor, Spoiler, Tail_Light, Trunk_Replace});
}

bool CollideDamageFilter::IsDamage(CollideZone cz, PartType pt) {
  Init();
  const auto zone = map->find(cz);
  return zone != map->end() && zone->second.contains(pt);
}

void CarCollider::OnCreate() {
  // Taken before Init changes the parent, because the local position is then no longer relative to
  // the car. LateUpdate adds it along world axes, without turning it with the car.
  offsetOrigin = GetNode().LocalPosition() + 0.1f * -kUp;
}

void CarCollider::Init(DriftCarV4& owner) {
  car = owner;
  Node& carNode = owner.GetNode();
  for (Ref<Node>& point : points) {
    if (point.Live()) point->SetParent(&carNode, true);
  }
  // As a sibling of the car, the body no longer inherits the car's motion and moves only when
  // LateUpdate places it.
  GetNode().SetParent(carNode.Parent(), true);
  rigid = GetNode().Get<Rigidbody>();
  if (rigid.Live()) {
    rigid->SetKinematic(true);
    rigid->SetMass(owner.Mass);
  }
  myCollider = GetNode().Get<Collider>();
  colliding = false;
  CollideDamageFilter::Init();
  // The wheels carry the car over the ground: the body meets walls, props and cars, never the road under it.
  if (PhysicsSystem* physics = PhysicsSystem::Of(GetWorld())) {
    const int ground = PhysicsLayers::Index("Ground"), body = PhysicsLayers::Index("CarCollider");
    if (physics->Physics().LayersCollide(ground, body)) physics->Physics().SetLayersCollide(ground, body, false);
  }
}

void CarCollider::LateUpdate() {
  if (!car.Live()) return;
  const Node& carNode = car->GetNode();
  const Vec3 position = carNode.Position() + offsetOrigin;
  // A car drawn from recorded or received frames is put where they say, not driven there: its body jumps along
  // and meets nothing on the way, or a remote car's first frame would shove whatever stood between.
  if (car->noneSimulation() && rigid.Live()) {
    rigid->Teleport(position, carNode.Rotation());
    return;
  }
  GetNode().SetPosition(position);
  GetNode().SetRotation(carNode.Rotation());
}

CollideZone CarCollider::GetCollideZone(Vec3 hit) const {
  const Vec3 local = car->GetNode().InverseTransformPoint(hit);
  // A point on a centre line counts to the right and to the rear.
  const bool left = local.x < 0;
  const bool front = local.z > 0;
  // With z = 0.3 a hit on the left is MFL, with z = 0.5 or more it is FL.
  if (left && front) return local.z < kSideMiddle ? CollideZone::MFL : CollideZone::FL;
  if (left) return local.z > -kSideMiddle ? CollideZone::MRL : CollideZone::RL;
  if (front) return local.z < kSideMiddle ? CollideZone::MFR : CollideZone::FR;
  return local.z > -kSideMiddle ? CollideZone::MRR : CollideZone::RR;
}

void CarCollider::OnCollisionEnter(const Collision& collision) {
  colliding = true;
  Bounce(collision, true);
}

void CarCollider::OnCollisionStay(const Collision& collision) {
  Bounce(collision, false);
}

void CarCollider::OnCollisionExit(const Collision& /*collision*/) {
  colliding = false;
  if (!car.Live()) return;
  car->justHitWall = false;
  car->justHitCar = false;
  car->BounceSpeedLoss = 0;
}

void CarCollider::Bounce(const Collision& collision, bool enter) {
  if (!car.Live() || car->noneSimulation() || car->smoothPulling) return;
  const auto frame = static_cast<std::int64_t>(GetWorld().Time().frame);
  // One contact callback per frame takes effect; a later one in the same frame, even with another
  // body, is dropped.
  if (frame == lastBounceFrame) return;
  lastBounceFrame = frame;

  DriftCarV4& self = *car;
  Vec3 v = self.veloctyIncludeExtra();
  float k = kWallPush;
  const CarCollider* otherCar = collision.other ? collision.other->GetNode().Get<CarCollider>() : nullptr;
  const bool carContact = otherCar && otherCar->car.Live();
  if (carContact) {
    if (!RaceFlags::carCollision) return;
    // Between two cars the closing speed counts, so cars running side by side at equal speed
    // barely push each other.
    v -= otherCar->car->veloctyIncludeExtra();
    k = kCarPush;
  }

  const Vec3 c = GetNode().Position();
  Vec3 normalSum(0), pointSum(0), push(0);
  float spin = 0;
  int count = 0;
  for (const ContactPoint& contact : collision.points) {
    const Vec3 n = contact.normal;
    const Vec3 p = contact.point;
    normalSum += n;
    pointSum += p;
    ++count;
    if (enter) {
      const float approach = glm::dot(v, n);
      // The approach is negative while closing in, so 4 m/s into the surface gives a spin strength
      // of 12. The next line takes the turning moment about the vertical axis through the body's
      // position.
      const float m = approach == 0 ? 1.5f : -3 * approach;
      spin += (p.z - c.z) * m * n.x - (p.x - c.x) * m * n.z;
    } else if (contact.separation < 0) {
      float g = k * contact.separation;
      // Deep overlap between cars would otherwise throw them apart: 0.5 m gives 0.3 instead of
      // 0.5.
      if (carContact) g = std::min(g, kMaxCarPush);
      push += n * g;
      const float m = -40 * contact.separation;
      spin += (p.z - c.z) * m * n.x - (p.x - c.x) * m * n.z;
    }
  }
  if (count == 0) return;
  const float normalLength = glm::length(normalSum);
  // Opposing normals, as when wedged between two faces, can cancel out; a zero N avoids dividing
  // by nothing and leaves the overlap push alone in F.
  const Vec3 N = normalLength <= 0.00001f ? Vec3(0) : normalSum / normalLength;
  const Vec3 P = pointSum / static_cast<float>(count);
  // The floor keeps a small outward push even when the car slides along the surface or already
  // moves away.
  const float approach = std::max(-glm::dot(v, N), 0.01f);
  const Vec3 F = push + N * approach;

  // Without a rigid body the other side cannot give way, so the car takes the whole force,
  // unscaled by mass.
  if (!collision.otherRigidbody) {
    self.SetExtraForce(F, true);
    self.SetExtraRotation(spin, enter);
    self.pointHitWall = P;
    self.justHitWall = true;
    if (enter) {
      if (ImpactSounds* player = ImpactSounds::Player()) {
        const auto clip = kImpactClips[static_cast<std::size_t>(Clock::Current().Rng().Range(0, 2))];
        player->PlayOnceAtPoint2(clip, P, std::min(glm::length(v) * 0.05f, 2.0f));
      }
    }
    Damage(collision, F, P, v, approach);
    return;
  }
  if (carContact) self.justHitCar = true;
  const float ownMass = rigid.Live() ? rigid->Mass() : self.Mass;
  const float otherMass = collision.otherRigidbody->Mass();
  // Equal masses give a share of 1; a 1200 kg car hitting a 400 kg body gets 2 × 400 / 1600 = 0.5.
  // The share stays below 2 however heavy the other body is.
  const float share = 2 * otherMass / (ownMass + otherMass);
  self.SetExtraForce(F * share, false);
  self.SetExtraRotation(spin * share, enter);
  if (otherMass > kDamagingMass) Damage(collision, F, P, v, approach);
}

void CarCollider::Damage(const Collision& /*collision*/, Vec3 force, Vec3 point, Vec3 relative, float approach) {
  const float now = static_cast<float>(GetWorld().Time().time);
  if (!(now - lastScrachTime > kDamageInterval)) return;
  if (approach > kSparkSpeed) {
    if (const Camera* camera = Camera::Main(GetWorld())) {
      const Vec3 toCamera = camera->GetNode().Position() - point;
      const float distance = glm::length(toCamera);
      // The spark is moved one metre toward the camera so that the bodywork does not cover it; a
      // camera exactly at the point would leave no direction.
      const Vec3 at = distance > 0 ? point + toCamera / distance : point;
      if (GetWorld().GetResources().FindTemplate(kHitSpark)) ParticlePool::Create(GetWorld(), kHitSpark, at);
    }
  }
  const float forceLength = glm::length(force);
  const float damage = std::min(forceLength * 0.05f, 1.0f);
  // A force of 8 at a relative speed of 10 m/s gives damage 0.4 and scratch 0.5 + 0.1 = 0.6.
  const float scratch = std::min(glm::length(relative) * 0.05f + damage * 0.05f * 5, 1.0f);
  if ((damage > 0.1f || scratch > 0.1f) && forceLength > 0.0001f) {
    const Vec3 u = force / forceLength;
    Vec3 at = point;
    if (myCollider.Live()) {
      // The force points away from the obstacle into the car, so the ray starts 0.6 m back on the
      // obstacle's side and looks for the car's own surface. If it misses, the contact point is
      // used.
      if (const auto onBody = myCollider->Raycast(point - 0.6f * u, u, 0.6f)) at = onBody->point;
    }
    if (deform) deform->ApplyDeform(GetCollideZone(at), at, u, damage, scratch, 0.5f * scratch, *car);
  }
  // Stored even when the hit was too weak to deform anything, so that hit also starts the
  // half-second wait.
  lastScrachTime = now;
}

}  // namespace cs
