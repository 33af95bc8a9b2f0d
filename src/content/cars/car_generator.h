#pragma once
// Turns a car model into every mesh the car is drawn with: panels of each body kit, glass, lamps, trim,
// cabin, engine bay, and merged meshes for the rival and far levels of detail. Deterministic.
#include "content/cars/car_model.h"
#include "engine/render/mesh.h"

#include <map>
#include <memory>
#include <string>

namespace cs::cars {

inline constexpr int kBodyKits = 3;  // 0 stock, 1 the aero kit, 2 the wide street kit

/// A panel's mesh and where its node sits: panels are authored in body space unless a hinge or mount moves them.
struct BodyPanel {
  std::shared_ptr<Mesh> mesh;
};

struct CarMeshes {
  CarModel model;
  /// Per kit: "mainBody", "bonnet", "frontBumper", … (see PanelNames), in body space.
  std::map<std::string, std::shared_ptr<Mesh>> panels[kBodyKits];
  std::shared_ptr<Mesh> glass;
  /// The glass with its seals in one sub-mesh: the windows wear the glass material on every sub-mesh anyway.
  std::shared_ptr<Mesh> glassOnce;
  std::shared_ptr<Mesh> lampsFront, lampsRear, exhaust, cabin, lipSpoiler, wingFoot, wingBlade;
  /// The levels of detail: a rival's whole body without its wheels, which turn and steer on their own as
  /// `rivalWheel` (about its axis, +z outward); a far car's body with its wheels in one piece. Both in two
  /// sub-meshes: paint, and everything else vertex-coloured.
  std::shared_ptr<Mesh> rival, rivalWheel, far;
  Vec3 trunkHinge{0};
  /// The pop-up lamp pods, left then right, each about its hinge (where it sits in body space); none on a
  /// model with fixed lamps.
  std::shared_ptr<Mesh> popUpPods[2];
  Vec3 popUpHinges[2]{Vec3(0), Vec3(0)};
  float exhaustX = 0;
};

/// Builds everything for `model`; the same model always gives the same vertices.
std::shared_ptr<const CarMeshes> GenerateCar(const CarModel& model);

}  // namespace cs::cars
