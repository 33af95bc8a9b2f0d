#pragma once
// Makes objects from registered templates by resource path and hands back one of their components: dialogs,
// panes, effects, car parts, engines. Paths may come from saves, replays and other players, so only paths
// inside the registered resource set resolve; absolute paths and ".." segments count as missing.
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <map>
#include <string>
#include <string_view>

namespace cs {

class ResourceUtils {
 public:
  /// Cuts at the last "." anywhere in the path (the dot and what follows go); no dot, no change.
  static std::string TrimExtension(std::string_view path);
};

class Reflection {
 public:
  /// Names the world whose scene receives objects made without a parent.
  static void Init(World& world);

  /// Builds the template at `name` (its extension trimmed) under `parent` (null: the scene root), keeping the
  /// template's local pose, and returns its root's T, or null when the root has none. A missing template logs
  /// "Can not find prefab : name" and throws std::runtime_error. With keepUsing the template stays referenced.
  template <class T>
  static T* Reflect(std::string_view name, Node* parent = nullptr, bool keepUsing = false) {
    return MakeObject(name, parent, keepUsing).template Get<T>();
  }

  /// Templates kept referenced, by trimmed path.
  static const std::map<std::string, const BuildFn*, std::less<>>& keepings();

 private:
  static Node& MakeObject(std::string_view name, Node* parent, bool keepUsing);
};

}  // namespace cs
