/*
 * Keeps the visible car in step with its CarData record. SetData stores the record and ReConstruct
 * strips the car and fits it again, sending each part to the suspension, the interior, the rims, a
 * plughole or the body. Dressing gives each source material one shared clone, so later paint,
 * applique and decal changes reach the pieces through the material maps. Previews hide the fitted
 * models and collect temporary ones until ClearPreview restores the former. Decals and liveries
 * arrive by callbacks that may outlive the car, so these check both a handle and the _alive flag.
 */
#include "car/assembly/car_structure.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/engine_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/livery_image_bytes.h"
#include "car/assembly/livery_requests.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/tsurikawa.h"
#include "core/reflection.h"
#include "core/updater.h"
#include "data/folders.h"
#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/render/look.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace cs {

namespace {

// With the length below, the ray covers from 50 above the requested point to 100 beneath it.
constexpr float kLocateRise = 50;     // m above the requested point the ground ray starts
constexpr float kLocateLength = 150;  // m
constexpr int kDecalRetryFrames = 30;
constexpr int kLiveryRetryFrames = 60;

// The result points into the vector, so it must not be kept across an install or uninstall, which
// can move the entries.
template <class K>
Part* FindIn(std::vector<std::pair<K, Part>>& list, K key) {
  for (auto& [k, part] : list) {
    if (k == key) return &part;
  }
  return nullptr;
}

// Removes the first entry with the key, enough because the install methods clear a key before
// adding it again. It returns straight after the erase, since the iterator is no longer valid; an
// absent key changes nothing.
template <class K>
void DestroyEntry(std::vector<std::pair<K, Part>>& list, K key) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->first != key) continue;
    it->second.Destroy();
    list.erase(it);
    return;
  }
}

Vec4 ToUnit(Color32 c) {
  return Vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

const char* kNaTire = "Rumtime Error, trying to get NA position of tire.";

}  // namespace

// Runs before any part is fitted, so fixedParts_ holds just the pieces that belong to the body
// model itself. Installed parts are hung below the same parent later and are tracked in installs_
// instead. The collider gets a plain pointer back to this car, which OnDestroy has to clear.
void CarStructure::OnCreate() {
  _matMap.clear();
  _glsMap.clear();
  if (facadeParent.Live()) {
    for (ColorPart* cp : ActiveInChildren<ColorPart>(*facadeParent)) fixedParts_.emplace_back(*cp);
    for (PlugStructure* hole : ActiveInChildren<PlugStructure>(*facadeParent)) {
      plugholes.emplace_back(*hole);
      // If two holes share a position, the later one wins in the map.
      plugholeMap[hole->positionType] = *hole;
    }
  }
  if (auto* roll = GetNode().Get<BodyRoll>()) bodyRoll_ = Ref<Component>(*roll);
  if (interior.Live()) interior->Init(*this);
  if (DriftCarV4* controller = car(); controller && controller->carCollider.Live()) {
    controller->carCollider->deform = this;
  }
}

DriftCarV4* CarStructure::car() const {
  return GetNode().Get<DriftCarV4>();
}

// Wraps the collision zone in a filter on the part type, then shares the general version below,
// using the car's present velocity.
void CarStructure::ApplyDeform(CollideZone cz, Vec3 point, Vec3 direction, float damage, float scracth, float range,
                               DriftCarV4& car) {
  ApplyDeform([cz](PartType pt) { return CollideDamageFilter::IsDamage(cz, pt); }, point, direction, damage, scracth,
              range, car.velocity());
}

// _alive falls first, so that delayed decal and livery callbacks see a dead car and leave it
// alone. The collider's pointer is cleared because the collider could otherwise still report hits
// to this object. The textures go back to the decal loader last.
void CarStructure::OnDestroy() {
  _alive = false;
  for (auto& [type, part] : installs_) part.Destroy();
  installs_.clear();
  for (auto& [position, part] : plugins_) part.Destroy();
  plugins_.clear();
  DestroyLooker();
  if (DriftCarV4* controller = car()) {
    if (controller->carCollider.Live()) controller->carCollider->deform = nullptr;
    controller->DestroyHelpers();
  }
  DestroyTextures();
  loadedServerLiveryBytes_.clear();
}

// The cast is valid because bodyRoll_ is set in OnCreate alone, from a BodyRoll.
BodyRoll* CarStructure::bodyRoll() const {
  return static_cast<BodyRoll*>(bodyRoll_.TryGet());
}

EngineStructure* CarStructure::engine() const {
  return static_cast<EngineStructure*>(engine_.TryGet());
}

// Colour and applique are held apart from the record, so that ApplyColor and ApplyApplique can
// show another choice without writing it into the car's data.
void CarStructure::SetData(const std::shared_ptr<CarData>& d, bool delayLoadDecal, bool ignoreLiveryUrl) {
  data_ = d;
  colorData_ = d ? d->color : nullptr;
  appliqueData_ = d ? d->appliqueData : nullptr;
  _delayLoadDecal = delayLoadDecal;
  _ignoreLiveryUrl = ignoreLiveryUrl;
  ReConstruct();
}

// The order matters. The body is dressed before the parts, because shared spoilers borrow its
// material. Rims come before the parts, because lug nuts are put on the rims present at that
// moment. The settings follow the parts, and the decals come last, when the clones that receive
// them exist. With no record the car stays stripped.
void CarStructure::ReConstruct() {
  ClearAll();
  if (!data_) return;
  AppliqueApplier& ap = GetCreateAppliqueApplier(false);
  for (const auto& cp : fixedParts_) {
    if (cp.Live()) CheckDressBodyMaterial(*cp, ap);
  }
  if (facadeParent.Live()) CheckDressGlassMaterial(*facadeParent);
  // Passes false to feed just the dynamics: the four rim installs that follow shape the tyres from
  // the same record.
  Install(data_->tire, false);
  Install(data_->rimFL, PositionType::FL);
  Install(data_->rimFR, PositionType::FR);
  Install(data_->rimRL, PositionType::RL);
  Install(data_->rimRR, PositionType::RR);
  if (data_->parts) {
    const auto parts = *data_->parts;  // an install may not change the list, but stay safe if it does
    for (const auto& pd : parts) {
      if (pd) Install(pd, pd->equipedPosition);
    }
  }
  if (mainBody.Live() && data_->mainBody) {
    // The type is written into the record first, since damage filtering asks the piece's data for
    // it.
    data_->mainBody->SetType(PartType::BodyMain);
    mainBody->SetData(data_->mainBody);
  }
  if (trunkDoor.Live() && data_->trunkDoor) {
    data_->trunkDoor->SetType(PartType::TrunkDoor);
    trunkDoor->SetData(data_->trunkDoor);
  }
  if (data_->config) ApplyConfig(*data_->config);
  if (data_->engine) Install(data_->engine);
  if (interior.Live()) interior->ReAdjustRudder();
  LoadAndDressDecal();
}

