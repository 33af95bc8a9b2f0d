/*
 * Defines the folder kinds as a small class hierarchy around one refresh routine. RefreshFolder in
 * the base class calls the virtual FilePattern, FilterFile and ParseFileNames, and part folders
 * add AutoType and AutoPlugs to fill in new definitions. Concrete classes override just the steps
 * in which they differ. The DB structs at the end wrap these folders as catalogue roots with their
 * own field names and add the lookups that span folders.
 */
#pragma once
// Folder definitions: a resource folder below "Part/" and one definition per file in it. The authoring step
// refreshes a folder's list from its files; the game only reads the lists.
#include "data/catalogue.h"
#include "data/part_define.h"
#include "engine/base/fields.h"

#include <optional>
#include <string>
#include <vector>

namespace cs {

// Common base of the folder kinds. It has no Fields of its own, so each concrete kind has to visit
// folder itself next to its list.
class FolderDefineBase {
 public:
  virtual ~FolderDefineBase() = default;

  /// The folder's path below "Part/".
  std::string folder;

  // Only a leading star followed by a fixed ending is understood; any other pattern lets all names
  // pass to FilterFile.
  virtual std::string FilePattern() const { return "*.prefab"; }
  // Receives the bare file name without its folder and is asked after the ending has matched.
  virtual bool FilterFile(const std::string& /*fileName*/) const { return true; }
  /// Rebuilds the definition list from the folder's files (paths relative to "Part/").
  virtual void ParseFileNames(const std::vector<std::string>& /*paths*/) {}

  std::string ShortName() const { return folder.empty() ? "null" : folder; }
  /// Authoring: lists the folder's files under `dataFolder` + "/Resources/Part/" and refreshes the list.
  void RefreshFolder(const std::string& dataFolder);
};

class PartFolderDefineBase : public FolderDefineBase {
 public:
  // Empty until a list is loaded or a refresh succeeds; the GetParts queries then add nothing.
  std::optional<std::vector<PartDefine>> parts;

  void ParseFileNames(const std::vector<std::string>& paths) override;
  // Called with the path relative to "Part/", not the bare file name, and just for files that have
  // no definition yet.
  virtual PartType AutoType(const std::string& fileName) const;
  // No value means the file name says nothing about plugs; the definition is then created without
  // a plug list.
  virtual std::optional<std::vector<PositionType>> AutoPlugs(const std::string& /*fileName*/) const {
    return std::nullopt;
  }
  // Folders accept every model unless a subclass narrows this.
  virtual bool IsSuitForModel(const std::string& /*modelName*/) const { return true; }

  void GetParts(std::vector<const PartDefine*>& list, PartType type) const;
  void GetParts(std::vector<const PartDefine*>& list, PartType type, const std::string& modelName) const;
  void GetParts(std::vector<const PartDefine*>& list, PartType type, PositionType position) const;
};

class PartFolderDefine final : public PartFolderDefineBase {
 public:
  // Must name the models for the folder to suit any; a missing or empty list matches none.
  std::optional<std::vector<std::string>> suitForCarModels;

  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("parts", parts);
    v("suitForCarModels", suitForCarModels);
  }
  bool IsSuitForModel(const std::string& modelName) const override;
};

class InteriorFolderDefine final : public PartFolderDefineBase {
 public:
  // Used twice: new parts take it as their type, and DBInteriors picks folders by it. It has to be
  // set before a refresh, or new parts are stored as Unknown and keep that type in later
  // refreshes.
  PartType partType = PartType::Unknown;

  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("parts", parts);
    v("partType", partType);
  }
  PartType AutoType(const std::string&) const override { return partType; }
};

/// The shared folders whose parts all have one type.
template <PartType kType>
class FixedTypeFolderDefine : public PartFolderDefineBase {
 public:
  // Serves the derived folder classes as well, since they add no fields.
  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("parts", parts);
  }
  // The type is fixed at compile time, so it needs no stored field, unlike the interior folders,
  // where it is data.
  PartType AutoType(const std::string&) const override { return kType; }
};

class SpoilerFolderDefine final : public FixedTypeFolderDefine<PartType::Spoiler> {};
class LugFolderDefine final : public FixedTypeFolderDefine<PartType::Lug> {};
class DamperFolderDefine final : public FixedTypeFolderDefine<PartType::Damper> {};
class BrakeFolderDefine final : public FixedTypeFolderDefine<PartType::Brake> {};

// Needs its own AutoType because one shared folder holds both front and rear bumpers.
class BumperFolderDefine final : public PartFolderDefineBase {
 public:
  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("parts", parts);
  }
  PartType AutoType(const std::string& fileName) const override;
};

// Has a fixed type like the other shared folders, but also gives new parts a list of mounting
// positions.
class PluginFolderDefine final : public FixedTypeFolderDefine<PartType::Plugin> {
 public:
  std::optional<std::vector<PositionType>> AutoPlugs(const std::string& fileName) const override;
};

