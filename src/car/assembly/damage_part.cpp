/*
 * Dents, scratches, detaches and restores the mesh of one car part. A root part takes a
 * world-space hit in ApplyForce, converts it to local space, lowers its health, hands the hit to
 * its sub-parts, merges it into the record of the zone it struck and redraws through ApplyDeform;
 * CheckDrop may then detach it. The vertices and colours kept by OnCreate are the base for dents
 * and for ClearDefrom. A live meshCollider marks a part as dropped, so Drop creates it and UnDrop
 * clears it. Replay keys, stored records and peers' messages enter by other methods but share
 * these deform and drop steps.
 */
#include "car/assembly/damage_part.h"

#include "car/assembly/car_structure.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/noise.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {

// Alpha carries the scratch inverted: 255 is untouched, 0 is fully scratched.
constexpr Rgba8 kUnscratched{255, 255, 255, 255};
constexpr float kMinStrength = 0.1f;  // records weaker than this in both damage and scratch change nothing
constexpr float kDroppedMass = 10;    // kg
constexpr float kDroppedDrag = 0.05f;

bool Weak(const DamageData& d) {
  return d.damage < kMinStrength && d.scratch < kMinStrength;
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Spherical interpolation between two directions that need not be unit length.
Vec3 Slerp(Vec3 from, Vec3 to, float t) {
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  if (fromLength < 1e-6f || toLength < 1e-6f) return glm::mix(from, to, t);
  const Vec3 a = from / fromLength;
  const Vec3 b = to / toLength;
  const float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float length = glm::mix(fromLength, toLength, t);
  if (angle < 1e-5f) return glm::mix(from, to, t);
  Vec3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: turn about any axis square to them.
    axis = glm::cross(a, std::abs(a.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
  }
  const Quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return (turn * a) * length;
}

}  // namespace

void DamagePart::OnCreate() {
  health = 100;
  auto* renderer = GetNode().Get<MeshRenderer>();
  if (!renderer || !renderer->mesh) return;
  // Dents are written into this private copy, so other users of the source mesh keep their shape.
  // With no mesh at all, ApplyForce and ApplyDeform return early.
  mesh = renderer->mesh->Clone();
  renderer->mesh = mesh;
  originVertices = mesh->Positions();
  deformedVertices = originVertices;
  originColours = mesh->Colours();
  // Needs originVertices filled first, since it takes the number of colours from there.
  ResetScratchColors();
}

void DamagePart::ResetScratchColors() {
  scratchColors.assign(originVertices.size(), kUnscratched);
}

PartType DamagePart::Type() const {
  return data ? data->type() : PartType::Unknown;
}

// Replays the stored records onto the mesh but does not detach anything: a part whose health is
// already below the drop limit stays on until a later step such as Collect checks NeedDrop.
void DamagePart::SetData(const std::shared_ptr<PartData>& d) {
  data = d;
  if (!data) return;
  health = data->health;
  if (data->deforms) {
    const std::vector<DamageData> records = *data->deforms;
    for (const auto& record : records) ApplyDeform(record);
  }
}

void DamagePart::SetSubs(const std::vector<DamagePart*>& subs) {
  subDamageParts.clear();
  for (DamagePart* sub : subs) {
    subDamageParts.emplace_back(*sub);
    // This back reference is what makes IsSubPart true, and with it the sub skips the
    // world-to-local conversion and the health loss in ApplyForce.
    sub->superPart = *this;
  }
}

// A part without data never qualifies, and neither does one already off the car, so callers can
// test this repeatedly.
bool DamagePart::NeedDrop() const {
  return health < DropHPLimit && data && PartTypeUtils::IsDropable(data->type()) && !IsDroped();
}

std::uint8_t DamagePart::syncID() const {
  if (!data) {
    Log::Warning("{} data = null", GetNode().Name());
    return 0;
  }
  const PartType type = data->type();
  if (type == PartType::Plugin) {
    // Plugins share one type, so the equipped position tells them apart: a position with value 3
    // gives 113.
    return static_cast<std::uint8_t>(110 + static_cast<int>(data->equipedPosition));
  }
  return static_cast<std::uint8_t>(static_cast<int>(type));
}

// Measures against the undented vertices, so earlier dents don't change what a hit can reach. The
// comparison is strict: a vertex exactly at the range is outside.
bool DamagePart::IsInRange(Vec3 point, float range) const {
  const float limit = range * range;
  return std::any_of(originVertices.begin(), originVertices.end(),
                     [&](Vec3 v) { return glm::dot(v - point, v - point) < limit; });
}

// Picks the record slot for a local point, so hits in the same zone merge into one record. Most
// listed types split left and right by the sign of x; BodyMain uses quadrants, where (-0.5, 0.2)
// gives 1 and (0.5, -0.2) gives 3. Other types keep a single slot.
int DamagePart::GetIndex(Vec3 p) const {
  switch (Type()) {
    case PartType::Head_Light:
    case PartType::Tail_Light:
    case PartType::Front_Face:
    case PartType::Front_Bumper:
    case PartType::Rear_Bumper:
    case PartType::Hood:
    case PartType::Spoiler:
    case PartType::TrunkDoor:
      return p.x >= 0 ? 1 : 0;
    case PartType::BodyMain:
      if (p.x < 0) return p.y >= 0 ? 1 : 0;
      return p.y >= 0 ? 2 : 3;
    default:
      return 0;
  }
}

// Merges two hits, leaning towards the stronger. With damage 0.2 before and 0.6 added, t is 0.75,
// so the point moves three quarters of the way to the new one, and damage becomes 0.6 + 0.08 =
// 0.68. Ranges 0.3 and 0.2 with points 0.2 apart give 0.4; the cap of 0.5 stops repeated hits from
// spreading over the whole part.
DamageData DamagePart::CombineDamage(const DamageData* prev, const DamageData& add) {
  if (!prev || Weak(*prev)) return add;
  const float w = add.damage / (add.damage + prev->damage);
  const float t = std::clamp(w, 0.0f, 1.0f);
  DamageData c;
  c.point = prev->point + (add.point - prev->point) * t;
  c.direction = Slerp(prev->direction, add.direction, t);
  c.damage = std::clamp(std::max(prev->damage, add.damage) + 0.1f * (prev->damage + add.damage), 0.0f, 1.0f);
  c.range = std::min(std::max(prev->range, add.range) + 0.5f * glm::length(prev->point - add.point), 0.5f);
  c.scratch = std::clamp(prev->scratch + add.scratch, 0.0f, 1.0f);
  return c;
}

void DamagePart::ApplyForce(Vec3 point, Vec3 direction, float damage, float scratch, float range, Vec3 carVelocity) {
  if (!mesh) return;
  Vec3 localPoint = point;
  Vec3 localDirection = direction;
  if (!IsSubPart()) {
    localPoint = GetNode().InverseTransformPoint(point);
    localDirection = GetNode().InverseTransformDirection(direction);
    // The root's vertices decide for its sub-parts too: a miss here returns before they are asked.
    if (!IsInRange(localPoint, range)) return;
    const float dataHealth = data ? data->health : health;
    // Full damage costs 100 health, so 80 with damage 0.3 leaves 50. The record's health is the
    // starting point when there is one, and the result is written back to keep both equal.
    health = std::max(dataHealth - 100 * damage, 0.0f);
    if (data) data->health = health;
  }
  for (const auto& sub : subDamageParts) {
    if (!sub.Live()) continue;
    sub->health = health;
    // Passes the point and direction already converted, because a sub-part uses them as given.
    sub->ApplyForce(localPoint, localDirection, damage, scratch, range, carVelocity);
  }
  DamageData added;
  added.point = localPoint;
  added.direction = localDirection;
  added.range = range;
  added.damage = damage;
  added.scratch = scratch;
  const int index = GetIndex(localPoint);
  DamageData combined = added;
  if (data) {
    combined = CombineDamage(data->GetDeform(index), added);
    data->SetDeform(combined, index);
  }
  // Listeners see the merged record and the lowered health, but the mesh is not yet redrawn and
  // the part has not yet dropped.
  if (OnDeformed.ListenerCount() > 0) OnDeformed.Invoke(*this, combined);
  ApplyDeform(combined);
  CheckDrop(direction, damage, carVelocity);
}

// Expects the point and direction in the mesh's local space. Each vertex in range is moved from
// its original position, not its current one, so where two records overlap the later one wins
// rather than adding up.
void DamagePart::ApplyDeform(const DamageData& dd) {
  if (!mesh || Weak(dd) || originVertices.empty()) return;
  bool touched = false;
  const float rangeSquared = dd.range * dd.range;
  for (std::size_t i = 0; i < originVertices.size(); ++i) {
    const Vec3 v = originVertices[i];
    const Vec3 away = v - dd.point;
    if (glm::dot(away, away) >= rangeSquared) continue;
    const float t = glm::length(away);
    const float e = std::cos(2 * (v.x + v.y + v.z) + 5 * t);
    const float a = PerlinNoise(dd.point.x + 4 * v.x + v.z, dd.point.z + dd.point.y + 4 * v.y);
    // Falls off with distance, with the cosine and noise terms making the dent uneven. At the hit
    // point with damage 1, noise 1 and e = 1 this is (1 + 0.75) * 0.2 = 0.35, so MaxOffset is a
    // scale and not an upper bound.
    const float k = a * (dd.damage / (t * t + 1) + (e + 0.5f) * dd.damage * 0.5f) * MaxOffset;
    deformedVertices[i] = v + dd.direction * k;
    const float strength = std::clamp(dd.scratch / (t + 1), 0.0f, 1.0f) * 255;
    const auto s = static_cast<std::uint8_t>(std::nearbyint(strength));  // ties to even
    // At the hit point a scratch of 0.5 gives 127.5, which rounds to 128 and leaves alpha 127.
    scratchColors[i] = Rgba8{255, 255, 255, static_cast<std::uint8_t>(255 - s)};
    touched = true;
  }
  if (!touched) return;
  mesh->SetPositions(deformedVertices);
  ShowScratches();
  mesh->RecalculateNormals();
  verticesReplaced = true;
}

void DamagePart::ShowScratches() {
  // Our models keep their trim shades and occlusion in the vertex colours, so a scratch scuffs the model's own
  // colour (darker and duller where the scratch is deep) instead of replacing it; unscratched vertices stay as built.
  if (originColours.size() != scratchColors.size()) {
    // Happens when the model has no vertex colours of its own: the scratch then shows as white
    // with lowered alpha.
    mesh->SetColours(scratchColors);
    return;
  }
  std::vector<Rgba8> shown(originColours);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const float s = static_cast<float>(255 - scratchColors[i].a) / 255.0f;
    if (s <= 0) continue;
    Rgba8& c = shown[i];
    const auto scuff = [s](std::uint8_t channel) {
      // Pulls channels towards a dull mid tone: at s = 1, 255 becomes 155 and 0 becomes 40.
      return static_cast<std::uint8_t>(std::lround(static_cast<float>(channel) * (1 - 0.55f * s) + 40.0f * s));
    };
    c = Rgba8{scuff(c.r), scuff(c.g), scuff(c.b), c.a};
  }
  mesh->SetColours(std::move(shown));
}

