#pragma once
// Builders of the race HUD's templates; each links its component's fields.

namespace cs {

class Node;

void BuildPauseCountdown(Node& root);
/// The dials of a track scene: the tachometer with its turbo and tire gauges, and the g-force dial.
void BuildRaceHud(Node& root);

}  // namespace cs
