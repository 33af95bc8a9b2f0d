#pragma once
// The start and finish placement overlay and its registration.
namespace cs {
class Node;
class Resources;
}  // namespace cs

namespace cs::Online {

/// Variant tabs at the top, the move area at the bottom left, the turn strip at the bottom right, and OK and
/// Cancel between them, on a canvas above the race HUD.
void BuildCanvasStartEndPlacer(Node& root);
void RegisterPlacer(Resources& resources);

}  // namespace cs::Online
