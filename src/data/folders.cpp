/*
 * Turns the files of a resource folder into definition lists and answers queries on those lists.
 * RefreshFolder collects, sorts and filters file names, then passes the relative paths to the
 * virtual ParseFileNames, where each folder kind merges them with its current list through
 * Reconcile. The queries append pointers to elements of these lists, so a refresh, which replaces
 * the list, makes pointers gathered earlier invalid. The spoiler functions map outdated saved part
 * paths to current ones.
 */
#include "data/folders.h"

#include "data/data_manager.h"
#include "data/decal_catalogue.h"
#include "data/part_data.h"
#include "engine/base/log.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace cs {
namespace {

// The search is case-sensitive, so callers that want to ignore case raise the text to upper case
// first and pass upper-case words.
bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

bool EndsWith(const std::string& text, const std::string& ending) {
  // The length test comes first because the unsigned subtraction would wrap for a text shorter
  // than the ending. An empty ending matches every text.
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool IsImage(const std::string& name) {
  // The endings are compared in lower case, so a caller that wants to accept "A.PNG" has to lower
  // the name beforehand.
  return EndsWith(name, ".jpg") || EndsWith(name, ".png") || EndsWith(name, ".psd");
}

/// Keeps the existing definition of each listed path (the first with that path), else makes a new one.
template <class Define, class MakeNew>
std::vector<Define> Reconcile(const std::optional<std::vector<Define>>& existing, const std::vector<std::string>& paths,
                              MakeNew makeNew) {
  // The result is built apart from the existing list, since callers assign it over the very list
  // they passed in. It follows the order of the paths: with A and B existing and the paths B and
  // C, the result is B with its edited values, then a new C, and A is dropped.
  std::vector<Define> list;
  list.reserve(paths.size());
  for (const std::string& path : paths) {
    const Define* found = nullptr;
    if (existing) {
      for (const Define& define : *existing) {
        if (define.path == path) {
          found = &define;
          break;
        }
      }
    }
    // Just one branch is evaluated, so makeNew does not run for a known path. Decals rely on this,
    // because their makeNew uses up an id.
    list.push_back(found ? *found : makeNew(path));
  }
  return list;
}

}  // namespace

void FolderDefineBase::RefreshFolder(const std::string& dataFolder) {
  namespace fs = std::filesystem;
  const fs::path directory = fs::path(dataFolder + "/Resources/Part/") / folder;
  const std::string pattern = FilePattern();
  // The pattern is not a full wildcard: "*.prefab" becomes the ending ".prefab", while "*" leaves
  // an empty ending that lets every name through to FilterFile.
  const std::string ending = pattern.size() > 1 && pattern[0] == '*' ? pattern.substr(1) : std::string();
  std::vector<std::string> paths;
  std::error_code error;
  std::vector<fs::path> files;
  // The error_code forms report a missing or unreadable directory through error instead of
  // throwing. A failed open gives the end iterator, so the body is not entered; a failed step ends
  // the loop.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (error) {
    Log::Error("{}", error.message());
    // Leaving before ParseFileNames keeps the current definitions. Going on with a short or empty
    // listing would drop those whose files were not seen.
    return;
  }
  // Directory iteration has no specified order. Sorting keeps the lists the same from one refresh
  // to the next and also fixes the order in which new decals receive ids.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    if (!EndsWith(name, ending) || !FilterFile(name)) continue;
    std::string relative = (fs::path(folder) / name).generic_string();
    // Paths are matched as exact text, so they need a single separator form. Folder "S13" and file
    // "HOOD.prefab" give "S13/HOOD.prefab".
    std::replace(relative.begin(), relative.end(), '\\', '/');
    paths.push_back(relative);
  }
  ParseFileNames(paths);
}

void PartFolderDefineBase::ParseFileNames(const std::vector<std::string>& paths) {
  // Type and plugs are worked out for new paths alone; a definition already in the list keeps the
  // values it has, even if the naming rules have changed since. Both calls are virtual, so the
  // folder kind decides.
  parts = Reconcile(parts, paths, [this](const std::string& path) {
    PartDefine define;
    define.path = path;
    define.type = AutoType(path);
    define.plugs = AutoPlugs(path);
    return define;
  });
}