class RimFolderDefine final : public FolderDefineBase {
 public:
  std::optional<std::vector<RimDefine>> rims;

  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("rims", rims);
  }
  void ParseFileNames(const std::vector<std::string>& paths) override;
  /// Appends the valid rims that have at least one colour set.
  void GetRims(std::vector<const RimDefine*>& list) const;
};

class AppliqueFolderDefine final : public FolderDefineBase {
 public:
  std::optional<std::vector<AppliqueDefine>> appliques;

  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("appliques", appliques);
  }
  // Images come with several endings, which a single pattern cannot express, so all files pass
  // here and FilterFile decides.
  std::string FilePattern() const override { return "*"; }
  bool FilterFile(const std::string& fileName) const override;
  void ParseFileNames(const std::vector<std::string>& paths) override;
  void GetAppliques(std::vector<const AppliqueDefine*>& list) const;
  void GetAppliques(std::vector<const AppliqueDefine*>& list, const std::string& modelName) const;
};

class DecalFolderDefine final : public FolderDefineBase {
 public:
  std::string category = "noname";
  bool validBody = true;
  bool validGlass = true;
  /// The last id given out.
  std::uint32_t idstarter = 1000;
  std::optional<std::vector<DecalDefine>> decals;

  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("category", category);
    v("validBody", validBody);
    v("validGlass", validGlass);
    // The counter has to be stored with the decals. If it fell back to 1000 while the list held
    // ids from 1001 up, new decals would repeat them, and GetDecal would return the first match.
    v("idstarter", idstarter);
    v("decals", decals);
  }
  std::string FilePattern() const override { return "*"; }
  bool FilterFile(const std::string& fileName) const override;
  void ParseFileNames(const std::vector<std::string>& paths) override;
  // Increments before returning, so the first id from a fresh folder is 1001. The counter never
  // goes back, so the id of a removed decal is not handed out again.
  std::uint32_t GenerateID() { return ++idstarter; }
  const DecalDefine* GetDecal(std::uint32_t id) const;
  void GetDecals(std::vector<const DecalDefine*>& list) const;
};

struct DBParts {
  std::optional<std::vector<PartFolderDefine>> partFolders;
  void Fields(FieldVisitor& v) { v("partFolders", partFolders); }
};

struct DBSpoilers {
  SpoilerFolderDefine spoilerFolder;
  void Fields(FieldVisitor& v) { v("spoilerFolder", spoilerFolder); }

  static bool IsSharedSpoiler(const std::string& path);
  /// The shared path that replaces an old saved part path, when there is one.
  static std::optional<std::string> ReplaceToSharedSpoiler(const std::string& oldPath);
  // Naming the class in the parameter also declares it, which spares this header the include of
  // the part data.
  static void UpgradeToSharedSpoiler(class PartData& part);
  /// Old saved part paths and their replacements.
  static const std::map<std::string, std::string>& replaceMap();
};

struct DBBumpers {
  BumperFolderDefine bumperFolder;
  void Fields(FieldVisitor& v) { v("bumperFolder", bumperFolder); }
  static bool IsSharedBumper(const std::string& path);
};

struct DBPlugins {
  PluginFolderDefine pluginFolder;
  void Fields(FieldVisitor& v) { v("pluginFolder", pluginFolder); }
};

struct DBInteriors {
  // Several folders may share one partType; the lookups go through all of them and join the
  // results in folder order.
  std::optional<std::vector<InteriorFolderDefine>> interiorFolders;
  void Fields(FieldVisitor& v) { v("interiorFolders", interiorFolders); }

  // Both overloads append to the caller's list without clearing it, whereas GetPartDefines returns
  // a new one.
  void GetParts(std::vector<const PartDefine*>& list, PartType type) const;
  void GetParts(std::vector<const PartDefine*>& list, PartType type, const std::string& modelName) const;
  std::vector<const PartDefine*> GetPartDefines(const std::string& modelName, PartType type) const;
};

struct DBLugs {
  LugFolderDefine lugFolder;
  void Fields(FieldVisitor& v) { v("lugFolder", lugFolder); }
};
struct DBDampers {
  DamperFolderDefine damperFolder;
  void Fields(FieldVisitor& v) { v("damperFolder", damperFolder); }
};
struct DBBrakes {
  BrakeFolderDefine brakeFolder;
  void Fields(FieldVisitor& v) { v("brakeFolder", brakeFolder); }
};
struct DBRims {
  RimFolderDefine rimFolder;
  void Fields(FieldVisitor& v) { v("rimFolder", rimFolder); }
};
struct DBTires {
  // Tires are listed directly, without a folder, so RefreshFolder does not touch them.
  std::optional<std::vector<TireDefine>> tires;
  void Fields(FieldVisitor& v) { v("tires", tires); }
};
struct DBApplique {
  AppliqueFolderDefine appliqueFolder;
  void Fields(FieldVisitor& v) { v("appliqueFolder", appliqueFolder); }
};

}  // namespace cs
