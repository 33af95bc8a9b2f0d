/*
 * Keeps the stored tables as plain members, one DB value per kind of item, and beside them lists
 * and maps of raw pointers to single definitions. The inline accessors hand out tables and folders
 * by const reference, while most of the lookups return pointers or fresh lists of pointers. The
 * raw pointers own nothing, so the definitions must stay at their addresses for as long as the
 * lists, the maps or a caller's result are in use.
 */
#pragma once
// The read-only catalogue of everything that can be bought, fitted, driven or raced. Loaded once at start-up
// from "Data/TX Database"; owned items look their definitions up here by key on every use.
#include "data/car_define.h"
#include "data/catalogue.h"
#include "data/decal_catalogue.h"
#include "data/engine_define.h"
#include "data/folders.h"
#include "data/track_define.h"
#include "engine/base/fields.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cs {

// The class names these only as a pointer or inside shared_ptr, for which a declaration is enough.
// Code that looks inside one must include its header.
class CarData;
class PlayerData;
class RimData;

class TXDatabase {
 public:
  std::int32_t version = 0;
  std::int32_t buildinLocalizationVersion = 0;
  float exchangeRate = 1;
  // Resource paths of the shared rim and tire materials and meshes.
  std::string rimMaterial;
  std::string rimOnShelfMaterial;
  std::string tireMeshRing;
  /// Tire side meshes per rim size, indexed by TireSide.
  std::vector<std::string> tireMeshS, tireMeshM, tireMeshL;
  std::string rimOutsideMeshS, rimOutsideMeshM, rimOutsideMeshL;
  std::string rimOutsideMeshS1, rimOutsideMeshM1, rimOutsideMeshL1;
  std::string rimOutsideMeshS2, rimOutsideMeshM2, rimOutsideMeshL2;
  std::string rimOutsideMeshS3, rimOutsideMeshM3, rimOutsideMeshL3;
  DBCars dbCars;
  DBEngines dbEngines;
  DBTires dbTires;
  DBParts dbParts;
  DBRims dbRims;
  DBLugs dbLugs;
  DBDampers dbDampers;
  DBBrakes dbBrakes;
  DBSpoilers dbSpoilers;
  DBBumpers dbBumpers;
  DBPlugins dbPlugins;
  DBInteriors dbInteriors;
  DBColors dBColors;
  DBApplique dBApplique;
  DBDecal dBDecal;
  DBAIDrivers dBAIDrivers;
  DBTracks dBTracks;
  DBPairs dBPairs;

  /// The root's own fields (the tables are stored apart).
  void RootFields(FieldVisitor& v);

  // Built by InitRuntime, never stored.
  std::vector<const CarDefine*> validCarDefines;
  // CarCountInShop is the size of this list, as CarCount is of validCarDefines, so the same index
  // can mean different cars in the two.
  std::vector<const CarDefine*> shopCarDefines;
  // ContainsPart looks a path up here exactly as given, so a difference in case or separators is a
  // different key.
  std::unordered_map<std::string, const PartDefine*> partMap;
  std::unordered_map<std::string, const RimDefine*> rimMap;
  std::unordered_map<std::string, const TireDefine*> tireMap;
  std::unordered_map<std::string, const EngineDefine*> engineMap;
  std::unordered_map<std::string, const IntakeKitDefine*> kitMap;
  bool runtimeInited = false;

  // Call this once the tables have their final contents. Growing or replacing a vector such as
  // dbCars.carDefines moves its elements, and pointers taken from it before that would dangle.
  void InitRuntime();

  const std::vector<CarDefine>& carDefines() const { return dbCars.carDefines; }
  // An absent list and an empty one are different states here, so test the optional before
  // dereferencing it. The same holds for colors and simpleColors.
  const std::optional<std::vector<PartFolderDefine>>& partFolders() const { return dbParts.partFolders; }
  const RimFolderDefine& rimFolder() const { return dbRims.rimFolder; }
  const LugFolderDefine& lugFolder() const { return dbLugs.lugFolder; }
  const DamperFolderDefine& damperFolder() const { return dbDampers.damperFolder; }
  const BrakeFolderDefine& brakeFolder() const { return dbBrakes.brakeFolder; }
  const SpoilerFolderDefine& spoilerFolder() const { return dbSpoilers.spoilerFolder; }
  const BumperFolderDefine& bumperFolder() const { return dbBumpers.bumperFolder; }
  const PluginFolderDefine& pluginFolder() const { return dbPlugins.pluginFolder; }
  const std::optional<std::vector<ColorDefine>>& colors() const { return dBColors.colors; }
  const std::optional<std::vector<SimpleColorDefine>>& simpleColors() const { return dBColors.simpleColors; }
  const AppliqueFolderDefine& appliqueFolder() const { return dBApplique.appliqueFolder; }
  const PairInfomation& pair() const { return pair_; }

  // Counts the runtime list, so it is 0 until that is filled, even when dbCars already holds
  // definitions.
  int CarCount() const { return static_cast<int>(validCarDefines.size()); }
  int CarCountInShop() const { return static_cast<int>(shopCarDefines.size()); }
  bool HasCarDefine(int index, bool inShop) const;
  // Returns a reference and so has no null to give for a bad index, unlike the overload by name.
  // HasCarDefine takes the same pair of arguments.
  const CarDefine& GetCarDefine(int index, bool onlyShop) const;
  const CarDefine* GetCarDefine(const std::string& modelName) const;
  std::vector<const CarDefine*> GetCarDefines(bool includeNotInShop) const;
  /// A new car of the first shop model; none without one. Its id comes from `idSource` when given.
  std::shared_ptr<CarData> CreateDefaultCar(PlayerData* idSource = nullptr) const;

  const PartDefine* GetPartDefine(const std::string& path, const std::string& checkName = {}) const;
  // An empty path answers false without consulting the map, and the test adds no entry for an
  // unknown path.
  bool ContainsPart(const std::string& path) const { return !path.empty() && partMap.contains(path); }
  // The returned vector belongs to the caller, but the definitions it points to do not.
  std::vector<const PartDefine*> GetPartDefines(const std::string& modelName, PartType type,
                                                PositionType position) const;

  const RimDefine* GetRimDefine(const std::string& path) const;
  std::vector<const RimDefine*> GetRimDefines() const;
  std::vector<std::shared_ptr<RimData>> GetRimDefineDefaultDatas(RimSize size, RimET et) const;
  const TireDefine* GetTireDefine(const std::string& tireName) const;
  std::vector<const TireDefine*> GetTireDefines() const;
  // Returns a reference, so copy the string if it has to outlive the object that holds it.
  const std::string& GetTireSideMesh(RimSize size, TireSide side) const;

  const EngineDefine* GetEngineDefine(const std::string& path) const;
  const IntakeKitDefine* GetIntakeKitDefine(const std::string& path) const;
  std::vector<const EngineDefine*> GetEngineDefines(const std::string& modelName) const;

  std::vector<const ColorDefine*> GetColorDefines() const;
  std::vector<const SimpleColorDefine*> GetSimpleColorDefines() const;
  std::vector<const AppliqueDefine*> GetAppliqueDefines() const;
  std::vector<const AppliqueDefine*> GetAppliqueDefines(const std::string& modelName) const;

 private:
  // Takes the base type by non-const reference, so one routine can serve the folder types derived
  // from it and may alter the folder it is given.
  void RegisterPartFolder(PartFolderDefineBase& folder);
  PairInfomation pair_;
};

}  // namespace cs
