/*
 * Builds the part-choosing interface of the garage as node trees and hands the widgets to the
 * components that will run them, which each pane builder stores in the page or in another
 * component. BuildItemPane and BuildEnginePane each get a strip of their own from BuildStrip,
 * while the cells are made by separate builders that the strip refers to as templates. No press
 * handlers are attached here; the code sets up layout, colours, starting visibility and
 * references. A reference can be stored only after its widget is made, so the order of building
 * follows those links.
 */
#include "garage/layouts/item_pane_layout.h"

#include "garage/layouts/upgrade_layout.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/theme.h"
#include "garage/layouts/layout_parts.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_config.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_part_item.h"
#include "garage/ui_part_item_list.h"

namespace cs {
namespace {

using layout_parts::Box;
using layout_parts::Label;
using layout_parts::Panel;
using ui::ElementOf;

// The edge of a square item cell. Splitters and the strip's row take their height from it, so a
// change here resizes them together.
constexpr float kCell = 112;
// One grid unit of room above and below a cell, equal to the padding of the row inside the strip.
// Change the two together, or the cells no longer fit the row's height.
constexpr float kStripHeight = kCell + 2 * theme::kGrid;
// The panes add this to the strip's height and a gap to place their descriptions and actions, so
// raising the strip lifts those with it.
constexpr float kStripBottom = theme::kPadding;

// Adds a child stretched over its parent. A positive inset pulls the edges in; a negative one
// pushes them out, as the selection frame of a cell uses.
Node& Filled(Node& parent, std::string name, float inset = 0) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node).Fill(inset);
  return node;
}

/// A price label under a button's caption.
void PriceLabel(const Ref<ui::Button>& button) {
  // The button is dereferenced at once, so it must already exist when this is called.
  Node& node = button->GetNode();
  Node& price = node.AddChild("Price");
  ElementOf(price).SetAnchors({0, 0}, {1, 0});
  // Anchored to the button's bottom edge by its own top edge, the label hangs outside the button:
  // it runs from half a grid unit below it to five and a half.
  ElementOf(price).SetPivot({0.5f, 1});
  ElementOf(price).SetSizeDelta({0, 5 * theme::kGrid});
  ElementOf(price).SetAnchoredPosition({0, -theme::kGrid * 0.5f});
  auto& text = Label(price, theme::kSmallSize, ui::FontRole::Heading, theme::kText);
  text.SetRichText(true);
  // The component sits on the button's own node, while the text it writes to is the child made
  // above. Sell buttons get the same component as buy buttons.
  auto& label = node.Add<UI_BuyButton>();
  label.coinsText = Ref<ui::Text>(text);
}

/// A row of toggles in one group, each a small dark tab that lights up cyan when chosen.
Ref<ToggleButtonGroup> ToggleRow(Node& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position,
                                 const std::vector<std::string>& captions,
                                 std::vector<Ref<ToggleButton>>* made = nullptr) {
  // Each tab is 9 units wide with one unit between tabs: three captions give 3 * 9 + 2 = 29 units,
  // four give 39. Callers repeat this sum to size the box around the row. At least one caption is
  // needed, because the count is unsigned and size() - 1 would wrap at zero.
  const float w = 9 * theme::kGrid, h = 6 * theme::kGrid;
  const float width = captions.size() * w + (captions.size() - 1) * theme::kGrid;
  Node& row = Box(parent, std::move(name), anchor, pivot, position, {width, h});
  auto& layout = row.Add<ui::HorizontalLayout>();
  layout.SetSpacing(theme::kGrid);
  layout.SetStretchAcross(true);
  auto& group = row.Add<ToggleButtonGroup>();
  group.allowSwitchOff = false;
  int index = 0;
  for (const auto& caption : captions) {
    Node& node = row.AddChild(caption);
    ElementOf(node).SetPreferredSize({w, h});
    Panel(node, theme::kPanelRaised, theme::kSlant * 0.4f);
    Node& label = Filled(node, "Label");
    auto& text = Label(label, theme::kSmallSize, ui::FontRole::Heading, theme::kTextDim);
    text.SetText(caption);
    auto& toggle = node.Add<ToggleButton>();
    // The index follows the caption order from zero and has nothing to do with the caption's text:
    // in the row "x1", "x2", "x4" the last tab has index 2, not 4.
    toggle.index = index++;
    toggle.selectedSprite = theme::PanelSprite();
    // The tab's back takes the caption's cyan at 35% strength, so the caption at full strength
    // still stands out against it.
    toggle.selectedImageColor = {theme::kCool.r * 0.35f, theme::kCool.g * 0.35f, theme::kCool.b * 0.35f, 0.95f};
    toggle.selectedTextColor = theme::kCool;
    toggle.defaultTextColor = theme::kTextDim;
    toggle.disabledTextColor = theme::kDisabledText;
    toggle.disabledImageColor = theme::kDisabled;
    toggle.BindGroup(group);
    // The optional list receives the toggles in caption order, for callers that need them one by
    // one as well as the group.
    if (made) made->emplace_back(toggle);
  }
  return Ref<ToggleButtonGroup>(group);
}

}  // namespace