// Removes the fitted exterior parts, plugins, rims, interior and body clones. The engine is not
// touched here; installing an engine replaces the old one itself.
void CarStructure::ClearAll() {
  for (auto& [type, part] : installs_) part.Destroy();
  installs_.clear();
  for (auto& [position, part] : plugins_) part.Destroy();
  plugins_.clear();
  for (auto& [position, rim] : rims_) {
    if (rim.Live()) rim->GetNode().Destroy();
  }
  rims_.clear();
  if (interior.Live()) interior->ClearAll();
  ClearCreatedMaterials();
}

// The driving model gets the tyre in either case. With applyAssets, each corner is also rebuilt
// with its present rim, so that the tyre is shaped for both.
void CarStructure::Install(const std::shared_ptr<TireData>& td, bool applyAssets) {
  if (DriftCarV4* controller = car()) controller->tire.SetData(td);
  if (!applyAssets || !data_) return;
  for (PositionType pst : {PositionType::FL, PositionType::FR, PositionType::RL, PositionType::RR}) {
    InstallRimTire(data_->GetRim(pst), td, pst);
  }
}

void CarStructure::Install(const std::shared_ptr<RimData>& rd, PositionType pst) {
  InstallRimTire(rd, data_ ? data_->tire : nullptr, pst);
}

// Lets a rim made after the lug nuts were installed still carry them, since CreateRim asks for
// them each time.
std::shared_ptr<PartData> CarStructure::FittedLug() const {
  return data_ ? data_->GetPart(PartType::Lug, PositionType::NA) : nullptr;
}

Node* CarStructure::CreateRim(const std::shared_ptr<RimData>& rd, PositionType pst) {
  if (!rd) return nullptr;
  RimStructure* rim = car_objects::CreateRimObject(GetWorld(), rd, FittedLug(), false);
  if (!rim) return nullptr;
  if (Node* holder = GetTire(pst)) rim->GetNode().SetParent(holder, false);
  return &rim->GetNode();
}

// Empties the corner before building, so a null rim record, or one whose model cannot be made,
// leaves the corner without a rim. Any position other than the four wheels is logged and changes
// nothing.
void CarStructure::InstallRimTire(const std::shared_ptr<RimData>& rd, const std::shared_ptr<TireData>& td,
                                  PositionType pst) {
  if (pst != PositionType::FL && pst != PositionType::FR && pst != PositionType::RL && pst != PositionType::RR) {
    Log::Error("{}", kNaTire);
    return;
  }
  if (auto it = rims_.find(pst); it != rims_.end()) {
    if (it->second.Live()) it->second->GetNode().Destroy();
    rims_.erase(it);
  }
  Node* rim = CreateRim(rd, pst);
  if (!rim) return;
  SetTireData(pst, rd, td);
  rims_[pst] = rim->Get<RimStructure>();
}

// The tyres belong to the suspension and are reshaped in place, not replaced. If the rim or tyre
// record is missing, the tyre keeps its previous shape.
void CarStructure::SetTireData(PositionType pst, const std::shared_ptr<RimData>& rd,
                               const std::shared_ptr<TireData>& td) {
  if (!suspension.Live() || !rd || !td) return;
  Ref<TireStructure> tire;
  switch (pst) {
    case PositionType::FL:
      tire = suspension->tireMF_FL;
      break;
    case PositionType::FR:
      tire = suspension->tireMF_FR;
      break;
    case PositionType::RL:
      tire = suspension->tireMF_RL;
      break;
    case PositionType::RR:
      tire = suspension->tireMF_RR;
      break;
    default:
      return;
  }
  if (tire.Live()) tire->SetData(*rd, *td);
}

Node* CarStructure::GetTire(PositionType pst) const {
  if (!suspension.Live()) return nullptr;
  switch (pst) {
    case PositionType::FL:
      return suspension->tireFL.TryGet();
    case PositionType::FR:
      return suspension->tireFR.TryGet();
    case PositionType::RL:
      return suspension->tireRL.TryGet();
    case PositionType::RR:
      return suspension->tireRR.TryGet();
    default:
      Log::Info("{}", kNaTire);
      return nullptr;
  }
}

// Routes a part by its type. Brakes and dampers belong to the suspension, plugins are keyed by
// position, interior parts go to the interior, and what remains is an exterior part keyed by type
// alone. That is why pst matters only for plugins here.
void CarStructure::Install(const std::shared_ptr<PartData>& pd, PositionType pst) {
  if (!pd) return;
  const PartType type = pd->type();
  const PartDefine* def = pd->def();
  switch (type) {
    case PartType::Brake:
      if (def && suspension.Live()) suspension->InstallBrake(*def);
      return;
    case PartType::Damper:
      if (def && suspension.Live()) suspension->InstallDamper(*def);
      return;
    case PartType::Lug:
      // One lug record serves every rim on the car.
      for (auto& [position, rim] : rims_) {
        if (rim.Live()) rim->InstallLug(pd);
      }
      return;
    case PartType::Plugin:
      InstallPlugin(pd, pst);
      return;
    default:
      break;
  }
  if (PartTypeUtils::IsInterior(type)) {
    if (interior.Live()) interior->Install(pd);
    return;
  }
  InstallExterior(pd);
}

// Holds one plugin for each position; the old one goes even when the new model cannot be made.
// Position NA is refused, so plugins_ holds no entry under that key.
void CarStructure::InstallPlugin(const std::shared_ptr<PartData>& pd, PositionType pst) {
  DestroyEntry(plugins_, pst);
  if (pst == PositionType::NA) return;
  Node* model = car_objects::CreatePartObject(GetWorld(), pd);
  if (!model) return;
  AddPlugin2Parent(*model, pst);
  plugins_.emplace_back(pst, Part(*model));
}