// Guesses the type from words in the path, ignoring case; the first matching test wins, so their
// order matters. The argument is the path with its folder, so words in the folder name count too.
// "S13/S13_FENDER_RL.prefab" has FENDER but neither FL nor FR, then matches RL and becomes
// RL_Fender.
PartType PartFolderDefineBase::AutoType(const std::string& fileName) const {
  const std::string name = ToUpperAscii(fileName);
  const bool fender = Contains(name, "FENDER");
  if (fender && Contains(name, "FL")) return PartType::FL_Fender;
  if (fender && Contains(name, "FR")) return PartType::FR_Fender;
  if (fender && Contains(name, "RL")) return PartType::RL_Fender;
  if (fender && Contains(name, "RR")) return PartType::RR_Fender;
  if (Contains(name, "MIRROR")) return PartType::Mirror;
  // Bumpers are tested before FRONT_FACE further down, so a name with both BUMPER and FRONT_FACE
  // becomes a front bumper.
  const bool bumper = Contains(name, "BUMPER");
  if (bumper && Contains(name, "FRONT")) return PartType::Front_Bumper;
  if (bumper && Contains(name, "REAR")) return PartType::Rear_Bumper;
  // The word LIGHT does not settle the type alone. A name without HEAD, REAR or TAIL falls through
  // to the tests below.
  const bool light = Contains(name, "LIGHT");
  if (light && Contains(name, "HEAD")) return PartType::Head_Light;
  if (light && (Contains(name, "REAR") || Contains(name, "TAIL"))) return PartType::Tail_Light;
  if (Contains(name, "SPOILER")) return PartType::Spoiler;
  if (Contains(name, "HOOD")) return PartType::Hood;
  if (Contains(name, "SKIRT_L")) return PartType::L_Skirt;
  if (Contains(name, "SKIRT_R")) return PartType::R_Skirt;
  if (Contains(name, "EXHAUST")) return PartType::Exhaust;
  // Door pieces share the roll cage type.
  if (Contains(name, "ROLL_CAGE") || Contains(name, "DOOR")) return PartType::RollCage;
  if (Contains(name, "ROOF")) return PartType::Roof;
  if (Contains(name, "FRONT_FACE")) return PartType::Front_Face;
  return PartType::Unknown;
}

void PartFolderDefineBase::GetParts(std::vector<const PartDefine*>& list, PartType type) const {
  if (!parts) return;
  for (const PartDefine& part : *parts) {
    // An entry with valid off stays in the list, and so survives refreshes with its settings, but
    // is not offered.
    if (part.valid && part.type == type) list.push_back(&part);
  }
}

void PartFolderDefineBase::GetParts(std::vector<const PartDefine*>& list, PartType type,
                                    const std::string& modelName) const {
  if (!parts) return;
  for (const PartDefine& part : *parts) {
    // This asks the part about the model, not the folder; a caller that also wants the folder's
    // own model list respected has to test it separately.
    if (part.valid && part.type == type && part.IsSuitForModel(modelName)) list.push_back(&part);
  }
}

void PartFolderDefineBase::GetParts(std::vector<const PartDefine*>& list, PartType type, PositionType position) const {
  if (!parts) return;
  for (const PartDefine& part : *parts) {
    // Selects by mounting position; the model plays no part here.
    if (part.valid && part.type == type && part.IsSuitForPlug(position)) list.push_back(&part);
  }
}

bool PartFolderDefine::IsSuitForModel(const std::string& modelName) const {
  // No list means no model, the opposite of the base class, which accepts all of them.
  if (!suitForCarModels) return false;
  const std::string model = ToUpperAscii(modelName);
  return std::any_of(suitForCarModels->begin(), suitForCarModels->end(),
                     [&](const std::string& name) { return ToUpperAscii(name) == model; });
}

PartType BumperFolderDefine::AutoType(const std::string& fileName) const {
  // Without REAR in the path a bumper counts as a front one, so a file in this folder never ends
  // up as Unknown.
  return Contains(ToUpperAscii(fileName), "REAR") ? PartType::Rear_Bumper : PartType::Front_Bumper;
}