// ---- cells ----

void BuildPartItem(Node& root) {
  // Both sizes are set: the preferred size is for a layout row such as the strip's, the size delta
  // for a parent that doesn't arrange its children.
  ElementOf(root).SetSizeDelta({kCell, kCell});
  ElementOf(root).SetPreferredSize({kCell, kCell});
  auto& cell = root.Add<UI_PartItem>();

  // The children are added from back to front: base, icon layers, spec band, corner marks,
  // disabled cover, selection frame. A new child belongs at the right place in that order, or it
  // covers something it shouldn't.
  Node& base = Filled(root, "Base");
  auto& baseImage = Panel(base, {0.16f, 0.18f, 0.22f, 1});
  cell.iconBase = Ref<ui::Image>(baseImage);
  // The base is the one image in the cell set to take the pointer; the images over it let it
  // through. A press on an icon or on the disabled cover therefore still lands here.
  baseImage.SetTakesPointer(true);
  Node& shade = Filled(base, "Shade");
  auto& shadeImage = shade.Add<ui::Image>();
  shadeImage.SetSprite(theme::ShadeSprite());
  shadeImage.SetColour({0, 0, 0, 0.45f});
  shadeImage.SetTakesPointer(false);

  // The four layers share one rectangle, one unit inside the cell, so pictures drawn to the same
  // frame line up when stacked. No sprite is set yet.
  auto layer = [&](const char* name) -> Ref<ui::Image> {
    Node& node = Filled(root, name, theme::kGrid);
    auto& image = node.Add<ui::Image>();
    image.SetTakesPointer(false);
    return Ref<ui::Image>(image);
  };
  cell.image = layer("Icon");
  cell.imageAdd0 = layer("RimAdd");
  cell.imageSpoke = layer("RimSpoke");
  cell.imageLight = layer("RimLight");

  Node& spec = root.AddChild("Spec");
  ElementOf(spec).SetAnchors({0, 0}, {1, 0});
  ElementOf(spec).SetPivot({0.5f, 0});
  // The anchors already span the cell's width, so a delta of zero across means full width; only
  // the height of 4 units is given.
  ElementOf(spec).SetSizeDelta({0, 4 * theme::kGrid});
  Panel(spec, {0, 0, 0, 0.55f}).SetTakesPointer(false);
  Node& specLabel = Filled(spec, "Text");
  auto& specText = Label(specLabel, 15, ui::FontRole::Body, theme::kText);
  // Text too long for the band shrinks from size 15, but not below 11.
  specText.SetBestFit(true, 11);
  cell.specIcon = Ref<Node>(spec);
  cell.specText = Ref<ui::Text>(specText);

  // The same value serves as anchor and pivot, which keeps the mark inside the cell in the corner
  // it names: {0, 1} is the top left, {1, 1} the top right. Marks start hidden.
  auto mark = [&](const char* name, const char* glyph, Vec2 anchor, Vec4 colour) {
    Node& node = Box(root, name, anchor, anchor, {0, 0}, {4 * theme::kGrid, 4 * theme::kGrid});
    auto& text = Label(node, theme::kBodySize, ui::FontRole::Body, colour);
    text.SetText(glyph);
    node.SetActive(false);
    return Ref<Node>(node);
  };
  cell.repairIcon = mark("Repair", theme::kIconWrench, {0, 1}, theme::kAccent);
  cell.equiptIcon = mark("Fitted", theme::kIconCheck, {1, 1}, theme::kCool);

  Node& position = root.AddChild("Position");
  BuildPartItemCornerText(position);
  // The dereference relies on the builder called just above having added the component to this
  // very node.
  cell.positionIcon = Ref<UI_PartItemCornerText>(*position.Get<UI_PartItemCornerText>());
  // One corner text is built into the cell, and the same builder serves as a template for making
  // further ones, so both kinds look alike.
  cell.cornerTemplate = Template<UI_PartItemCornerText>(BuildPartItemCornerText, "Position");
  position.SetActive(false);

  // The cover is mostly opaque and comes after the icons and marks, so it dims them together. It
  // starts hidden, which hides the lock inside it too.
  Node& disabled = Filled(root, "Disabled");
  Panel(disabled, {0.02f, 0.02f, 0.03f, 0.72f}).SetTakesPointer(false);
  Node& lock = Filled(disabled, "Lock");
  Label(lock, theme::kTitleSize, ui::FontRole::Body, theme::kTextDim).SetText(theme::kIconLock);
  disabled.SetActive(false);
  cell.disabledIcon = Ref<Node>(disabled);

  // The frame stands half a unit outside the cell on each side. Cells in the strip are one unit
  // apart, so the frame reaches just to the middle of the gap and doesn't touch the neighbour.
  Node& selection = Filled(root, "Selected", -theme::kGrid * 0.5f);
  auto& frame = selection.Add<ui::Image>();
  frame.SetSprite(theme::FrameSprite());
  frame.SetType(ui::ImageType::Sliced);
  // Without this the sliced sprite would paint its middle over the cell it frames.
  frame.SetFillCentre(false);
  frame.SetColour(theme::kCool);
  frame.SetTakesPointer(false);
  selection.SetActive(false);
  cell.selectionBG = Ref<Node>(selection);
}

