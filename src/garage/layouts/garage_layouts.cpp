/*
 * Builds the whole garage scene in one pass: first the room with its camera and car stand, then a
 * canvas whose widgets are wired one by one into PageGarage, the car selector and the section
 * tabs. The room comes first because the page and the selector take their scene references from
 * it, and the page comes before the canvas because the later blocks write into its fields. On the
 * canvas, order decides depth: the background that catches drags is made first, then the holder
 * with the panes, then the clean-view button beside that holder. The helpers above cover captions,
 * plain texts and price labels.
 */
#include "garage/layouts/garage_layouts.h"

#include "garage/ads_manager.h"

#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "garage/garage_icons.h"
#include "garage/layouts/color_pane_layout.h"
#include "garage/layouts/garage_workshop.h"
#include "garage/layouts/item_pane_layout.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_car_selector.h"
#include "garage/ui_garage_item_widgets.h"
#include "garage/ui_garage_section_tabs.h"
#include "garage/ui_infobar.h"
#include "garage/ui_mouse_orbit.h"
#include "ui/framework/safe_area.h"

namespace cs {
namespace {

using ui::ElementOf;
using ui::Layout;

constexpr Vec2 kArrow{theme::kTouchTarget, theme::kTouchTarget};
// The size of an action button. The boxes at the bottom and at the lower right are computed from
// it, so they follow when it changes.
constexpr Vec2 kAction{34 * theme::kGrid, 10 * theme::kGrid};

/// A label written as it stands (names and figures, not terms).
template <class T>
void Caption(const Ref<T>& button, const std::string& text) {
  // A ref whose button is gone is passed over, and so is a button without a text below it.
  if (!button.Live()) return;
  Node& node = button->GetNode();
  if (auto* label = node.GetInChildren<ui::Text>()) label->SetText(text);
}

// Leaves size, position and alignment to the caller, and lets the pointer through to whatever the
// text lies on.
Ref<ui::Text> PlainText(Node& parent, std::string name, float size, ui::FontRole role, Vec4 colour) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node);
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(size);
  text.SetRole(role);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return Ref<ui::Text>(text);
}

/// A button carrying a price label: its caption, or for an icon-only button a label beside the icon (the
/// icon's own box is too small for a price).
Ref<UI_BuyButton> PriceLabel(const Ref<ui::Button>& button) {
  // The button must be live. Call this once for a button, since each call adds a UI_BuyButton to
  // it.
  Node& node = button->GetNode();
  Node* caption = node.Find("Label");
  if (!caption) {
    constexpr float kIcon = 5 * theme::kGrid;
    // Moves the icon to the left edge to make room. On a button 34 grid units wide the label then
    // gets 29 less two gaps.
    if (Node* icon = node.Find("Icon")) ElementOf(*icon).Pin({0, 0.5f}, {theme::kGap, 0}, {kIcon, kIcon});
    Node& label = node.AddChild("Label");
    ElementOf(label).SetAnchors({0, 0}, {1, 1});
    ElementOf(label).SetOffsets({theme::kGap + kIcon, 0}, {-theme::kGap, 0});
    auto& text = label.Add<ui::Text>();
    text.SetFontSize(theme::kBodySize);
    text.SetRole(ui::FontRole::Heading);
    text.SetColour(theme::kText);
    text.SetTakesPointer(false);
    text.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
    text.SetRichText(true);
    caption = &label;
  }
  auto& price = node.Add<UI_BuyButton>();
  // Get looks at the caption node itself, not below it; when no text is there, coinsText stays
  // unset.
  if (auto* text = caption->Get<ui::Text>()) price.coinsText = Ref<ui::Text>(*text);
  return Ref<UI_BuyButton>(price);
}

}  // namespace