// Holds one exterior part for each type. The old one is destroyed before the definition is
// checked, so a record without a definition leaves the slot empty.
void CarStructure::InstallExterior(const std::shared_ptr<PartData>& pd) {
  const PartType type = pd->type();
  DestroyEntry(installs_, type);
  const PartDefine* def = pd->def();
  if (!def) return;
  Node* model = car_objects::CreatePartObject(GetWorld(), pd);
  if (!model) return;
  CheckApplyPartMaterial(*model, pd->path);
  AddPart2Parent(*model, *def);
  installs_.emplace_back(type, Part(*model));
}

// A null record just removes the engine. The driving model is reloaded at the very end, when
// engine_ already points at the new engine; if the model cannot be made, that reload does not
// happen.
void CarStructure::Install(const std::shared_ptr<EngineData>& ed) {
  if (EngineStructure* current = engine()) current->GetNode().Destroy();
  engine_.Reset();
  if (!ed) return;
  EngineStructure* created = car_objects::CreateEngineObject(GetWorld(), *ed);
  if (!created) return;
  if (engineParent.Live()) created->GetNode().SetParent(engineParent.TryGet(), false);
  if (colorData_) created->ApplyColor(*colorData_);
  engine_ = Ref<Component>(*created);
  if (DriftCarV4* controller = car(); controller && data_) controller->ReloadData(*data_, data_->tire);
}

// Chooses the owner by type, as Install does. Rims and plugins need the position, while exterior
// parts are found by type alone. Type values 30 … 39 are handed to the interior as well, besides
// those that IsInterior accepts. Removing a rim leaves the tyre's shape as it is.
void CarStructure::Uninstall(PartType pt, PositionType pst) {
  if (pt == PartType::Rim) {
    if (auto it = rims_.find(pst); it != rims_.end()) {
      if (it->second.Live()) it->second->GetNode().Destroy();
      rims_.erase(it);
    }
  } else if (PartTypeUtils::IsInterior(pt) || (static_cast<int>(pt) >= 30 && static_cast<int>(pt) <= 39)) {
    if (interior.Live()) interior->Uninstall(pt);
  } else if (pt == PartType::Plugin) {
    DestroyEntry(plugins_, pst);
  } else if (pt == PartType::Damper || pt == PartType::Brake) {
    // Dampers and brakes are only ever replaced.
  } else {
    DestroyEntry(installs_, pt);
  }
}

// The pointer is good until the next install or uninstall, which can move or erase the entry.
Part* CarStructure::GetPart(PartType pt) {
  return FindIn(installs_, pt);
}

Node* CarStructure::GetInstalled(PartType pt) {
  Part* part = GetPart(pt);
  return part ? part->transform() : nullptr;
}

// Clamps the settings and copies them to BodyRoll, then lets it lay the wheels out, so the fields
// must all be written before the last call. Camber changes sign on the way: a setting of 3 becomes
// -3 degrees, and the allowed -5 … 18 becomes 5 … -18. Flanges stay within 0 … 0.1 m. The balance
// is passed on unclamped.
void CarStructure::ApplyConfig(const CarConfigData& ccd) {
  BodyRoll* roll = bodyRoll();
  if (!roll) return;
  roll->suspensionHeight = std::clamp(ccd.height, -1.0f, 1.0f);
  roll->suspensionBalance = ccd.balance;
  roll->flangeF = std::clamp(ccd.flangeF, 0.0f, 0.1f);
  roll->flangeR = std::clamp(ccd.flangeR, 0.0f, 0.1f);
  roll->camberF = -std::clamp(ccd.camberF, -5.0f, 18.0f);
  roll->camberR = -std::clamp(ccd.camberR, -5.0f, 18.0f);
  roll->ApplyConfig(HasSkirtShouldRaiseBody());
}

// A skirt counts if it is in the record or being previewed, unless a takedown preview hides it;
// one side is enough. The result follows previews but takes effect only when ApplyConfig is called
// again. A car definition with ignoreSkitRaise switches the rule off.
bool CarStructure::HasSkirtShouldRaiseBody() const {
  if (!data_) return false;
  const CarDefine* def = data_->def();
  if (def && def->ignoreSkitRaise) return false;
  auto counts = [&](PartType skirt) {
    const bool fitted = data_->ContainsPart(skirt, PositionType::NA) || previewTypes_.count(skirt) > 0;
    return fitted && takedownTypes_.count(skirt) == 0;
  };
  return counts(PartType::L_Skirt) || counts(PartType::R_Skirt);
}

void CarStructure::HideDrops() {
  for (auto& [type, part] : installs_) part.HideDropped();
  for (auto& [position, part] : plugins_) part.HideDropped();
}

void CarStructure::ShowDrops(bool forceDontDestroy) {
  for (auto& [type, part] : installs_) part.ShowDropped(forceDontDestroy);
  for (auto& [position, part] : plugins_) part.ShowDropped(forceDontDestroy);
}

// The collider's node is switched separately, so that hiding the car also takes away what others
// can hit. Dropped pieces are hidden first; Show brings things back with the collider last.
void CarStructure::Hide() {
  HideDrops();
  if (DriftCarV4* controller = car(); controller && controller->carCollider.Live()) {
    controller->carCollider->GetNode().SetActive(false);
  }
  GetNode().SetActive(false);
}

void CarStructure::Show() {
  ShowDrops(true);
  GetNode().SetActive(true);
  if (DriftCarV4* controller = car(); controller && controller->carCollider.Live()) {
    controller->carCollider->GetNode().SetActive(true);
  }
}

// Collects first and shows afterwards, so that ShowDropped works on the state Collect leaves
// behind.
void CarStructure::CollectDropedParts(bool forceDontDestroy) {
  for (auto& [type, part] : installs_) part.Collect(*this);
  for (auto& [position, part] : plugins_) part.Collect(*this);
  ShowDrops(forceDontDestroy);
}

// The event is raised after each piece has been restored, so listeners see the repaired car.
void CarStructure::ClearDeforms() {
  if (trunkDoor.Live()) trunkDoor->ClearDamage(*this, true);
  if (mainBody.Live()) mainBody->ClearDamage(*this, true);
  for (auto& [type, part] : installs_) part.ClearDamage(*this);
  for (auto& [position, part] : plugins_) part.ClearDamage(*this);
  OnRepair.Invoke();
}

