/*
 * Cross-checks a loaded content database and returns a list of problems, each with the file, the
 * key and a message. One short-lived checker object walks the tables in turn: cars, tires,
 * engines, parts, paints, decals, drivers and tracks, then the entries the code names itself. The
 * checks read the database and append to one shared problem list, so a fault in one table does not
 * stop the checks of the next. Scenes are looked up only when the caller passes scene resources,
 * and driver cars are read from their own text resources.
 */
#include "data/content_validator.h"

#include "core/reflection.h"
#include "data/car_data.h"
#include "engine/base/json.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <set>

namespace cs {
namespace {

constexpr std::size_t kMaxCarModels = 256;  // model indices travel as one byte
// An exclusive limit: 63 battle tracks pass and 64 are reported.
constexpr std::size_t kMaxBattleTracks = 64;
constexpr int kMaxTrackId = 255;
// An inclusive limit, so decal ids run from 1 to 65534.
constexpr std::uint32_t kMaxDecalId = 65534;
constexpr std::size_t kSoloGrades = 5;
// An exclusive limit: an engine level that reaches exactly 1500 is reported.
constexpr float kMaxTorque = 1500;

// Keys the code names literally, so the content must hold them.
constexpr const char* kCodeNamedParts[] = {
    "E36/E36_BODY_GRILL_PANEL.prefab",
    "_Spoilers/SPOILER_6.prefab",
    "_Spoilers/SPOILER_T1.prefab",
    "_Interior/shifter/STOCK_SHIFTER.prefab",
    "_Interior/handbrake/STOCK_HANDBRAKE.prefab",
    "AE86/AE86_HEADLIGHT.prefab",
    "FC3S/FC_HEADLIGHT_1.prefab",
    "FC3S-VOSK/FC_BODY_HEADLIGHT_L1.prefab",
    "S13/180SX HEADLIGHT.prefab",
};
// Each of these ids must be found in the decal folders; CheckCodeNamedEntries looks them up one by
// one.
constexpr std::uint32_t kVoskDecalIds[] = {2, 2004, 2005, 2008, 2015, 2017, 2021};

// Holds references to the database and the sources, so both must outlive it. Run moves the problem
// list out, which makes an object good for a single run. A null scenes pointer is allowed and
// skips the scene lookup in CheckTracks.
class Checker {
 public:
  Checker(const TXDatabase& database, const DatabaseSources& sources, const Resources* scenes)
      : db_(database), sources_(sources), scenes_(scenes) {}

  // The checks share nothing but the problem list, so their order here sets just the order of the
  // report.
  std::vector<ContentProblem> Run() {
    CheckRoot();
    CheckCars();
    CheckTires();
    CheckEngines();
    CheckPartFolders();
    CheckRims();
    CheckPairs();
    CheckColours();
    CheckAppliques();
    CheckDecals();
    CheckDrivers();
    CheckTracks();
    CheckCodeNamedEntries();
    // A member is not moved implicitly on return, so without std::move the whole list would be
    // copied.
    return std::move(problems_);
  }

 private:
  void Problem(std::string file, std::string key, std::string message) {
    problems_.push_back({std::move(file), std::move(key), std::move(message)});
  }
  // An empty path passes, because many slots may stay unfilled. Where a part is mandatory, the
  // caller has to test for emptiness itself, as CheckCars does for the interiors.
  void NeedPart(const std::string& file, const std::string& key, const std::string& path) {
    if (!path.empty() && !db_.ContainsPart(path)) Problem(file, key, "no valid part \"" + path + "\"");
  }
  // The index is the model's place in carDefines, so carFiles must be in the same order. An index
  // past its end falls back to the common file name, which also covers an empty list.
  std::string CarFile(std::size_t index) const {
    return index < sources_.carFiles.size() ? sources_.carFiles[index] : "data/dbCars.json";
  }
  // Works as CarFile does, with the index into the tracks list.
  std::string TrackFile(std::size_t index) const {
    return index < sources_.trackFiles.size() ? sources_.trackFiles[index] : "data/dBTracks.json";
  }

