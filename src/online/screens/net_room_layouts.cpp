/*
 * Builds the node trees of the room screen and the quick-match pane in code and stores references
 * to the widgets in NetRoom, PlayerListItem and MatchPane, whose own code fills and drives them.
 * Labels created with an empty string are placeholders for text set at run time. The member row
 * has a single builder, used both for the row placed in the scene and for the template that
 * further rows are made from, so the two cannot drift apart.
 */
#include "online/screens/net_room_layouts.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "online/screens/match_pane.h"
#include "online/screens/net_layouts.h"
#include "online/screens/net_room.h"
#include "ui/screens/menu_stage.h"

namespace cs::Online {
namespace {

using ui::ElementOf;
using ui::Layout;

// Sizes are multiples of the theme's grid, so a change of the grid scales rows, cards and panel
// together.
constexpr float kRowHeight = theme::kTouchTarget;
constexpr float kPowerWidth = 18 * theme::kGrid;
constexpr float kPingWidth = 14 * theme::kGrid;
constexpr Vec2 kMatchPanel{120 * theme::kGrid, 70 * theme::kGrid};
// Two cards side by side take 92 of the panel's 120 grid units, which leaves 28 for the padding
// and the gap between them. Widening a card has to stay within that.
constexpr Vec2 kCard{46 * theme::kGrid, 30 * theme::kGrid};
constexpr int kMatchOrder = 40;
// The selected row's light; its alpha is switched between 0 and 1.
constexpr Vec4 kSelectedRow{0.04f, 0.30f, 0.36f, 0};

Ref<ui::Text> RowText(Node& row, const char* name, float size, Vec4 colour, ui::HorizontalAlign align, float width) {
  Node& node = row.AddChild(name);
  ElementOf(node).SetPreferredSize({width, kRowHeight});
  // A width of 0 marks a column that stretches. Driver and car pass 0 and share what is left after
  // the fixed columns of power, ping label and ping, which take 18 + 14 + 14 = 46 grid units.
  if (width <= 0) ElementOf(node).SetFlexible({1, 0});
  auto& text = node.Add<ui::Text>();
  ui::TextSettings settings = text.Settings();
  settings.style.size = size;
  // Long names shrink to fit their column, down to three quarters of the theme's small size.
  settings.bestFit = true;
  settings.minSize = theme::kSmallSize * 0.75f;
  settings.horizontal = align;
  settings.vertical = ui::VerticalAlign::Middle;
  text.SetSettings(settings);
  text.SetColour(colour);
  // The text leaves the pointer to whatever lies beneath it.
  text.SetTakesPointer(false);
  return text;
}

/// A member row: driver, car, power, then the ping with its label, tinted by the ping's band.
void BuildPlayerRow(Node& root) {
  auto& item = root.Add<PlayerListItem>();
  ElementOf(root).SetPreferredSize({0, kRowHeight});
  auto& light = root.Add<ui::Image>();
  light.SetSprite(theme::PanelSprite());
  // Starts with alpha 0, so a new row is unlit until PlayerListItem::SetSelected raises the alpha
  // to 1.
  light.SetColour(kSelectedRow);
  light.SetTakesPointer(false);
  item.bg = Ref<ui::Image>(light);
  // The texts sit in a child that fills the row, apart from the light, which is an image on the
  // row's own node.
  Node& line = root.AddChild("Line");
  ElementOf(line).Fill();
  Layout inside(line);
  Layout row = inside.Row().Pad(theme::kGrid).Gap(theme::kGap);
  row.GetElement().Fill();
  item.driverText = RowText(row.GetNode(), "Driver", theme::kBodySize, theme::kText, ui::HorizontalAlign::Left, 0);
  item.carNameText = RowText(row.GetNode(), "Car", theme::kBodySize, theme::kTextDim, ui::HorizontalAlign::Left, 0);
  item.carPowerText =
      RowText(row.GetNode(), "Power", theme::kSmallSize, theme::kTextDim, ui::HorizontalAlign::Right, kPowerWidth);
  item.pingLabel =
      RowText(row.GetNode(), "PingLabel", theme::kSmallSize, theme::kText, ui::HorizontalAlign::Right, kPingWidth);
  // Fixed here because PlayerListItem sets only the colour of this label, never its text.
  item.pingLabel->SetText("Ping");
  item.pingText = RowText(row.GetNode(), "Ping", theme::kBodySize, theme::kText, ui::HorizontalAlign::Left, kPingWidth);
}

// The size is given twice: as the card's own size and as the size its parent row should reserve
// for it. The three texts start empty and are reached through the returned info.
Ref<MatchPanePlayerInfo> BuildCard(Layout& row, const char* name) {
  Node& card = row.GetNode().AddChild(name);
  ElementOf(card).SetSizeDelta(kCard);
  ElementOf(card).SetPreferredSize(kCard);
  auto& face = card.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kPanel);
  face.SetSlant(theme::kSlant);
  auto& info = card.Add<MatchPanePlayerInfo>();
  Layout column = Layout(card).Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  info.playerNameText = column.Heading("");
  info.carNameText = column.Label("");
  info.hpText = column.Note("");
  return Ref<MatchPanePlayerInfo>(info);
}

}  // namespace

