#pragma once
// The layouts of the replay and spectator canvases, each with its drone panel.

namespace cs {

class Node;

void BuildCanvasPlayback(Node& root);
void BuildCanvasRaceWatcher(Node& root);

}  // namespace cs