std::optional<std::vector<PositionType>> PluginFolderDefine::AutoPlugs(const std::string&) const {
  using enum PositionType;
  // A new plugin may sit at any of these ten positions whatever its file is called. Narrowing them
  // in the definition afterwards is kept by later refreshes.
  return std::vector<PositionType>{Tow1, Tow2, Tow3, Tow4, Mount1, Mount2, Mount3, Mount4, Mount5, Mount6};
}

void RimFolderDefine::ParseFileNames(const std::vector<std::string>& paths) {
  rims = Reconcile(rims, paths, [](const std::string& path) {
    // New rims get just their path; the remaining members start from RimDefine's defaults.
    RimDefine define;
    define.path = path;
    return define;
  });
}

void RimFolderDefine::GetRims(std::vector<const RimDefine*>& list) const {
  if (!rims) return;
  for (const RimDefine& rim : *rims) {
    // A rim without colours is held back even when valid.
    if (rim.valid && rim.ColorCount() > 0) list.push_back(&rim);
  }
}

bool AppliqueFolderDefine::FilterFile(const std::string& fileName) const {
  return IsImage(fileName) && !Contains(fileName, "_icon");
}

void AppliqueFolderDefine::ParseFileNames(const std::vector<std::string>& paths) {
  appliques = Reconcile(appliques, paths, [](const std::string& path) {
    AppliqueDefine define;
    define.path = path;
    // New appliques start with suitAll on; one already in the list keeps its own setting.
    define.suitAll = true;
    return define;
  });
}

void AppliqueFolderDefine::GetAppliques(std::vector<const AppliqueDefine*>& list) const {
  if (!appliques) return;
  for (const AppliqueDefine& applique : *appliques) {
    if (applique.valid) list.push_back(&applique);
  }
}

void AppliqueFolderDefine::GetAppliques(std::vector<const AppliqueDefine*>& list, const std::string& modelName) const {
  if (!appliques) return;
  for (const AppliqueDefine& applique : *appliques) {
    if (applique.valid && applique.IsSuitForModel(modelName)) list.push_back(&applique);
  }
}

bool DecalFolderDefine::FilterFile(const std::string& fileName) const {
  std::string lower = fileName;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a signed char holds for bytes above 127.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return IsImage(lower) && !Contains(fileName, "_icon");
}

void DecalFolderDefine::ParseFileNames(const std::vector<std::string>& paths) {
  decals = Reconcile(decals, paths, [this](const std::string& path) {
    DecalDefine define;
    define.path = path;
    // Runs for new paths only, so a known decal keeps its id across refreshes. With the counter at
    // 1000 and two new files, they get 1001 and 1002 in sorted order.
    define.id = GenerateID();
    return define;
  });
}

// Finds a decal even when valid is off, unlike GetDecals, so an id given out earlier still
// resolves. Returns null when there is no list or no such id.
const DecalDefine* DecalFolderDefine::GetDecal(std::uint32_t id) const {
  if (!decals) return nullptr;
  for (const DecalDefine& decal : *decals) {
    if (decal.id == id) return &decal;
  }
  return nullptr;
}

void DecalFolderDefine::GetDecals(std::vector<const DecalDefine*>& list) const {
  if (!decals) return;
  for (const DecalDefine& decal : *decals) {
    if (decal.valid) list.push_back(&decal);
  }
}

bool DBSpoilers::IsSharedSpoiler(const std::string& path) {
  // The prefix has to stand at the very start, as paths are relative to "Part/"; the comparison is
  // case-sensitive.
  return path.starts_with("_Spoilers/");
}
bool DBBumpers::IsSharedBumper(const std::string& path) {
  return path.starts_with("_Bumpers/");
}