// Builds the small tag used both inside a cell and as a template. It is anchored at the parent's
// centre by its top right corner, so until it is moved it covers the 36 by 22 area to the lower
// left of that centre.
void BuildPartItemCornerText(Node& root) {
  auto& element = ElementOf(root);
  element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  element.SetPivot({1, 1});
  element.SetSizeDelta({36, 22});
  auto& corner = root.Add<UI_PartItemCornerText>();
  auto& background = Panel(root, UI_PartItem::kCountColour);
  background.SetTakesPointer(false);
  corner.background = Ref<ui::Image>(background);
  Node& label = Filled(root, "Text");
  auto& text = Label(label, 15, ui::FontRole::Heading, theme::kText);
  corner.text = Ref<ui::Text>(text);
}

void BuildPartItemSpliter(Node& root) {
  // As tall as a cell, so the splitter lines up with the cells in the row, but with a width of its
  // own counted in grid units.
  const Vec2 size{12 * theme::kGrid, kCell};
  ElementOf(root).SetSizeDelta(size);
  ElementOf(root).SetPreferredSize(size);
  auto& spliter = root.Add<UI_PartItemSpliter>();
  Node& bar = root.AddChild("Bar");
  ElementOf(bar).SetAnchors({0, 0}, {1, 0});
  ElementOf(bar).SetPivot({0.5f, 0});
  ElementOf(bar).SetSizeDelta({0, theme::kGrid * 0.75f});
  // White is the neutral start for a tint: a colour set later on this image shows as it is given.
  auto& image = Panel(bar, {1, 1, 1, 1});
  image.SetTakesPointer(false);
  spliter.image = Ref<ui::Image>(image);
  Node& caption = Filled(root, "Caption");
  auto& text = Label(caption, theme::kSmallSize, ui::FontRole::Heading, theme::kTextDim);
  // The splitter is narrow, so a longer caption breaks into lines instead of running over the
  // cells beside it.
  text.SetWrap(true);
  spliter.text = Ref<ui::Text>(text);
}

// ---- the pane ----