void CarStructure::TapRepair() {
  if (trunkDoor.Live()) trunkDoor->TapRepair(*this);
  for (auto& [type, part] : installs_) part.TapRepair(*this);
  for (auto& [position, part] : plugins_) part.TapRepair(*this);
  OnTapRepair.Invoke();
}

// Gives at most one piece for each fitted part, its root, after the main body and trunk door.
// GetAllDamageParts lists the pieces below as well.
std::vector<DamagePart*> CarStructure::GetRootDamageParts() {
  std::vector<DamagePart*> list;
  if (mainBody.Live()) list.push_back(mainBody.TryGet());
  if (trunkDoor.Live()) list.push_back(trunkDoor.TryGet());
  for (auto& [type, part] : installs_) {
    if (DamagePart* root = part.RootDamagePart()) list.push_back(root);
  }
  for (auto& [position, part] : plugins_) {
    if (DamagePart* root = part.RootDamagePart()) list.push_back(root);
  }
  return list;
}

std::vector<DamagePart*> CarStructure::GetAllDamageParts() {
  std::vector<DamagePart*> list;
  if (mainBody.Live()) list.push_back(mainBody.TryGet());
  if (trunkDoor.Live()) list.push_back(trunkDoor.TryGet());
  // A part without a root damage piece is passed over whole; otherwise each piece that still
  // exists is listed.
  auto addAll = [&](Part& part) {
    if (!part.RootDamagePart()) return;
    for (const auto& dp : part.DamageParts()) {
      if (dp.Live()) list.push_back(dp.TryGet());
    }
  };
  for (auto& [type, part] : installs_) addAll(part);
  for (auto& [position, part] : plugins_) addAll(part);
  return list;
}

// Offers the hit to the active pieces below the body; point, range and force are then judged by
// each piece. Sub-pieces are passed over, as are pieces without data, which are logged. An empty
// filter lets every type through. Liveness is tested again inside the loop, because an earlier hit
// may have removed a piece that is still in the snapshot.
void CarStructure::ApplyDeform(const DamageFilter& reaches, Vec3 point, Vec3 direction, float damage, float scracth,
                               float range, Vec3 carVelocity) {
  if (!facadeParent.Live()) return;
  // Pieces unparent themselves and raise events as they drop: walk a snapshot.
  std::vector<Ref<DamagePart>> pieces;
  for (DamagePart* dp : ActiveInChildren<DamagePart>(*facadeParent)) pieces.emplace_back(*dp);
  for (const auto& piece : pieces) {
    if (!piece.Live() || piece->IsSubPart()) continue;
    if (!piece->data) {
      Log::Error("{} DamagePart is not inited with data!", piece->GetNode().Name());
      continue;
    }
    if (reaches && !reaches(piece->data->type())) continue;
    piece->ApplyForce(point, direction, damage, scracth, range, carVelocity);
  }
}

// Stands the node upDist above the first Ground surface found from above. For a point at height 10
// the ray runs from 60 down to -90; a hit at 8 with upDist 0.5 puts the node at 8.5. A Ground
// surface up to 50 above the point is met first and wins. Without physics, layer or hit, the node
// goes to the point itself and upDist is not added.
void CarStructure::LocateUpGround(Node& t, Vec3 op, float upDist) {
  PhysicsSystem* physics = PhysicsSystem::Of(t.GetWorld());
  if (physics) {
    const int ground = PhysicsLayers::Index("Ground");
    // A negative index means there is no such layer, and shifting by it would be undefined.
    if (ground >= 0) {
      if (auto hit =
              physics->Physics().Raycast(op + Vec3(0, kLocateRise, 0), Vec3(0, -1, 0), kLocateLength, 1u << ground)) {
        t.SetPosition(hit->point + Vec3(0, upDist, 0));
        return;
      }
    }
  }
  t.SetPosition(op);
}

// Gives four areas of 512 by 256 at the corners of a 1024 square, as 512 + 512 and 768 + 256 both
// reach 1024. Every value other than 2, 3 and 4 gets the corner at 0, 0.
Vec4 CarStructure::GetTextureRect(int cz) {
  switch (cz) {
    case 2:
      return {0, 768, 512, 256};
    case 3:
      return {512, 0, 512, 256};
    case 4:
      return {512, 768, 512, 256};
    default:
      return {0, 0, 512, 256};
  }
}

void CarStructure::Destroy() {
  GetNode().Destroy();
}

// Parts that have to move with the trunk door go below its parent. A spoiler stays on the body if
// the car definition fixes it or its own type is 1, and also when there is no trunk parent. For
// the two trunk types the result can be null.
Node* CarStructure::GetPartParent(PartType pt, const Node& c) const {
  switch (pt) {
    case PartType::Trunk_Light:
    case PartType::Trunk_Replace:
      return trunkDoorParent.TryGet();
    case PartType::Spoiler: {
      const CarDefine* def = data_ ? data_->def() : nullptr;
      const auto* spoiler = c.Get<SpoilerStructure>();
      if ((def && def->spoilerFixed) || (spoiler && spoiler->type == 1)) return facadeParent.TryGet();
      return trunkDoorParent ? trunkDoorParent.TryGet() : facadeParent.TryGet();
    }
    default:
      return facadeParent.TryGet();
  }
}

void CarStructure::AddPart2Parent(Node& obj, const PartDefine& pdf) {
  const PartType pt = pdf.type;
  Node* parent = GetPartParent(pt, obj);
  if (parent) obj.SetParent(parent, false);
  Vec3 p = obj.LocalPosition();
  if (pt == PartType::Front_Bumper && DBBumpers::IsSharedBumper(pdf.path) && sharedFBPositor.Live()) {
    p = sharedFBPositor->LocalPosition();
  } else if (pt == PartType::Rear_Bumper && DBBumpers::IsSharedBumper(pdf.path) && sharedRBPositor.Live()) {
    p = sharedRBPositor->LocalPosition();
  } else if (pt == PartType::Spoiler && DBSpoilers::IsSharedSpoiler(pdf.path)) {
    auto* s = obj.Get<SpoilerStructure>();
    if (!s || s->type > 3) return;
    // Type 1 uses the rear bumper mount, 2 the second spoiler mount, and the others let through
    // here the ordinary one.
    const Ref<Node>& mount = s->type == 1   ? sharedRBPositor
                             : s->type == 2 ? sharedSpoilerPositor2
                                            : sharedSpoilerPositor;
    // Every mount is optional: without this one the spoiler keeps its authored place, as shared bumpers do.
    if (!mount.Live()) {
      if (parent && parent == trunkDoorParent.TryGet()) obj.SetLocalPosition(p - parent->LocalPosition());
      return;
    }
    const bool onTrunk = parent && parent == trunkDoorParent.TryGet();
    // Plug does the placing itself, so the general positioning below must not run after it. It
    // receives the parent only when the spoiler hangs on the trunk.
    s->Plug(mount->LocalPosition(), onTrunk ? parent : nullptr);
    return;
  }
  if (parent && parent == trunkDoorParent.TryGet()) p -= parent->LocalPosition();
  obj.SetLocalPosition(p);
}