void BuildNetRoomScene(Node& root) {
  BuildMenuStage(root, false);
  // The component is added before the widgets exist, and its references are filled in as each one
  // is built below.
  auto& page = root.AddChild("NetRoom").Add<NetRoom>();
  ui::ScreenLayout screen = ui::Screen(root, "");
  KeepInSafeArea(screen);
  page.backButton = screen.back;
  page.titleText = screen.title;
  // The labels join the header's existing row where there is one; otherwise the header node itself
  // is used.
  Node* bar = screen.header.GetNode().Find("Row");
  Layout row(bar ? *bar : screen.header.GetNode());
  // The growing spacer takes the free width and pushes the labels after it to the far end of the
  // header.
  row.Spacer().Grow();
  // Its text is fixed; NetRoom::OnStart only shows or hides it, depending on whether the room is
  // private.
  page.privateText = row.Label("Online/Private");
  page.serverText = row.Label("");

  Layout column = screen.body.Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  Layout facts = column.Row().Gap(theme::kPadding);
  facts.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  page.trackText = facts.Label("");
  page.playercountText = facts.Label("");
  facts.Spacer().Grow();
  page.countdownText = facts.Label("");

  Node& listArea = column.GetNode().AddChild("Members");
  ElementOf(listArea).SetFlexible({1, 1});
  // With no preferred height and a flexible share of 1, the list takes the height that the facts
  // row above and the button row below leave over.
  ElementOf(listArea).SetPreferredSize({0, 0});
  Layout list = Layout(listArea).Scroll();
  Node& origin = list.GetNode().AddChild("PlayerRow");
  BuildPlayerRow(origin);
  // NetRoom::OnStart hands this row to its list view as the first cell, together with the template
  // registered under ROW_PATH.
  page.originItem = Ref<PlayerListItem>(*origin.Get<PlayerListItem>());

  Layout buttons = column.Row().Gap(theme::kGap);
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  buttons.Spacer().Grow();
  page.inviteButton = buttons.QuietButton("Online/Invite");
  page.startButton = buttons.Button("Start");
}

// Gives the pane a canvas of its own with a fixed sorting order, and a scrim that fills the whole
// area behind a centred panel. The component belongs to the tree under root; the caller gets only
// a reference to it.
MatchPane& BuildMatchPane(Node& root) {
  Node& paneRoot = root.AddChild("MatchPane");
  ElementOf(paneRoot).Fill();
  paneRoot.Add<ui::Canvas>().SetSortingOrder(kMatchOrder);
  auto& pane = paneRoot.Add<MatchPane>();
  Node& scrim = paneRoot.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);

  Node& panel = paneRoot.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, kMatchPanel);
  auto& face = panel.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kDialog);
  face.SetSlant(theme::kSlant);
  Layout inside(panel);
  Layout column = inside.Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  column.Heading("Online/Match");
  pane.serverText = column.Note("");
  Layout cards = column.Row().Centred().Gap(theme::kPadding);
  // The row is held to the height of one card, 30 of the panel's 70 grid units, leaving the rest
  // for the heading, texts and button.
  cards.GetElement().SetPreferredSize({0, kCard.y});
  pane.localInfo = BuildCard(cards, "LocalCard");
  pane.clientInfo = BuildCard(cards, "RivalCard");
  pane.waitText = column.Label("");
  pane.tipText = column.Note("Online/Match tip");
  Layout buttons = column.Row().Centred().Gap(theme::kGap);
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  pane.cancelButton = buttons.QuietButton("Cancel");
  // Hidden as the last step, once the widgets are built and wired to the pane.
  paneRoot.SetActive(false);
  return pane;
}

// Must run before the room scene or its rows are asked for by path. The match pane is not
// registered, since it is built directly into another screen's tree.
void RegisterNetRoomScreens(Resources& resources) {
  resources.AddScene(NetRoom::ScenePath, BuildNetRoomScene);
  resources.AddTemplate(NetRoom::ROW_PATH, BuildPlayerRow);
}

}  // namespace cs::Online