// Works from the root and covers its sub-parts, so a call on a sub-part does nothing. The stored
// record in data is left alone.
void DamagePart::ClearDamage(CarStructure& car, bool undrop) {
  if (IsSubPart()) return;
  health = 100;
  ClearDefrom();
  for (const auto& sub : subDamageParts) {
    if (!sub.Live()) continue;
    sub->health = 100;
    sub->ClearDefrom();
  }
  if (undrop) UnDrop(car);
}

void DamagePart::ClearDefrom() {
  // The flag is set only after ApplyDeform has changed the mesh, so past this test the mesh exists
  // and an undented part costs nothing.
  if (!verticesReplaced) return;
  mesh->SetPositions(originVertices);
  deformedVertices = originVertices;
  mesh->SetColours(originColours);
  ResetScratchColors();
  mesh->RecalculateNormals();
  verticesReplaced = false;
}

// Puts the part back on with the health its record holds; dents stay, since nothing here restores
// the vertices.
void DamagePart::TapRepair(CarStructure& car) {
  if (data) health = data->health;
  // Re-attached sub-parts take the root's health, or the next Collect would drop them off the repaired part.
  for (const auto& sub : subDamageParts) {
    if (sub.Live()) sub->health = health;
  }
  UnDrop(car);
}

void DamagePart::CheckDrop(Vec3 direction, float damage, Vec3 carVelocity) {
  if (!NeedDrop()) return;
  // Has to come before the impulse, because Drop is what adds the rigid body that ApplyImpulse
  // pushes.
  Drop();
  DropData d;
  d.damage = damage;
  if (damage > 0) {
    const float r = Clock::Current().Rng().Range(0.0f, 2.0f);
    // Combines the hit direction, half the car's velocity and a random lift. Damage 0.5 along z
    // with a standing car and r = 1 gives (0, 5, 50).
    d.force = 10.0f * (10 * damage * direction + 0.5f * carVelocity + damage * r * Vec3(0, 1, 0));
    ApplyImpulse(d.force);
  }
  if (OnDropeed.ListenerCount() > 0) OnDropeed.Invoke(*this, d);
}