  void CheckRoot() {
    const std::string file = "data/database.json";
    // For a floating-point rate the negated test also reports NaN, which a plain "<= 0" would let
    // through.
    if (!(db_.exchangeRate > 0)) Problem(file, "exchangeRate", "must be above 0");
    const std::pair<const char*, const std::vector<std::string>*> meshes[] = {
        {"tireMeshS", &db_.tireMeshS}, {"tireMeshM", &db_.tireMeshM}, {"tireMeshL", &db_.tireMeshL}};
    for (const auto& [key, list] : meshes) {
      // Both a missing and a surplus mesh are reported, since the size must be exactly three.
      if (list->size() != 3) Problem(file, key, "needs one mesh per tire side (S, N, W)");
    }
  }

  void CheckCars() {
    const auto& cars = db_.dbCars.carDefines;
    // 255 models pass, with indices 0 to 254; the 256th brings the problem.
    if (cars.size() >= kMaxCarModels) Problem("data/dbCars.json", "carDefines", "must hold fewer than 256 models");
    if (db_.shopCarDefines.empty()) Problem("data/dbCars.json", "carDefines", "no valid shop model for a new player");
    std::set<std::string> names;
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const CarDefine& car = cars[i];
      const std::string file = CarFile(i);
      // Names are collected before the valid test, so a model that is switched off still blocks
      // its name for others. The checks after the continue concern valid models alone.
      if (!names.insert(car.modelName).second) Problem(file, "modelName", "\"" + car.modelName + "\" is repeated");
      if (!car.valid) continue;
      if (car.path.empty()) Problem(file, "path", "no car object");
      // The lookup comes first and the suitability test sits in the else branch, so a missing
      // engine is reported once and never dereferenced. The rim below follows the same pattern.
      const EngineDefine* engine = db_.GetEngineDefine(car.defaultEngine);
      if (!engine) {
        Problem(file, "defaultEngine", "no engine \"" + car.defaultEngine + "\"");
      } else if (!engine->IsSuitForModel(car.modelName)) {
        Problem(file, "defaultEngine", "\"" + car.defaultEngine + "\" does not list this model");
      }
      const RimDefine* rim = db_.GetRimDefine(car.defaultRim);
      if (!rim) {
        Problem(file, "defaultRim", "no valid rim \"" + car.defaultRim + "\"");
      } else if (car.defaultRimColorIndex < 0 || car.defaultRimColorIndex >= rim->ColorCount()) {
        Problem(file, "defaultRimColorIndex", "outside the rim's colour sets");
      }
      NeedPart(file, "defaultLug", car.defaultLug);
      NeedPart(file, "defaultDamper", car.defaultDamper);
      NeedPart(file, "defaultBrake", car.defaultBrake);
      const CarDefaultInteriors& interiors = car.defaultInteriors;
      const std::pair<const char*, const std::string*> mandatory[] = {{"steeringWheel", &interiors.steeringWheel},
                                                                      {"speedometer", &interiors.speedometer},
                                                                      {"shifter", &interiors.shifter},
                                                                      {"handBrake", &interiors.handBrake},
                                                                      {"seat", &interiors.seat}};
      // An empty path gives one problem, "is mandatory", as NeedPart ignores it; a path that is
      // filled in but unknown gives the other. The harness is checked after the loop because it
      // may be empty.
      for (const auto& [key, path] : mandatory) {
        if (path->empty()) Problem(file, std::string("defaultInteriors.") + key, "is mandatory");
        NeedPart(file, std::string("defaultInteriors.") + key, *path);
      }
      NeedPart(file, "defaultInteriors.harness", interiors.harness);
      const auto suits = car.GetAllSuits();
      for (std::size_t s = 0; s < suits.size(); ++s) {
        // The first suit is reported as the default one and the others are numbered from zero: s =
        // 2 becomes "otherSuits[1]". This relies on GetAllSuits putting the default suit first.
        const std::string suitKey = s == 0 ? std::string("defaultSuit") : "otherSuits[" + std::to_string(s - 1) + "]";
        for (const auto& [type, path] : suits[s]->Slots()) {
          const std::string key = suitKey + "." + NameOf(type);
          NeedPart(file, key, *path);
          // ContainsPart guards the at call, which would throw for an unknown path. Empty and
          // unknown paths leave part null and skip the two tests below, so an unknown path is
          // reported by NeedPart alone.
          const PartDefine* part = path->empty() || !db_.ContainsPart(*path) ? nullptr : db_.partMap.at(*path);
          if (part && part->type != type) Problem(file, key, "\"" + *path + "\" is a " + NameOf(part->type));
          if (part && !part->IsSuitForModel(car.modelName))
            Problem(file, key, "\"" + *path + "\" does not suit the model");
        }
      }
      // The shop lists a place's parts by title: two parts of one title there read as one part shown twice.
      for (int t = static_cast<int>(PartType::Head_Light); t <= static_cast<int>(PartType::Harness); ++t) {
        const auto type = static_cast<PartType>(t);
        std::set<std::string> titles;
        for (const PartDefine* part : db_.GetPartDefines(car.modelName, type, PositionType::NA)) {
          // The valid test must come first: it stops the insert, so the title of a part that is
          // switched off does not count as taken.
          if (part->valid && !titles.insert(part->title).second)
            Problem(file, "parts." + NameOf(type), "two parts are titled \"" + part->title + "\"");
        }
      }
      // A model may have no default applique; only a path that is filled in has to exist.
      if (!car.defaultApplique.empty() && !HasApplique(car.defaultApplique)) {
        Problem(file, "defaultApplique", "no valid applique \"" + car.defaultApplique + "\"");
      }
    }
  }

