#pragma once
// What makes a built car seen and heard: its tyre smoke, grass, sparks and flames, and its engine, tyre, turbo
// and wind sounds.
namespace cs {

class Mesh;
class Node;

namespace props {

/// The wheel nodes the effects sit by.
struct EffectMounts {
  Node *brakeRL, *brakeRR, *hubFL, *hubFR, *hubRL, *hubRR;
};

/// Adds the chassis effects and the car sound to a car's root; "engineSound" and "engineSoundInterior" under
/// it carry the outside and inside engine.
void FitCarPresentation(Node& root, const EffectMounts& mounts);

/// Makes an exhaust part register with the car it is fitted to, with a flame at the pipe's mouth: the rear end
/// of `pipe`, given in the part's space.
void FitExhaust(Node& part, const Mesh& pipe);

}  // namespace props
}  // namespace cs