UI_PartItemList& BuildStrip(Node& root) {
  // The strip along the bottom.
  const float stripWidth = ui::kReferenceSize.x - 2 * theme::kPadding;
  Node& strip = Box(root, "Strip", {0.5f, 0}, {0.5f, 0}, {0, kStripBottom}, {stripWidth, kStripHeight});
  Panel(strip, theme::kPanel, 0).SetTakesPointer(false);
  // The window starts 7 units in and is 14 units narrower than the strip, leaving 7 at each end: 6
  // for the tip button there and 1 between it and the cells.
  Node& view = Box(strip, "Viewport", {0, 0.5f}, {0, 0.5f}, {7 * theme::kGrid, 0},
                   {stripWidth - 14 * theme::kGrid, kStripHeight});
  auto& catcher = view.Add<ui::Image>();
  // Fully transparent, the image is there to be hit, not seen: a drag that starts between two
  // cells still finds something in the window.
  catcher.SetColour({1, 1, 1, 0});
  view.Add<ui::RectClip>();
  auto bg = [&](const char* name, Vec4 colour) {
    Node& node = view.AddChild(name);
    auto& e = ElementOf(node);
    e.SetAnchors({0, 0}, {0, 1});
    e.SetPivot({0, 0.5f});
    // Full height but no width, so a backdrop shows nothing until its width is set. The left
    // anchor and pivot make it grow to the right.
    e.SetSizeDelta({0, 0});
    auto& image = node.Add<ui::Image>();
    image.SetSprite(theme::PanelSprite());
    image.SetColour(colour);
    image.SetTakesPointer(false);
    return Ref<ui::Element>(e);
  };
  // The backdrops come before the content so that they lie behind the cells. They are children of
  // the window, not of the content, so scrolling the content doesn't carry them along.
  Ref<ui::Element> ownsBG = bg("OwnsBG", {48 / 255.0f, 93 / 255.0f, 130 / 255.0f, 0.28f});
  Ref<ui::Element> shopBG = bg("ShopBG", {1, 1, 1, 0.04f});
  Node& content = view.AddChild("Content");
  auto& ce = ElementOf(content);
  // Pinned to the top left with the window's own height, as the scroll view keeps its content when it scrolls:
  // a content stretched to the window's height would lose that height at the first scroll, and the cells,
  // centred on a row of no height, would then stand half a cell above the strip.
  ce.SetAnchors({0, 1}, {0, 1});
  ce.SetPivot({0, 1});
  ce.SetSizeDelta({0, kStripHeight});
  auto& row = content.Add<ui::HorizontalLayout>();
  row.SetSpacing(theme::kGrid);
  row.SetPadding(Vec4{theme::kGrid, theme::kGrid, theme::kGrid, theme::kGrid});
  row.SetChildAlignment({0, 0.5f});
  // The width set to zero above is taken from the cells in the row, while the height stays the
  // fixed kStripHeight.
  row.SetFitContent(true, false);
  auto& scroll = view.Add<ui::ScrollView>();
  scroll.SetAxes(true, false);
  scroll.SetContent(Ref<ui::Element>(ce));

  // The list component sits on the strip itself and is given the content node as the place for its
  // cells. The window and the scroll view are passed separately.
  auto& list = strip.Add<UI_PartItemList>();
  list.itemTemplate = Template<UI_PartItem>(kPartItemTemplate);
  list.spliterTemplate = Template<UI_PartItemSpliter>(kPartItemSpliterTemplate);
  list.scrollView = Ref<ui::ScrollView>(scroll);
  list.viewport = Ref<ui::Element>(ElementOf(view));
  list.strip = Ref<Node>(content);
  list.ownsBG = ownsBG;
  list.shopBG = shopBG;

  auto tip = [&](const char* name, const char* glyph, Vec2 anchor) {
    Node& node = Box(strip, name, anchor, anchor, {0, 0}, {6 * theme::kGrid, kStripHeight});
    Panel(node, theme::kPanelRaised);
    auto& button = node.Add<ui::Button>();
    // Panel must come first: it puts the image on the node that this line fetches and dereferences
    // as the button's target.
    button.SetTarget(Ref<ui::Graphic>(*node.Get<ui::Image>()));
    button.SetColours(theme::QuietColours());
    Node& glyphNode = Filled(node, "Icon");
    Label(glyphNode, theme::kTitleSize, ui::FontRole::Body, theme::kCool).SetText(glyph);
    return Ref<ui::Button>(button);
  };
  list.tipOwns = tip("TipOwns", "\uf053", {0, 0.5f});
  list.tipShop = tip("TipShop", "\uf054", {1, 0.5f});

  // "Back to all rims": a cell-sized button that the list moves into the strip.
  Node& back = root.AddChild("AllRims");
  ElementOf(back).SetSizeDelta({kCell * 0.6f, kCell});
  // The preferred size matters once the button is in the row, where the layout would otherwise
  // have no width to go by: 0.6 * 112 = 67.2 wide and as tall as a cell.
  ElementOf(back).SetPreferredSize({kCell * 0.6f, kCell});
  Panel(back, theme::kPanelRaised);
  auto& backButton = back.Add<ui::Button>();
  backButton.SetTarget(Ref<ui::Graphic>(*back.Get<ui::Image>()));
  backButton.SetColours(theme::QuietColours());
  Label(Filled(back, "Icon"), theme::kTitleSize, ui::FontRole::Body, theme::kText).SetText(theme::kIconBack);
  back.SetActive(false);
  list.returnButton = Ref<ui::Button>(backButton);

  return list;
}

