#pragma once
// Making the models of owned items from their templates: "Part/" followed by the definition's path.
#include "data/car_data.h"
#include "data/engine_data.h"
#include "data/part_data.h"

#include <memory>
#include <string>

namespace cs {

class CarStructure;
class EngineStructure;
class Node;
class RimStructure;
class World;

namespace car_objects {
/// The template's root node, made under the scene root; null (logged) when the path is unsafe or unknown.
Node* Instantiate(World& world, const std::string& templatePath);
/// A part model with every damage piece bound to the record.
Node* CreatePartObject(World& world, const std::shared_ptr<PartData>& pd);
Node* CreatePartObject(World& world, const PartDefine& def);
/// A rim model set up for the record, carrying the lug nuts of `lug` when given.
RimStructure* CreateRimObject(World& world, const std::shared_ptr<RimData>& rd, const std::shared_ptr<PartData>& lug,
                              bool fixedDefaultSizeET);
/// An engine model with its intake kit.
EngineStructure* CreateEngineObject(World& world, const EngineData& ed);
Node* CreateKitObject(World& world, const IntakeKitData& kit);
/// The car model of the record's definition, built from the record: "Car/" followed by the model's path.
CarStructure* CreateCarObject(World& world, const std::shared_ptr<CarData>& car, bool delayLoadDecal,
                              bool ignoreLiveryUrl);
}  // namespace car_objects

}  // namespace cs
