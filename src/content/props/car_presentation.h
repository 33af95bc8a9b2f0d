#pragma once
// What makes a built car heard: its engine, tyre, turbo and wind sounds, and the flames of its exhaust.
namespace cs {

class Mesh;
class Node;

namespace props {

/// Adds the car sound to a car's root; "engineSound" and "engineSoundInterior" under
/// it carry the outside and inside engine.
void FitCarPresentation(Node& root);

/// Makes an exhaust part register with the car it is fitted to, with a flame at the pipe's mouth: the rear end
/// of `pipe`, given in the part's space.
void FitExhaust(Node& part, const Mesh& pipe);

}  // namespace props
}  // namespace cs
