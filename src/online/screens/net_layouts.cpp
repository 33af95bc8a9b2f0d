/*
 * Builds the node trees of the online entry screen and its region chooser, and registers the
 * online scenes and dialogs. The builders create nodes and store references to them in page
 * components such as NetMain and RegionChooser, which act on them at run time; the texts for
 * region and ping are left empty until then. A ScreenLayout goes from ui::Screen through
 * KeepInSafeArea and is then filled with buttons, a route that NetList::BuildScene shares. Sizes
 * here are mostly multiples of theme::kGrid, so they follow that one unit.
 */
#include "online/screens/net_layouts.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "online/chat/chat_canvas.h"
#include "online/online_calls.h"
#include "online/screens/join_watch_box.h"
#include "online/screens/match_pane.h"
#include "online/screens/net_create.h"
#include "online/screens/net_list.h"
#include "online/screens/net_main.h"
#include "online/screens/net_room_layouts.h"
#include "online/screens/region_chooser.h"
#include "ui/framework/safe_area.h"
#include "ui/screens/menu_stage.h"

namespace cs::Online {
namespace {

using ui::ElementOf;
using ui::Layout;

// BuildChooser also derives the size of the whole grid from this, so a change here resizes the
// dots and the space kept for them together.
constexpr Vec2 kDot{36 * theme::kGrid, 9 * theme::kGrid};
constexpr Vec2 kChooserPanel{100 * theme::kGrid, 72 * theme::kGrid};
constexpr Vec2 kTipPanel{70 * theme::kGrid, 14 * theme::kGrid};
constexpr int kChooserOrder = 50;

// The text ignores the pointer so that a click on it reaches the control behind it, such as the
// toggle of a region dot.
ui::Text& AddText(Node& node, float size, Vec4 colour) {
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(size);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  return text;
}

/// One region's dot: a toggle named as the region, a round mark tinted by its ping, its name and its ping.
void AddRegionDot(Layout& grid, Region region, Ref<ui::ToggleGroup> group) {
  Node& dot = grid.GetNode().AddChild(std::string(RegionName(region)));
  ElementOf(dot).SetSizeDelta(kDot);
  ElementOf(dot).SetPreferredSize(kDot);
  auto& face = dot.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(theme::kPanelRaised);
  face.SetSlant(theme::kSlant * 0.5f);
  Node& lamp = dot.AddChild("Lamp");
  // The pivot on the left edge makes the offset count from there, so the lamp covers 2 to 4 grid
  // units from the dot's left side, and the name, which begins at 5, stays clear of it.
  ElementOf(lamp).Pin({0, 0.5f}, {2 * theme::kGrid, 0}, {2 * theme::kGrid, 2 * theme::kGrid});
  ElementOf(lamp).SetPivot({0, 0.5f});
  auto& mark = lamp.Add<ui::Image>();
  mark.SetSprite(theme::PanelSprite());
  mark.SetTakesPointer(false);
  auto& toggle = dot.Add<ui::Toggle>();
  // The toggle's state colours go to the lamp, whose own colour shows the ping. They are all white
  // so that hovering or pressing does not alter that colour.
  toggle.SetTarget(Ref<ui::Graphic>(mark));
  ui::StateColours colours;
  colours.normal = colours.highlighted = colours.pressed = colours.selected = {1, 1, 1, 1};
  toggle.SetColours(colours);
  toggle.SetGroup(group);
  Node& chosen = dot.AddChild("Selected");
  ElementOf(chosen).Fill(-theme::kGrid * 0.5f);
  auto& frame = chosen.Add<ui::Image>();
  frame.SetSprite(theme::FrameSprite());
  frame.SetType(ui::ImageType::Sliced);
  frame.SetFillCentre(false);
  frame.SetColour(theme::kCool);
  frame.SetTakesPointer(false);
  // The frame starts hidden and is handed to the toggle as its checkmark, so it shows while this
  // region is the chosen one.
  chosen.SetActive(false);
  toggle.SetCheckmark(Ref<Node>(chosen));
  auto& item = dot.Add<RegionDot>();
  Node& ping = dot.AddChild("Ping");
  // Name and ping share the dot's width at 0.7: of 36 grid units the name side gets 25.2 and the
  // ping side 10.8.
  ElementOf(ping).SetAnchors({0.7f, 0}, {1, 1});
  ElementOf(ping).SetOffsets({0, 0}, {-theme::kGrid, 0});
  item.text = Ref<ui::Text>(AddText(ping, theme::kBodySize, theme::kText));
  Node& name = dot.AddChild("Name");
  ElementOf(name).SetAnchors({0, 0}, {0.7f, 1});
  ElementOf(name).SetOffsets({5 * theme::kGrid, 0}, {0, 0});
  ui::Text& label = AddText(name, theme::kBodySize, theme::kText);
  label.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  label.SetText(std::string(RegionName(region)));
  item.toggle = Ref<ui::Toggle>(toggle);
}

Ref<RegionChooser> BuildChooser(Node& root) {
  ui::DialogLayout dialog = ui::Dialog(root, "Online/Choose a region", kChooserOrder);
  dialog.root->SetName("RegionChooser");
  ElementOf(dialog.panel.GetNode()).SetSizeDelta(kChooserPanel);
  auto& chooser = dialog.root->Add<RegionChooser>();
  // The dialog's column holds the message and the buttons; the chooser's rows go between them.
  Node& columnNode = *dialog.message->GetNode().Parent();
  // With no vertical stretch and a fixed height of 6 grid units, the message leaves the rest of
  // the panel to the rows added below.
  ElementOf(dialog.message->GetNode()).SetFlexible({1, 0});
  ElementOf(dialog.message->GetNode()).SetPreferredSize({0, 6 * theme::kGrid});
  Layout column(columnNode);
  chooser.autoToggle = column.Toggle("Online/Automatic");
  Layout grid = column.Grid(2, kDot);
  // Keeps room for two columns and three rows of dots, so six regions; a longer AllRegions() needs
  // a larger height here.
  grid.Size({2 * kDot.x + theme::kGap, 3 * kDot.y + 2 * theme::kGap});
  Ref<ui::ToggleGroup> group = grid.Group(false);
  for (Region region : AllRegions()) AddRegionDot(grid, region, group);
  chooser.selectionText = column.Label("");
  chooser.selectionText->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  // The new rows were appended after the buttons, so the button row is moved back to the end of
  // the column.
  dialog.buttons.GetNode().SetAsLastSibling();
  chooser.backButton = dialog.buttons.QuietButton("Back");
  chooser.okButton = dialog.buttons.Button("OK");
  return chooser;
}

}  // namespace

// The nodes are moved and not rebuilt, so the handles in the layout stay usable and callers go on
// adding to header and body afterwards. Other children of the root stay outside the safe area.
void KeepInSafeArea(ui::ScreenLayout& screen) {
  screen.root->Add<CanvasRatioScaler>();
  Node& safe = screen.root->AddChild("Safe");
  ElementOf(safe).Fill();
  safe.Add<SafeAreaContainer>();
  screen.header.GetNode().SetParent(&safe, false);
  screen.body.GetNode().SetParent(&safe, false);
}

void BuildNetMainScene(Node& root) {
  Ref<Node> locator = BuildMenuStage(root, true);
  auto& page = root.AddChild("NetMain").Add<NetMain>();
  page.carLocator = locator;
  ui::ScreenLayout screen = ui::Screen(root, "Online/Online");
  KeepInSafeArea(screen);
  page.backButton = screen.back;
  Node* bar = screen.header.GetNode().Find("Row");
  // Falls back to the header itself when it has no node named "Row".
  Layout row(bar ? *bar : screen.header.GetNode());
  row.Spacer().Grow();
  page.regionButton = row.Button("Online/Server");
  page.settingButton = row.IconButton(theme::kIconSettings);

  Layout side = screen.body.Column();
  ElementOf(side.GetNode()).Pin({0, 0.5f}, {theme::kPadding, 0}, {theme::kButtonWidth * 1.4f, 40 * theme::kGrid});
  ElementOf(side.GetNode()).SetPivot({0, 0.5f});
  page.regionText = side.Label("");
  page.pingText = side.Note("");
  page.joinButton = side.Button("Online/Join");
  page.matchButton = side.Button("Online/Match");

  Node& tip = screen.body.GetNode().AddChild("Tip");
  ElementOf(tip).Fill();
  auto& scrim = tip.Add<ui::Image>();
  scrim.SetColour({0, 0, 0, 0.55f});
  Node& line = tip.AddChild("Line");
  ElementOf(line).Pin({0.5f, 0.5f}, {0, 0}, kTipPanel);
  auto& panel = line.Add<ui::Image>();
  panel.SetSprite(theme::PanelSprite());
  panel.SetColour(theme::kPanel);
  panel.SetSlant(theme::kSlant);
  Node& text = line.AddChild("Text");
  ElementOf(text).Fill();
  AddText(text, theme::kBodySize, theme::kText);
  // The page holds the outer node, so one SetActive shows or hides the scrim, the panel and the
  // text together.
  page.tip = Ref<Node>(tip);

  page.regionChooser = BuildChooser(root);
  page.matchPane = Ref<Node>(BuildMatchPane(root).GetNode());
}

// Scenes are found by path: the LoadScene calls in NetList name theirs as literals, which have to
// stay equal to the paths registered here. The join or watch box has to be registered too, as
// NetList::GetKeyRoom opens it by path.
void RegisterNetScreens(Resources& resources) {
  resources.AddScene(NetMain::ScenePath, BuildNetMainScene);
  resources.AddScene(NetList::ScenePath, NetList::BuildScene);
  RegisterNetRoomScreens(resources);
  RegisterChatTemplates(resources);
  RegisterNetCreateScreen(resources);
  RegisterJoinWatchBox(resources);
}

}  // namespace cs::Online
