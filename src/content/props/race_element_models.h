#pragma once
// The start and finish elements a contest host places on the road: three start light rigs and the finish
// gate, each made of pieces that stand on the ground and can be knocked over.
namespace cs {

class Node;
class Resources;

namespace props {

/// A gantry over the road with the five-lamp box in the middle of its beam, and a chequered start line.
void BuildStartGantry(Node& root);
/// A tower on the right of the road whose arm holds the lamp box over the right lane, and the start line.
void BuildStartArm(Node& root);
/// A column of five lamps on a pylon at the left of the road, with a low barrier at each end of the line.
void BuildStartTree(Node& root);
/// A chequered arch over the road with a finish banner, a spark trigger on each post.
void BuildFinishGate(Node& root);

/// Registers the elements under their room names.
void RegisterRaceElements(Resources& resources);

}  // namespace props
}  // namespace cs
