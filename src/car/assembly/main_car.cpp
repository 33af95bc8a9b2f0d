/*
 * Builds the player's main car, swaps it for a new one and places it in a scene, sharing the
 * result through the statics mainCar and IsSwitching. A swap is spread over time: the new car is
 * built at once but inactive, and callbacks given to Updater::Later show it and destroy the old
 * one. ReloadMainCar has to read the old placement before LoadMainCar, which overwrites mainCar.
 */
#include "car/assembly/main_car.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs {

namespace {
constexpr float kReloadRise = 0.6f;  // m above the ground
}

CarStructure* MainCar::LoadMainCar(World& world) {
  const auto& profile = DataManager::Ins().playerData;
  const auto car = profile ? profile->mainCar() : nullptr;
  if (!car) {
    Log::Warning("There is no car in this account : {}", profile ? profile->playerName : std::string());
    mainCar.Reset();
    return nullptr;
  }
  if (!car->def()) {
    Log::Error("Can not find car model name : {}", car->modelName);
    mainCar.Reset();
    return nullptr;
  }
  CarStructure* built = car_objects::CreateCarObject(world, car, false, false);
  if (!built) {
    mainCar.Reset();
    return nullptr;
  }
  world.KeepAcrossLoads(built->GetNode());
  mainCar = *built;
  built->GetNode().SetActive(false);
  // A ref, because the node may be gone when the callback runs; IsSwitching is cleared even then.
  const Ref<Node> shown(built->GetNode());
  Updater::Later(
      [shown] {
        if (shown.Live()) shown->SetActive(true);
        IsSwitching = false;
      },
      1);
  return built;
}

CarStructure* MainCar::ReloadMainCar(World& world) {
  // Without an old car these defaults place the new one above the world origin, unrotated.
  Vec3 position{0};
  Quat rotation = glm::identity<Quat>();
  if (mainCar.Live()) {
    IsSwitching = true;
    CarStructure& old = *mainCar;
    position = old.GetNode().Position();
    rotation = old.GetNode().Rotation();
    old.HideDrops();
    // Copied now, since mainCar already names the new car when the callback runs.
    const Ref<CarStructure> doomed = mainCar;
    Updater::Later(
        [doomed] {
          if (doomed.Live()) doomed->Destroy();
        },
        1);
  }
  CarStructure* built = LoadMainCar(world);
  if (!built) return nullptr;
  CarStructure::LocateUpGround(built->GetNode(), position, kReloadRise);
  built->GetNode().SetRotation(rotation);
  if (DriftCarV4* controller = built->GetNode().Get<DriftCarV4>()) controller->Reset();
  return built;
}

std::optional<MainCar::Placement> MainCar::LocateMainCar(Node& locator, float upper) {
  if (!mainCar.Live()) return std::nullopt;
  CarStructure& car = *mainCar;
  car.Show();
  CarStructure::LocateUpGround(car.GetNode(), locator.Position(), upper);
  car.GetNode().SetRotation(locator.Rotation());
  // A new place starts a new drive: nothing of the menu's idling (a released brake, a gear) carries over.
  if (DriftCarV4* controller = car.GetNode().Get<DriftCarV4>()) controller->Reset();
  return Placement{car.GetNode().Position(), car.GetNode().Rotation()};
}

}  // namespace cs
