#pragma once
// The layouts of the touch controls.

namespace cs {

class Node;

/// The race HUD's three touch schemes under their manager; instantiated into the HUD's control layer.
void BuildTouchControls(Node& root);

}  // namespace cs