void DamagePart::ApplyImpulse(Vec3 force) {
  // A NaN or infinite impulse is discarded before it can reach the physics body.
  if (!Finite(force) || !rbody.Live()) return;
  rbody->AddImpulse(force);
}

void DamagePart::Drop() {
  Node& node = GetNode();
  // The pose is read while the parent is still set, since UnDrop and CollectPosite apply it
  // relative to that parent.
  originPosition = node.LocalPosition();
  originRotation = node.LocalRotation();
  node.SetParent(nullptr, true);
  if (!meshCollider.Live()) {
    // The hull uses the current positions, so a dented part collides in its dented shape.
    std::vector<Vec3> hull = mesh ? mesh->Positions() : std::vector<Vec3>{Vec3(0)};
    auto& collider = node.Add<Collider>(ConvexHullShape{std::move(hull)});
    collider.SetMaterial(GetDamagePartMaterial());
    meshCollider = collider;
  }
  if (!rbody.Live()) {
    auto& body = node.Add<Rigidbody>();
    body.SetMass(kDroppedMass);
    body.SetUseGravity(true);
    body.SetDrag(kDroppedDrag);
    body.SetKinematic(false);
    rbody = body;
  }
  node.SetLayer(0);
}

void DamagePart::UnDrop(Node& parent) {
  if (!IsDroped()) return;
  if (rbody.Live()) rbody->Destroy();
  if (meshCollider.Live()) meshCollider->Destroy();
  // Clearing the references makes IsDroped false at once, so the part can be dropped again.
  rbody.Reset();
  meshCollider.Reset();
  Node& node = GetNode();
  node.SetLayer(0);
  node.SetParent(&parent, false);
  node.SetLocalPosition(originPosition);
  node.SetLocalRotation(originRotation);
}

