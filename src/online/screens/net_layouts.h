#pragma once
// The layouts of the online screens, and their registration.
namespace cs {
class Resources;
class Node;
}  // namespace cs

namespace cs::Online {

void BuildNetMainScene(Node& root);
void RegisterNetScreens(Resources& resources);

}  // namespace cs::Online
