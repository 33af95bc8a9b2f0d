#pragma once
// The graphics test scene "Scenes/Dev/ScratchTest": the scratched texture on a card, a hard-edged body with its
// outline directions, two objects tied by a line, and the actions along the bottom.
namespace cs {
class Node;
}

namespace cs::Online {

void BuildScratchTestScene(Node& root);

}  // namespace cs::Online
