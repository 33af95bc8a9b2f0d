/*
 * Builds the common frame of modal windows, a full-screen scrim with a centred slanted panel, and
 * a scrolling list for their columns; callers fill the returned nodes.
 */
#include "ui/framework/layouts/modal_window.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"

#include <string>

namespace cs {

Node& ModalWindow(Node& root, Vec2 size) {
  Node& scrim = root.AddChild("Scrim");
  ui::ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& panel = root.AddChild("Panel");
  ui::ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, size);
  auto& face = panel.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kDialog);
  face.SetSlant(theme::kSlant);
  return panel;
}

Node& ModalList(ui::Layout& column, std::string_view rowName) {
  Node& area = column.GetNode().AddChild("List");
  // Flexible with no preferred size: the list takes the space its neighbours leave, and long
  // content scrolls instead of stretching the column.
  ui::ElementOf(area).SetFlexible({1, 1});
  ui::ElementOf(area).SetPreferredSize({0, 0});
  ui::Layout list = ui::Layout(area).Scroll();
  return list.GetNode().AddChild(std::string(rowName));
}

}  // namespace cs
