#pragma once
// A small stand-in car model and part models with the node names the real car models carry, registered for every
// definition in the database, over the real database and a world with physics.
#include "car/assembly/car_structure.h"
#include "data/data_fixture.h"
#include "engine/physics/physics_system.h"

#include <memory>

namespace cs::test {

class AssemblyTest : public DataTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A new starter car (the first shop model) in a new profile, built.
  CarStructure& BuildStarterCar();
  /// Builds `car` from the model template.
  CarStructure& Build(const std::shared_ptr<CarData>& car);
  void Step(int frames = 1);
  /// Nodes named `name` anywhere under `root`, its own included.
  static int CountNamed(const Node& root, const std::string& name);

  std::shared_ptr<CarData> car;
  std::unique_ptr<PhysicsSystem> physics;
};

/// A plate of vertices 0.1 m apart, in the plane through `centre` square to `normalAxis` (0 x, 1 y, 2 z).
std::shared_ptr<Mesh> Plate(Vec3 centre, Vec2 size, int normalAxis);

}  // namespace cs::test
