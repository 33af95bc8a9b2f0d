/*
 * Shows decals by tag in a fixed set of tab and item cells, which are built once and refilled as
 * the user pages, so the node count does not follow the catalogue's size. Tags come from the
 * database into one list and the chosen tag's decals into another; two offsets, firstTab and
 * firstItem, decide which stretch of each the cells display. Show has to run before a result can
 * be reported, since it stores the two callbacks that carry picks and answers out. The panel does
 * not hide itself on an answer; that is left to whoever supplied the callback.
 */
#include "livery/editor/decal_library.h"

#include "data/catalogue.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/theme.h"

#include <algorithm>

namespace cs {
namespace {

using ui::ElementOf;
using ui::Layout;

constexpr float kItem = 72;      // canvas units of one item cell
constexpr float kIconInset = 8;  // the icon inside its cell

// Cuts the text from the last dot on, so "a/b.png" becomes "Part/a/b"; a path without a dot is
// used whole.
std::string IconPath(const DecalDefine& d) {
  const auto dot = d.path.rfind('.');
  return "Part/" + (dot == std::string::npos ? d.path : d.path.substr(0, dot));
}

template <class F>
void OnClick(const Ref<ui::Button>& button, F action) {
  if (button.Live()) button->onClick.Connect(std::function<void()>(std::move(action)));
}

}  // namespace

DecalLibrary& BuildDecalLibrary(Node& parent) {
  Node& root = parent.AddChild("Library");
  // Six columns and four rows of 76 units each, widened by a touch target on both sides for the
  // page arrows and heightened by two for the tab row and the action row.
  const Vec2 size{6 * (kItem + 4) + 2 * theme::kGrid + 2 * theme::kTouchTarget,
                  4 * (kItem + 4) + 2 * theme::kTouchTarget + 4 * theme::kGrid};
  ElementOf(root).Pin({0, 1}, {theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap}, size);
  ElementOf(root).SetPivot({0, 1});
  root.Add<ui::Image>().SetColour(theme::kPanel);
  auto& library = root.Add<DecalLibrary>();
  // The handlers keep the node's address and look the component up at each click. The buttons sit
  // under this same node.
  Node* self = &root;
  auto lib = [self]() -> DecalLibrary& { return *self->Get<DecalLibrary>(); };

  Node& tabs = root.AddChild("Tags");
  ElementOf(tabs).Pin({0, 1}, {theme::kGrid, -theme::kGrid}, {size.x - 2 * theme::kGrid, theme::kTouchTarget});
  ElementOf(tabs).SetPivot({0, 1});
  Layout tabRow = Layout(tabs).Row().Gap(4);
  tabRow.GetElement().Fill();
  OnClick(tabRow.IconButton("\uf053"), [lib] { lib().ShiftTabs(-DecalLibrary::kTabsShown); });
  auto group = tabRow.Group(false);
  for (int i = 0; i < DecalLibrary::kTabsShown; ++i) {
    auto tab = tabRow.Tab("", group);
    ElementOf(tab->GetNode())
        .SetPreferredSize({(size.x - 2 * theme::kGrid - 2 * 64 - 28) / DecalLibrary::kTabsShown, theme::kTouchTarget});
    // The slot is fixed but firstTab is read at the moment of the press, so one tab serves many
    // tags: with firstTab at 5, slot 2 opens tag 7.
    const int slot = i;
    tab->onValueChanged.Connect(std::function<void(bool)>([lib, slot](bool on) {
      // Switching off is ignored; otherwise the tab that loses the selection would load its own
      // tag too.
      if (on) lib().GotoTag(lib().firstTab + slot);
    }));
    library.tagTs.push_back(tab);
  }
  OnClick(tabRow.IconButton("\uf054"), [lib] { lib().ShiftTabs(DecalLibrary::kTabsShown); });

  Node& grid = root.AddChild("Items");
  ElementOf(grid).Pin({0, 1}, {theme::kGrid + theme::kTouchTarget, -2 * theme::kGrid - theme::kTouchTarget},
                      {6 * (kItem + 4), 4 * (kItem + 4)});
  ElementOf(grid).SetPivot({0, 1});
  for (int i = 0; i < DecalLibrary::kItemsShown; ++i) {
    Node& cell = grid.AddChild("Item" + std::to_string(i));
    // Cells fill row by row: i = 14 gives row 2, column 2, placed at x 152 and y -152 from the top
    // left corner.
    const int row = i / 6, column = i % 6;
    ElementOf(cell).Pin({0, 1}, {column * (kItem + 4), -row * (kItem + 4)}, {kItem, kItem});
    ElementOf(cell).SetPivot({0, 1});
    DecalLibrary::DecalItem item;
    auto& frame = cell.Add<ui::Image>();
    frame.SetColour(theme::kPanelRaised);
    item.selectBG = Ref<ui::Image>(frame);
    item.button = Ref<ui::Button>(cell.Add<ui::Button>());
    Node& iconNode = cell.AddChild("Icon");
    ElementOf(iconNode).Pin({0.5f, 0.5f}, {0, 0}, {kItem - 2 * kIconInset, kItem - 2 * kIconInset});
    auto& icon = iconNode.Add<ui::Image>();
    // The icon covers most of the cell, so it leaves presses to the button beneath it.
    icon.SetTakesPointer(false);
    item.icon = Ref<ui::Image>(icon);
    item.rtrans = Ref<ui::Element>(ElementOf(iconNode));
    const int index = i;
    OnClick(item.button, [lib, index] { lib().Pick(index); });
    library.items.push_back(item);
  }
  Node& pageLeft = root.AddChild("PageLeft");
  ElementOf(pageLeft).Pin({0, 0.5f}, {theme::kGrid / 2, 0}, {theme::kTouchTarget - 4, theme::kTouchTarget});
  ElementOf(pageLeft).SetPivot({0, 0.5f});
  OnClick(Layout(pageLeft).IconButton("\uf053"), [lib] { lib().ShiftItems(-DecalLibrary::kItemsShown); });
  Node& pageRight = root.AddChild("PageRight");
  ElementOf(pageRight).Pin({1, 0.5f}, {-theme::kGrid / 2, 0}, {theme::kTouchTarget - 4, theme::kTouchTarget});
  ElementOf(pageRight).SetPivot({1, 0.5f});
  OnClick(Layout(pageRight).IconButton("\uf054"), [lib] { lib().ShiftItems(DecalLibrary::kItemsShown); });

  Node& actions = root.AddChild("Actions");
  ElementOf(actions).Pin({1, 0}, {-theme::kGrid, theme::kGrid}, {3 * 64 + 8, theme::kTouchTarget});
  ElementOf(actions).SetPivot({1, 0});
  Layout row = Layout(actions).Row().Gap(4);
  row.GetElement().Fill();
  library.addGroupButton = row.IconButton("\uf07b");
  library.cancelButton = row.IconButton(theme::kIconClose);
  library.okButton = row.IconButton(theme::kIconCheck);
  OnClick(library.okButton, [lib] { lib().OK(); });
  OnClick(library.cancelButton, [lib] { lib().Cancel(); });
  OnClick(library.addGroupButton, [lib] { lib().AddGroup(); });
  root.SetActive(false);
  return library;
}

// Set isGlass before calling: the folders are loaded on first use and again when the flag differs
// from the last load. Otherwise the former tag and page stay as the user left them.
void DecalLibrary::Show(std::function<void(const DecalDefine*, bool)> confim,
                        std::function<void(const DecalDefine*)> preview, bool enableGroup) {
  confirmSelection = std::move(confim);
  previewSelection = std::move(preview);
  if (addGroupButton.Live()) addGroupButton->GetNode().SetActive(enableGroup);
  GetNode().SetActive(true);
  selectedDD = nullptr;
  // OK waits for a pick. The group button does not, so it can report a null decal.
  if (okButton.Live()) okButton->SetInteractable(false);
  if (!loaded || loadedIsGlass != isGlass) InitFolders();
  // Needed even without a reload, because the cell of the former selection keeps its highlight
  // until it is repainted.
  RefreshItems();
}

void DecalLibrary::InitFolders() {
  tags.clear();
  if (auto& db = DataManager::Ins().database) tags = db->dBDecal.GetTags(isGlass);
  // Reset before GotoTag, which repaints the tabs from this offset.
  firstTab = 0;
  GotoTag(0);
  loaded = true;
  loadedIsGlass = isGlass;
}

void DecalLibrary::GotoTag(int i) {
  // The inner max keeps the upper bound from falling below the lower one when there are no tags.
  // The result is then 0, which is no valid index, hence the test for an empty list below.
  tag = std::clamp(i, 0, std::max(0, static_cast<int>(tags.size()) - 1));
  shown_.clear();
  if (auto& db = DataManager::Ins().database; db && !tags.empty()) shown_ = db->dBDecal.GetDecals(tags[tag], isGlass);
  firstItem = 0;
  RefreshTabs();
  RefreshItems();
}

// Scrolls the tabs without changing the chosen tag. The last page is pulled back to stay full:
// with 12 tags, going on from 5 stops at 7 and shows tags 7 to 11.
void DecalLibrary::ShiftTabs(int by) {
  const int count = static_cast<int>(tags.size());
  firstTab = std::clamp(firstTab + by, 0, std::max(0, count - kTabsShown));
  RefreshTabs();
}

void DecalLibrary::ShiftItems(int by) {
  const int count = static_cast<int>(shown_.size());
  // Pages start at multiples of 24, so the last one may be partly empty: 50 decals give 49 / 24 *
  // 24 = 48 and two filled cells. An empty list gives 0, as -1 / 24 truncates to zero.
  firstItem = std::clamp(firstItem + by, 0, std::max(0, (count - 1) / kItemsShown * kItemsShown));
  RefreshItems();
}

void DecalLibrary::RefreshTabs() {
  for (int i = 0; i < static_cast<int>(tagTs.size()); ++i) {
    const int at = firstTab + i;
    const bool used = at < static_cast<int>(tags.size());
    tagTs[i]->GetNode().SetActive(used);
    if (!used) continue;
    if (auto* label = tagTs[i]->GetNode().GetInChildren<ui::Text>()) label->SetText(tags[at]);
    tagTs[i]->SetIsOn(at == tag, false);
  }
}

void DecalLibrary::RefreshItems() {
  Resources& resources = GetWorld().GetResources();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    DecalItem& item = items[i];
    const int at = firstItem + i;
    const bool used = at < static_cast<int>(shown_.size());
    item.button->GetNode().SetActive(used);
    if (!used) {
      // A null here makes Pick refuse the cell and forces the icon to be set again once the cell
      // is reused.
      item.data = nullptr;
      continue;
    }
    const DecalDefine* d = shown_[at];
    // Done before the early exit below, because the selection can change while the cell keeps its
    // decal.
    item.selectBG->SetColour(d == selectedDD ? theme::kCool : theme::kPanelRaised);
    if (item.data == d) continue;
    item.data = d;
    auto texture = resources.Load<Texture>(IconPath(*d));
    if (!texture) texture = resources.Load<Texture>("Part/default_icon");
    if (!texture) continue;
    ui::Sprite sprite;
    sprite.texture = texture;
    item.icon->SetSprite(sprite);
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    const float side = kItem - 2 * kIconInset;
    // Fits the longer side to 56 units and keeps the proportions: a 200 by 100 texture becomes 56
    // by 28.
    item.rtrans->Pin({0.5f, 0.5f}, {0, 0}, h > w ? Vec2(side * w / h, side) : Vec2(side, side * h / w));
  }
}

// Takes a cell number, not an index into the tag's decals; the cell's data already accounts for
// the page. The preview callback comes last, after the highlight and the OK button are up to date.
void DecalLibrary::Pick(int item) {
  if (item < 0 || item >= static_cast<int>(items.size()) || !items[item].data) return;
  selectedDD = items[item].data;
  if (okButton.Live()) okButton->SetInteractable(true);
  RefreshItems();
  if (previewSelection) previewSelection(selectedDD);
}

void DecalLibrary::OK() {
  if (confirmSelection) confirmSelection(selectedDD, false);
}

void DecalLibrary::AddGroup() {
  if (confirmSelection) confirmSelection(selectedDD, true);
}

// A null decal with false means cancelled; AddGroup may also send null, but with true.
void DecalLibrary::Cancel() {
  if (confirmSelection) confirmSelection(nullptr, false);
}

}  // namespace cs
