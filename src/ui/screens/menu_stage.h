#pragma once
// The lit stand the menus show the player's car on: a studio cove with a turntable and softboxes.
#include "engine/scene/ref.h"

namespace cs {

class Node;

/// Builds under `root` a main camera ("Camera", breathing slowly), the cove ("Ground", with its collider), the
/// lights and the car's locator ("CarLocator"), and lights the world. A stage that `showsCar` has the turntable and
/// lays a soft shadow on it at the locator. Returns the locator.
Ref<Node> BuildMenuStage(Node& root, bool showsCar = true);

}  // namespace cs