// Without a hole for the position the plugin keeps the parent it already had, and this is logged.
// A strap on Mount5 or Mount6 has its ground check turned off.
void CarStructure::AddPlugin2Parent(Node& obj, PositionType pst) {
  auto it = plugholeMap.find(pst);
  if (it == plugholeMap.end() || !it->second.Live()) {
    Log::Error("No plughole for {}", NameOf(pst));
    return;
  }
  obj.SetParent(&it->second->GetNode(), false);
  if (pst == PositionType::Mount5 || pst == PositionType::Mount6) {
    if (auto* strap = obj.Get<Tsurikawa>()) strap->checkGround = false;
  }
}

// Garage previews.

void CarStructure::AddPreview(const std::shared_ptr<TireData>& td) {
  if (!data_) return;
  AddPreviewRimTire(data_->rimFL, td, PositionType::FL);
  AddPreviewRimTire(data_->rimFR, td, PositionType::FR);
  AddPreviewRimTire(data_->rimRL, td, PositionType::RL);
  AddPreviewRimTire(data_->rimRR, td, PositionType::RR);
}

void CarStructure::AddPreview(const std::shared_ptr<RimData>& rd, PositionType pst) {
  AddPreviewRimTire(rd, data_ ? data_->tire : nullptr, pst);
}

// Hides the fitted rim instead of destroying it, so ClearPreview can bring it back. The tyre has
// no spare copy: it is reshaped here and restored there from the fitted records. Earlier previews
// at this corner stay visible until ClearPreview, so call that before showing another rim.
void CarStructure::AddPreviewRimTire(const std::shared_ptr<RimData>& rd, const std::shared_ptr<TireData>& td,
                                     PositionType pst) {
  if (pst != PositionType::FL && pst != PositionType::FR && pst != PositionType::RL && pst != PositionType::RR) {
    Log::Error("{}", kNaTire);
    return;
  }
  if (auto it = rims_.find(pst); it != rims_.end() && it->second.Live()) it->second->GetNode().SetActive(false);
  Node* rim = CreateRim(rd, pst);
  if (!rim) return;
  SetTireData(pst, rd, td);
  previewList_.emplace_back(*rim);
}

// Keeps one preview engine at a time and replaces the last. A null record leaves the fitted engine
// hidden and shows none. Unlike Install, this does not reload the driving model.
void CarStructure::AddPreview(const std::shared_ptr<EngineData>& ed) {
  if (EngineStructure* current = engine()) current->GetNode().SetActive(false);
  if (previewEngine.Live()) previewEngine->GetNode().Destroy();
  previewEngine.Reset();
  if (!ed) return;
  EngineStructure* created = car_objects::CreateEngineObject(GetWorld(), *ed);
  if (!created) return;
  if (engineParent.Live()) created->GetNode().SetParent(engineParent.TryGet(), false);
  if (colorData_) created->ApplyColor(*colorData_);
  previewEngine = Ref<Component>(*created);
}

void CarStructure::AddPreview(const PartDefine& pd, PositionType pst) {
  PreviewPart(pd.type, &pd, nullptr, pst);
}

void CarStructure::AddPreview(const std::shared_ptr<PartData>& pd, PositionType pst) {
  if (pd) PreviewPart(pd->type(), pd->def(), pd, pst);
}

// Follows the same routing by type as Install, but hides the fitted part and notes the new model
// for ClearPreview. An owned record brings its damage pieces their data; a bare definition does
// not. The fitted part is hidden before the model is made, so if that fails the slot looks empty
// until the preview is cleared.
void CarStructure::PreviewPart(PartType type, const PartDefine* def, const std::shared_ptr<PartData>& owned,
                               PositionType pst) {
  if (!def) return;
  auto create = [&]() -> Node* {
    return owned ? car_objects::CreatePartObject(GetWorld(), owned) : car_objects::CreatePartObject(GetWorld(), *def);
  };
  switch (type) {
    case PartType::Brake:
      if (suspension.Live()) suspension->PreviewBrake(*def);
      return;
    case PartType::Damper:
      if (suspension.Live()) suspension->PreviewDamper(*def);
      return;
    case PartType::Lug:
      for (auto& [position, rim] : rims_) {
        if (rim.Live()) rim->PreviewLug(*def);
      }
      return;
    case PartType::Plugin: {
      if (Part* current = FindIn(plugins_, pst)) current->Hide();
      Node* model = create();
      if (!model) return;
      AddPlugin2Parent(*model, pst);
      previewList_.emplace_back(*model);
      return;
    }
    default:
      break;
  }
  if (PartTypeUtils::IsInterior(type)) {
    if (interior.Live()) interior->AddPreview(*def);
    return;
  }
  if (Part* current = FindIn(installs_, type)) current->Hide();
  Node* model = create();
  if (!model) return;
  CheckApplyPartMaterial(*model, def->path);
  AddPart2Parent(*model, *def);
  previewList_.emplace_back(*model);
  // Noted so that HasSkirtShouldRaiseBody counts a skirt which is only being previewed.
  previewTypes_.insert(type);
}

// Shows the car as if the part were removed, without touching the record. Types the car's
// definition does not allow to be taken off are logged and refused. With position NA the plugin
// lookup finds nothing, because InstallPlugin stores none there.
void CarStructure::AddPreviewTakedown(PartType pt, PositionType pst) {
  const CarDefine* def = data_ ? data_->def() : nullptr;
  if (!def || !PartTypeUtils::IsCanTakedown(pt, *def)) {
    Log::Error("Runtime Error : {} is not can takedown part.", NameOf(pt));
    return;
  }
  if (PartTypeUtils::IsInterior(pt)) {
    if (interior.Live()) interior->AddPreviewTakedown(pt);
    return;
  }
  if (Part* current = FindIn(installs_, pt)) current->Hide();
  if (Part* plugin = FindIn(plugins_, pst)) plugin->Hide();
  takedownTypes_.insert(pt);
}

