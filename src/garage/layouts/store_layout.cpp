/*
 * Builds three screens as node trees under a root the caller supplies: the store window, the
 * rename dialog and the advert. Each builder calls Canvas first, then adds one page component to
 * the root and fills that component's Refs while it lays out the widgets. The code only places and
 * wires; it sets no press handlers, prices or countdown values. In BuildStore the tabs and
 * store.panes follow one shared order, so the two must change together.
 */
#include "garage/layouts/store_layout.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/theme.h"
#include "garage/layouts/layout_parts.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_rename_car.h"
#include "garage/ui_store.h"
#include "ui/framework/safe_area.h"

namespace cs {
namespace {

using layout_parts::Box;
using layout_parts::Panel;
using ui::ElementOf;

constexpr int kStoreOrder = 60;  // above the garage, below the message boxes
// The header and tab row take their widths from kWindow.x and the body stretches with the pane, so
// a new size carries through them. The video cells keep their fixed width of 150 and do not
// follow.
constexpr Vec2 kWindow{1040, 600};

// Turns rich text on for each label made through it. The label starts out centred, so a caller
// that wants another alignment sets it afterwards, as the slot count does.
ui::Text& Words(Node& node, float size, ui::FontRole role, Vec4 colour) {
  ui::Text& text = layout_parts::Label(node, size, role, colour);
  text.SetRichText(true);
  return text;
}

// Call this before adding anything else under the root, so that the scrim is the first child and
// the window comes after it. The scrim is returned so that a caller can recolour it, as the advert
// does.
Node& Canvas(Node& root, int order) {
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(order);
  root.Add<CanvasRatioScaler>();
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  return scrim;
}

/// A page that says how a currency is earned, with a way to the videos.
Node& EarnPage(Node& parent, const char* name, const char* glyph, const char* term, UIStore& store) {
  Node& page = parent.AddChild(name);
  // The pages in the body all fill the same area, so they lie on top of one another unless the
  // others are inactive.
  ElementOf(page).Fill();
  Node& icon = Box(page, "Icon", {0.5f, 1}, {0, -4 * theme::kGrid}, {16 * theme::kGrid, 16 * theme::kGrid});
  Words(icon, 96, ui::FontRole::Heading, theme::kAccent).SetText(glyph);
  Node& text = Box(page, "Text", {0.5f, 0.5f}, {0, -2 * theme::kGrid}, {100 * theme::kGrid, 20 * theme::kGrid});
  auto& words = Words(text, theme::kBodySize, ui::FontRole::Body, theme::kText);
  words.SetWrap(true);
  words.SetTerm(term);
  Node& row = Box(page, "Link", {0.5f, 0}, {0, 4 * theme::kGrid}, {36 * theme::kGrid, theme::kTouchTarget});
  // The button is a node of its own inside the box. Filling the box afterwards lets the box alone
  // decide the place and size; the back, buy, countdown and close buttons are made the same way.
  Ref<ui::Button> link = ui::Layout(row).Button("Store/Watch videos", theme::kIconPlay);
  ElementOf(link->GetNode()).Fill();
  // Three pages are built this way, so the list ends up as Gold, Cash, Offers. Its positions are
  // not tab indices: the Offers link is entry 2 while its tab is 3.
  store.videoLinks.push_back(link);
  return page;
}

}  // namespace

void BuildStore(Node& root) {
  Canvas(root, kStoreOrder);
  auto& store = root.Add<UIStore>();

  Node& pane = Box(root, "Pane", {0.5f, 0.5f}, {0, 0}, kWindow);
  ElementOf(pane).SetPivot({0.5f, 0.5f});
  Panel(pane, theme::kDialog, theme::kSlant);
  store.pane = Ref<Node>(pane);

  // Header: back, the title and the slot count.
  Node& header = Box(pane, "Header", {0, 1}, {0, 0}, {kWindow.x, 11 * theme::kGrid});
  Panel(header, theme::kPanelRaised, theme::kSlant);
  Node& back = Box(header, "Back", {0, 0.5f}, {theme::kGap, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  Ref<ui::Button> backButton = ui::Layout(back).IconButton(theme::kIconBack);
  ElementOf(backButton->GetNode()).Fill();
  store.backButton = backButton;
  Node& title = Box(header, "Title", {0.5f, 0.5f}, {0, 0}, {40 * theme::kGrid, 8 * theme::kGrid});
  ElementOf(title).SetPivot({0.5f, 0.5f});
  Words(title, theme::kTitleSize, ui::FontRole::Heading, theme::kText).SetTerm("Shop");
  Node& slots = Box(header, "Slots", {1, 0.5f}, {-theme::kPadding, 0}, {30 * theme::kGrid, 6 * theme::kGrid});
  auto& carport = Words(slots, theme::kBodySize, ui::FontRole::Heading, theme::kCool);
  // Labels are centred by default. Aligned right, the count ends kPadding from the header's edge
  // however long it grows.
  carport.SetAlignment(ui::HorizontalAlign::Right, ui::VerticalAlign::Middle);
  store.carportText = Ref<ui::Text>(carport);

  // Tabs.
  const char* tabs[] = {"Store/Gold", "Store/Cash", "Store/Free", "Store/Offers", "Store/Slots"};
  // Five tabs and four gaps of one grid fill the row exactly: 5 * tabWidth + 4 * kGrid = 1040 - 2
  // * kPadding. Another tab means changing the 5, the 4 and the loop bound together.
  const float tabWidth = (kWindow.x - 2 * theme::kPadding - 4 * theme::kGrid) / 5;
  Node& tabRow =
      Box(pane, "Tabs", {0.5f, 1}, {0, -12 * theme::kGrid}, {kWindow.x - 2 * theme::kPadding, 7 * theme::kGrid});
  ElementOf(tabRow).SetPivot({0.5f, 1});
  auto& rowLayout = tabRow.Add<ui::HorizontalLayout>();
  rowLayout.SetSpacing(theme::kGrid);
  rowLayout.SetStretchAcross(true);
  // The group has to exist before the loop, since each toggle binds to it as it is made.
  auto& group = tabRow.Add<ToggleButtonGroup>();
  group.allowSwitchOff = false;
  store.tags = Ref<ToggleButtonGroup>(group);
  for (int i = 0; i < 5; ++i) {
    Node& tab = tabRow.AddChild(tabs[i]);
    ElementOf(tab).SetPreferredSize({tabWidth, 7 * theme::kGrid});
    Panel(tab, theme::kPanelRaised, theme::kSlant * 0.5f);
    Node& label = tab.AddChild("Label");
    ElementOf(label).Fill();
    Words(label, theme::kBodySize, ui::FontRole::Heading, theme::kTextDim).SetTerm(tabs[i]);
    auto& toggle = tab.Add<ToggleButton>();
    // The index is the tab's place in the array, and the panes are appended below in the same
    // order: Gold 0, Cash 1, Free 2, Offers 3, Slots 4. A pane pushed out of turn would shift
    // every later one against its tab.
    toggle.index = i;
    toggle.selectedSprite = theme::PanelSprite();
    // The chosen tab gets a dark tint, 30 percent of kCool at full alpha, so that the text in
    // undimmed kCool stands out on it.
    toggle.selectedImageColor = {theme::kCool.r * 0.3f, theme::kCool.g * 0.3f, theme::kCool.b * 0.3f, 1};
    toggle.selectedTextColor = theme::kCool;
    toggle.defaultTextColor = theme::kTextDim;
    toggle.BindGroup(group);
  }

  Node& body = pane.AddChild("Body");
  ElementOf(body).SetAnchors({0, 0}, {1, 1});
  // Counted down from the pane's top, the header ends at 11 grids, the tabs run from 12 to 19 and
  // the body starts at 20, which leaves one grid between them. A taller header or tab row means
  // moving both the 12 and the 20.
  ElementOf(body).SetOffsets({theme::kPadding, theme::kPadding}, {-theme::kPadding, -20 * theme::kGrid});

  store.panes.emplace_back(EarnPage(body, "Gold", "^", "Store/Gold tip", store));
  store.panes.emplace_back(EarnPage(body, "Cash", "$", "Store/Cash tip", store));

  // The day's videos.
  Node& free = body.AddChild("Free");
  ElementOf(free).Fill();
  auto& freePane = free.Add<UI_StoreFree>();
  Node& tip = Box(free, "Tip", {0.5f, 1}, {0, 0}, {100 * theme::kGrid, 6 * theme::kGrid});
  freePane.tipText = Ref<ui::Text>(Words(tip, theme::kBodySize, ui::FontRole::Body, theme::kText));
  // Wide enough for all six cells: 900 for the cells plus the five gaps between them.
  Node& cells = Box(free, "Cells", {0.5f, 0}, {0, theme::kGrid}, {6 * 150 + 5 * theme::kGap, 42 * theme::kGrid});
  auto& cellRow = cells.Add<ui::HorizontalLayout>();
  cellRow.SetSpacing(theme::kGap);
  cellRow.SetChildAlignment({0.5f, 0.5f});
  cellRow.SetFitContent(true, false);  // the hidden extra cell takes no room: the row stays centred
  for (int i = 0; i < 6; ++i) {
    // Cells 0 to 4 look alike; cell 5 differs in its name and its brown panel. It carries the same
    // component and widgets, so it is simply the last entry of the items list.
    Node& cell = cells.AddChild(i < 5 ? "Video" : "Extra");
    ElementOf(cell).SetPreferredSize({150, 42 * theme::kGrid});
    Panel(cell, i < 5 ? theme::kPanelRaised : Vec4(0.16f, 0.10f, 0.04f, 0.95f), theme::kSlant * 0.5f);
    auto& item = cell.Add<UI_StoreVideoItem>();
    Node& play = Box(cell, "Play", {0.5f, 1}, {0, -3 * theme::kGrid}, {10 * theme::kGrid, 10 * theme::kGrid});
    ElementOf(play).SetPivot({0.5f, 1});
    Words(play, 56, ui::FontRole::Body, theme::kAccent).SetText(theme::kIconPlay);
    Node& reward = Box(cell, "Reward", {0.5f, 0.5f}, {0, -3 * theme::kGrid}, {140, 10 * theme::kGrid});
    ElementOf(reward).SetPivot({0.5f, 0.5f});
    item.rewardText = Ref<ui::Text>(Words(reward, theme::kBodySize, ui::FontRole::Heading, theme::kText));
    auto& button = cell.Add<ui::Button>();
    // The target is the image that Panel added to this cell, so Panel must run before this line;
    // the result of Get is dereferenced without a test.
    button.SetTarget(Ref<ui::Graphic>(*cell.Get<ui::Image>()));
    button.SetColours(theme::QuietColours());
    item.button = Ref<ui::Button>(button);
    Node& veil = cell.AddChild("Cover");
    ElementOf(veil).Fill();
    // The veil darkens the cell but takes no pointer, and neither does the lock text on it, so a
    // press still goes through to the cell's button while the cover shows.
    Panel(veil, {0, 0, 0, 0.62f}, theme::kSlant * 0.5f).SetTakesPointer(false);
    Node& lock = Box(veil, "Lock", {0.5f, 0.5f}, {0, 4 * theme::kGrid}, {8 * theme::kGrid, 8 * theme::kGrid});
    ElementOf(lock).SetPivot({0.5f, 0.5f});
    Words(lock, theme::kTitleSize, ui::FontRole::Body, theme::kTextDim).SetText(theme::kIconLock);
    item.cover = Ref<Node>(veil);
    // The countdown belongs to the cell and not to the cover, so hiding the cover leaves it in
    // place.
    Node& count = Box(cell, "Countdown", {0.5f, 0}, {0, theme::kGap}, {140, 5 * theme::kGrid});
    ElementOf(count).SetPivot({0.5f, 0});
    item.countdownText = Ref<ui::Text>(Words(count, theme::kBodySize, ui::FontRole::Heading, theme::kCool));
    freePane.items.emplace_back(item);
  }
  store.panes.emplace_back(free);

  store.panes.emplace_back(EarnPage(body, "Offers", "\uf06b", "Store/Offers tip", store));

  // One more slot.
  Node& slotPage = body.AddChild("Slots");
  ElementOf(slotPage).Fill();
  auto& buySlot = slotPage.Add<UI_StoreBuySlot>();
  Node& slotCell = Box(slotPage, "Cell", {0.5f, 0.5f}, {0, 0}, {44 * theme::kGrid, 40 * theme::kGrid});
  ElementOf(slotCell).SetPivot({0.5f, 0.5f});
  Panel(slotCell, theme::kPanelRaised, theme::kSlant);
  buySlot.cell = Ref<Node>(slotCell);
  Node& garage = Box(slotCell, "Icon", {0.5f, 1}, {0, -3 * theme::kGrid}, {16 * theme::kGrid, 12 * theme::kGrid});
  ElementOf(garage).SetPivot({0.5f, 1});
  Words(garage, 80, ui::FontRole::Body, theme::kCool).SetText(theme::kIconCar);
  Node& caption = Box(slotCell, "Caption", {0.5f, 0.5f}, {0, -2 * theme::kGrid}, {40 * theme::kGrid, 6 * theme::kGrid});
  ElementOf(caption).SetPivot({0.5f, 0.5f});
  Words(caption, theme::kBodySize, ui::FontRole::Heading, theme::kText).SetTerm("Store/One more slot");
  Node& buyRow = Box(slotCell, "Buy", {0.5f, 0}, {0, theme::kGap}, {30 * theme::kGrid, theme::kTouchTarget});
  ElementOf(buyRow).SetPivot({0.5f, 0});
  Ref<ui::Button> buy = ui::Layout(buyRow).Button("", theme::kIconShop);
  ElementOf(buy->GetNode()).Fill();
  // The price text fills the whole button, so the icon is pinned to the left edge to keep the
  // middle free. If the button has no child of that name, this step is skipped.
  if (Node* glyph = buy->GetNode().Find("Icon"))
    ElementOf(*glyph).Pin({0, 0.5f}, {theme::kGap, 0}, {5 * theme::kGrid, 5 * theme::kGrid});
  Node& price = buy->GetNode().AddChild("Price");
  ElementOf(price).Fill();
  buySlot.priceText = Ref<ui::Text>(Words(price, theme::kTitleSize, ui::FontRole::Heading, theme::kText));
  buySlot.buyButton = buy;
  // This text is a child of the page, not of the cell, so it can stay visible when the cell is
  // hidden. Both are centred on the page and would overlap if shown together.
  Node& limit = Box(slotPage, "Limit", {0.5f, 0.5f}, {0, 0}, {90 * theme::kGrid, 8 * theme::kGrid});
  ElementOf(limit).SetPivot({0.5f, 0.5f});
  auto& limitText = Words(limit, theme::kBodySize, ui::FontRole::Body, theme::kTextDim);
  limitText.SetTerm("Store/Slot Limit tip");
  buySlot.limitText = Ref<ui::Text>(limitText);
  store.panes.emplace_back(slotPage);
}

void BuildRenameCar(Node& root) {
  Canvas(root, kStoreOrder);
  auto& dialog = root.Add<UIRenameCar>();
  Node& panel = Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, {70 * theme::kGrid, 44 * theme::kGrid});
  ElementOf(panel).SetPivot({0.5f, 0.5f});
  Panel(panel, theme::kDialog, theme::kSlant);
  ui::Layout column = ui::Layout(panel).Column().Gap(theme::kGap).Pad(theme::kPadding).Stretch();
  column.GetElement().Fill();
  // Heading, field, slot row and buttons are appended to the column in turn, so the order of these
  // statements is the order from top to bottom.
  column.Heading("Garage/Rename car");
  dialog.inputer = column.Field("Dialogs/Type here");
  // The slot the car stands in.
  Node& slotRow = column.GetNode().AddChild("Slot");
  ElementOf(slotRow).SetPreferredSize({60 * theme::kGrid, theme::kTouchTarget});
  auto& stepper = slotRow.Add<UIStepper>();
  // No row or column is asked for here; the two arrows are pinned to the ends of the row by hand.
  ui::Layout inside(slotRow);
  stepper.left = inside.IconButton("\uf053");
  stepper.right = inside.IconButton("\uf054");
  ElementOf(stepper.left->GetNode()).Pin({0, 0.5f}, {0, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  ElementOf(stepper.left->GetNode()).SetPivot({0, 0.5f});
  ElementOf(stepper.right->GetNode()).Pin({1, 0.5f}, {0, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  ElementOf(stepper.right->GetNode()).SetPivot({1, 0.5f});
  Node& number = slotRow.AddChild("Number");
  // The number spans the whole row, arrows included. The arrows can still be pressed because the
  // text ignores the pointer.
  ElementOf(number).Fill();
  stepper.text = Ref<ui::Text>(Words(number, theme::kTitleSize, ui::FontRole::Heading, theme::kCool));
  dialog.stepper = Ref<UIStepper>(stepper);
  ui::Layout buttons = column.Row().Gap(theme::kGap).Centred();
  buttons.Size({60 * theme::kGrid, theme::kTouchTarget});
  dialog.cancelButton = buttons.QuietButton("Cancel");
  dialog.okButton = buttons.Button("OK", theme::kIconCheck);
  Node& price = dialog.okButton->GetNode().AddChild("Price");
  // Both anchors lie on the button's bottom edge and the pivot is at the strip's top, so the price
  // hangs below the button, as wide as the button and five grids high.
  ElementOf(price).SetAnchors({0, 0}, {1, 0});
  ElementOf(price).SetPivot({0.5f, 1});
  ElementOf(price).SetSizeDelta({0, 5 * theme::kGrid});
  auto& label = dialog.okButton->GetNode().Add<UI_BuyButton>();
  label.coinsText = Ref<ui::Text>(Words(price, theme::kSmallSize, ui::FontRole::Heading, theme::kText));
}

void BuildStaticAds(Node& root) {
  // Order 70 puts the advert above the store window and the rename dialog, which both use 60.
  Node& scrim = Canvas(root, kStoreOrder + 10);
  // Alpha 1 replaces the theme's scrim colour, so nothing from the canvases below shows through
  // around the poster.
  scrim.Get<ui::Image>()->SetColour({0.02f, 0.02f, 0.03f, 1});
  auto& ad = root.Add<UIStaticAdsCanvas>();

  // The house advert: the game's own poster.
  Node& poster = Box(root, "Poster", {0.5f, 0.5f}, {0, 0}, {900, 520});
  ElementOf(poster).SetPivot({0.5f, 0.5f});
  Panel(poster, {0.09f, 0.10f, 0.13f, 1}, theme::kSlant * 2);
  Node& stripe = Box(poster, "Stripe", {0.5f, 0}, {0, 120}, {900, 18});
  ElementOf(stripe).SetPivot({0.5f, 0});
  Panel(stripe, theme::kAccent, theme::kSlant);
  Node& name = Box(poster, "Name", {0.5f, 0.5f}, {0, 70}, {820, 120});
  ElementOf(name).SetPivot({0.5f, 0.5f});
  Words(name, 84, ui::FontRole::Heading, theme::kText).SetText("COUNTERSTEER");
  Node& line = Box(poster, "Line", {0.5f, 0.5f}, {0, -30}, {820, 60});
  ElementOf(line).SetPivot({0.5f, 0.5f});
  Words(line, theme::kTitleSize, ui::FontRole::Body, theme::kCool).SetTerm("Store/Advert line");

  Node& count =
      Box(root, "Countdown", {1, 1}, {-theme::kPadding, -theme::kPadding}, {theme::kTouchTarget, theme::kTouchTarget});
  Ref<ui::Button> countdown = ui::Layout(count).IconButton(" ");
  ElementOf(countdown->GetNode()).Fill();
  ad.countdownButton = countdown;
  // The countdown is written into the button's own text. If no text is found, countText is left as
  // it was.
  if (auto* label = countdown->GetNode().GetInChildren<ui::Text>()) ad.countText = Ref<ui::Text>(*label);
  // The countdown box reaches kPadding + kTouchTarget in from the right edge; one more kGap puts
  // this button just to its left.
  Node& close = Box(root, "Close", {1, 1}, {-theme::kPadding - theme::kTouchTarget - theme::kGap, -theme::kPadding},
                    {theme::kTouchTarget, theme::kTouchTarget});
  Ref<ui::Button> closeButton = ui::Layout(close).IconButton(theme::kIconClose);
  ElementOf(closeButton->GetNode()).Fill();
  ad.closeButton = closeButton;
}

}  // namespace cs
