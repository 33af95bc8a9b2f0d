/*
 * Turns model records into usable objects: lists of part definitions, answers about body kit
 * slots, and complete new cars. Suit reads its path fields through Slots(), sorts them once into a
 * cache, and answers its queries from there. CarDefine searches the default suit before the
 * others, and CreateCar joins default suit, interiors, rims, tire and engine into a CarData. Paths
 * are resolved in the shared database, and a missing entry leaves a gap instead of stopping the
 * work, so a new car still has to pass CarData::InitRuntime.
 */
#include "data/car_define.h"

#include "data/car_data.h"
#include "data/data_manager.h"
#include "engine/base/log.h"

#include <algorithm>

namespace cs {

std::vector<const PartDefine*> CarDefaultInteriors::GetPartDefines() const {
  std::vector<const PartDefine*> list;
  const TXDatabase* database = DataManager::Database();
  if (!database) return list;
  // The second value names the slot and goes along with the lookup. The harness is kept out of
  // this table because a model may have none, and an empty path there is not a miss.
  const std::pair<const std::string*, const char*> mandatory[] = {{&steeringWheel, "steeringWheel"},
                                                                  {&speedometer, "speedometer"},
                                                                  {&shifter, "shifter"},
                                                                  {&handBrake, "handBrake"},
                                                                  {&seat, "seat"}};
  for (const auto& [path, name] : mandatory) {
    if (const PartDefine* define = database->GetPartDefine(*path, name)) list.push_back(define);
  }
  if (!harness.empty()) {
    if (const PartDefine* define = database->GetPartDefine(harness)) list.push_back(define);
  }
  return list;
}

// The pointers lead into this suit's own fields, so the list must not outlive the suit. The order
// here sets the order of the cached paths and so of the definitions GetPartDefines returns.
std::vector<std::pair<PartType, const std::string*>> Suit::Slots() const {
  using enum PartType;
  return {{Head_Light, &frontLamp},
          {Tail_Light, &rearLamp},
          {Trunk_Light, &trunkLamp},
          {Trunk_Replace, &trunkReplace},
          {Front_Face, &frontFace},
          {Front_Bumper, &frontBumper},
          {Rear_Bumper, &rearBumper},
          {Hood, &hood},
          {Spoiler, &spoiler},
          {Mirror, &mirror},
          {FL_Fender, &fenderFL},
          {FR_Fender, &fenderFR},
          {RL_Fender, &fenderRL},
          {RR_Fender, &fenderRR},
          {L_Skirt, &skirtL},
          {R_Skirt, &skirtR},
          {Roof, &roof},
          {RoofSpoiler, &roofSpoiler},
          {Exhaust, &exhaust},
          {RollCage, &rollcage}};
}

// Runs once, on the first query; path fields changed after that are not noticed. Fill the suit
// completely before asking it something. Copying a suit copies the pointer, so a copy made after
// the first query shares the same cache.
void Suit::BuildCaches() const {
  if (caches_) return;
  auto caches = std::make_shared<Caches>();
  for (const auto& [type, path] : Slots()) {
    // Each slot lands on one side: an empty hood path puts Hood in blankParts, a filled one goes
    // to both pathList and map. No empty path enters pathList, so ContainsPart("") is false.
    if (path->empty()) {
      caches->blankParts.insert(type);
    } else {
      caches->pathList.push_back(*path);
      caches->map[type] = *path;
    }
  }
  caches_ = std::move(caches);
}

bool Suit::ContainsPart(const std::string& path) const {
  BuildCaches();
  return std::find(caches_->pathList.begin(), caches_->pathList.end(), path) != caches_->pathList.end();
}

std::optional<std::string> Suit::GetPartPath(PartType type) const {
  BuildCaches();
  if (auto found = caches_->map.find(type); found != caches_->map.end()) return found->second;
  return std::nullopt;
}

// Counts filled slots, not distinct paths. With 20 slots and 6 blank the result is 14, even if two
// slots name the same part.
int Suit::Count() const {
  BuildCaches();
  return static_cast<int>(caches_->pathList.size());
}

std::set<PartType> Suit::GetBlankParts() const {
  BuildCaches();
  return caches_->blankParts;
}

// Keeps a listed type only if its slot is really blank. With takedown {Hood, Spoiler} and a
// spoiler path set, the result is {Hood}.
std::set<PartType> Suit::GetTakedownParts() const {
  BuildCaches();
  std::set<PartType> result;
  if (!takedown) return result;
  for (PartType type : *takedown) {
    if (caches_->blankParts.contains(type)) result.insert(type);
  }
  return result;
}

std::vector<const PartDefine*>& Suit::GetPartDefines(std::vector<const PartDefine*>& list,
                                                     const std::set<std::string>& excludes) const {
  BuildCaches();
  const TXDatabase* database = DataManager::Database();
  // Without a database the caller's list comes back unchanged, including what it already held.
  if (!database) return list;
  for (const std::string& path : caches_->pathList) {
    if (excludes.contains(path)) continue;
    if (const PartDefine* define = database->GetPartDefine(path)) {
      list.push_back(define);
    } else {
      Log::Error("Runtime Error, can not find part define : {}", path);
    }
  }
  return list;
}

std::vector<const PartDefine*> Suit::GetPartDefines() const {
  std::vector<const PartDefine*> list;
  GetPartDefines(list, {});
  return list;
}

// The default suit is first, so the result is never empty. The pointers lead into this model and
// its otherSuits, and go stale if that vector is resized or the model is moved.
std::vector<const Suit*> CarDefine::GetAllSuits() const {
  std::vector<const Suit*> suits{&defaultSuit};
  if (otherSuits) {
    for (const Suit& suit : *otherSuits) suits.push_back(&suit);
  }
  return suits;
}

// The first suit with the path wins, so a part shared by several kits is credited to the default
// suit if it is in there.
const Suit* CarDefine::GetSuitOf(const std::string& partPath) const {
  if (defaultSuit.ContainsPart(partPath)) return &defaultSuit;
  if (otherSuits) {
    for (const Suit& suit : *otherSuits) {
      if (suit.ContainsPart(partPath)) return &suit;
    }
  }
  return nullptr;
}

// The listed types are refused for each model; extraNoneBlankParts lets a model add its own. A
// type in neither list may come off.
bool CarDefine::IsCanTakedown(PartType type) const {
  switch (type) {
    case PartType::Exhaust:
    case PartType::SteeringWheel:
    case PartType::Speedometer:
    case PartType::Shifter:
    case PartType::Handbrake:
    case PartType::Seat:
    case PartType::Lug:
    case PartType::Damper:
    case PartType::Brake:
    case PartType::Rim:
      return false;
    default:
      break;
  }
  if (extraNoneBlankParts &&
      std::find(extraNoneBlankParts->begin(), extraNoneBlankParts->end(), type) != extraNoneBlankParts->end()) {
    return false;
  }
  return true;
}

bool CarDefine::IsTypeAvailiable(PartType type) const {
  // Types numbered 30 and up are available on every model. Those below 30 count only after
  // AddTypeAvailiable has been called for them.
  return static_cast<std::int32_t>(type) >= 30 || availiableTypes.contains(type);
}

void CarDefine::InitRuntime(PairInfomation& pair) const {
  for (const Suit* suit : GetAllSuits()) pair.AddPairs(*suit);
}

void CarDefine::AddDefaultPart(std::vector<std::shared_ptr<PartData>>& parts, const std::string& path) {
  if (path.empty()) return;
  const TXDatabase* database = DataManager::Database();
  const PartDefine* define = database ? database->GetPartDefine(path) : nullptr;
  if (!define) {
    Log::Error("Default part path not exsits: {}", path);
    return;
  }
  parts.push_back(PartData::Create(*define));
}

std::shared_ptr<CarData> CarDefine::CreateCar() const {
  // Without a current profile the pointer is null, and the car gets id 0 until InitRuntime runs
  // with an owner.
  return CreateCar(DataManager::Ins().playerData.get());
}

// Sets no owner and no equipped flags; InitRuntime does both afterwards.
std::shared_ptr<CarData> CarDefine::CreateCar(PlayerData* idSource) const {
  const TXDatabase* database = DataManager::Database();
  auto car = std::make_shared<CarData>();
  const RimDefine* rim = database ? database->GetRimDefine(defaultRim) : nullptr;
  // One object per wheel, because each rim stores its own position and can be swapped alone.
  car->rimFL = RimData::Create(rim, defaultRimSize, defaultRimET, defaultRimColorIndex);
  car->rimFR = RimData::Create(rim, defaultRimSize, defaultRimET, defaultRimColorIndex);
  car->rimRL = RimData::Create(rim, defaultRimSize, defaultRimET, defaultRimColorIndex);
  car->rimRR = RimData::Create(rim, defaultRimSize, defaultRimET, defaultRimColorIndex);
  // The first tire of the table is the stock tire. With no table or an empty one the tire stays
  // null, and InitRuntime then refuses the car.
  if (database && database->dbTires.tires && !database->dbTires.tires->empty()) {
    car->tire = TireData::Create(database->dbTires.tires->front(), defaultTireWide);
  }
  std::vector<std::shared_ptr<PartData>> parts;
  for (const PartDefine* define : defaultSuit.GetPartDefines()) parts.push_back(PartData::Create(*define));
  for (const PartDefine* define : defaultInteriors.GetPartDefines()) parts.push_back(PartData::Create(*define));
  AddDefaultPart(parts, defaultLug);
  AddDefaultPart(parts, defaultDamper);
  AddDefaultPart(parts, defaultBrake);
  car->parts = std::move(parts);
  car->modelName = modelName;
  car->carName = modelName;
  car->carSynID = idSource ? idSource->GenerateCarID() : 0;
  car->color = std::make_shared<ColorData>();
  car->color->body = defaultColor;
  if (const EngineDefine* engine = database ? database->GetEngineDefine(defaultEngine) : nullptr) {
    car->engine = EngineData::CreateData(*engine);
  } else {
    // The car is still returned, but without an engine, so InitRuntime rejects it.
    Log::Error("Default engine path not exsits: {}", defaultEngine);
  }
  // The model stores the right-hand side and the car the left-hand side, hence the negation.
  car->leftRudder = !rightRudder;
  if (!defaultApplique.empty()) {
    car->appliqueData = std::make_shared<AppliqueData>();
    car->appliqueData->path = defaultApplique;
  }
  car->mainBody = std::make_shared<PartData>();
  car->mainBody->SetType(PartType::BodyMain);
  car->trunkDoor = std::make_shared<PartData>();
  car->trunkDoor->SetType(PartType::TrunkDoor);
  // A copy of its own, so tuning this car leaves the model's default setting as it is.
  car->config = std::make_shared<CarConfigData>(defaultConfig.Clone());
  if (!defaultWindowDecal.empty()) {
    car->windowDecal = std::make_shared<CarDecal>();
    car->windowDecal->binary = CarDecal::EncodeToBytes(CarDecal::Decode(defaultWindowDecal));
    // Starts at 1, the same value InitRuntime wraps to after 255.
    car->windowDecal->revision = 1;
  }
  return car;
}

int DBCars::GetCarModelIndex(const std::string& modelName) const {
  for (std::size_t i = 0; i < carDefines.size(); ++i) {
    if (carDefines[i].modelName == modelName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace cs
