#pragma once
// The layouts of the room screen and of the quick-match pane.
namespace cs {
class Resources;
class Node;
}  // namespace cs

namespace cs::Online {

class MatchPane;

void BuildNetRoomScene(Node& root);
/// The quick-match pane over the entry screen, hidden until a match is asked for.
MatchPane& BuildMatchPane(Node& root);
void RegisterNetRoomScreens(Resources& resources);

}  // namespace cs::Online
