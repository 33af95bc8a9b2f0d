/*
 * Keeps the fitted state of one car: finds, swaps and removes its parts, rims, tire and engine,
 * prices and repairs them, and readies a loaded car for use. InitRuntime comes first: it checks
 * the mandatory pieces, links the owner and fills in what is absent. After that the Equip
 * overloads and Takedown pass what comes off to the owner's inventory (rims and parts only when
 * valid) and also return it; without an owner it is just returned. Fixed model data such as mass
 * and price is looked up by modelName through def(), which can give null, so each use checks it.
 */
#include "data/car_data.h"

#include "core/math_utils.h"
#include "core/string_utils.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace cs {

// Kept as text; InitRuntime decodes it and encodes it again to bytes before storing it in
// windowDecal->binary.
const char* const kVoskWindowDecal =
    "0002FE23FFF8006401E60000FFFFFFFF0001\n"
    "07D4FDEE0000006E006EFEF2FFFFFFFF0001\n"
    "00020157000000A60035FFA6000000FF0001\n"
    "07E50156000000640064FFA6FFFFFFFF0001\n"
    "07D50207000000960096FFA6FFFFFFFF0001\n"
    "07DF029E000000500050FFA6FFFFFFFF0001\n"
    "07D80312000000640064FFA6FFFFFFFF0001\n"
    "07D40377000000640064FFA6FFFFFFFF0001\n"
    "07E10282024A003C003CFFF5FFFFFFFF0001\n"
    "07E1027FFDBA003C003CFF6DFFFFFFFF0001\n";

namespace {

constexpr const char* kVoskModel = "FC3S-VOSK";
constexpr const char* kVoskApplique = "_Applique/FC3S-VOSK-SPEC.png";
constexpr const char* kE36FrontFace = "E36/E36_BODY_GRILL_PANEL.prefab";
// Compared for equality with the owner's gameVersion, so profiles with a lower or higher number
// skip the front face step.
constexpr std::int32_t kFrontFaceFixVersion = 307;

// Ties go to the even neighbour under the default rounding mode: 62.5 gives 62 and 63.5 gives 64.
// The prices below depend on this, so std::round would change some of them by one.
std::int32_t RoundHalfEven(float value) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(value)));
}

// Guards the rim overload of Equip, whose field choice falls through to rimRR for whatever is not
// FL, FR or RL.
bool IsWheelPosition(PositionType position) {
  return position == PositionType::FL || position == PositionType::FR || position == PositionType::RL ||
         position == PositionType::RR;
}

}  // namespace

// Looked up by name on each call rather than cached, so a changed modelName takes effect at once.
// Null when no database is loaded.
const CarDefine* CarData::def() const {
  const TXDatabase* database = DataManager::Database();
  return database ? database->GetCarDefine(modelName) : nullptr;
}

std::string CarData::CarNameShort() const {
  return StringUtils::RestrictLength(carName, 20, 20);
}

// Adds just the engine and the model; fitted parts, rims and tire carry no weight here. A missing
// engine or definition counts as 0 instead of failing.
float CarData::TotalMass() const {
  const CarDefine* model = def();
  return (engine ? engine->mass : 0) + (model ? static_cast<float>(model->mass) : 0);
}

// Returns the first match in list order. An absent list and null entries are tolerated, since a
// record may hold either.
std::shared_ptr<PartData> CarData::GetPart(PartType type, PositionType position) const {
  if (!parts) return nullptr;
  for (const auto& part : *parts) {
    if (part && part->type() == type && part->equipedPosition == position) return part;
  }
  return nullptr;
}

// Ignores the position, so when the same path is fitted in two places the earlier entry is
// returned. Use ContainsPart with a position to tell them apart.
std::shared_ptr<PartData> CarData::GetPart(const std::string& path) const {
  if (!parts) return nullptr;
  for (const auto& part : *parts) {
    if (part && part->path == path) return part;
  }
  return nullptr;
}

bool CarData::ContainsPart(const std::string& path, PositionType position) const {
  if (!parts) return false;
  return std::any_of(parts->begin(), parts->end(),
                     [&](const auto& part) { return part && part->path == path && part->equipedPosition == position; });
}

// Compares pointers, not paths: a second part made from the same definition is not contained.
// Equip uses this to refuse fitting the very same object twice.
bool CarData::ContainsPart(const std::shared_ptr<PartData>& part) const {
  return part && parts && std::find(parts->begin(), parts->end(), part) != parts->end();
}

// The null test comes first because a null rim would otherwise equal an empty wheel field and
// count as fitted.
bool CarData::ContainsRim(const std::shared_ptr<RimData>& rim) const {
  return rim && (rim == rimFL || rim == rimFR || rim == rimRL || rim == rimRR);
}

