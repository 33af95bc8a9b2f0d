#pragma once
// The scene props' models: the start tower, the garage dog with its clips, a decorated tree, the repair icon,
// and a standing spectator.
namespace cs {

class Node;

namespace props {

/// A post with five lamps, each with its lit ("L1ON" …) and dark ("L1OFF" …) look, and a StartSignalTower.
void BuildStartTower(Node& root);
/// A dog on four legs with sleeping, waking, standing and seated clips, and its DOG component.
void BuildDog(Node& root);
/// A small decorated tree that shows only while the decorations are switched on.
void BuildChristmasTree(Node& root);
/// A spanner that spins over a car that needs repair.
void BuildRepairIcon(Node& root);
/// A standing spectator on the driver's rig, watching the followed car.
void BuildSpectator(Node& root);

}  // namespace props
}  // namespace cs
