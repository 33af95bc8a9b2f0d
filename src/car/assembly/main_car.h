#pragma once
// The main car: the built car of the player's main garage slot, kept across scene loads, rebuilt when the
// player's car or profile changes and placed at a scene's locator on request.
#include "engine/base/maths.h"
#include "engine/scene/ref.h"

#include <optional>

namespace cs {

class CarStructure;
class Node;
class World;

class MainCar {
 public:
  struct Placement {
    Vec3 position;
    Quat rotation;
  };
  /// The built main car; empty before the first build.
  static inline Ref<CarStructure> mainCar;
  /// True while ReloadMainCar replaces the car, until the new car shows.
  static inline bool IsSwitching = false;
  static bool IsInitLoaded() { return mainCar.Live(); }

  /// Builds the main car from the current profile; the car first shows at the dispatcher's second pass.
  static CarStructure* LoadMainCar(World& world);
  /// Replaces the main car, standing where the old one stood; the old one goes at the second pass.
  static CarStructure* ReloadMainCar(World& world);
  /// Shows the main car on the ground below `locator`, raised by `upper`, with the locator's rotation.
  static std::optional<Placement> LocateMainCar(Node& locator, float upper);
};

}  // namespace cs
