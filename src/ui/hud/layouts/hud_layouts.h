#pragma once
// Builders of the race HUD's templates; each links its component's fields.

namespace cs {

class Node;

void BuildPauseCountdown(Node& root);

}  // namespace cs
