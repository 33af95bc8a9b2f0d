#pragma once
// The garage's room: a lit workshop with a mirror-sealed floor, a rim rack, tool chests and tire stacks, and
// the showroom shown instead while the player browses cars for sale. The car stands at the origin facing +Z.
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class Node;

struct WorkshopRefs {
  Ref<Node> camera, carLocator, garageScene, shopScene, partsOnFloor, floorMirror;
  std::vector<Ref<Node>> rimSlots;
};

WorkshopRefs BuildWorkshop(Node& root);

}  // namespace cs
