#pragma once
// The layouts of the online screens, and their registration.
namespace cs {
class Resources;
class Node;
namespace ui {
struct ScreenLayout;
}
}  // namespace cs

namespace cs::Online {

void BuildNetMainScene(Node& root);
/// Moves a screen's header and body into the display's safe area, clear of a phone's cut-out.
void KeepInSafeArea(ui::ScreenLayout& screen);
void RegisterNetScreens(Resources& resources);

}  // namespace cs::Online
