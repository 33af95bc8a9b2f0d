/*
 * Builds the blocked players window and its row as node trees in code and registers both builders
 * as templates. BuildBlacklistCanvas lays out the window and stores its widgets in the Ref fields
 * of BlacklistCanvas; BuildRow does the same for FriendListItem. BuildRow serves twice, as the row
 * template and for the origin row inside the window's list, so both look alike. The window's code
 * tests these Refs with Live() before use, so a field left unset here silently disables its part.
 */
#include "backend/layouts/backend_layouts.h"

#include "backend/blacklist_canvas.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "ui/framework/layouts/modal_window.h"

namespace cs {
namespace {

constexpr Vec2 kWindowSize{110 * theme::kGrid, 72 * theme::kGrid};
constexpr float kRowHeight = theme::kTouchTarget;
constexpr float kIdWidth = 30 * theme::kGrid;
// The selected row's light; its alpha is switched between 0 and 1.
constexpr Vec4 kSelectedRow{0.04f, 0.30f, 0.36f, 0};

Ref<ui::Text> RowText(Node& row, const char* name, float size, Vec4 colour, ui::HorizontalAlign align) {
  Node& node = row.AddChild(name);
  ui::ElementOf(node).SetPreferredSize({0, kRowHeight});
  auto& text = node.Add<ui::Text>();
  ui::TextSettings settings = text.Settings();
  settings.style.size = size;
  settings.bestFit = true;
  // With best fit on, this is the floor for shrinking: a long name gets smaller down to three
  // quarters of the small size.
  settings.minSize = theme::kSmallSize * 0.75f;
  settings.horizontal = align;
  settings.vertical = ui::VerticalAlign::Middle;
  text.SetSettings(settings);
  text.SetColour(colour);
  // The tap belongs to the button on the row's root, so the label must not take it.
  text.SetTakesPointer(false);
  return text;
}

/// A row: the selection light fills it and takes the tap; name on the left, account id on the right.
void BuildRow(Node& root) {
  auto& item = root.Add<FriendListItem>();
  auto& element = ui::ElementOf(root);
  element.SetPreferredSize({0, kRowHeight});
  auto& light = root.Add<ui::Image>();
  light.SetSprite(theme::PanelSprite());
  // Alpha is 0 here, so a new row starts unlit.
  light.SetColour(kSelectedRow);
  item.bg = Ref<ui::Image>(light);
  item.button = Ref<ui::Button>(root.Add<ui::Button>());
  Node& line = root.AddChild("Line");
  ui::ElementOf(line).Fill();
  ui::Layout inside(line);
  ui::Layout row = inside.Row().Pad(theme::kGrid).Gap(theme::kGap);
  row.GetElement().Fill();
  item.nameText = RowText(row.GetNode(), "Name", theme::kBodySize, theme::kText, ui::HorizontalAlign::Left);
  // The name stretches over the width that the fixed id column leaves.
  ui::ElementOf(item.nameText->GetNode()).SetFlexible({1, 0});
  item.idText = RowText(row.GetNode(), "Id", theme::kSmallSize, theme::kTextDim, ui::HorizontalAlign::Right);
  // Replaces the zero width set in RowText, which keeps the ids of all rows in one column.
  ui::ElementOf(item.idText->GetNode()).SetPreferredSize({kIdWidth, kRowHeight});
}

void BuildBlacklistCanvas(Node& root) {
  ui::ElementOf(root).Fill();
  // A starting value; BlacklistCanvas::Show sets the order it was given afterwards.
  root.Add<ui::Canvas>().SetSortingOrder(BlacklistCanvas::kSettingsOrder);
  auto& window = root.Add<BlacklistCanvas>();
  Node& panel = ModalWindow(root, kWindowSize);
  ui::Layout inside(panel);
  ui::Layout column = inside.Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  column.Heading("Online/Blocked players");
  column.Note("Online/No blocked players");

  Node& origin = ModalList(column, "FriendRow");
  BuildRow(origin);
  // BlacklistCanvas::OnCreate sets up its list view only when this Ref is live.
  window.originItem = Ref<FriendListItem>(*origin.Get<FriendListItem>());

  ui::Layout buttons = column.Row().Centred().Gap(theme::kGap);
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  window.removeButton = buttons.QuietButton("Online/Remove block");
  window.closeButton = buttons.Button("Online/Close");
}

}  // namespace

void RegisterBackendTemplates(Resources& resources) {
  resources.AddTemplate(BlacklistCanvas::PREFAB_PATH, BuildBlacklistCanvas);
  // Show and OnCreate look the templates up by these same constants, so both must be registered
  // before the window is first shown.
  resources.AddTemplate(BlacklistCanvas::ROW_PATH, BuildRow);
}

}  // namespace cs