// Fills the holder with the pane for fitting parts and stores it in the page. The selectors for
// method, rim tags and tire width are all built visible; nothing here chooses between them.
void BuildItemPane(Node& holder, PageGarage& page) {
  Node& root = Filled(holder, "ItemPane");
  auto& pane = root.Add<UI_GarageItemPane>();
  page.itemPane = Ref<UI_GarageItemPane>(pane);

  // Title of the spot, under the top bar.
  Node& title = Box(root, "Title", {0.5f, 1}, {0.5f, 1}, {0, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                    {80 * theme::kGrid, 7 * theme::kGrid});
  auto& titleText = Label(title, theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  pane.partText = Ref<ui::Text>(titleText);

  UI_PartItemList& list = BuildStrip(root);
  pane.itemList = Ref<UI_PartItemList>(list);
  // The pane gets the same scroll view as the list, not a second one.
  pane.scrollView = list.scrollView;

  // The description line and the actions, just above the strip.
  const float above = kStripBottom + kStripHeight + theme::kGap;
  // Heights here are counted from just above the strip: the description fills units 6 to 11, the
  // actions and the fitting methods start at 13, the rim and tire selectors at 23.
  Node& desc = Box(root, "Description", {0, 0}, {0, 0}, {theme::kPadding, above + 6 * theme::kGrid},
                   {ui::kReferenceSize.x - 2 * theme::kPadding, 5 * theme::kGrid});
  auto& descText = Label(desc, theme::kBodySize, ui::FontRole::Body, theme::kText);
  descText.SetRichText(true);
  pane.descriptText = Ref<ui::Text>(descText);

  Node& actions = Box(root, "Actions", {1, 0}, {1, 0}, {-theme::kPadding, above + 13 * theme::kGrid},
                      {3 * theme::kButtonWidth + 2 * theme::kGap, theme::kTouchTarget});
  ui::Layout acts = ui::Layout(actions).Row().Gap(theme::kGap);
  acts.GetElement().Fill();
  // Keeps the buttons against the right edge when fewer than three are shown, instead of leaving
  // the row's spare width there.
  if (auto* group = acts.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({1, 0.5f});
  pane.sellButton = acts.QuietButton("", theme::kIconShop);
  pane.applyButton = acts.Button("OK", theme::kIconCheck);
  pane.buyButton = acts.Button("", theme::kIconShop);
  // The price labels need the buttons to exist, so they follow the three lines that make them.
  PriceLabel(pane.sellButton);
  PriceLabel(pane.buyButton);
  // These two buttons have an empty caption and show a price below, so the icon is pinned to the
  // button's middle. The lookup may find no icon, and the button is then left as it is.
  for (const auto& button : {pane.sellButton, pane.buyButton}) {
    if (auto* caption = button->GetNode().Find("Icon")) {
      ElementOf(*caption).Pin({0.5f, 0.5f}, {0, 0}, {6 * theme::kGrid, 6 * theme::kGrid});
    }
  }

  // How to fit: alone, with the twin, or on all four wheels.
  std::vector<Ref<ToggleButton>> methods;
  Node& methodPane = Box(root, "InstallMethod", {0, 0}, {0, 0}, {theme::kPadding, above + 13 * theme::kGrid},
                         {3 * 9 * theme::kGrid + 2 * theme::kGrid, 6 * theme::kGrid});
  pane.methodGroup = ToggleRow(methodPane, "Methods", {0, 0}, {0, 0}, {0, 0}, {"x1", "x2", "x4"}, &methods);
  pane.suitModePane = Ref<Node>(methodPane);
  // The order of these three must match the captions given to the row: alone, with the twin, all
  // four wheels.
  pane.singleButton = methods[0];
  pane.pairButton = methods[1];
  pane.suitButton = methods[2];

  // Rim size and offset, and tire width, at the right above the actions.
  Node& tags = Box(root, "RimTags", {1, 0}, {1, 0}, {-theme::kPadding, above + 23 * theme::kGrid},
                   {4 * 9 * theme::kGrid + 3 * theme::kGrid, 13 * theme::kGrid});
  // The box is as wide as its longest row, four tabs or 39 units, and 13 high: two rows of 6 with
  // one unit between. The sizes hang from the top right and the offsets stand on the bottom right,
  // so the shorter row lines up on the right.
  auto& tagSelector = tags.Add<UI_GarageRimTagSelector>();
  tagSelector.groupSize = ToggleRow(tags, "Size", {1, 1}, {1, 1}, {0, 0}, {"S", "M", "L"});
  tagSelector.groupET = ToggleRow(tags, "Offset", {1, 0}, {1, 0}, {0, 0}, {"ET0", "ET1", "ET2", "ET3"});
  pane.tagSelector = Ref<UI_GarageRimTagSelector>(tagSelector);

  // Starts from the same corner as the rim tags and takes the same space, so there is room for
  // just one of the two at a time.
  Node& widths = Box(root, "TireWidth", {1, 0}, {1, 0}, {-theme::kPadding, above + 23 * theme::kGrid},
                     {3 * 9 * theme::kGrid + 2 * theme::kGrid, 6 * theme::kGrid});
  auto& snw = widths.Add<UI_GarageTireSNWSelector>();
  snw.groupSide = ToggleRow(widths, "Side", {1, 0}, {1, 0}, {0, 0}, {"S", "N", "W"});
  pane.tireSnwSelector = Ref<UI_GarageTireSNWSelector>(snw);

  // The tire details box at the left.
  Node& details = Box(root, "TireDetails", {0, 0.5f}, {0, 0.5f}, {theme::kPadding, 10 * theme::kGrid},
                      {44 * theme::kGrid, 26 * theme::kGrid});
  Panel(details, theme::kPanel, theme::kSlant);
  auto& preview = details.Add<UI_GarageTirePreview>();
  // Adds one line of text to the box; y is measured from the top edge and is negative going down.
  // Lines are 5 units high, so durability covers 8 to 13, grip 13 to 18 and the description 19 to
  // 24, inside a box of 26.
  auto line = [&](const char* name, float y, float size, ui::FontRole role, Vec4 colour) {
    Node& node = Box(details, name, {0, 1}, {0, 1}, {theme::kGap, y}, {40 * theme::kGrid, 5 * theme::kGrid});
    auto& text = Label(node, size, role, colour);
    text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    text.SetRichText(true);
    text.SetWrap(true);
    return Ref<ui::Text>(text);
  };
  preview.titleText = line("Title", -theme::kGap, theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  preview.hpText = line("Durability", -8 * theme::kGrid, theme::kBodySize, ui::FontRole::Body, theme::kText);
  preview.gripText = line("Grip", -13 * theme::kGrid, theme::kBodySize, ui::FontRole::Body, theme::kText);
  preview.descText = line("Description", -19 * theme::kGrid, theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
  pane.tirePreview = Ref<UI_GarageTirePreview>(preview);
}

UI_GarageTireButton& BuildTireButton(Node& holder) {
  const Vec2 size{34 * theme::kGrid, 10 * theme::kGrid};
  // The offset leaves room below for two more boxes of this height with their gaps: the padding,
  // then 2 * 10 units and two gaps.
  Node& root = Box(holder, "TireButton", {1, 0}, {1, 0},
                   {-theme::kPadding, theme::kPadding + 2 * size.y + 2 * theme::kGap}, size);
  Panel(root, theme::kPanelRaised, theme::kSlant * 0.5f);
  auto& button = root.Add<ui::Button>();
  button.SetTarget(Ref<ui::Graphic>(*root.Get<ui::Image>()));
  button.SetColours(theme::QuietColours());
  auto& tire = root.Add<UI_GarageTireButton>();
  tire.button = Ref<ui::Button>(button);
  Node& icon = Box(root, "Icon", {0, 0.5f}, {0, 0.5f}, {theme::kGrid, 0}, {8 * theme::kGrid, 8 * theme::kGrid});
  auto& image = icon.Add<ui::Image>();
  image.SetTakesPointer(false);
  tire.image = Ref<ui::Image>(image);
  Node& label = root.AddChild("Label");
  ElementOf(label).SetAnchors({0, 0}, {1, 1});
  // The text starts 10 units in: one of margin, 8 for the icon and one between. Widening the icon
  // means moving this too.
  ElementOf(label).SetOffsets({10 * theme::kGrid, 0}, {-theme::kGrid, 0});
  auto& text = Label(label, theme::kBodySize, ui::FontRole::Heading, theme::kText);
  text.SetBestFit(true, theme::kSmallSize);
  tire.text = Ref<ui::Text>(text);
  return tire;
}

void BuildConfigPane(Node& holder, PageGarage& page) {
  const Vec2 size{50 * theme::kGrid, 62 * theme::kGrid};
  Node& root = Box(holder, "ChassisPane", {1, 0.5f}, {1, 0.5f}, {-theme::kPadding, -2 * theme::kGrid}, size);
  Panel(root, theme::kPanel, theme::kSlant);
  auto& pane = root.Add<UI_GarageConfig>();
  page.configPane = Ref<UI_GarageConfig>(pane);
  Node& inside = Filled(root, "Inside", theme::kGap);
  ui::Layout column = ui::Layout(inside).Column().Gap(theme::kGrid).Stretch();
  column.GetElement().Fill();
  // Adds a labelled slider to the column, with the label at the top of the row and the slider at
  // its foot. The term names the node and also sets the label's text. The two optional outputs
  // hand back the caption alone or the whole row, for parts that must be changed or hidden later.
  auto row = [&](const char* term, float min, float max, float value, Ref<ui::Text>* caption = nullptr,
                 Ref<Node>* holderRow = nullptr) {
    Node& r = column.GetNode().AddChild(term);
    ElementOf(r).SetPreferredSize({size.x - 2 * theme::kGap, 11 * theme::kGrid});
    Node& label = Box(r, "Label", {0, 1}, {0, 1}, {0, 0}, {size.x - 2 * theme::kGap, 4 * theme::kGrid});
    auto& text = Label(label, theme::kSmallSize, ui::FontRole::Heading, theme::kTextDim);
    text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    text.SetTerm(term);
    if (caption) *caption = Ref<ui::Text>(text);
    Node& sliderBox = Box(r, "SliderBox", {0, 0}, {0, 0}, {0, 0}, {size.x - 2 * theme::kGap, theme::kTouchTarget});
    Ref<ui::Slider> slider = ui::Layout(sliderBox).Slider(min, max, value);
    ElementOf(slider->GetNode()).Fill();
    if (holderRow) *holderRow = Ref<Node>(r);
    return slider;
  };
  // The minimum and maximum given here bound what the slider can return, so they are the limits of
  // each adjustment. Ride height runs from -1 to 1 and starts at 0.2; the others start at 0.
  pane.sliderHeight = row("Garage/Ride Height", -1, 1, 0.2f, nullptr, &pane.heightRow);
  pane.sliderFCamber = row("Garage/Front Camber", -5, 18, 0);
  pane.sliderRCamber = row("Garage/Rear Camber", -5, 18, 0, &pane.rearCamberLabel);
  pane.sliderFFlance = row("Garage/Front Flange", 0, 0.1f, 0);
  pane.sliderRFlance = row("Garage/Rear Flange", 0, 0.1f, 0);
}

// Builds the engine section in three parts: the figures board, the menu at the right and the
// chooser for engines and kits. The board and the chooser start hidden; the menu doesn't.
void BuildEnginePane(Node& holder, PageGarage& page) {
  // The figures board at the upper right.
  Node& board = Box(holder, "EngineInfo", {1, 1}, {1, 1},
                    {-theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                    {44 * theme::kGrid, 26 * theme::kGrid});
  Panel(board, theme::kPanel, theme::kSlant);
  auto& info = board.Add<UIEngineInfo>();
  // Pairs each line on the board with the field that will hold it, from top to bottom. The loop
  // below counts to five and must change with this list, as must the index 1 that picks out BHP
  // for the accent.
  Ref<ui::Text>* lines[] = {&info.engineType, &info.BHP, &info.maxRPM, &info.engineLv, &info.weight};
  for (int i = 0; i < 5; ++i) {
    // Lines follow each other without a gap, 4.5 units apiece: the third starts 9 units below the
    // first, and the five take 22.5 of the board's 26.
    Node& line = Box(board, "Line", {0, 1}, {0, 1}, {theme::kGap, -theme::kGap - i * 4.5f * theme::kGrid},
                     {40 * theme::kGrid, 4.5f * theme::kGrid});
    auto& text = Label(line, theme::kBodySize, i == 1 ? ui::FontRole::Heading : ui::FontRole::Body,
                       i == 1 ? theme::kAccent : theme::kText);
    text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    *lines[i] = Ref<ui::Text>(text);
  }
  page.engineInfo = Ref<UIEngineInfo>(info);
  board.SetActive(false);

  // The menu down the right, under the figures: engine, kit and the turbo. The section tabs keep the left.
  Node& menu = Box(holder, "EngineMenu", {1, 0}, {1, 0}, {-theme::kPadding, theme::kPadding},
                   {40 * theme::kGrid, 48 * theme::kGrid});
  // The menu node carries two components, but the references to the buttons, slider and chooser go
  // to this one.
  auto& engine = menu.Add<UI_GarageEngine>();
  menu.Add<UI_GarageEngineMenu>();
  page.enginePane = Ref<UI_GarageEngine>(engine);
  ui::Layout column = ui::Layout(menu).Column().Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  engine.engineSelectButton = column.QuietButton("PartType/Engine", theme::kIconWrench);
  engine.intakeSelectButton = column.QuietButton("PartType/IntakeKit", theme::kIconWrench);
  engine.engineUpgradeButton = column.QuietButton("Garage/Engine Upgrade", theme::kIconWrench);
  engine.intakeUpgradeButton = column.QuietButton("Upgrade", theme::kIconWrench);
  Node& turbo = column.GetNode().AddChild("Turbo");
  // The same 11-unit row as in the chassis pane: label on top, slider at the foot. It is built by
  // hand because that helper is local to the other function.
  ElementOf(turbo).SetPreferredSize({40 * theme::kGrid, 11 * theme::kGrid});
  Node& turboLabel = Box(turbo, "Label", {0, 1}, {0, 1}, {0, 0}, {40 * theme::kGrid, 4 * theme::kGrid});
  auto& turboText = Label(turboLabel, theme::kSmallSize, ui::FontRole::Heading, theme::kTextDim);
  turboText.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  turboText.SetTerm("Garage/Turbo");
  Node& sliderBox = Box(turbo, "SliderBox", {0, 0}, {0, 0}, {0, 0}, {40 * theme::kGrid, theme::kTouchTarget});
  // The slider runs from 0 to 1 and starts at its full setting.
  engine.turboSlider = ui::Layout(sliderBox).Slider(0, 1, 1);
  ElementOf(engine.turboSlider->GetNode()).Fill();

  // The engine and kit choice: the strip, the figures of the chosen item and the actions.
  Node& select = Filled(holder, "EngineSelect");
  auto& chooser = select.Add<UI_GarageEngineSelect>();
  // The chooser is reached through the engine component, not through the page.
  engine.engineSelect = Ref<UI_GarageEngineSelect>(chooser);
  UI_PartItemList& list = BuildStrip(select);
  chooser.itemList = Ref<UI_PartItemList>(list);
  chooser.scrollView = list.scrollView;
  Node& title = Box(select, "Title", {0.5f, 1}, {0.5f, 1}, {0, -theme::kPadding - theme::kTouchTarget - theme::kGap},
                    {80 * theme::kGrid, 7 * theme::kGrid});
  chooser.partText = Ref<ui::Text>(Label(title, theme::kTitleSize, ui::FontRole::Heading, theme::kText));
  // The same sums as in the item pane, so both panes keep their description and actions at the
  // same height; change them together.
  const float above = kStripBottom + kStripHeight + theme::kGap;
  Node& desc = Box(select, "Description", {0, 0}, {0, 0}, {theme::kPadding, above + 6 * theme::kGrid},
                   {ui::kReferenceSize.x - 2 * theme::kPadding, 5 * theme::kGrid});
  chooser.descriptText = Ref<ui::Text>(Label(desc, theme::kBodySize, ui::FontRole::Body, theme::kText));
  Node& infoPane = Box(select, "Info", {0, 0.5f}, {0, 0.5f}, {theme::kPadding, 8 * theme::kGrid},
                       {44 * theme::kGrid, 26 * theme::kGrid});
  Panel(infoPane, theme::kPanel, theme::kSlant);
  Node& infoLabel = Filled(infoPane, "Text", theme::kGap);
  auto& infoText = Label(infoLabel, theme::kBodySize, ui::FontRole::Body, theme::kText);
  infoText.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
  infoText.SetWrap(true);
  chooser.infoPane = Ref<Node>(infoPane);
  chooser.infoText = Ref<ui::Text>(infoText);
  Node& actions = Box(select, "Actions", {1, 0}, {1, 0}, {-theme::kPadding, above + 13 * theme::kGrid},
                      {3 * theme::kButtonWidth + 2 * theme::kGap, theme::kTouchTarget});
  ui::Layout acts = ui::Layout(actions).Row().Gap(theme::kGap);
  acts.GetElement().Fill();
  if (auto* group = acts.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({1, 0.5f});
  chooser.sellButton = acts.QuietButton("", theme::kIconShop);
  chooser.applyButton = acts.Button("OK", theme::kIconCheck);
  chooser.buyButton = acts.Button("", theme::kIconShop);
  PriceLabel(chooser.sellButton);
  PriceLabel(chooser.buyButton);
  // Hidden last, after its references are stored, so they can be used to fill and show it later.
  select.SetActive(false);

  // Called at the end, when the engine component already holds its buttons, slider and chooser.
  BuildUpgradePanes(holder, engine);
}

// Gives the page a parent for the spot markers and a function that makes one marker; no marker is
// made here.
void BuildPointSelector(Node& holder, PageGarage& page) {
  Node& parent = holder.AddChild("PartPoints");
  ElementOf(parent).Fill();
  ElementOf(parent).SetPivot({0.5f, 0.5f});
  page.pointSelectorParent = Ref<Node>(parent);
  // The function captures nothing, so the page can keep it and call it long after this builder has
  // returned. Each call adds a new node under the parent it is given.
  page.pointButtonTemplate = [](Node& under) -> ui::Button& {
    // A small ringed dot with the spot's name on a dark tag beside it.
    Node& node = under.AddChild("Point");
    auto& e = ElementOf(node);
    // Markers are anchored to the middle of their parent, so a position given to one counts from
    // the centre, not from a corner.
    e.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    e.SetPivot({0.5f, 0.5f});
    e.SetSizeDelta({3 * theme::kGrid, 3 * theme::kGrid});
    auto& halo = node.Add<ui::Image>();
    halo.SetSprite(theme::DiscSprite());
    halo.SetColour({0, 0, 0, 0.35f});
    auto& button = node.Add<ui::Button>();
    // The button tints the halo, while the bright dot keeps its colour in every state. The dot and
    // the tag's back let the pointer through, leaving the halo as the image to press.
    button.SetTarget(Ref<ui::Graphic>(halo));
    ui::StateColours colours;
    colours.normal = {0.02f, 0.03f, 0.04f, 0.45f};
    colours.highlighted = {0.1f, 0.5f, 0.6f, 0.7f};
    colours.pressed = {theme::kCool.r, theme::kCool.g, theme::kCool.b, 0.9f};
    button.SetColours(colours);
    Node& dot = node.AddChild("Dot");
    // An inset of 0.8 on each side of a 3-unit marker leaves a dot 1.4 units across, and the halo
    // shows around it as a ring.
    ElementOf(dot).Fill(theme::kGrid * 0.8f);
    auto& core = dot.Add<ui::Image>();
    core.SetSprite(theme::DiscSprite());
    core.SetColour(theme::kCool);
    core.SetTakesPointer(false);
    Node& tag = node.AddChild("Tag");
    auto& te = ElementOf(tag);
    // Anchored to the marker's right edge by its own left edge, the tag grows away from the dot
    // and doesn't shift it.
    te.SetAnchors({1, 0.5f}, {1, 0.5f});
    te.SetPivot({0, 0.5f});
    te.SetAnchoredPosition({theme::kGrid * 0.25f, 0});
    te.SetSizeDelta({10 * theme::kGrid, 2.5f * theme::kGrid});
    auto& back = tag.Add<ui::Image>();
    back.SetSprite(theme::PanelSprite());
    back.SetColour({0.02f, 0.03f, 0.04f, 0.6f});
    back.SetTakesPointer(false);
    Node& label = Filled(tag, "Label", theme::kGrid * 0.5f);
    auto& text = Label(label, 11, ui::FontRole::Heading, theme::kText);
    text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    // The tag has a fixed width, so longer names shrink from size 11 down to 8 at the least.
    text.SetBestFit(true, 8);
    return button;
  };
}

}  // namespace cs
