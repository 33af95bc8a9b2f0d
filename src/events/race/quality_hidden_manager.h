#pragma once
// Switches off the scenery the two lowest graphics qualities cannot afford, and back on when the setting changes.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class Node;

/// On a track scene, wired to the race manager.
class QualityHiddenManager final : public Component {
 public:
  /// Hidden at quality 0 (it repeats everything of lowHiddens).
  std::vector<Ref<Node>> veryLowHiddens;
  /// Hidden at quality 1.
  std::vector<Ref<Node>> lowHiddens;
  /// What this manager keeps hidden now.
  std::vector<Ref<Node>> alreadyHiddens;

  void ApplyQuality(int quality);
};

}  // namespace cs