void DamagePart::UnDrop(CarStructure& car) {
  if (IsSubPart()) return;
  // With no parent from the car, the root stays where it is, but its sub-parts are still put back
  // on it.
  if (Node* parent = car.GetPartParent(Type(), GetNode())) UnDrop(*parent);
  for (const auto& sub : subDamageParts) {
    if (sub.Live()) sub->UnDrop(GetNode());
  }
}

void DamagePart::HideDropped() {
  if (IsSubPart() || !IsDroped()) return;
  GetNode().SetActive(false);
  for (const auto& sub : subDamageParts) {
    if (sub.Live()) sub->GetNode().SetActive(false);
  }
}

void DamagePart::ShowDropped(bool forceDontDestroy) {
  if (IsSubPart() || !IsDroped()) return;
  GetNode().SetActive(true);
  if (forceDontDestroy) GetWorld().KeepAcrossLoads(GetNode());
  for (const auto& sub : subDamageParts) {
    if (!sub.Live()) continue;
    sub->GetNode().SetActive(true);
    if (forceDontDestroy && sub->IsDroped()) GetWorld().KeepAcrossLoads(sub->GetNode());
  }
}

void DamagePart::DestroyDropped() {
  if (IsDroped()) GetNode().Destroy();
}

// Gathers loose pieces near their places without attaching them. The root is handled first because
// its sub-parts are positioned from its node.
void DamagePart::Collect(CarStructure& car) {
  if (!IsSubPart()) {
    if (NeedDrop()) Drop();
    if (IsDroped()) {
      if (Node* parent = car.GetPartParent(Type(), GetNode())) CollectPosite(*parent);
    }
  }
  for (const auto& sub : subDamageParts) {
    if (!sub.Live()) continue;
    if (sub->NeedDrop()) sub->Drop();
    if (sub->IsDroped()) sub->CollectPositeSub(GetNode());
  }
}

