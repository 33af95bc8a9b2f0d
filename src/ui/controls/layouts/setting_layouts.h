#pragma once
// The layout of the settings pane.

namespace cs {

class Node;

void BuildSettingPane(Node& root);

}  // namespace cs