std::vector<std::shared_ptr<PartData>> CarData::GetParts(PartType type, PositionType position) const {
  std::vector<std::shared_ptr<PartData>> list;
  if (!parts) return list;
  for (const auto& part : *parts) {
    if (part && part->type() == type && part->equipedPosition == position) list.push_back(part);
  }
  return list;
}

std::shared_ptr<RimData> CarData::GetRim(PositionType position) const {
  switch (position) {
    case PositionType::FL:
      return rimFL;
    case PositionType::FR:
      return rimFR;
    case PositionType::RL:
      return rimRL;
    case PositionType::RR:
      return rimRR;
    default:
      Log::Error("Runtime Error, unknown rim postion : {}", NameOf(position));
      return nullptr;
  }
}

// The result has two entries, the asked wheel first and its pair second. Either may be null, so
// callers must check before use.
std::vector<std::shared_ptr<RimData>> CarData::GetPairRims(PositionType position) const {
  return {GetRim(position), GetRim(PartTypeUtils::GetPairPosition(position))};
}

// Appends to the caller's list without clearing it and returns that same list, so results for
// several suits can be gathered in one go. Parts match by path alone, whatever their position.
std::vector<std::shared_ptr<PartData>>& CarData::GetPartsOfSuit(std::vector<std::shared_ptr<PartData>>& list,
                                                                const Suit& suit,
                                                                const std::set<std::string>& excludes) const {
  if (!parts) return list;
  for (const auto& part : *parts) {
    if (part && !excludes.contains(part->path) && suit.ContainsPart(part->path)) list.push_back(part);
  }
  return list;
}

std::shared_ptr<RimData> CarData::Equip(const std::shared_ptr<RimData>& rim, PositionType position) {
  if (!IsWheelPosition(position)) {
    Log::Error("Runtime Error, unknown rim postion : {}", NameOf(position));
    return nullptr;
  }
  // A reference to the wheel's own field, so the assignment below changes the car itself. The old
  // rim is copied out first, or the overwrite would drop this car's hold on it.
  std::shared_ptr<RimData>& field = position == PositionType::FL   ? rimFL
                                    : position == PositionType::FR ? rimFR
                                    : position == PositionType::RL ? rimRL
                                                                   : rimRR;
  std::shared_ptr<RimData> old = field;
  field = rim;
  if (old && old->IsValid()) {
    if (auto owner = Owner()) owner->PutInventory(old);
  }
  if (rim) {
    rim->equiped = true;
    rim->equipedPosition = position;
  }
  return old;
}

// Null is accepted and leaves the car without a tire, a state InitRuntime refuses on the next
// load.
std::shared_ptr<TireData> CarData::Equip(const std::shared_ptr<TireData>& newTire) {
  std::shared_ptr<TireData> old = tire;
  tire = newTire;
  if (old) {
    if (auto owner = Owner()) owner->PutInventory(old);
  }
  if (newTire) newTire->equiped = true;
  return old;
}

// The comparison also catches null given to a car without an engine, which is logged as already
// equipped. Null given to a car with an engine takes that engine out.
std::shared_ptr<EngineData> CarData::Equip(const std::shared_ptr<EngineData>& newEngine) {
  if (newEngine == engine) {
    Log::Error("Runtime Error, already equiped engine!");
    return nullptr;
  }
  std::shared_ptr<EngineData> old = engine;
  engine = newEngine;
  if (newEngine) {
    newEngine->equiped = true;
    // The engine keeps its own link to the profile, so it must follow the car's owner. The engine
    // that comes off loses its link below, after it has been handed to the inventory.
    newEngine->player = player;
  }
  if (old) {
    if (auto owner = Owner()) owner->PutInventory(old);
    old->player.reset();
  }
  return old;
}

std::shared_ptr<PartData> CarData::Equip(const std::shared_ptr<PartData>& part, PositionType position) {
  if (!part) {
    Log::Error("Runtime Error, can not equipt null : ");
    return nullptr;
  }
  if (ContainsPart(part)) {
    Log::Error("Runtime Error, already equiped part data : PartData");
    return nullptr;
  }
  const PartType type = part->type();
  // The list is rebuilt rather than edited in place: the first part of the same type and position
  // is left out, the others keep their order, and the new part goes last. With [hood, spoiler,
  // mirror] and a new hood in the same position, the result is [spoiler, mirror, new hood].
  std::vector<std::shared_ptr<PartData>> list;
  std::shared_ptr<PartData> removed;
  if (parts) {
    for (const auto& fitted : *parts) {
      // Testing !removed limits the swap to one part; a further part with the same type and
      // position stays fitted.
      if (!removed && fitted && fitted->type() == type && fitted->equipedPosition == position) {
        removed = fitted;
        continue;
      }
      list.push_back(fitted);
    }
  }
  list.push_back(part);
  parts = std::move(list);
  if (removed && removed->IsValid()) {
    if (auto owner = Owner()) owner->PutInventory(removed);
  }
  part->equiped = true;
  part->equipedPosition = position;
  return removed;
}

