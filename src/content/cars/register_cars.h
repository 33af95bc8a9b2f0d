#pragma once
// Registers the generated cars and their parts as templates: "Car/<folder>" for each model in assets/cars,
// "Car/IdleCarModel" (the see-through placeholder of an idle car), and "Part/…" for rims, tyres, brakes,
// dampers, engines, intake upgrades, interior pieces and body kits.
#include "engine/scene/resources.h"

#include <string>
#include <vector>

namespace cs {

class Node;

void RegisterCars(Resources& resources);

namespace cars {

struct CarModel;

/// Registers one model's car and body parts (RegisterCars does this for every file). The shared engines are
/// laid out in `bay`'s engine bay; the model's bay is moved to fit its own nose and bonnet.
void RegisterCarModel(Resources& resources, const CarModel& model, const CarModel* bay = nullptr);

}  // namespace cars
}  // namespace cs
