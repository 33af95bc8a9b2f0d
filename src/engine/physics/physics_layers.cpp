/*
 * Keeps a process-wide table of layer names whose positions are the layer indices, and turns names
 * into indices and bit masks. Entries are appended and never removed or renamed, so an index stays
 * good once given.
 */
#include "engine/physics/physics_layers.h"

#include "engine/base/log.h"

#include <array>
#include <string>

namespace cs {
namespace {

struct LayerTable {
  std::array<std::string, PhysicsLayers::kMaxLayers> names{"Default", "Ground", "CarCollider", "Trigger"};
  int count = 4;
};

LayerTable& Table() {
  static LayerTable table;
  return table;
}

int Find(std::string_view name) {
  const auto& table = Table();
  for (int i = 0; i < table.count; ++i) {
    if (table.names[i] == name) return i;
  }
  return -1;
}

}  // namespace

int PhysicsLayers::Index(std::string_view name) {
  const int index = Find(name);
  if (index < 0) Log::Error("physics layer \"{}\" is not defined; define it first with PhysicsLayers::Define", name);
  return index;
}

std::string_view PhysicsLayers::Name(int index) {
  // The view points into the table's own string, which lives until the program ends.
  const auto& table = Table();
  return index >= 0 && index < table.count ? std::string_view(table.names[index]) : std::string_view();
}

int PhysicsLayers::Define(std::string_view name) {
  if (const int index = Find(name); index >= 0) return index;
  auto& table = Table();
  if (table.count == kMaxLayers) {
    Log::Error("physics layer \"{}\": all {} layers are in use", name, kMaxLayers);
    return -1;
  }
  table.names[table.count] = std::string(name);
  return table.count++;
}

LayerMask PhysicsLayers::Mask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  // Index gives -1 for an unknown name and Bit turns that into 0. "Ground" and "Trigger" give 2 |
  // 8 = 10.
  for (auto name : names) mask |= Bit(Index(name));
  return mask;
}

}  // namespace cs