  // Compares the whole path exactly, letter case and file extension included.
  bool HasApplique(const std::string& path) const {
    const auto list = db_.GetAppliqueDefines();
    return std::any_of(list.begin(), list.end(), [&](const AppliqueDefine* a) { return a->path == path; });
  }

  void CheckTires() {
    const std::string file = "data/dbTires.json";
    const auto& tires = db_.dbTires.tires;
    // The early return also protects front() below, which must not be called on an empty list.
    if (!tires || tires->empty()) {
      Problem(file, "tires", "needs at least one tire");
      return;
    }
    if (tires->front().tireName != "Stock")
      Problem(file, "tires[0]", "the first tire (every new car's) must be \"Stock\"");
    // Unlike cars and rims, tires that are not valid are not skipped but reported, each under its
    // own index.
    for (std::size_t i = 0; i < tires->size(); ++i) {
      if (!(*tires)[i].valid)
        Problem(file, "tires[" + std::to_string(i) + "]", "the tire shop lists every tire: mark it valid");
    }
  }

  void CheckEngines() {
    const std::string file = "data/dbEngines.json";
    const IntakeLevels& levels = db_.dbEngines.intakeLevels;
    const std::pair<const char*, const std::vector<IntakePartLevel>*> tables[] = {{"AFLevels", &levels.AFLevels},
                                                                                  {"HSLevels", &levels.HSLevels},
                                                                                  {"ICLevels", &levels.ICLevels},
                                                                                  {"TurboLevels", &levels.TurboLevels}};
    // An empty table is reported under its own name, so one run can show up to four of these
    // problems.
    for (const auto& [key, table] : tables) {
      if (table->empty()) Problem(file, std::string("intakeLevels.") + key, "must not be empty");
    }
    const auto& engines = db_.dbEngines.engineDefines;
    for (std::size_t i = 0; i < engines.size(); ++i) {
      const EngineDefine& engine = engines[i];
      const std::string key = "engineDefines[" + std::to_string(i) + "]";
      // Validate returns a fault text or nothing, and the text goes into the report unchanged. The
      // checks below still run after a fault.
      if (auto fault = engine.Validate()) Problem(file, key, *fault);
      if (engine.intakes.empty()) Problem(file, key + ".intakes", "needs at least one kit (the first is fitted)");
      if (engine.torqueCurve.empty()) Problem(file, key + ".torqueCurve", "must not be empty");
      // Tests the sum for each level, not the base torque alone: a base of 1400 passes with an
      // addition of 99 and is reported with 100. An engine with several levels over the limit gets
      // a problem for each.
      for (const EngineLevel& level : engine.levels) {
        if (engine.torque + level.torqueAdd >= kMaxTorque)
          Problem(file, key + ".levels", "torque must stay below 1500");
      }
      // A missing list and an empty one count the same: the engine would fit no car.
      if (!engine.suitForCarModels || engine.suitForCarModels->empty()) {
        Problem(file, key + ".suitForCarModels", "suits no car model");
      } else {
        for (const std::string& model : *engine.suitForCarModels) {
          // A negative index is how GetCarModelIndex says that the name is unknown.
          if (db_.dbCars.GetCarModelIndex(model) < 0)
            Problem(file, key + ".suitForCarModels", "no car model \"" + model + "\"");
        }
      }
    }
  }