// Undoes the previews: temporary models are destroyed and hidden ones shown again. Each fitted rim
// also sends its own record to the tyre, because a rim or tyre preview reshaped the shared tyre.
// Rims clear their lug preview in a separate pass, after the suspension has dropped its own.
void CarStructure::ClearPreview() {
  for (const auto& node : previewList_) {
    if (node.Live()) node->Destroy();
  }
  previewList_.clear();
  previewTypes_.clear();
  takedownTypes_.clear();
  for (auto& [type, part] : installs_) part.Show();
  for (auto& [position, part] : plugins_) part.Show();
  for (auto& [position, rim] : rims_) {
    if (!rim.Live()) continue;
    rim->GetNode().SetActive(true);
    SetTireData(position, rim->data, data_ ? data_->tire : nullptr);
  }
  if (suspension.Live()) suspension->ClearPreview();
  for (auto& [position, rim] : rims_) {
    if (rim.Live()) rim->ClearPreview();
  }
  if (EngineStructure* current = engine()) {
    current->GetNode().SetActive(true);
    current->ClearPreview();
  }
  if (previewEngine.Live()) previewEngine->GetNode().Destroy();
  previewEngine.Reset();
  if (interior.Live()) interior->ClearPreview();
}

// Drops clones whose source material no fixed or installed piece uses any more. The sources in use
// are gathered first, because a clone missing from _matMap no longer receives decal and applique
// changes.
void CarStructure::RemoveUselessPartMaterials() {
  std::vector<Material*> used;
  for (const auto& cp : fixedParts_) {
    if (cp.Live()) used.push_back(cp->originMaterial.get());
  }
  for (auto& [type, part] : installs_) {
    for (const auto& cp : part.ColorParts()) {
      if (cp.Live()) used.push_back(cp->originMaterial.get());
    }
  }
  std::erase_if(
      _matMap, [&](const auto& entry) { return std::find(used.begin(), used.end(), entry.first.get()) == used.end(); });
}

// Made on first request and kept, below the car at the roll centre if there is one. The result is
// null when no template path is set or the template cannot be made.
Node* CarStructure::GetCreateLooker() {
  if (!looker.Live()) {
    Node* made = pointLooker.empty() ? nullptr : car_objects::Instantiate(GetWorld(), pointLooker);
    if (!made) return nullptr;
    made->SetParent(&GetNode(), false);
    if (rollCenter.Live()) made->SetLocalPosition(rollCenter->LocalPosition());
    looker = *made;
  }
  return looker.TryGet();
}

void CarStructure::DestroyLooker() {
  if (looker.Live()) looker->Destroy();
  looker.Reset();
}

// Paint and liveries.

AppliqueApplier& CarStructure::GetCreateAppliqueApplier(bool forceUpdate) {
  if (appliqueApplier_ && !forceUpdate) return *appliqueApplier_;
  if (!appliqueApplier_) appliqueApplier_ = std::make_unique<AppliqueApplier>();
  if (appliqueData_ && !appliqueData_->path.empty()) {
    // The path comes from a save, a replay or a peer: only the game's own resources resolve.
    const std::string path = "Part/" + ResourceUtils::TrimExtension(appliqueData_->path);
    appliqueApplier_->t2d = Resources::IsSafePath(path) ? GetWorld().GetResources().Load<Texture>(path) : nullptr;
    appliqueApplier_->tiling = appliqueData_->tiling;
    appliqueApplier_->offset = appliqueData_->offset;
  } else {
    appliqueApplier_->t2d = nullptr;
  }
  return *appliqueApplier_;
}

void CarStructure::CheckDressBodyMaterial(ColorPart& cp, const AppliqueApplier& ap) {
  const std::shared_ptr<Material>& src = cp.originMaterial;
  if (!src) return;
  // Pieces with the same source share one clone, so a single change to it repaints them all. It
  // also means a repeated call costs no new material.
  for (const auto& [source, clone] : _matMap) {
    if (source == src) {
      cp.ApplyMaterial(clone);
      return;
    }
  }
  std::shared_ptr<Material> templ = src;
  if (colorData_) {
    const std::string path = colorData_->GetTempalte();
    if (Resources::IsSafePath(path)) {
      if (auto paint = GetWorld().GetResources().Load<Material>(path)) templ = paint;
    }
  }
  // The paint template brings its own look, so the piece's main texture and, if it has one, its
  // scratch texture are carried over from the source.
  auto copy = templ->Clone();
  copy->SetTexture("uMainTex", src->Properties().GetTexture("uMainTex"));
  if (src->HasProperty("_ScratchTex")) copy->SetTexture("_ScratchTex", src->Properties().GetTexture("_ScratchTex"));
  _matMap.emplace_back(src, copy);
  cp.ApplyMaterial(copy);
  if (colorData_) {
    // The paint is chosen in display colours; the lit shader takes linear albedo.
    const Vec4 srcColour = src->Properties().GetVector("uColour", Vec4(1));
    const Vec4 paint = ToUnit(colorData_->body);
    // Multiplies the source tint by the chosen paint. A channel of 128 is 0.502 in display terms
    // and about 0.216 in linear; alpha is not a colour and is passed through unconverted.
    copy->SetColour("uColour", srcColour * Vec4(SrgbToLinear(Vec3(paint)), paint.a));
  }
  copy->SetTexture("_LiveryTex", ap.t2d);
  copy->SetVector("_LiveryTex_ST", Vec4(ap.tiling, ap.offset));
  // This may still be null while a decal is loading. ApplyDecal sets the texture on every clone in
  // _matMap when it arrives.
  copy->SetTexture("_DecalTex", decalTexture_);
}

void CarStructure::CheckDressBodyMaterial(Node& t, const AppliqueApplier& ap) {
  for (ColorPart* cp : ActiveInChildren<ColorPart>(t)) CheckDressBodyMaterial(*cp, ap);
}

