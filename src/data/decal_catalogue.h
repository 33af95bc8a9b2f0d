#pragma once
// The decal catalogue of the livery editor: folders by category, searchable by tags.
#include "data/folders.h"

#include <optional>
#include <string>
#include <vector>

namespace cs {

class DBDecal {
 public:
  std::optional<std::vector<DecalFolderDefine>> decalFolders;

  void Fields(FieldVisitor& v) { v("decalFolders", decalFolders); }

  /// Start-up check: the first repeated id is shown and logged; nothing changes.
  void CheckIDDuplication() const;
  std::vector<const DecalFolderDefine*> GetDecalFolders(bool isGlass) const;
  /// The first decal with this id, valid or not.
  const DecalDefine* GetDecalDefine(std::uint32_t id) const;
  const std::vector<std::string>& GetTags(bool glass);
  const std::vector<std::string>& GetBodyTags();
  const std::vector<std::string>& GetGlassTags();
  std::vector<std::string> GetAllTags(bool glass) const;
  /// The decals the library shows for a tag: a whole folder whose category is the tag, and from other folders
  /// the valid decals one of whose tags begins with it.
  std::vector<const DecalDefine*> GetDecals(const std::string& tag, bool glass) const;

 private:
  std::optional<std::vector<std::string>> _allBodyTags;
  std::optional<std::vector<std::string>> _allGlassTags;
};

}  // namespace cs
