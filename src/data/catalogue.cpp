/*
 * Names the paint materials, decides which appliques suit a car model, and searches the decal
 * folders by id, by tag and by body or glass use. The tag list and the tag search both start from
 * the folders usable on the chosen surface and cut tag text with the same helper. Tag lists are
 * built on first request and kept in the object, while searches read the folders each time.
 */
#include "data/catalogue.h"

#include "core/reflection.h"
#include "data/data_services.h"
#include "data/decal_catalogue.h"
#include "engine/base/log.h"

#include <algorithm>
#include <set>

namespace cs {

// Unknown types fall back to the default material here, while cover() gives them an empty name.
std::string ColorDefine::GetMatPath(std::int32_t type) {
  switch (type) {
    case 1:
      return "CarPaintMatte.mat";
    case 2:
      return "CarPaintGlass.mat";
    case 3:
      return "CarPaintExotic.mat";
    default:
      return "CarPaintDefault.mat";
  }
}

std::string ColorDefine::cover() const {
  switch (type) {
    case 1:
      return "Paint_Matte";
    case 2:
      return "Paint_Glass";
    case 3:
      return "Paint_Exotic";
    default:
      return {};
  }
}

std::string ColorDefine::GetTemplate() const {
  return "Material/" + ResourceUtils::TrimExtension(matPath());
}

// suitAll wins over the list; with neither, no model suits. Names are compared in upper case, so
// "e36" suits an entry "E36".
bool AppliqueDefine::IsSuitForModel(const std::string& modelName) const {
  if (suitAll) return true;
  if (!suitForCarModels) return false;
  const std::string model = ToUpperAscii(modelName);
  return std::any_of(suitForCarModels->begin(), suitForCarModels->end(),
                     [&](const std::string& name) { return ToUpperAscii(name) == model; });
}

AppliqueData AppliqueData::CreateData(const AppliqueDefine& def) {
  AppliqueData data;
  data.path = def.path;
  return data;
}

namespace {

// Cuts at commas, trims each piece and drops blank ones: "Race, ,Old " gives "Race" and "Old". The
// last piece has no comma after it, so the loop ends only once that piece is stored.
std::vector<std::string> TagPieces(const std::string& tags) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const auto comma = tags.find(',', start);
    std::string piece = tags.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = piece.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      const auto last = piece.find_last_not_of(" \t\r\n");
      pieces.push_back(piece.substr(first, last - first + 1));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

bool Usable(const DecalFolderDefine& folder, bool glass) {
  return glass ? folder.validGlass : folder.validBody;
}

}  // namespace

void DBDecal::CheckIDDuplication() const {
  if (!decalFolders) return;
  std::set<std::uint32_t> seen;
  for (const DecalFolderDefine& folder : *decalFolders) {
    if (!folder.decals) continue;
    for (const DecalDefine& decal : *folder.decals) {
      // insert gives false in second when the id is already in the set. The first repeat is shown
      // and logged, then the check stops.
      if (seen.insert(decal.id).second) continue;
      const std::string text = "贴花ID重复：" + decal.path + ", id = " + std::to_string(decal.id);
      Services().ShowMessage(text, true, 0);
      Log::Error("{}", text);
      return;
    }
  }
}

// The pointers lead into decalFolders, so they hold only while that vector is neither resized nor
// replaced.
std::vector<const DecalFolderDefine*> DBDecal::GetDecalFolders(bool isGlass) const {
  std::vector<const DecalFolderDefine*> folders;
  if (!decalFolders) return folders;
  for (const DecalFolderDefine& folder : *decalFolders) {
    if (Usable(folder, isGlass)) folders.push_back(&folder);
  }
  return folders;
}

const DecalDefine* DBDecal::GetDecalDefine(std::uint32_t id) const {
  if (!decalFolders) return nullptr;
  for (const DecalFolderDefine& folder : *decalFolders) {
    if (const DecalDefine* decal = folder.GetDecal(id)) return decal;
  }
  return nullptr;
}

const std::vector<std::string>& DBDecal::GetTags(bool glass) {
  return glass ? GetGlassTags() : GetBodyTags();
}

const std::vector<std::string>& DBDecal::GetBodyTags() {
  // Built once: later folder changes do not reach a list already stored here.
  if (!_allBodyTags) _allBodyTags = GetAllTags(false);
  return *_allBodyTags;
}

const std::vector<std::string>& DBDecal::GetGlassTags() {
  if (!_allGlassTags) _allGlassTags = GetAllTags(true);
  return *_allGlassTags;
}

std::vector<std::string> DBDecal::GetAllTags(bool glass) const {
  // The set drops repeats and sorts categories and tag pieces together.
  std::set<std::string> tags;
  for (const DecalFolderDefine* folder : GetDecalFolders(glass)) {
    tags.insert(folder->category);
    if (!folder->decals) continue;
    for (const DecalDefine& decal : *folder->decals) {
      if (decal.tags.empty()) continue;
      for (std::string& piece : TagPieces(decal.tags)) tags.insert(std::move(piece));
    }
  }
  return {tags.begin(), tags.end()};
}

std::vector<const DecalDefine*> DBDecal::GetDecals(const std::string& tag, bool glass) const {
  std::vector<const DecalDefine*> list;
  for (const DecalFolderDefine* folder : GetDecalFolders(glass)) {
    // A folder whose category is the tag is handled as a whole, and the continue keeps its decals
    // from being tested again by their own tags.
    if (folder->category == tag) {
      folder->GetDecals(list);
      continue;
    }
    if (!folder->decals) continue;
    for (const DecalDefine& decal : *folder->decals) {
      if (!decal.valid || decal.tags.empty()) continue;
      // Tags are matched piece by piece, trimmed as the tag list shows them; a tag finds longer tags it begins.
      const auto pieces = TagPieces(decal.tags);
      if (std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) { return piece.starts_with(tag); })) {
        list.push_back(&decal);
      }
    }
  }
  return list;
}

}  // namespace cs
