/*
 * Registers build functions for templates and scenes, and finds or creates shared assets by type
 * and path. Registration throws on a bad or repeated path, while a lookup that finds nothing
 * returns null. LoadErased tries the loaded assets, then a maker for that exact path, then the
 * type's loader, and keeps what it gets for later calls.
 */
#include "engine/scene/resources.h"

#include "engine/base/log.h"
#include "engine/scene/type_name.h"

#include <stdexcept>

namespace cs {
namespace {

void AddBuild(std::map<std::string, BuildFn, std::less<>>& table, std::string_view kind, std::string path,
              BuildFn build) {
  if (!Resources::IsSafePath(path)) {
    throw std::invalid_argument(fmt::format("{} path \"{}\" is not a plain relative path", kind, path));
  }
  if (!build) throw std::invalid_argument(fmt::format("{} \"{}\" has no build function", kind, path));
  // The path is copied, not moved, because the error text still needs it. emplace never
  // overwrites, so the first registration stands.
  if (!table.emplace(path, std::move(build)).second) {
    throw std::invalid_argument(fmt::format("{} \"{}\" is registered twice", kind, path));
  }
}

std::vector<std::string> PathsOf(const std::map<std::string, BuildFn, std::less<>>& table) {
  std::vector<std::string> paths;
  paths.reserve(table.size());
  for (const auto& entry : table) paths.push_back(entry.first);
  return paths;
}

}  // namespace

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t segmentStart = 0;
  // Runs one step past the last character so that the final segment is checked like the rest.
  // "a//b" and "a/" fail on an empty segment, "a/../b" on the dots, while "a/.b" passes.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string_view segment = path.substr(segmentStart, i - segmentStart);
      if (segment.empty() || segment == "." || segment == "..") return false;
      segmentStart = i + 1;
      continue;
    }
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail as control
    // characters.
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  }
  return true;
}

void Resources::AddTemplate(std::string path, BuildFn build) {
  AddBuild(templates_, "template", std::move(path), std::move(build));
}

void Resources::AddScene(std::string path, BuildFn build) {
  AddBuild(scenes_, "scene", std::move(path), std::move(build));
}

const BuildFn* Resources::FindTemplate(std::string_view path) const {
  const auto found = templates_.find(path);
  // The pointer leads into the map's own entry, which later registrations do not move.
  return found == templates_.end() ? nullptr : &found->second;
}

const BuildFn* Resources::FindScene(std::string_view path) const {
  const auto found = scenes_.find(path);
  return found == scenes_.end() ? nullptr : &found->second;
}

std::vector<std::string> Resources::TemplatePaths() const {
  return PathsOf(templates_);
}

std::vector<std::string> Resources::ScenePaths() const {
  return PathsOf(scenes_);
}

void Resources::AddMaker(std::type_index type, std::string path, Maker make) {
  if (!IsSafePath(path)) {
    throw std::invalid_argument(fmt::format("asset path \"{}\" is not a plain relative path", path));
  }
  auto& makers = assets_[type].makers;
  if (!makers.emplace(path, std::move(make)).second) {
    throw std::invalid_argument(fmt::format("{} \"{}\" is registered twice", TypeName(type.name()), path));
  }
}

void Resources::SetLoader(std::type_index type, Loader loader) {
  // Replaces any earlier loader; assets already loaded stay in the table.
  assets_[type].loader = std::move(loader);
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
  if (!IsSafePath(path)) return nullptr;
  const auto table = assets_.find(type);
  if (table == assets_.end()) return nullptr;
  TypeTable& assets = table->second;
  if (const auto loaded = assets.loaded.find(path); loaded != assets.loaded.end()) return loaded->second;
  std::shared_ptr<void> asset;
  try {
    if (const auto maker = assets.makers.find(path); maker != assets.makers.end()) {
      // A maker wins over the loader, and if it returns null the loader is not tried.
      asset = maker->second();
    } else if (assets.loader) {
      asset = assets.loader(path);
    }
  } catch (const std::exception& e) {
    Log::Error("loading {} \"{}\" failed: {}", TypeName(type.name()), path, e.what());
    return nullptr;
  }
  // Null is not remembered, so the next request tries again. A stored asset is shared with the
  // table, which keeps it alive after callers let go.
  if (asset) assets.loaded.emplace(std::string(path), asset);
  return asset;
}

}  // namespace cs
