/*
 * Indexes the database tables and answers look-ups for cars, parts, rims, tires, engines and
 * colors. InitRuntime has to run once after the tables are filled, since it builds the car lists
 * and the maps by path or name that many getters depend on. Those lists and maps hold pointers
 * into the tables, so the underlying vectors must not grow or be replaced afterwards. Getters that
 * walk a table directly, such as the car look-up by model name, do not need that step.
 */
#include "data/tx_database.h"

#include "data/car_data.h"
#include "data/player_data.h"
#include "engine/base/log.h"

namespace cs {

// Covers the root values only; tables such as dbCars and dbParts are not visited here.
void TXDatabase::RootFields(FieldVisitor& v) {
  v("version", version);
  v("buildinLocalizationVersion", buildinLocalizationVersion);
  v("exchangeRate", exchangeRate);
  v("rimMaterial", rimMaterial);
  v("rimOnShelfMaterial", rimOnShelfMaterial);
  v("tireMeshRing", tireMeshRing);
  v("tireMeshS", tireMeshS);
  v("tireMeshM", tireMeshM);
  v("tireMeshL", tireMeshL);
  v("rimOutsideMeshS", rimOutsideMeshS);
  v("rimOutsideMeshM", rimOutsideMeshM);
  v("rimOutsideMeshL", rimOutsideMeshL);
  v("rimOutsideMeshS1", rimOutsideMeshS1);
  v("rimOutsideMeshM1", rimOutsideMeshM1);
  v("rimOutsideMeshL1", rimOutsideMeshL1);
  v("rimOutsideMeshS2", rimOutsideMeshS2);
  v("rimOutsideMeshM2", rimOutsideMeshM2);
  v("rimOutsideMeshL2", rimOutsideMeshL2);
  v("rimOutsideMeshS3", rimOutsideMeshS3);
  v("rimOutsideMeshM3", rimOutsideMeshM3);
  v("rimOutsideMeshL3", rimOutsideMeshL3);
}

void TXDatabase::InitRuntime() {
  // A repeated run would find each path already in the maps and report it as a duplicate, so it is
  // refused before anything is touched.
  if (runtimeInited) {
    Log::Error("Already inited!");
    return;
  }
  pair_ = PairInfomation();
  // Must precede the loop below, which walks validCarDefines to set up the cars.
  validCarDefines = GetCarDefines(true);
  shopCarDefines = GetCarDefines(false);
  for (const CarDefine* car : validCarDefines) car->InitRuntime(pair_);
  dBPairs.InitRumtime(pair_);
  if (dbParts.partFolders) {
    // All part folders share one map and the first to register a path keeps it. The order of these
    // calls therefore decides which part wins: one in partFolders goes before a spoiler with the
    // same path.
    for (PartFolderDefine& folder : *dbParts.partFolders) RegisterPartFolder(folder);
  }
  RegisterPartFolder(dbSpoilers.spoilerFolder);
  RegisterPartFolder(dbBumpers.bumperFolder);
  RegisterPartFolder(dbPlugins.pluginFolder);
  if (dbTires.tires) {
    for (const TireDefine& tire : *dbTires.tires) {
      if (!tire.valid) continue;
      // The earlier tire keeps the name; the later one is logged and cannot be found by name.
      if (tireMap.contains(tire.tireName)) {
        Log::Error("Duplicate defined tire : {}", tire.tireName);
        continue;
      }
      tireMap[tire.tireName] = &tire;
    }
  }
  if (dbRims.rimFolder.rims) {
    for (RimDefine& rim : *dbRims.rimFolder.rims) {
      // Set ahead of the valid test, so rims left out of the map still know their folder.
      rim.folderDefine = &dbRims.rimFolder;
      if (!rim.valid) continue;
      if (rimMap.contains(rim.path)) {
        Log::Error("Duplicate defined rim : {}", rim.path);
        continue;
      }
      rimMap[rim.path] = &rim;
    }
  }
  if (dbInteriors.interiorFolders) {
    for (InteriorFolderDefine& folder : *dbInteriors.interiorFolders) RegisterPartFolder(folder);
  }
  RegisterPartFolder(dbLugs.lugFolder);
  RegisterPartFolder(dbDampers.damperFolder);
  RegisterPartFolder(dbBrakes.brakeFolder);
  // Fills the two maps that GetEngineDefine and GetIntakeKitDefine search; until then both return
  // null.
  dbEngines.InitRuntime(engineMap, kitMap);
  runtimeInited = true;
  dBDecal.CheckIDDuplication();
}

// Links each part to its folder, enters valid parts in partMap and tells the cars which part types
// they can use. It takes a mutable folder because the back link is written into the part itself.
void TXDatabase::RegisterPartFolder(PartFolderDefineBase& folder) {
  if (!folder.parts) return;
  for (PartDefine& part : *folder.parts) {
    part.folderDefine = &folder;
    if (!part.valid) continue;
    if (partMap.contains(part.path)) {
      Log::Error("Duplicate defined part : {}", part.path);
      // Skips the car loop as well, so a duplicate does not add its type to any car.
      continue;
    }
    partMap[part.path] = &part;
    // Walks the full car table and not validCarDefines, so cars marked invalid receive their types
    // too.
    for (CarDefine& car : dbCars.carDefines) {
      if (part.IsSuitForModel(car.modelName)) car.AddTypeAvailiable(part.type);
    }
  }
}

// The flag picks the list, and the same index can mean different cars. With A, B and C valid but B
// not in the shop, index 1 is B in the full list and C in the shop list.
bool TXDatabase::HasCarDefine(int index, bool inShop) const {
  const auto& list = inShop ? shopCarDefines : validCarDefines;
  return index >= 0 && index < static_cast<int>(list.size());
}

// Does no range check: call HasCarDefine first with the same index and the same flag.
const CarDefine& TXDatabase::GetCarDefine(int index, bool onlyShop) const {
  return *(onlyShop ? shopCarDefines : validCarDefines)[static_cast<std::size_t>(index)];
}

const CarDefine* TXDatabase::GetCarDefine(const std::string& modelName) const {
  for (const CarDefine& car : dbCars.carDefines) {
    if (car.valid && car.modelName == modelName) return &car;
  }
  return nullptr;
}

std::vector<const CarDefine*> TXDatabase::GetCarDefines(bool includeNotInShop) const {
  std::vector<const CarDefine*> list;
  for (const CarDefine& car : dbCars.carDefines) {
    if (car.valid && (includeNotInShop || !car.notInShop)) list.push_back(&car);
  }
  return list;
}

// Uses the first shop car in table order, so reordering the table changes the default. Returns
// null while the shop list is empty, which includes the time before InitRuntime.
std::shared_ptr<CarData> TXDatabase::CreateDefaultCar(PlayerData* idSource) const {
  if (shopCarDefines.empty()) return nullptr;
  return idSource ? shopCarDefines.front()->CreateCar(idSource) : shopCarDefines.front()->CreateCar();
}

// A miss, including an empty path, is logged and returns null. The checkName argument affects only
// the wording of that message, not the search.
const PartDefine* TXDatabase::GetPartDefine(const std::string& path, const std::string& checkName) const {
  if (!path.empty()) {
    if (auto found = partMap.find(path); found != partMap.end()) return found->second;
  }
  if (checkName.empty()) {
    Log::Error("Can not find part define for path : {}", path);
  } else {
    Log::Error("Can not find {} define for path : {}", checkName, path);
  }
  return nullptr;
}

// Picks the source by part type: some types have one shared folder, interiors have their own
// tables and the rest come from the folders that suit the model. The position matters for plugins
// only and is ignored for other types.
std::vector<const PartDefine*> TXDatabase::GetPartDefines(const std::string& modelName, PartType type,
                                                          PositionType position) const {
  std::vector<const PartDefine*> list;
  switch (type) {
    case PartType::Lug:
      dbLugs.lugFolder.GetParts(list, type);
      break;
    case PartType::Damper:
      dbDampers.damperFolder.GetParts(list, type);
      break;
    case PartType::Brake:
      dbBrakes.brakeFolder.GetParts(list, type);
      break;
    case PartType::Plugin:
      dbPlugins.pluginFolder.GetParts(list, type, position);
      break;
    default:
      // The break leaves the switch, so interior types do not also search the body part folders.
      if (PartTypeUtils::IsInterior(type)) {
        dbInteriors.GetParts(list, type, modelName);
        break;
      }
      if (dbParts.partFolders) {
        for (const PartFolderDefine& folder : *dbParts.partFolders) {
          if (folder.IsSuitForModel(modelName)) folder.GetParts(list, type, modelName);
        }
      }
      // Bumpers and spoilers have two sources. The shared ones are appended after the model's own,
      // so callers see the specific parts first.
      if (type == PartType::Front_Bumper || type == PartType::Rear_Bumper) {
        dbBumpers.bumperFolder.GetParts(list, type);
      } else if (type == PartType::Spoiler) {
        dbSpoilers.spoilerFolder.GetParts(list, type);
      }
      break;
  }
  return list;
}

// Unlike GetPartDefine, a miss is silent, and callers have to handle null.
const RimDefine* TXDatabase::GetRimDefine(const std::string& path) const {
  auto found = rimMap.find(path);
  return found == rimMap.end() ? nullptr : found->second;
}

std::vector<const RimDefine*> TXDatabase::GetRimDefines() const {
  std::vector<const RimDefine*> list;
  dbRims.rimFolder.GetRims(list);
  return list;
}

std::vector<std::shared_ptr<RimData>> TXDatabase::GetRimDefineDefaultDatas(RimSize size, RimET et) const {
  std::vector<std::shared_ptr<RimData>> list;
  for (const RimDefine* rim : GetRimDefines()) list.push_back(RimData::Create(rim, size, et, 0));
  return list;
}

// An empty name stands for "Stock". The result is null even then if no valid tire of that name was
// registered.
const TireDefine* TXDatabase::GetTireDefine(const std::string& tireName) const {
  auto found = tireMap.find(tireName.empty() ? std::string("Stock") : tireName);
  return found == tireMap.end() ? nullptr : found->second;
}

std::vector<const TireDefine*> TXDatabase::GetTireDefines() const {
  std::vector<const TireDefine*> list;
  if (dbTires.tires) {
    // Invalid tires are included here although tireMap leaves them out, so a listed tire may not
    // be found by GetTireDefine.
    for (const TireDefine& tire : *dbTires.tires) list.push_back(&tire);
  }
  return list;
}

// A size other than Medium or Small uses the large meshes. If the list has no entry for the side,
// the result is an empty string, held in a static so that the returned reference stays valid.
const std::string& TXDatabase::GetTireSideMesh(RimSize size, TireSide side) const {
  static const std::string kNone;
  const auto& meshes = size == RimSize::Medium ? tireMeshM : size == RimSize::Small ? tireMeshS : tireMeshL;
  const auto index = static_cast<std::size_t>(side);
  return index < meshes.size() ? meshes[index] : kNone;
}

const EngineDefine* TXDatabase::GetEngineDefine(const std::string& path) const {
  auto found = engineMap.find(path);
  return found == engineMap.end() ? nullptr : found->second;
}

const IntakeKitDefine* TXDatabase::GetIntakeKitDefine(const std::string& path) const {
  auto found = kitMap.find(path);
  return found == kitMap.end() ? nullptr : found->second;
}

std::vector<const EngineDefine*> TXDatabase::GetEngineDefines(const std::string& modelName) const {
  std::vector<const EngineDefine*> list;
  dbEngines.GetEngines(list, modelName);
  return list;
}

std::vector<const ColorDefine*> TXDatabase::GetColorDefines() const {
  std::vector<const ColorDefine*> list;
  if (dBColors.colors) {
    for (const ColorDefine& color : *dBColors.colors) {
      // Colors have no map, so validity is tested on every call. A missing table gives an empty
      // list.
      if (color.valid) list.push_back(&color);
    }
  }
  return list;
}

std::vector<const SimpleColorDefine*> TXDatabase::GetSimpleColorDefines() const {
  std::vector<const SimpleColorDefine*> list;
  if (dBColors.simpleColors) {
    for (const SimpleColorDefine& color : *dBColors.simpleColors) {
      if (color.valid) list.push_back(&color);
    }
  }
  return list;
}

std::vector<const AppliqueDefine*> TXDatabase::GetAppliqueDefines() const {
  std::vector<const AppliqueDefine*> list;
  dBApplique.appliqueFolder.GetAppliques(list);
  return list;
}

std::vector<const AppliqueDefine*> TXDatabase::GetAppliqueDefines(const std::string& modelName) const {
  std::vector<const AppliqueDefine*> list;
  // The choice by model is left entirely to the folder; the name is passed on unchecked.
  dBApplique.appliqueFolder.GetAppliques(list, modelName);
  return list;
}

}  // namespace cs
