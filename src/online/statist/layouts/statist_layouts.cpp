/*
 * Builds the statistics pane and its rows in code and registers both as templates. The heading and
 * the data rows take their cells from the same column table through CellText, which keeps them
 * aligned. The table also says which StatistListItem field receives the text of a column, so the
 * row's code can fill it later. Registration also hands the pane the network that its socket
 * needs.
 */
#include "online/statist/layouts/statist_layouts.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "online/statist/statist_pane.h"
#include "ui/framework/layouts/modal_window.h"

#include <array>

namespace cs::Online {
namespace {

constexpr int kPaneOrder = 9000;  // over the screens, under the message boxes
// The widths in kColumns add up to 136 grid units and the five gaps between the cells add 5, which
// has to fit with the paddings into these 150. Check that sum before widening a column.
constexpr Vec2 kWindowSize{150 * theme::kGrid, 64 * theme::kGrid};
constexpr float kRowHeight = 6 * theme::kGrid;
// The selected row's light; its alpha is switched between 0 and 1.
constexpr Vec4 kSelectedRow{0.04f, 0.30f, 0.36f, 0};

// The member pointer ties a column to the row field that shows its value; name becomes the cell
// node's name and term the heading's text term.
struct Column {
  const char* name;
  const char* term;
  float width;
  Ref<ui::Text> StatistListItem::*text;
};
// Region, players, rooms, load, lobby traffic, game traffic; the heading row uses the same widths.
constexpr std::array<Column, 6> kColumns{{
    {"Name", "Online/Region", 20 * theme::kGrid, &StatistListItem::nameText},
    {"Players", "Online/Players", 16 * theme::kGrid, &StatistListItem::playersText},
    {"Rooms", "Online/Rooms", 18 * theme::kGrid, &StatistListItem::roomsText},
    {"Load", "Online/Load", 34 * theme::kGrid, &StatistListItem::loadText},
    {"Lobby", "Online/Lobby traffic", 24 * theme::kGrid, &StatistListItem::lobbyText},
    {"Game", "Online/Game traffic", 24 * theme::kGrid, &StatistListItem::gameText},
}};

Ref<ui::Text> CellText(Node& row, const Column& column, Vec4 colour) {
  Node& node = row.AddChild(column.name);
  ui::ElementOf(node).SetPreferredSize({column.width, kRowHeight});
  auto& text = node.Add<ui::Text>();
  ui::TextSettings settings = text.Settings();
  settings.style.size = theme::kSmallSize;
  // A long value may shrink to 70 percent of the small size to fit its fixed column width.
  settings.bestFit = true;
  settings.minSize = theme::kSmallSize * 0.7f;
  settings.horizontal = ui::HorizontalAlign::Left;
  settings.vertical = ui::VerticalAlign::Middle;
  text.SetSettings(settings);
  text.SetColour(colour);
  // The texts lie over the row's button, so they must let the pointer through for the row to be
  // clicked.
  text.SetTakesPointer(false);
  return text;
}

ui::Layout CellRow(Node& parent) {
  ui::Layout inside(parent);
  ui::Layout row = inside.Row().Pad(theme::kGrid).Gap(theme::kGrid);
  row.GetElement().Fill();
  return row;
}

void BuildRow(Node& root) {
  auto& item = root.Add<StatistListItem>();
  ui::ElementOf(root).SetPreferredSize({0, kRowHeight});
  auto& light = root.Add<ui::Image>();
  light.SetSprite(theme::PanelSprite());
  // The tint starts with alpha 0. StatistListItem::SetSelected changes just the alpha, so the
  // colour given here stays in use.
  light.SetColour(kSelectedRow);
  item.bg = Ref<ui::Image>(light);
  item.button = Ref<ui::Button>(root.Add<ui::Button>());
  Node& line = root.AddChild("Line");
  ui::ElementOf(line).Fill();
  ui::Layout row = CellRow(line);
  // Writes the new text into the field that the column points to; SetData skips a field that was
  // left unset.
  for (const Column& column : kColumns) item.*column.text = CellText(row.GetNode(), column, theme::kText);
}

void BuildPane(Node& root) {
  root.SetName("StatistPane");
  ui::ElementOf(root).Fill();
  // The pane has its own canvas so that its order against screens and message boxes can be set
  // apart from theirs.
  root.Add<ui::Canvas>().SetSortingOrder(kPaneOrder);
  auto& pane = root.Add<StatistPane>();
  Node& panel = ModalWindow(root, kWindowSize);
  ui::Layout inside(panel);
  ui::Layout column = inside.Column().Pad(theme::kPadding).Gap(theme::kGrid).Stretch();
  column.GetElement().Fill();
  column.Heading("Online/Server statistics");

  Node& heading = column.GetNode().AddChild("Columns");
  ui::ElementOf(heading).SetPreferredSize({0, kRowHeight});
  ui::Layout headingRow = CellRow(heading);
  // Headings use a term in place of row data, and no field keeps a reference to them.
  for (const Column& cell : kColumns) CellText(headingRow.GetNode(), cell, theme::kCool)->SetTerm(cell.term);

  Node& origin = ModalList(column, "Row");
  BuildRow(origin);
  // StatistPane::OnCreate starts its list view from this row, and ShowRows does nothing without
  // it.
  pane.originItem = Ref<StatistListItem>(*origin.Get<StatistListItem>());

  ui::Layout buttons = column.Row().Centred().Gap(theme::kGap);
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  pane.closeButton = buttons.Button("Online/Close");
}

}  // namespace

void RegisterStatistPane(Resources& resources, NetPoller& network) {
  // Must be set before a pane opens: Open creates its socket from this pointer and without it logs
  // an error and has no socket.
  StatistPane::network = &network;
  resources.AddTemplate(StatistPane::PREFAB_PATH, BuildPane);
  // The path and builder must match what StatistPane::OnCreate hands to the list view, so further
  // rows have the same fields as the first.
  resources.AddTemplate(StatistPane::ROW_PATH, BuildRow);
}

}  // namespace cs::Online
