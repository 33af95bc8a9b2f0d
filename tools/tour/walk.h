#pragma once
// Walking the game's screens as a player does on a first start: answering the name prompt and going into the
// garage. Every area that starts from the main screen uses these.
#include "engine/scene/world.h"
#include "support/game_harness.h"

#include <vector>

namespace cs {
class PageGarage;
}

namespace cs::tour {

/// The first `T` in the world, or none.
template <class T>
T* FindFirst(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// Waits for the main screen and, when the name prompt comes, names the driver "Kei".
void NameDriver(test::GameHarness& game);

/// From the start through the main screen into the garage; its page once there.
PageGarage* IntoGarage(test::GameHarness& game);

}  // namespace cs::tour