// Null means either that the type may not come off this model or that the slot was empty; only the
// first case is logged. An unknown model refuses as well, since the rule cannot be checked.
std::shared_ptr<PartData> CarData::Takedown(PartType type, PositionType position) {
  const CarDefine* model = def();
  if (!model || !PartTypeUtils::IsCanTakedown(type, *model)) {
    Log::Error("Runtime Error, rim can not take down.");
    return nullptr;
  }
  std::shared_ptr<PartData> part = GetPart(type, position);
  if (!part) return nullptr;
  // Taken off the list before the hand-over, so the car no longer holds the part when the
  // inventory receives it.
  RemovePart(part);
  if (part->IsValid()) {
    if (auto owner = Owner()) owner->PutInventory(part);
  }
  return part;
}

// Matches by pointer and touches neither inventory nor flags; that is left to the caller, as
// Takedown does. False means the part was not fitted.
bool CarData::RemovePart(const std::shared_ptr<PartData>& part) {
  if (!parts) return false;
  const auto found = std::find(parts->begin(), parts->end(), part);
  if (found == parts->end()) return false;
  parts->erase(found);
  return true;
}

// A full repair is due as soon as the body, trunk door or a part is below 100, the same limit
// GetRepairPrice charges from.
bool CarData::IsNeedRepair() const {
  if (mainBody && mainBody->health < 100) return true;
  if (trunkDoor && trunkDoor->health < 100) return true;
  return parts &&
         std::any_of(parts->begin(), parts->end(), [](const auto& part) { return part && part->health < 100; });
}

// Tape is for worse damage: a trunk door under 50 or a dropped part. The main body plays no role
// here, nor in the tape price or in TapRepair.
bool CarData::IsNeedTapRepair() const {
  if (trunkDoor && trunkDoor->health < 50) return true;
  return parts && std::any_of(parts->begin(), parts->end(), [](const auto& part) { return part && part->IsDroped(); });
}

Price CarData::GetRepairPrice() const {
  Price price;
  // The main body costs 200 − health: a main body at 99.6 costs 100.
  if (mainBody && mainBody->health < 100) price.cash += RoundHalfEven(200 - mainBody->health);
  // The trunk door costs just its missing health: at 37.5 that is 62.5, rounded to 62.
  if (trunkDoor && trunkDoor->health < 100) price.cash += RoundHalfEven(100 - trunkDoor->health);
  if (parts) {
    for (const auto& part : *parts) {
      if (part && part->health < 100) price = price + part->GetRepairPrice();
    }
  }
  return price;
}

Price CarData::GetTapRepairPrice() const {
  // The 8 cash is a base fee, returned even when nothing needs tape; IsNeedTapRepair tells the
  // cases apart. A trunk door at 30 adds 51 − 30 = 21, which makes 29 before dropped parts.
  Price price(8, 0);
  if (trunkDoor && trunkDoor->health < 50) price.cash += RoundHalfEven(51 - trunkDoor->health);
  if (parts) {
    for (const auto& part : *parts) {
      if (part && part->IsDroped()) price = price + part->GetTapRepairPrice();
    }
  }
  return price;
}

void CarData::Repair() {
  if (mainBody) mainBody->Repair();
  if (trunkDoor) trunkDoor->Repair();
  if (parts) {
    for (const auto& part : *parts) {
      if (part) part->Repair();
    }
  }
}

void CarData::TapRepair() {
  if (trunkDoor) trunkDoor->TapRepair();
  if (parts) {
    for (const auto& part : *parts) {
      if (part) part->TapRepair();
    }
  }
}

Price CarData::GetBuyPrice(bool includePartsForGoldCar) const {
  const CarDefine* model = def();
  Price price = model ? Price(model->cash(), model->gems) : Price::Zero;
  if (parts) {
    for (const auto& part : *parts) {
      if (part) price = price + part->GetBuyPrice();
    }
  }
  for (const auto& rim : GetRims()) {
    if (rim) price = price + rim->GetBuyPrice();
  }
  if (engine) price = price + engine->GetBuyPrice();
  // For a model priced in gems the summed cash of model, parts, rims and engine is wiped unless
  // the caller asks for it, while gems from those pieces stay. A 50-gem car with 3000 cash of
  // parts costs 50 gems and 0 cash with false, and 50 gems and 3000 cash with true.
  if (model && model->gems >= 1 && !includePartsForGoldCar) price.cash = 0;
  return price;
}