void BuildGarageScene(Node& root) {
  // The room must bring a live camera node with a Camera on it, as both are used below without a
  // check. The car locator may be absent.
  WorkshopRefs room = BuildWorkshop(root);
  Node* eye = room.camera.TryGet();
  auto& orbit = eye->Add<UIMouseOrbit>();
  auto& page = root.AddChild("Garage").Add<PageGarage>();
  // On the page's own node, so that the pictures and the page come and go together.
  page.GetNode().Add<garage_icons::IconCache>();
  page.carLocator = room.carLocator;
  page.pageCamera = Ref<Camera>(*eye->Get<Camera>());
  page.rimSlots = room.rimSlots;
  page.floorMirror = room.floorMirror;
  (void)orbit;
  // The garage dog naps beside the car; the decorations stand behind it while they are switched on.
  World& world = root.GetWorld();
  // Without a locator the props are placed round the origin. Only its position is used, so the
  // offsets follow the world's axes and do not turn with the car stand.
  const Vec3 at = room.carLocator ? room.carLocator->Position() : Vec3(0);
  // Neither prop is required: when its template is not registered, the scene is built without it.
  if (world.GetResources().FindTemplate("Props/Dog")) {
    Node& dog = world.Instantiate("Props/Dog", &root);
    dog.SetPosition(at + Vec3(-2.1f, 0, 0.6f));
    dog.SetRotation(AngleAxis(75, kUp));
  }
  if (world.GetResources().FindTemplate("Props/ChristmasTree"))
    world.Instantiate("Props/ChristmasTree", &root).SetPosition(at + Vec3(2.6f, 0, 2.2f));

  Node& canvas = root.AddChild("Canvas");
  ElementOf(canvas);
  canvas.Add<ui::Canvas>();
  canvas.Add<CanvasRatioScaler>();

  // Behind everything: taps and drags on the car and the room.
  Node& bg = canvas.AddChild("Background");
  ElementOf(bg).Fill();
  auto& catcher = bg.Add<ui::Image>();
  // Fully transparent, there only to catch the pointer. As the first child of the canvas it gets
  // what no widget above it takes.
  catcher.SetColour({0, 0, 0, 0});
  page.bgEventer = Ref<BGEventTrigger>(bg.Add<BGEventTrigger>());
  // Advertising is optional: with nothing installed, no billboards are built.
  if (IGarageAds* ads = IGarageAds::Installed()) ads->BuildBillboards(root, bg);

  Node& safe = canvas.AddChild("Safe");
  ElementOf(safe).Fill();
  safe.Add<SafeAreaContainer>();
  Node& holder = safe.AddChild("UI");
  ElementOf(holder).Fill();
  // Hiding this one node hides everything built under it, so whatever must vanish in the clean
  // view belongs under the holder.
  page.uihoder = Ref<Node>(holder);
  // Built first in the holder, so the bars and panes that follow lie over it.
  BuildPointSelector(holder, page);

  // Top bar: back, the money, the clean view.
  Node& top = holder.AddChild("Top");
  ElementOf(top).Pin({0, 1}, {theme::kPadding, -theme::kPadding},
                     {ui::kReferenceSize.x - 2 * theme::kPadding, theme::kTouchTarget});
  // With the pivot in the same corner as the anchor, the offset runs from corner to corner: the
  // bar's top left lies one padding in and one padding down. The other boxes pinned to an edge or
  // corner work the same way.
  ElementOf(top).SetPivot({0, 1});
  Layout bar = Layout(top).Row().Gap(theme::kGap);
  bar.GetElement().Fill();
  page.backButton = bar.IconButton(theme::kIconBack);
  Node& money = bar.GetNode().AddChild("Money");
  ElementOf(money).SetPreferredSize({70 * theme::kGrid, theme::kTouchTarget});
  auto& info = money.Add<UIInfobar>();
  info.text = PlainText(money, "Text", theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  ElementOf(info.text->GetNode()).Fill();
  info.text->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  // The cast drops any fraction. It has to follow the size given to the text above.
  info.originTextFontSize = int(theme::kTitleSize);
  page.coingoldInfo = Ref<UIInfobar>(info);
  // The shortcut to the store's reward videos, with a blinking dot while one is ready.
  Ref<ui::Button> video = bar.IconButton(theme::kIconPlay);
  info.videoButton = Ref<Node>(video->GetNode());
  Node& dot = video->GetNode().AddChild("Dot");
  ElementOf(dot).Pin({1, 1}, {-theme::kGrid, -theme::kGrid}, {theme::kGap, theme::kGap});
  auto& dotImage = dot.Add<ui::Image>();
  dotImage.SetColour(theme::kAccent);
  // The dot overlaps the button's corner and must not take the tap from it.
  dotImage.SetTakesPointer(false);
  info.videoDot = Ref<Node>(dot);
  // Takes up the free width and so pushes the settings button and the room kept after it to the
  // right end.
  bar.Spacer().Grow();
  page.settingButton = bar.IconButton(theme::kIconSettings);
  // The clean-view button hides the holder, so it stands outside it, over the end of the top bar, where the
  // bar keeps its room: hidden with the rest, nothing could bring the garage back.
  bar.Spacer().Size({theme::kTouchTarget, theme::kTouchTarget}).Grow(0);
  Node& cleanTop = safe.AddChild("CleanView");
  // Same pin, size, pivot and gap as the top bar, so the button lands exactly on the room kept
  // there. Change the two together.
  ElementOf(cleanTop).Pin({0, 1}, {theme::kPadding, -theme::kPadding},
                          {ui::kReferenceSize.x - 2 * theme::kPadding, theme::kTouchTarget});
  ElementOf(cleanTop).SetPivot({0, 1});
  Layout cleanBar = Layout(cleanTop).Row().Gap(theme::kGap);
  cleanBar.GetElement().Fill();
  cleanBar.Spacer().Grow();
  page.cleanButton = cleanBar.IconButton(theme::kIconCar);

  // The selector: arrows around the car's name, the slot counter, and the car's actions.
  auto& selector = holder.AddChild("CarSelector").Add<UI_GarageCarSelector>();
  Node& sel = selector.GetNode();
  ElementOf(sel).Fill();
  page.carSelector = Ref<UI_GarageCarSelector>(selector);
  // The selector works on the same room nodes that the workshop made; they are handed over, not
  // built again.
  selector.garageScene = room.garageScene;
  selector.shopScene = room.shopScene;
  selector.partsOnFloor = room.partsOnFloor;

  Node& nameRow = sel.AddChild("Name");
  // Stands one gap above the action row, whose height and bottom padding are included here.
  ElementOf(nameRow).Pin({0.5f, 0}, {0, theme::kPadding + kAction.y + theme::kGap},
                         {90 * theme::kGrid, 14 * theme::kGrid});
  ElementOf(nameRow).SetPivot({0.5f, 0});
  Layout names = Layout(nameRow).Row().Gap(theme::kGap);
  names.GetElement().Fill();
  // Centres the arrows and the name, which together need not fill the row.
  if (auto* group = names.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({0.5f, 0.5f});
  selector.leftButton = names.IconButton("\uf053");
  Node& middle = names.GetNode().AddChild("Middle");
  ElementOf(middle).SetPreferredSize({70 * theme::kGrid, 14 * theme::kGrid});
  selector.descriptText = PlainText(middle, "CarName", theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  // Tapping the name renames the car.
  auto& nameCatcher = middle.Add<ui::Image>();
  nameCatcher.SetColour({0, 0, 0, 0});
  auto& nameButton = middle.Add<ui::Button>();
  // The name's text takes no pointer, so the button listens through this transparent image.
  nameButton.SetTarget(Ref<ui::Graphic>(nameCatcher));
  ui::StateColours clear;
  // A button tints its target by state. With all five colours at zero the catcher stays unseen
  // when it is hovered, pressed or disabled too.
  clear.normal = clear.highlighted = clear.pressed = clear.selected = clear.disabled = Vec4(0);
  nameButton.SetColours(clear);
  selector.nameButton = Ref<ui::Button>(nameButton);
  // Of the 14 grid units in height the name takes the top 8 and the slot counter the bottom 5, so
  // the two lines never touch.
  ElementOf(selector.descriptText->GetNode()).Pin({0.5f, 1}, {0, 0}, {70 * theme::kGrid, 8 * theme::kGrid});
  ElementOf(selector.descriptText->GetNode()).SetPivot({0.5f, 1});
  selector.descriptText->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  selector.carportText = PlainText(middle, "Slot", theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
  ElementOf(selector.carportText->GetNode()).Pin({0.5f, 0}, {0, 0}, {70 * theme::kGrid, 5 * theme::kGrid});
  ElementOf(selector.carportText->GetNode()).SetPivot({0.5f, 0});
  selector.carportText->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  selector.rightButton = names.IconButton("\uf054");
  for (const auto& arrow : {selector.leftButton, selector.rightButton}) {
    ElementOf(arrow->GetNode()).SetPreferredSize(kArrow);
  }

  Node& actions = sel.AddChild("Actions");
  // Wide enough for all three buttons and the two gaps between them. When fewer are shown, the
  // centred alignment below keeps them in the middle.
  ElementOf(actions).Pin({0.5f, 0}, {0, theme::kPadding}, {3 * kAction.x + 2 * theme::kGap, kAction.y});
  ElementOf(actions).SetPivot({0.5f, 0});
  Layout acts = Layout(actions).Row().Gap(theme::kGap);
  acts.GetElement().Fill();
  if (auto* group = acts.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({0.5f, 0.5f});
  selector.sellButton = acts.QuietButton("", theme::kIconShop);
  selector.playButton = acts.Button("Main/Play", theme::kIconPlay);
  selector.buyButton = acts.Button("", theme::kIconShop);
  for (const auto& button : {selector.sellButton, selector.playButton, selector.buyButton}) {
    ElementOf(button->GetNode()).SetPreferredSize(kAction);
  }
  // Sell and buy were made without a caption, so each gets a price label beside its icon. Play
  // keeps its caption and has no price.
  PriceLabel(selector.sellButton);
  PriceLabel(selector.buyButton);

  // The modify page's section tabs, down the left side.
  Node& tabs = holder.AddChild("Sections");
  // The 5 counts the tabs, at nine grid units each; raise it when a tab is added.
  ElementOf(tabs).Pin({0, 0.5f}, {theme::kPadding, 0}, {40 * theme::kGrid, 5 * 9 * theme::kGrid});
  ElementOf(tabs).SetPivot({0, 0.5f});
  Layout column = Layout(tabs).Column().Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  // One group for the five tabs, so that choosing one releases the one chosen before.
  Ref<ui::ToggleGroup> group = column.Group(false);
  page.facadeTab = column.Tab("", group);
  page.interiorTab = column.Tab("", group);
  page.colorTab = column.Tab("", group);
  page.engineTab = column.Tab("PartType/Engine", group);
  page.configTab = column.Tab("", group);
  // These four tabs were made with an empty term and get their words directly, while the engine
  // tab is named by a term.
  Caption(page.facadeTab, "Exterior");
  Caption(page.interiorTab, "Interior");
  Caption(page.colorTab, "Paint");
  Caption(page.configTab, "Chassis");
  // Holds the same tabs as the page does, so a new section has to be entered in both.
  auto& sections = tabs.Add<UI_GarageSectionTabs>();
  sections.facade = page.facadeTab;
  sections.interior = page.interiorTab;
  sections.color = page.colorTab;
  sections.engine = page.engineTab;
  sections.config = page.configTab;
  page.sectionPane = Ref<UI_GarageSectionTabs>(sections);

  // Repairs of the exterior section.
  Node& repairs = holder.AddChild("Repairs");
  // Repairs, steering side and liveries share this corner with the same offset and would cover one
  // another, so the buttons of only one section should be active at a time.
  ElementOf(repairs).Pin({1, 0}, {-theme::kPadding, theme::kPadding}, {kAction.x, 2 * kAction.y + theme::kGap});
  ElementOf(repairs).SetPivot({1, 0});
  Layout rep = Layout(repairs).Column().Gap(theme::kGap).Stretch();
  rep.GetElement().Fill();
  page.repairButton = rep.QuietButton("", theme::kIconWrench);
  page.tapRepairButton = rep.QuietButton("", theme::kIconWrench);
  PriceLabel(page.repairButton);
  PriceLabel(page.tapRepairButton);

  // The interior section's steering-side change, at the lower right.
  Node& rudder = holder.AddChild("SteeringSide");
  // One button high for two buttons: left and right hand drive share the place, and only one of
  // them fits.
  ElementOf(rudder).Pin({1, 0}, {-theme::kPadding, theme::kPadding}, {kAction.x, kAction.y});
  ElementOf(rudder).SetPivot({1, 0});
  Layout side = Layout(rudder).Column().Stretch();
  side.GetElement().Fill();
  page.leftRudderButton = side.QuietButton("Garage/Left hand drive", theme::kIconWrench);
  page.rightRudderButton = side.QuietButton("Garage/Right hand drive", theme::kIconWrench);
  for (const auto& button : {page.leftRudderButton, page.rightRudderButton}) {
    ElementOf(button->GetNode()).SetPreferredSize(kAction);
    // Both start hidden and stay so until they are switched on; the box around them stays active.
    button->GetNode().SetActive(false);
  }
  // The paint section's applique, body livery and window livery, at the lower right.
  Node& liveries = holder.AddChild("Liveries");
  // Three buttons and two gaps, so all three liveries can be shown at once.
  ElementOf(liveries).Pin({1, 0}, {-theme::kPadding, theme::kPadding}, {kAction.x, 3 * kAction.y + 2 * theme::kGap});
  ElementOf(liveries).SetPivot({1, 0});
  Layout liv = Layout(liveries).Column().Gap(theme::kGap).Stretch();
  liv.GetElement().Fill();
  page.liveryButton = liv.QuietButton("Garage/Applique", theme::kIconPaint);
  page.decalButton = liv.QuietButton("Garage/Body Livery", theme::kIconPaint);
  page.windowButton = liv.QuietButton("Garage/Window Livery", theme::kIconPaint);
  for (const auto& button : {page.liveryButton, page.decalButton, page.windowButton}) {
    ElementOf(button->GetNode()).SetPreferredSize(kAction);
    button->GetNode().SetActive(false);
  }
  page.tireButton = Ref<UI_GarageTireButton>(BuildTireButton(holder));
  // Each builder adds its pane to the holder and fills in the page's fields for it. The later ones
  // lie over the earlier ones.
  BuildItemPane(holder, page);
  BuildConfigPane(holder, page);
  BuildEnginePane(holder, page);
  BuildColorPane(holder, page);

  // Made last in the holder, so a tip shows over the panes. It hangs at the same height as the
  // paint pane's title.
  Node& tip = holder.AddChild("TipBar");
  ElementOf(tip).Pin({0.5f, 1}, {0, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                     {120 * theme::kGrid, 6 * theme::kGrid});
  ElementOf(tip).SetPivot({0.5f, 1});
  page.tipBar = Ref<Node>(tip);
  // Neither the bar nor its text takes the pointer, so a tip does not block what lies under it.
  page.tipText = PlainText(tip, "Text", theme::kSmallSize, ui::FontRole::Body, theme::kText);
  ElementOf(page.tipText->GetNode()).Fill();
  page.tipText->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
}

}  // namespace cs
