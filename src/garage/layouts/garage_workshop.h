#pragma once
// The garage's room: a lit workshop with a mirror-sealed floor, a rim rack, tool chests and tire stacks, and
// the showroom shown instead while the player browses cars for sale. The car stands at the origin facing +Z.
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class Node;

/// The room's inside, in metres: every view the garage camera may take stays within it.
struct WorkshopRoom {
  static constexpr float halfWidth = 7.5f;  // the left and right walls
  static constexpr float backZ = -6.5f;     // the back wall with the rim rack
  static constexpr float frontZ = 9.0f;     // the roller door behind the camera's home
  // The ceiling: high enough for the camera at its steepest, farthest view (50 degrees, 6 m).
  static constexpr float height = 6.2f;
};

struct WorkshopRefs {
  Ref<Node> camera, carLocator, garageScene, shopScene, partsOnFloor, floorMirror;
  std::vector<Ref<Node>> rimSlots;
};

WorkshopRefs BuildWorkshop(Node& root);

}  // namespace cs