Price CarData::GetSellPrice() const {
  // Passes true so that cash spent on the parts of a gem car counts towards what it sells for.
  return MathUtils::GetSellPrice(GetBuyPrice(true));
}

// The checks come before the first change, so a refused car is left exactly as it was. Pieces
// already present are kept and an assigned id is not replaced.
bool CarData::InitRuntime(const std::shared_ptr<PlayerData>& owner, std::string* error) {
  const auto fail = [&](const std::string& reason) {
    if (error) *error = "car " + carName + " (" + modelName + ") " + reason;
    return false;
  };
  // A car in use always has its rims, tire and engine with kit; a save or a peer's record that lacks them is refused.
  if (!rimFL || !rimFR || !rimRL || !rimRR) return fail("has no rims");
  if (!tire) return fail("has no tire");
  if (!engine) return fail("has no engine");
  if (!engine->intakeKit) return fail("has no intake kit");

  player = owner;
  if (!config) config = std::make_shared<CarConfigData>();
  if (!mainBody) mainBody = std::make_shared<PartData>();
  mainBody->SetType(PartType::BodyMain);
  if (!trunkDoor) trunkDoor = std::make_shared<PartData>();
  trunkDoor->SetType(PartType::TrunkDoor);
  // Screens and the car model paint from `color`; a record without one gets the default paint.
  if (!color) color = std::make_shared<ColorData>();
  engine->player = owner;
  // Makes the list exist even when the record had none; the loop below dereferences it without a
  // check.
  if (!parts) parts.emplace();
  // Zero means not yet assigned. An AI car has no owner to draw an id from and stays at 0.
  if (carSynID == 0 && owner) carSynID = owner->GenerateCarID();
  for (const auto& part : *parts) {
    if (part) DBSpoilers::UpgradeToSharedSpoiler(*part);
  }
  if (!bodyDecal) {
    bodyDecal = std::make_shared<CarDecal>();
    bodyDecal->capacity = 10;
  }
  if (!windowDecal) {
    windowDecal = std::make_shared<CarDecal>();
    windowDecal->capacity = 10;
  }
  // Runs when there is no applique at all, or when its path is empty and the defaults were never
  // applied. A player who cleared the path therefore keeps it cleared, because vosk_modified is
  // already true. It must follow the windowDecal creation above, which it writes into.
  if (owner && modelName == kVoskModel && (!appliqueData || (appliqueData->path.empty() && !vosk_modified))) {
    appliqueData = std::make_shared<AppliqueData>();
    appliqueData->path = kVoskApplique;
    vosk_modified = true;
    windowDecal->binary = CarDecal::EncodeToBytes(CarDecal::Decode(kVoskWindowDecal));
    // The revision fits one byte and skips 0 on wrapping: 4 becomes 5, and 255 becomes 1.
    windowDecal->revision = static_cast<std::uint8_t>(windowDecal->revision == 255 ? 1 : windowDecal->revision + 1);
    Log::Warning("Apply default vosk glass decal");
  }
  if (owner && owner->gameVersion == kFrontFaceFixVersion) AddE36FrontFaceFor037();
  // Comes last so that a front face added just above is marked too.
  MarkEquips();
  return true;
}

// Calling it again adds nothing, since a front face in whichever position ends it early. The new
// part is not marked as equipped here; MarkEquips does that.
void CarData::AddE36FrontFaceFor037() {
  if (modelName != "E36" || ContainsPart(PartType::Front_Face, PositionType::NA)) return;
  if (parts && std::any_of(parts->begin(), parts->end(),
                           [](const auto& part) { return part && part->type() == PartType::Front_Face; })) {
    return;
  }
  const TXDatabase* database = DataManager::Database();
  const PartDefine* define = database ? database->GetPartDefine(kE36FrontFace) : nullptr;
  if (!define) return;
  if (!parts) parts.emplace();
  parts->push_back(PartData::Create(*define));
}

// Rebuilds the flags from where each piece sits. Rims also get their position from the field that
// holds them, while parts keep the position they already carry.
void CarData::MarkEquips() {
  const std::pair<std::shared_ptr<RimData>*, PositionType> rims[] = {
      {&rimFL, PositionType::FL}, {&rimFR, PositionType::FR}, {&rimRL, PositionType::RL}, {&rimRR, PositionType::RR}};
  for (const auto& [rim, position] : rims) {
    if (!*rim) continue;
    (*rim)->equiped = true;
    (*rim)->equipedPosition = position;
  }
  if (parts) {
    for (const auto& part : *parts) {
      if (part) part->equiped = true;
    }
  }
  if (engine) {
    engine->equiped = true;
    if (engine->intakeKit) engine->intakeKit->equiped = true;
  }
  if (tire) tire->equiped = true;
}

}  // namespace cs