  // Shared by all part folders. The prefix is passed separately because some callers use a fixed
  // one and others build it from the folder name.
  void CheckFolder(const std::string& file, const std::string& key, const PartFolderDefineBase& folder,
                   const std::string& prefix) {
    if (folder.folder.find('.') != std::string::npos) Problem(file, key + ".folder", "folder names hold no dots");
    // A folder without a parts list is accepted; just its name has been checked by then.
    if (!folder.parts) return;
    for (std::size_t i = 0; i < folder.parts->size(); ++i) {
      const PartDefine& part = (*folder.parts)[i];
      // The prefix ends in a slash, so folder "E36" accepts "E36/E36_BODY_GRILL_PANEL.prefab" but
      // not a path that starts with "E36X/".
      if (!part.path.starts_with(prefix)) {
        Problem(file, key + ".parts[" + std::to_string(i) + "].path", "\"" + part.path + "\" is not under " + prefix);
      }
      // Looks for a dot anywhere in the path, which works together with the rule above that folder
      // names hold none.
      if (part.path.find('.') == std::string::npos) {
        Problem(file, key + ".parts[" + std::to_string(i) + "].path", "keeps its file extension");
      }
    }
  }

  void CheckPartFolders() {
    if (db_.dbParts.partFolders) {
      const auto& folders = *db_.dbParts.partFolders;
      for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string key = "partFolders[" + std::to_string(i) + "]";
        CheckFolder("data/dbParts.json", key, folders[i], folders[i].folder + "/");
        if (!folders[i].suitForCarModels || folders[i].suitForCarModels->empty()) {
          Problem("data/dbParts.json", key + ".suitForCarModels", "suits no car model");
        }
      }
    }
    // Spoilers and bumpers must lie under these fixed prefixes, whatever the folder field says.
    // The plugins, lugs, dampers and brakes below take the prefix from their own folder name.
    CheckFolder("data/dbSpoilers.json", "spoilerFolder", db_.dbSpoilers.spoilerFolder, "_Spoilers/");
    CheckFolder("data/dbBumpers.json", "bumperFolder", db_.dbBumpers.bumperFolder, "_Bumpers/");
    CheckFolder("data/dbPlugins.json", "pluginFolder", db_.dbPlugins.pluginFolder,
                db_.dbPlugins.pluginFolder.folder + "/");
    CheckFolder("data/dbLugs.json", "lugFolder", db_.dbLugs.lugFolder, db_.dbLugs.lugFolder.folder + "/");
    CheckFolder("data/dbDampers.json", "damperFolder", db_.dbDampers.damperFolder,
                db_.dbDampers.damperFolder.folder + "/");
    CheckFolder("data/dbBrakes.json", "brakeFolder", db_.dbBrakes.brakeFolder, db_.dbBrakes.brakeFolder.folder + "/");
    if (const auto& plugins = db_.dbPlugins.pluginFolder.parts) {
      for (std::size_t i = 0; i < plugins->size(); ++i) {
        // A plugin needs at least one position in plugs; a missing list counts as an empty one.
        if (!(*plugins)[i].plugs || (*plugins)[i].plugs->empty()) {
          Problem("data/dbPlugins.json", "pluginFolder.parts[" + std::to_string(i) + "].plugs", "fits no position");
        }
      }
    }
    if (db_.dbInteriors.interiorFolders) {
      const auto& folders = *db_.dbInteriors.interiorFolders;
      for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string key = "interiorFolders[" + std::to_string(i) + "]";
        CheckFolder("data/dbInteriors.json", key, folders[i], folders[i].folder + "/");
        // The folder's type is tested once here, then each part must repeat it. A wrong folder
        // type is thus reported even when the folder has no parts.
        if (!PartTypeUtils::IsInterior(folders[i].partType))
          Problem("data/dbInteriors.json", key + ".partType", "is not an interior type");
        if (!folders[i].parts) continue;
        for (std::size_t p = 0; p < folders[i].parts->size(); ++p) {
          if ((*folders[i].parts)[p].type != folders[i].partType) {
            Problem("data/dbInteriors.json", key + ".parts[" + std::to_string(p) + "].type",
                    "differs from the folder's");
          }
        }
      }
    }
  }

  void CheckRims() {
    const auto& rims = db_.dbRims.rimFolder.rims;
    if (!rims) return;
    for (std::size_t i = 0; i < rims->size(); ++i) {
      const RimDefine& rim = (*rims)[i];
      if (!rim.valid) continue;
      const std::string key = "rimFolder.rims[" + std::to_string(i) + "]";
      if (rim.ColorCount() == 0) Problem("data/dbRims.json", key + ".colors", "needs at least one colour set");
      // A negative figure means that the choice is not offered, while zero counts as offered: -1,
      // -1, 0 passes and -1, -1, -1 is reported. The ET figures follow the same rule with four
      // values.
      if (rim.PR_Size_0 < 0 && rim.PR_Size_1 < 0 && rim.PR_Size_2 < 0)
        Problem("data/dbRims.json", key, "offers no size");
      if (rim.PR_ET_0 < 0 && rim.PR_ET_1 < 0 && rim.PR_ET_2 < 0 && rim.PR_ET_3 < 0)
        Problem("data/dbRims.json", key, "offers no ET");
    }
  }

  // An empty L or R passes, as NeedPart skips empty paths; a side that is filled in must name a
  // valid part.
  void CheckPairs() {
    const auto& pairs = db_.dBPairs.pairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      NeedPart("data/dBPairs.json", "pairs[" + std::to_string(i) + "].L", pairs[i].L);
      NeedPart("data/dBPairs.json", "pairs[" + std::to_string(i) + "].R", pairs[i].R);
    }
  }

  void CheckColours() {
    if (!db_.dBColors.colors) return;
    for (std::size_t i = 0; i < db_.dBColors.colors->size(); ++i) {
      const std::int32_t type = (*db_.dBColors.colors)[i].type;
      // ColorDefine::GetMatPath would quietly give the default material for a type such as 4, so
      // the mistake has to be caught here.
      if (type < 0 || type > 3)
        Problem("data/dBColors.json", "colors[" + std::to_string(i) + "].type", "must be 0 to 3");
    }
  }

  void CheckAppliques() {
    const auto& appliques = db_.dBApplique.appliqueFolder.appliques;
    if (!appliques) return;
    for (std::size_t i = 0; i < appliques->size(); ++i) {
      const AppliqueDefine& applique = (*appliques)[i];
      const std::string key = "appliqueFolder.appliques[" + std::to_string(i) + "]";
      // With suitAll set, AppliqueDefine::IsSuitForModel never reads the list, so its names are
      // checked only when it counts.
      if (!applique.suitAll && applique.suitForCarModels) {
        for (const std::string& model : *applique.suitForCarModels) {
          if (db_.dbCars.GetCarModelIndex(model) < 0)
            Problem("data/dBApplique.json", key + ".suitForCarModels", "no car model \"" + model + "\"");
        }
      }
    }
  }

  void CheckDecals() {
    const auto& folders = db_.dBDecal.decalFolders;
    if (!folders) return;
    // One set serves all folders, because DBDecal::GetDecalDefine searches across folders by id
    // and returns the first match. A repeated id would leave the later decal out of reach. Every
    // repeat is reported with its place, and the scan goes on.
    std::set<std::uint32_t> ids;
    for (std::size_t f = 0; f < folders->size(); ++f) {
      const auto& decals = (*folders)[f].decals;
      if (!decals) continue;
      for (std::size_t i = 0; i < decals->size(); ++i) {
        const DecalDefine& decal = (*decals)[i];
        const std::string key = "decalFolders[" + std::to_string(f) + "].decals[" + std::to_string(i) + "].id";
        if (decal.id < 1 || decal.id > kMaxDecalId) Problem("data/dBDecal.json", key, "must be 1 to 65534");
        if (!ids.insert(decal.id).second) Problem("data/dBDecal.json", key, std::to_string(decal.id) + " is repeated");
      }
    }
  }

  // Reads every driver's car record and compares its parts with the database, then makes sure that
  // each difficulty has a driver. Problems inside a record are filed under the resource name
  // instead of the driver table.
  void CheckDrivers() {
    const std::string file = "data/dBAIDrivers.json";
    const auto& drivers = db_.dBAIDrivers.drivers;
    if (drivers.empty()) Problem(file, "drivers", "needs at least one driver");
    std::set<LevelDifficulty> classes;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
      const AIDriverDefine& driver = drivers[i];
      // Counted before the car record is read, so a driver with a broken record does not also
      // cause a "no driver of difficulty" problem.
      classes.insert(GetDifficult(driver.torque));
      const std::string key = "drivers[" + std::to_string(i) + "].carPath";
      const std::string resource = "AI/" + ResourceUtils::TrimExtension(driver.carPath);
      const auto text = LoadTextResource(resource);
      if (!text) {
        Problem(file, key, "no car record \"" + resource + "\"");
        continue;
      }
      auto car = std::make_shared<CarData>();
      // A record that cannot be parsed is reported with an empty key, as the fault concerns the
      // whole text, and its remaining checks are skipped.
      if (Status read = FromJson(*text, *car); !read) {
        Problem(resource, "", read.Message());
        continue;
      }
      if (!db_.GetCarDefine(car->modelName))
        Problem(resource, "modelName", "no valid car model \"" + car->modelName + "\"");
      std::string error;
      // A failure here is reported but does not end the checks, so the lines below test each
      // pointer before using it.
      if (!car->InitRuntime(nullptr, &error)) Problem(resource, "", error);
      if (car->engine && !db_.GetEngineDefine(car->engine->path))
        Problem(resource, "engine.path", "no engine \"" + car->engine->path + "\"");
      if (car->engine && car->engine->intakeKit && !db_.GetIntakeKitDefine(car->engine->intakeKit->path)) {
        Problem(resource, "engine.intakeKit.path", "no kit \"" + car->engine->intakeKit->path + "\"");
      }
      // The record must already carry computed engine figures; zero or less is taken as not worked
      // out.
      if (car->engine && car->engine->torque <= 0)
        Problem(resource, "engine.torque", "the engine figures must be worked out");
      for (const auto& rim : car->GetRims()) {
        // Empty wheel places are skipped; only fitted rims are looked up.
        if (rim && !db_.GetRimDefine(rim->path)) Problem(resource, "rims", "no rim \"" + rim->path + "\"");
      }
      if (car->tire && !db_.GetTireDefine(car->tire->tireName))
        Problem(resource, "tire.tireName", "no tire \"" + car->tire->tireName + "\"");
      if (car->parts) {
        for (const auto& part : *car->parts) {
          if (part) NeedPart(resource, "parts", part->path);
        }
      }
    }
    for (LevelDifficulty difficulty : {LevelDifficulty::EASY, LevelDifficulty::NORMAL, LevelDifficulty::HARD}) {
      if (!classes.contains(difficulty))
        Problem(file, "drivers", "no driver of difficulty " + std::to_string(static_cast<int>(difficulty)));
    }
  }

  void CheckTracks() {
    const auto& tracks = db_.dBTracks.tracks;
    std::set<std::int32_t> ids;
    std::size_t battleTracks = 0;
    // A first pass gathers all ids, so a track may name a parent that stands later in the list.
    // Repeats are found with the separate set seen, since ids already holds every track when the
    // main loop starts.
    for (const TrackDefine& track : tracks) ids.insert(track.id);
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const TrackDefine& track = tracks[i];
      const std::string file = TrackFile(i);
      if (track.id < 1 || track.id > kMaxTrackId) Problem(file, "id", "must be 1 to 255");
      if (!seen.insert(track.id).second) Problem(file, "id", std::to_string(track.id) + " is repeated");
      // Zero or a negative parent means that the track has none.
      if (track.parent > 0 && !ids.contains(track.parent))
        Problem(file, "parent", "no track " + std::to_string(track.parent));
      if (track.scenePath.empty()) Problem(file, "scenePath", "no scene");
      // A track open in no mode may lack its scene resource, though its scenePath still has to be
      // filled in.
      const bool offered = track.validFree || track.validSolo || track.validBattle || track.validTouge ||
                           track.validTougeFree || track.validGymkhana;
      if (scenes_ && offered && !track.scenePath.empty() && !scenes_->FindScene(track.FullScenePath()))
        Problem(file, "scenePath", "no scene \"" + track.FullScenePath() + "\" for an offered track");
      if (track.solo.rewards.size() != kSoloGrades) Problem(file, "solo.rewards", "needs five rewards, best first");
      // Read from back to front the rewards must not fall, which is the same as best first with
      // ties allowed: 500, 400, 400, 200, 100 passes, while 500, 100, 200, 90, 80 is reported.
      if (!std::is_sorted(track.solo.rewards.rbegin(), track.solo.rewards.rend()))
        Problem(file, "solo.rewards", "best first");
      if (track.validBattle) {
        ++battleTracks;
        const std::pair<const char*, const CompetitorReward*> levels[] = {{"battle.easy", &track.battle.easy},
                                                                          {"battle.normal", &track.battle.normal},
                                                                          {"battle.hard", &track.battle.hard}};
        // All three difficulties are checked on a battle track, each needing known drivers and a
        // positive percentage. An empty driver list gives one problem and leaves the inner loop
        // nothing to do.
        for (const auto& [key, reward] : levels) {
          if (reward->driverID.empty()) Problem(file, std::string(key) + ".driverID", "battle tracks need drivers");
          if (reward->rewardPercent <= 0) Problem(file, std::string(key) + ".rewardPercent", "must be above 0");
          for (std::int32_t id : reward->driverID) {
            const auto& drivers = db_.dBAIDrivers.drivers;
            if (std::none_of(drivers.begin(), drivers.end(), [&](const AIDriverDefine& d) { return d.id == id; })) {
              Problem(file, std::string(key) + ".driverID", "no driver " + std::to_string(id));
            }
          }
        }
      }
      const auto& touge = track.touge.rewards;
      if (touge.size() > 5) Problem(file, "touge.rewards", "at most five tiers");
      // Exactly five tiers are needed once the track is open for touge; otherwise zero to five are
      // accepted.
      if ((track.validTouge || track.validTougeFree) && touge.size() != 5)
        Problem(file, "touge.rewards", "a touge track needs five tiers");
      // Starts at the second tier and looks back, so empty and single-entry lists need no special
      // case. Equal times pass: 60, 62, 62 is in order, while 60, 58 is reported.
      for (std::size_t t = 1; t < touge.size(); ++t) {
        if (touge[t].x < touge[t - 1].x) Problem(file, "touge.rewards", "times must ascend");
      }
      const auto& gymk = track.gymk.rewards;
      if (gymk.size() > 5) Problem(file, "gymk.rewards", "at most five tiers");
      if (track.validGymkhana && gymk.size() != 5) Problem(file, "gymk.rewards", "a gymkhana track needs five tiers");
      for (std::size_t t = 1; t < gymk.size(); ++t) {
        // Scores run the other way from times: 900, 700, 700 passes and 700, 900 is reported.
        if (gymk[t].x > gymk[t - 1].x) Problem(file, "gymk.rewards", "scores must descend");
      }
    }
    if (battleTracks >= kMaxBattleTracks) Problem("data/dBTracks.json", "tracks", "fewer than 64 battle tracks");
    if (!ids.contains(1)) Problem("data/dBTracks.json", "tracks", "track id 1 is the fallback and must exist");
    const std::pair<RaceType, const char*> modes[] = {{RaceType::FreeRun, "free run"},
                                                      {RaceType::Solo, "solo"},
                                                      {RaceType::Battle, "battle"},
                                                      {RaceType::Touge, "touge"},
                                                      {RaceType::Gymkhana, "gymkhana"}};
    // Each mode needs at least one track that has no parent and costs neither coins nor gems.
    // Without one, a new player would have nothing to drive in that mode.
    for (const auto& [mode, name] : modes) {
      const auto list = db_.dBTracks.GetTracks(mode);
      if (std::none_of(list.begin(), list.end(),
                       [](const TrackDefine* t) { return t->parent <= 0 && t->coins <= 0 && t->gems <= 0; })) {
        Problem("data/dBTracks.json", "tracks", std::string("no free ") + name + " track for a new player");
      }
    }
  }

  void CheckCodeNamedEntries() {
    // These paths belong to several part tables, so the problem names just the data folder as its
    // file.
    for (const char* path : kCodeNamedParts) NeedPart("data", "code-named part", path);
    const CarDefine* vosk = db_.GetCarDefine("FC3S-VOSK");
    if (!vosk) Problem("data/dbCars.json", "carDefines", "no valid model \"FC3S-VOSK\"");
    if (!db_.GetCarDefine("E36")) Problem("data/dbCars.json", "carDefines", "no valid model \"E36\"");
    if (!HasApplique("_Applique/FC3S-VOSK-SPEC.png"))
      Problem("data/dBApplique.json", "appliques", "no \"_Applique/FC3S-VOSK-SPEC.png\"");
    // Each missing decal is reported separately, so one run shows all the ids that have to be
    // restored.
    for (std::uint32_t id : kVoskDecalIds) {
      if (!db_.dBDecal.GetDecalDefine(id))
        Problem("data/dBDecal.json", "decals", "no decal " + std::to_string(id) + " for the collaboration livery");
    }
    if (!db_.GetTireDefine("Stock")) Problem("data/dbTires.json", "tires", "no tire \"Stock\"");
  }

  const TXDatabase& db_;
  const DatabaseSources& sources_;
  const Resources* scenes_;
  std::vector<ContentProblem> problems_;
};

}  // namespace

// The checker lives only for this call. An empty result means that no check found a problem.
std::vector<ContentProblem> ValidateDatabase(const TXDatabase& database, const DatabaseSources& sources,
                                             const Resources* scenes) {
  return Checker(database, sources, scenes).Run();
}

}  // namespace cs
