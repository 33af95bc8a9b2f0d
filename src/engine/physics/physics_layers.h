#pragma once
// Named collision layers: each body sits on one layer, and queries and contacts filter by layer masks.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace cs {

/// One bit per layer.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};

/// The game's table of layer names. "Default" (0), "Ground" (1), "CarCollider" (2) and "Trigger" (3)
/// always exist; others are defined by name, up to 32 in all. Main thread only.
class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 32;

  /// The layer's index, or -1 (and an error in the log) for a name nobody defined.
  static int Index(std::string_view name);

  /// The layer's name; empty for an index outside the table.
  static std::string_view Name(int index);

  /// Defines a new layer name, or gives the index it already has. -1 (and an error) when the table is full.
  static int Define(std::string_view name);

  /// The mask of the named layers; an unknown name adds nothing and logs an error.
  static LayerMask Mask(std::initializer_list<std::string_view> names);

  static constexpr LayerMask Bit(int index) { return index >= 0 && index < kMaxLayers ? LayerMask{1} << index : 0; }
};

}  // namespace cs