// Works like the body version with its own map, but clones the source directly: glass takes no
// paint, just the window decal.
void CarStructure::CheckDressGlassMaterial(GlassPart& gp) {
  if (!gp.originMaterial) return;
  for (const auto& [source, clone] : _glsMap) {
    if (source == gp.originMaterial) {
      gp.SetGlassMaterial(clone);
      return;
    }
  }
  auto copy = gp.originMaterial->Clone();
  copy->SetTexture("_DecalTex", windowTexture_);
  gp.SetGlassMaterial(copy);
  _glsMap.emplace_back(gp.originMaterial, copy);
}

void CarStructure::CheckDressGlassMaterial(Node& t) {
  for (GlassPart* gp : ActiveInChildren<GlassPart>(t)) CheckDressGlassMaterial(*gp);
}

void CarStructure::CheckApplyPartMaterial(Node& obj, const std::string& path) {
  if (colorData_) {
    for (RollGageStructure* cage : ActiveInChildren<RollGageStructure>(obj))
      cage->ApplyColor(ToUnit(colorData_->rollGage));
  }
  if (DBSpoilers::IsSharedSpoiler(path)) {
    // A shared spoiler wears the main body's material itself and not a clone of its own, so it
    // follows the body's paint and decals. If there is no main material it keeps the one it came
    // with.
    const auto main = GetMainMaterial();
    for (ColorPart* cp : ActiveInChildren<ColorPart>(obj)) {
      if (main) cp->ApplyMaterial(main);
    }
    return;
  }
  CheckDressGlassMaterial(obj);
  CheckDressBodyMaterial(obj, GetCreateAppliqueApplier(false));
}

// The clones hold the old colour and would be found again in _matMap, so the map is emptied and
// the new colour stored before anything is dressed. Pieces are dressed from the parts' own lists
// and then by a walk over the car; one met twice simply gets the same clone again. A null colour
// dresses the pieces in plain copies of their sources.
void CarStructure::ApplyColor(const std::shared_ptr<ColorData>& cd) {
  ClearCreatedMaterials();
  colorData_ = cd;
  AppliqueApplier& ap = GetCreateAppliqueApplier(false);
  for (auto& [type, part] : installs_) {
    for (const auto& cp : part.ColorParts()) {
      if (cp.Live()) CheckDressBodyMaterial(*cp, ap);
    }
  }
  CheckDressBodyMaterial(GetNode(), ap);
  if (EngineStructure* current = engine(); current && cd) current->ApplyColor(*cd);
  ApplyRollGageColor();
  LaterUpdateDecal();
}

void CarStructure::ApplyRollGageColor() {
  if (!colorData_) return;
  for (RollGageStructure* cage : ActiveInChildren<RollGageStructure>(GetNode())) {
    cage->ApplyColor(ToUnit(colorData_->rollGage));
  }
}

// The colour is unchanged, so the existing clones are updated in place and no piece has to be
// dressed again.
void CarStructure::ApplyApplique(const std::shared_ptr<AppliqueData>& ad) {
  appliqueData_ = ad;
  AppliqueApplier& ap = GetCreateAppliqueApplier(true);
  for (const auto& [source, clone] : _matMap) {
    clone->SetTexture("_LiveryTex", ap.t2d);
    clone->SetVector("_LiveryTex_ST", Vec4(ap.tiling, ap.offset));
  }
  LaterUpdateDecal();
}

// Merges repeated requests: while one is waiting, further calls return at once. If the loader is
// busy, the reload is tried 30 frames later. The flag must be lowered when the request runs, or no
// later change would be loaded. The delayed call holds a handle and tests it, since the car may be
// gone by then.
void CarStructure::LaterUpdateDecal() {
  if (waitingUpdateDecal_) return;
  waitingUpdateDecal_ = true;
  if (DecalLoader::IsBusy()) {
    Ref<CarStructure> self(*this);
    Updater::Later(
        [self] {
          CarStructure* car = self.TryGet();
          if (!car || !car->_alive) return;
          car->waitingUpdateDecal_ = false;
          car->LoadBodyDecal(true);
        },
        kDecalRetryFrames);
  } else if (_alive) {
    waitingUpdateDecal_ = false;
    LoadBodyDecal(true);
  }
}

// A car with a livery address takes its look from the download instead of its own decals. If the
// address is to be ignored, neither is loaded.
void CarStructure::LoadAndDressDecal() {
  if (!data_) return;
  if (data_->liveryUrl.empty()) {
    LoadBodyDecal(false);
    LoadWindowPaper(false);
  } else if (!_ignoreLiveryUrl) {
    LoadServerLivery(data_->liveryUrl);
  }
}

// Without force, a texture that is already there is kept. Loading ends in a callback: a living car
// takes the texture over, and otherwise it must go back to the loader, because nobody else would
// return it. An empty or missing decal clears the present one.
void CarStructure::LoadBodyDecal(bool force) {
  if (!force && decalTexture_) return;
  const auto& decal = data_ ? data_->bodyDecal : nullptr;
  if (decal && !decal->IsEmpty()) {
    Ref<CarStructure> self(*this);
    DecalLoader::Load(_delayLoadDecal, *this, *decal, false, [self](const std::shared_ptr<Texture>& texture) {
      CarStructure* car = self.TryGet();
      if (car && car->_alive) {
        car->ApplyDecal(texture);
      } else {
        DecalLoader::RecycleRenderTexture(texture);
      }
    });
  } else {
    ApplyDecal(nullptr);
  }
}

// Same scheme as the body decal, but for the glass, with its own texture and the loader's window
// flag set.
void CarStructure::LoadWindowPaper(bool force) {
  if (!force && windowTexture_) return;
  const auto& decal = data_ ? data_->windowDecal : nullptr;
  if (decal && !decal->IsEmpty()) {
    Ref<CarStructure> self(*this);
    DecalLoader::Load(_delayLoadDecal, *this, *decal, true, [self](const std::shared_ptr<Texture>& texture) {
      CarStructure* car = self.TryGet();
      if (car && car->_alive) {
        car->ApplyWindowPaper(texture);
      } else {
        DecalLoader::RecycleRenderTexture(texture);
      }
    });
  } else {
    ApplyWindowPaper(nullptr);
  }
}

