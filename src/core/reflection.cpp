/*
 * Builds scene objects from templates looked up by path without extension. A parent decides the
 * world used; without one, Init must have named a world first. A failed lookup leaves by an
 * exception, so MakeObject can return a reference.
 */
#include "core/reflection.h"

#include "engine/base/log.h"

#include <stdexcept>

namespace cs {
namespace {

World* home = nullptr;

std::map<std::string, const BuildFn*, std::less<>>& Kept() {
  static std::map<std::string, const BuildFn*, std::less<>> kept;
  return kept;
}

}  // namespace

std::string ResourceUtils::TrimExtension(std::string_view path) {
  // The dot may sit in a folder name: "a.b/c" becomes "a".
  const auto dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

void Reflection::Init(World& world) {
  home = &world;
}

const std::map<std::string, const BuildFn*, std::less<>>& Reflection::keepings() {
  return Kept();
}

Node& Reflection::MakeObject(std::string_view name, Node* parent, bool keepUsing) {
  const std::string path = ResourceUtils::TrimExtension(name);
  World* world = parent ? &parent->GetWorld() : home;
  if (!world) throw std::logic_error("Reflection: no world to build \"" + path + "\" in; call Reflection::Init");
  const BuildFn* found = Resources::IsSafePath(path) ? world->GetResources().FindTemplate(path) : nullptr;
  if (!found) {
    Log::Error("Can not find prefab : {}", path);
    throw std::runtime_error("no template at \"" + path + "\" in the registered resources");
  }
  // Keeps the template's pointer, not a copy; asking for the same path again overwrites its entry.
  if (keepUsing) Kept()[path] = found;
  return world->Instantiate(path, parent);
}

}  // namespace cs