const std::map<std::string, std::string>& DBSpoilers::replaceMap() {
  // Built once, on the first call, and shared afterwards. Besides spoilers it covers shifters,
  // handbrakes and headlights. No replacement is itself a key, so one lookup is enough and
  // converting a path twice changes nothing more. A new entry should keep to that.
  static const std::map<std::string, std::string> map = {
      {"S13/S13_SPOILER_STOCK_326_power.prefab", "_Spoilers/SPOILER_6.prefab"},
      {"GT86/86_SPOILER_STOCK_326_power.prefab", "_Spoilers/SPOILER_6.prefab"},
      {"Altezza/ALTEZZA_SPOILER_326power.prefab", "_Spoilers/SPOILER_6.prefab"},
      {"FC3S/FC_BODY_SPOILER_326_power.prefab", "_Spoilers/SPOILER_6.prefab"},
      {"FC3S/FC_BODY_SPOILER_326_power_0.prefab", "_Spoilers/SPOILER_6.prefab"},
      {"S14/S14_BODY_SPOILER326_power.prefab", "_Spoilers/SPOILER_6.prefab"},
      {"S14/S14_BODY_SPOILER_TS.prefab", "_Spoilers/SPOILER_T1.prefab"},
      {"_Interior/shifter/86_frame_SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/AE86_FRAME_SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/ALTEZZA_FRAME_SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/E30_FRAME_SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/FC_FRAME_SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/JZX100_FRAME__SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/JZX100_FRAME__SHIFTER2.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/S13_FRAME__SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/shifter/S14_FRAME__SHIFTER.prefab", "_Interior/shifter/STOCK_SHIFTER.prefab"},
      {"_Interior/handbrake/86_frame_HAND_BRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/AE86_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/ALTEZZA_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/E30_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/FC_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/JZX100_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/JZX100_FRAME_HANDBRAKE2.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/S13_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"_Interior/handbrake/S14_FRAME_HANDBRAKE.prefab", "_Interior/handbrake/STOCK_HANDBRAKE.prefab"},
      {"AE86/AE86_HEADLIGHT_full.prefab", "AE86/AE86_HEADLIGHT.prefab"},
      {"AE86/AE86_HEADLIGHT_half.prefab", "AE86/AE86_HEADLIGHT.prefab"},
      {"FC3S/FC_HEADLIGHT_2.prefab", "FC3S/FC_HEADLIGHT_1.prefab"},
      {"FC3S/FC_HEADLIGHT_3.prefab", "FC3S/FC_HEADLIGHT_1.prefab"},
      {"FC3S-VOSK/FC_BODY_HEADLIGHT_L2.prefab", "FC3S-VOSK/FC_BODY_HEADLIGHT_L1.prefab"},
      {"FC3S-VOSK/FC_BODY_HEADLIGHT_L3.prefab", "FC3S-VOSK/FC_BODY_HEADLIGHT_L1.prefab"},
      {"S13/180SX HEADLIGHT OPEN.prefab", "S13/180SX HEADLIGHT.prefab"},
  };
  return map;
}

std::optional<std::string> DBSpoilers::ReplaceToSharedSpoiler(const std::string& oldPath) {
  const auto& map = replaceMap();
  // The whole path must match exactly, including case and spaces.
  if (auto found = map.find(oldPath); found != map.end()) return found->second;
  return std::nullopt;
}

void DBSpoilers::UpgradeToSharedSpoiler(PartData& part) {
  // Changes the path alone and leaves a part without an entry as it is, so it can be run on any
  // part.
  if (auto replacement = ReplaceToSharedSpoiler(part.path)) part.path = *replacement;
}

void DBInteriors::GetParts(std::vector<const PartDefine*>& list, PartType type) const {
  if (!interiorFolders) return;
  for (const InteriorFolderDefine& folder : *interiorFolders) {
    // The type is checked twice: here for the folder and again inside GetParts for the part. A
    // part whose type was edited to differ from its folder's is therefore not found.
    if (folder.partType == type) folder.GetParts(list, type);
  }
}

void DBInteriors::GetParts(std::vector<const PartDefine*>& list, PartType type, const std::string& modelName) const {
  if (!interiorFolders) return;
  for (const InteriorFolderDefine& folder : *interiorFolders) {
    if (folder.partType == type) folder.GetParts(list, type, modelName);
  }
}

std::vector<const PartDefine*> DBInteriors::GetPartDefines(const std::string& modelName, PartType type) const {
  std::vector<const PartDefine*> list;
  if (!interiorFolders) return list;
  for (const InteriorFolderDefine& folder : *interiorFolders) {
    // InteriorFolderDefine inherits the base IsSuitForModel, which returns true, so the model
    // selection happens per part inside GetParts.
    if (folder.IsSuitForModel(modelName) && folder.partType == type) folder.GetParts(list, type, modelName);
  }
  return list;
}

}  // namespace cs