// The car owns its decal texture and returns the old one when it is replaced. The comparison
// matters when the same texture is applied again: it would otherwise be recycled while still in
// use.
void CarStructure::ApplyDecal(const std::shared_ptr<Texture>& t) {
  if (decalTexture_ && decalTexture_ != t) DecalLoader::RecycleRenderTexture(decalTexture_);
  decalTexture_ = t;
  for (const auto& [source, clone] : _matMap) clone->SetTexture("_DecalTex", t);
}

void CarStructure::ApplyWindowPaper(const std::shared_ptr<Texture>& t) {
  if (windowTexture_ && windowTexture_ != t) DecalLoader::RecycleRenderTexture(windowTexture_);
  windowTexture_ = t;
  for (const auto& [source, clone] : _glsMap) clone->SetTexture("_DecalTex", t);
}

void CarStructure::ApplyDecal(const std::shared_ptr<Texture>& t, bool isWindow) {
  if (isWindow) {
    ApplyWindowPaper(t);
  } else {
    ApplyDecal(t);
  }
}

// The image belongs to the caller, so it is put on the clones but not stored in decalTexture_.
// Storing it would make the next ApplyDecal or DestroyTextures hand it to the loader.
void CarStructure::ApplyExternalDecal(const std::shared_ptr<Texture>& image) {
  if (decalTexture_) DecalLoader::RecycleRenderTexture(decalTexture_);
  decalTexture_ = nullptr;
  for (const auto& [source, clone] : _matMap) clone->SetTexture("_DecalTex", image);
}

void CarStructure::ApplyExternalWindowPaper(const std::shared_ptr<Texture>& image) {
  if (windowTexture_) DecalLoader::RecycleRenderTexture(windowTexture_);
  windowTexture_ = nullptr;
  for (const auto& [source, clone] : _glsMap) clone->SetTexture("_DecalTex", image);
}

// An address that IsAllowed refuses is logged and not requested. The answer can come after the car
// is gone, so the callback captures a handle and tests it before use. A failed download is tried
// once more.
void CarStructure::LoadServerLivery(const std::string& url) {
  if (!LiveryDownloads::IsAllowed(url)) {
    Log::Warning("{}: livery URL is not on the livery host; no livery shown", url);
    return;
  }
  Ref<CarStructure> self(*this);
  LiveryDownloads::Get(url, [self, url](bool ok, const std::vector<std::uint8_t>& bytes, std::string error) {
    CarStructure* car = self.TryGet();
    if (!car || !car->_alive) return;
    if (ok) {
      car->__LoadedServerLivery(bytes);
    } else {
      Log::Error("{}", error);
      car->RetryLoadServerLiveryLater(url);
    }
  });
}

// Makes the second and last attempt, 60 frames later. Its callback does nothing on failure, so a
// server that stays silent does not cause endless requests. The car is checked twice, before the
// request and again when the answer comes.
void CarStructure::RetryLoadServerLiveryLater(const std::string& url) {
  if (!_alive) return;
  Ref<CarStructure> self(*this);
  Updater::Later(
      [self, url] {
        CarStructure* car = self.TryGet();
        if (!car || !car->_alive) return;
        LiveryDownloads::Get(url, [self](bool ok, const std::vector<std::uint8_t>& bytes, const std::string&) {
          CarStructure* again = self.TryGet();
          if (ok && again && again->_alive) again->__LoadedServerLivery(bytes);
        });
      },
      kLiveryRetryFrames);
}

// Decoding can throw on bad image data; that is caught here, so the error is logged and does not
// spread to the download code. The bytes are kept only after decoding has succeeded.
void CarStructure::__LoadedServerLivery(const std::vector<std::uint8_t>& bytes) {
  if (!_alive) return;
  try {
    LiveryImageBytes::DecodeLiveryImageBytes(*this, bytes);
    loadedServerLiveryBytes_ = bytes;
  } catch (const std::exception& e) {
    Log::Error("{}", e.what());
  }
}

// Reads the body's source material, so the answer does not depend on which paint is applied.
std::shared_ptr<Texture> CarStructure::GetMainTexture() const {
  if (!mainBody.Live()) return nullptr;
  auto* cp = mainBody->GetNode().Get<ColorPart>();
  return cp && cp->originMaterial ? cp->originMaterial->Properties().GetTexture("uMainTex") : nullptr;
}

// Returns what the renderer carries at this moment. Shared spoilers depend on it, so the body has
// to be dressed before they are fitted.
std::shared_ptr<Material> CarStructure::GetMainMaterial() const {
  if (!mainBody.Live()) return nullptr;
  auto* renderer = mainBody->GetNode().Get<MeshRenderer>();
  return renderer && !renderer->materials.empty() ? renderer->materials.front() : nullptr;
}

std::shared_ptr<Texture> CarStructure::GetGlassTexture() const {
  return _glsMap.empty() ? nullptr : _glsMap.front().second->Properties().GetTexture("uMainTex");
}

// Forgets the body clones, so that the next dressing makes new ones. A clone still held by a piece
// lives on until that piece is given another material.
void CarStructure::ClearCreatedMaterials() {
  _matMap.clear();
}

// Returns both textures to the loader and clears the pointers, so that a second call cannot
// recycle them twice.
void CarStructure::DestroyTextures() {
  if (decalTexture_) DecalLoader::RecycleRenderTexture(decalTexture_);
  if (windowTexture_) DecalLoader::RecycleRenderTexture(windowTexture_);
  decalTexture_ = nullptr;
  windowTexture_ = nullptr;
}

// The fitted damper decides whether the height may be changed; without a suspension or damper it
// may not.
bool CarStructure::CanAdjustSuspensionHeight() const {
  const DamperStructure* damper = suspension.Live() ? suspension->GetDamperStructure() : nullptr;
  return damper && damper->configable;
}

// The damper sets the limits. Without one the requested height is ignored and 0.2 is returned,
// while GetSuspensionHeightRange gives an empty range of 0 to 0.
float CarStructure::ClampSuspensionHeight(float h) const {
  const DamperStructure* damper = suspension.Live() ? suspension->GetDamperStructure() : nullptr;
  if (!damper) return 0.2f;
  return damper->Clamp(h);
}

Vec2 CarStructure::GetSuspensionHeightRange() const {
  const DamperStructure* damper = suspension.Live() ? suspension->GetDamperStructure() : nullptr;
  return damper ? damper->GetRange() : Vec2(0);
}

}  // namespace cs