void DamagePart::CollectPosite(Node& parent) {
  Vec3 ahead{0};
  switch (Type()) {
    case PartType::Front_Bumper:
      ahead = {0, 0, 0.8f};
      break;
    case PartType::Rear_Bumper:
      ahead = {0, 0, -0.6f};
      break;
    case PartType::Spoiler:
      ahead = {0, 0, -0.95f};
      break;
    default:
      break;
  }
  // The offset is in the parent's space, so a front bumper stored at z = 2 lands at 2.8, clear of
  // its mount however the car is turned.
  const Vec3 position = parent.TransformPoint(originPosition + ahead);
  const Quat rotation = parent.Rotation() * originRotation;
  if (rbody.Live()) {
    rbody->Teleport(position, rotation);
    rbody->SetVelocity(Vec3(0));
    // Playback may have left the body kinematic; this hands it back to physics.
    rbody->SetKinematic(false);
  } else {
    GetNode().SetPosition(position);
    GetNode().SetRotation(rotation);
  }
}

void DamagePart::CollectPositeSub(Node& parent) {
  const Vec3 position = parent.Position() + Vec3(0, 1, 0);
  if (rbody.Live()) {
    rbody->Teleport(position, parent.Rotation());
    rbody->SetVelocity(Vec3(0));
    rbody->SetKinematic(false);
  } else {
    GetNode().SetPosition(position);
    GetNode().SetRotation(parent.Rotation());
  }
}

void DamagePart::PlaybackApplyDamage(CarStructure& car, float hp, const std::vector<DamageData>& datas) {
  health = hp;
  if (!datas.empty()) {
    // The key's records replace what the mesh shows: dents made after this key must not survive a rewind.
    ClearDefrom();
    for (const auto& record : datas) ApplyDeform(record);
  } else {
    ClearDamage(car, false);
  }
  if (health < 1 && PartTypeUtils::IsDropable(Type())) {
    if (!IsDroped()) Drop();
    // Keeps physics from moving the piece, as PlaybackApplyDrop sets its pose directly.
    if (rbody.Live()) rbody->SetKinematic(true);
  } else if (IsDroped()) {
    UnDrop(car);
  }
}

void DamagePart::PlaybackApplyDrop(Vec3 position0, Quat rotation0, Vec3 position1, Quat rotation1, float t) {
  if (!IsDroped()) {
    Drop();
    if (rbody.Live()) rbody->SetKinematic(true);
  }
  GetNode().SetPosition(position0 + (position1 - position0) * std::clamp(t, 0.0f, 1.0f));
  // Blending two unit quaternions component by component generally shortens the result, so it is
  // normalised to be a rotation again.
  GetNode().SetRotation(glm::normalize(glm::lerp(rotation0, rotation1, t)));
}

void DamagePart::ResetDamageData(CarStructure& car, const std::vector<DamageData>& ds, float hp) {
  health = hp;
  if (!ds.empty()) {
    for (const auto& record : ds) ApplyDeform(record);
    if (NeedDrop()) {
      Drop();
      // Must follow Drop, because HideDropped ignores a part that is still attached.
      HideDropped();
    }
  } else {
    ClearDamage(car, true);
  }
  if (data) data->IsDataChanged = true;
}

void DamagePart::ApplyDataMsg(const DamageData* da, const DropData* dr) {
  if (da) {
    const float dataHealth = data ? data->health : health;
    // The floor of 1 sits exactly at DropHPLimit, so a peer's damage alone never makes NeedDrop
    // true; 30 health with damage 0.5 stops at 1. Falling off waits for the drop message, handled
    // below.
    health = std::max(dataHealth - 100 * da->damage, 1.0f);
    if (data) data->health = health;
    // Drawn as received: the record is neither merged by CombineDamage nor stored in data.
    ApplyDeform(*da);
    for (const auto& sub : subDamageParts) {
      if (!sub.Live()) continue;
      sub->health = health;
      sub->ApplyDeform(*da);
    }
  }
  // A peer may name any piece: only the ones that can fall off ever do.
  if (dr && !IsDroped() && PartTypeUtils::IsDropable(Type())) {
    health = 0;
    if (data) data->health = 0;
    Drop();
    if (dr->damage > 0) ApplyImpulse(dr->force);
    for (const auto& sub : subDamageParts) {
      if (!sub.Live()) continue;
      sub->health = 0;
      sub->Drop();
      if (dr->damage > 0) sub->ApplyImpulse(dr->force);
    }
  }
}

}  // namespace cs
