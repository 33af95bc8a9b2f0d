#pragma once
// The lit looks of a car's lamp units: glowing copies of the lenses and the headlamps' flares, wired to the
// unit's lamp controller.
namespace cs {

class CarLightController;
class Node;

namespace props {

/// Adds the lamp objects under a lamp unit whose renderer shows the car's lamp mesh. Front units get side
/// lamps, headlights with flares and signals; rear units a shared tail and brake lamp, reverse lamps and signals.
void FitLampObjects(Node& unit, CarLightController& lights, bool front);

}  // namespace props
}  // namespace cs
