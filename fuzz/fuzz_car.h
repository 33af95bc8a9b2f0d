#pragma once
// The game database with the car models, physics and the scene's object maker, set up once per fuzzer run,
// so that a target can build the car a race builds from what it read.
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "content/cars/register_cars.h"
#include "core/reflection.h"
#include "engine/physics/physics_system.h"
#include "fuzz_data.h"

namespace cs::fuzz {

inline void SetUpCars() {
  static const bool once = [] {
    SetUpData();
    RegisterCars(FuzzResources());
    static PhysicsSystem physics(FuzzWorld());
    Reflection::Init(FuzzWorld());
    return true;
  }();
  (void)once;
}

/// Runs the world on by `steps` physics steps, as the frames after a car appears would.
inline void Step(int steps) {
  for (int i = 0; i < steps; ++i) FuzzWorld().Step(World::kFixedStep);
}

}  // namespace cs::fuzz
