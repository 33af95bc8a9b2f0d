/*
 * Builds the garage's item strip and keeps track of its cells, its selection and the rim shop's
 * pages. Strips with an owned section run header, owned cells, an optional blank, splitter, then
 * store cells; sibling indices elsewhere rely on the header being at 0. A click travels from the
 * cell to __ItemClicked, on to SetSelectedItem and out through OnItemClicked. Page 1 lists the
 * store's rims and page 2 the colours of one of them, with rimSize, rimET and curRimDefine carried
 * between the two. LateUpdate fits the section backgrounds and jump tips to wherever the splitter
 * has scrolled.
 */
#include "garage/ui_part_item_list.h"

#include "data/car_define.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/anchoring.h"
#include "ui/framework/script_localization.h"

#include <algorithm>
#include <map>

namespace cs {

namespace {

// Tints the dividers of the part, rim and tire strips; engine and intake-kit strips use fully
// clear ones.
constexpr Vec4 kOwnsColour{48 / 255.0f, 93 / 255.0f, 130 / 255.0f, 1};

// Rims with equal keys look the same and may share a cell. The wheel a rim sits on is left out on
// purpose, so a fitted rim can be matched with its twins.
std::string RimLookKey(const RimData& rim) {
  return rim.path + NameOf(rim.size) + NameOf(rim.ET) + std::to_string(rim.colorIndex);
}

template <class T>
void Erase(std::vector<Ref<T>>& list, const T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return r.TryGet() == item; }), list.end());
}

}  // namespace

void UI_PartItemList::OnCreate() {
  // The strip has to start empty, since header and first owned cell are later placed at sibling
  // indices 0 and 1.
  for (Node& child : Strip().Children()) child.Destroy();
  Ref<UI_PartItemList> self(*this);
  if (returnButton.Live()) returnButton->onClick.Connect(self, [this] { __ReturnPrePage(); });
  if (tipOwns.Live()) tipOwns->onClick.Connect(self, [this] { __ScrollToOwns(); });
  if (tipShop.Live()) tipShop->onClick.Connect(self, [this] { __ScrollToShop(); });
}

// Without a strip node the cells go straight under the list's own node, so callers always get a
// parent.
Node& UI_PartItemList::Strip() {
  return strip.Live() ? *strip : GetNode();
}

// ---- cells ----

UI_PartItem& UI_PartItemList::CreateItem() {
  // Cells of this list are made here, which is what connects their clicks to __ItemClicked.
  UI_PartItem& cell = itemTemplate.Instantiate(Strip());
  cell.OnClicked = [this](UI_PartItem* c) { __ItemClicked(c); };
  return cell;
}

UI_PartItemSpliter& UI_PartItemList::MakeSpliter(Vec4 colour, const std::string& caption) {
  UI_PartItemSpliter& made = spliterTemplate.Instantiate(Strip());
  made.SetColorAndText(colour, caption);
  return made;
}

// Forgets the selection first if it was this cell, without firing OnItemClicked. The reference in
// ownedItems or storeItems is left for the caller to remove.
void UI_PartItemList::DestroyCell(const Ref<UI_PartItem>& cell) {
  if (!cell.Live()) return;
  if (selectedItem.TryGet() == cell.TryGet()) selectedItem.Reset();
  cell->GetNode().Destroy();
}

void UI_PartItemList::Clear(std::vector<Ref<UI_PartItem>>& list) {
  for (const auto& cell : list) DestroyCell(cell);
  list.clear();
}

void UI_PartItemList::ClearItems() {
  // The button is hidden and not destroyed, because GotoStoreRimColors moves this same one into
  // the strip again.
  if (returnButton.Live()) returnButton->GetNode().SetActive(false);
  if (header.Live()) header->GetNode().Destroy();
  // The reset matters to SetOwnedRims and SetOwnedTires, which make a new header only when this
  // one is not live.
  header.Reset();
  Clear(ownedItems);
  DestroyCell(blankItem_);
  blankItem_.Reset();
  if (splitter.Live()) splitter->GetNode().Destroy();
  splitter.Reset();
  Clear(storeItems);
}

// Makes an entry that stands for no item: a define with valid false and the picture
// "Part/blank_icon". The cell's shared pointer owns the define, which belongs to no catalogue. The
// cell is in neither item list, so blankItem_ is what lets ClearItems find it.
void UI_PartItemList::MakeBlank(PartType type) {
  auto blank = std::make_shared<PartDefine>();
  blank->type = type;
  blank->path = "blank_icon";
  blank->valid = false;
  UI_PartItem& cell = CreateItem();
  cell.SetData(std::shared_ptr<const PartDefine>(std::move(blank)));
  cell.SetSelected(false);
  blankItem_ = Ref<UI_PartItem>(cell);
}

void UI_PartItemList::SetSelectedItem(UI_PartItem* cell, bool fireEvent) {
  // Choosing the selected cell again does nothing and fires nothing; ChangeStoreRimSpec calls the
  // handler itself for that reason.
  if (cell == selectedItem.TryGet()) return;
  if (selectedItem.Live()) selectedItem->SetSelected(false);
  selectedItem = cell ? Ref<UI_PartItem>(*cell) : Ref<UI_PartItem>();
  if (cell) cell->SetSelected(true);
  // Fired after the marks have moved, so the handler already sees the new selection. It receives
  // null when the selection was cleared.
  if (fireEvent && OnItemClicked) OnItemClicked(cell);
}

void UI_PartItemList::__ItemClicked(UI_PartItem* cell) {
  SetSelectedItem(cell, true);
  // On the rim page a count of 0 tells a store rim from owned ones, which FilterViewCount counts
  // from 1. Clicking such a rim opens its colours, after OnItemClicked has run. The test does not
  // depend on the selection having changed.
  if (page == 1 && cell && cell->rimData && cell->rimData->viewCount == 0) GotoStoreRimColors();
}

// ---- part, engine and intake-kit lists ----

UI_PartItem* UI_PartItemList::SetItems(const std::vector<std::shared_ptr<PartData>>& owned,
                                       const std::vector<const PartDefine*>& shop, PartType type,
                                       const std::shared_ptr<PartData>& fitted, const CarDefine* car) {
  page = 0;
  // Cleared silently, so that rebuilding the strip does not look like a user's choice.
  SetSelectedItem(nullptr, false);
  ClearItems();
  header = Ref<UI_PartItemSpliter>(MakeSpliter(kOwnsColour, ScriptLocalization::Owned()));
  // Paths the shop section leaves out: the fitted part and owned spares. A part that is equipped
  // but is not the fitted one does not count. With "a" fitted, "b" spare and "c" equipped
  // elsewhere, a shop of a, b, c, d shows c and d.
  std::set<std::string> atHand;
  if (fitted) atHand.insert(fitted->path);
  for (const auto& part : owned) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(part);
    ownedItems.emplace_back(cell);
    // Compared by identity, so a second part of the same path is not selected by mistake.
    if (part == fitted) SetSelectedItem(&cell, false);
    if (!part->equiped) atHand.insert(part->path);
  }
  // Offered only for part types this car can go without, and placed at the end of the owned
  // section.
  if (car && car->IsCanTakedown(type)) MakeBlank(type);
  splitter = Ref<UI_PartItemSpliter>(MakeSpliter(kOwnsColour, ScriptLocalization::Shop()));
  for (const PartDefine* define : shop) {
    if (!define || atHand.contains(define->path)) continue;
    UI_PartItem& cell = CreateItem();
    // The empty owner makes a shared pointer that frees nothing. The define must outlive the cell.
    cell.SetData(std::shared_ptr<const PartDefine>(std::shared_ptr<void>(), define));
    storeItems.emplace_back(cell);
  }
  // Null when the fitted part is not among the owned ones.
  return selectedItem.TryGet();
}

// Serves engines and intake kits. Unlike the part list it keeps shop entries the player already
// owns, offers no blank cell and draws clear dividers.
template <class Data, class Define>
UI_PartItem* UI_PartItemList::FillOwnedAndShop(const std::vector<std::shared_ptr<Data>>& owned,
                                               const std::vector<const Define*>& shop,
                                               const std::shared_ptr<Data>& fitted) {
  page = 0;
  SetSelectedItem(nullptr, false);
  ClearItems();
  header = Ref<UI_PartItemSpliter>(MakeSpliter({0, 0, 0, 0}, ScriptLocalization::Owned()));
  for (const auto& item : owned) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(item);
    ownedItems.emplace_back(cell);
    if (item == fitted) SetSelectedItem(&cell, false);
  }
  splitter = Ref<UI_PartItemSpliter>(MakeSpliter({0, 0, 0, 0}, ScriptLocalization::Shop()));
  for (const Define* define : shop) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(define);
    storeItems.emplace_back(cell);
  }
  return selectedItem.TryGet();
}

UI_PartItem* UI_PartItemList::SetItems(const std::vector<std::shared_ptr<EngineData>>& owned,
                                       const std::vector<const EngineDefine*>& shop,
                                       const std::shared_ptr<EngineData>& fitted) {
  return FillOwnedAndShop(owned, shop, fitted);
}

UI_PartItem* UI_PartItemList::SetItems(const std::vector<std::shared_ptr<IntakeKitData>>& owned,
                                       const std::vector<const IntakeKitDefine*>& shop,
                                       const std::shared_ptr<IntakeKitData>& fitted) {
  return FillOwnedAndShop(owned, shop, fitted);
}

// Colours have no owned section, so no header or splitter is made, and LateUpdate then gives the
// whole window to the shop background.
void UI_PartItemList::SetColors(const std::vector<const ColorDefine*>& colors) {
  page = 0;
  SetSelectedItem(nullptr, false);
  ClearItems();
  for (const ColorDefine* define : colors) {
    UI_PartItem& cell = CreateItem();
    cell.SetColor(define);
    storeItems.emplace_back(cell);
  }
}

void UI_PartItemList::SetColors(const std::vector<const SimpleColorDefine*>& colors) {
  page = 0;
  SetSelectedItem(nullptr, false);
  ClearItems();
  for (const SimpleColorDefine* define : colors) {
    UI_PartItem& cell = CreateItem();
    cell.SetColor(define);
    storeItems.emplace_back(cell);
  }
}

void UI_PartItemList::SetAppliques(const std::vector<const AppliqueDefine*>& appliques) {
  page = 0;
  SetSelectedItem(nullptr, false);
  ClearItems();
  // The blank cell leads the strip. Appliques have no part type, hence Unknown.
  MakeBlank(PartType::Unknown);
  for (const AppliqueDefine* define : appliques) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(define);
    storeItems.emplace_back(cell);
  }
}

void UI_PartItemList::SetSuits(const std::vector<const Suit*>& suits) {
  page = 0;
  SetSelectedItem(nullptr, false);
  ClearItems();
  // Made before the kits so that it comes first, as with appliques.
  MakeBlank(PartType::Unknown);
  for (const Suit* kit : suits) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(kit);
    storeItems.emplace_back(cell);
  }
}

// ---- owned rims and tires ----

std::vector<std::shared_ptr<RimData>> UI_PartItemList::FilterViewCount(
    const std::vector<std::shared_ptr<RimData>>& rims) {
  std::vector<std::shared_ptr<RimData>> result;
  std::map<std::string, std::shared_ptr<RimData>> groups;
  // Counts and extra positions live on the rims themselves and survive from the last call. Without
  // this reset they would grow each time the strip is rebuilt.
  for (const auto& rim : rims) {
    if (!rim) continue;
    rim->viewCount = 1;
    rim->ClearPositions();
  }
  // Fitted rims come first, one cell per look. The first of a look gets the cell and its twins
  // only add their wheel to it, so the count stays 1.
  for (const auto& rim : rims) {
    if (!rim || !rim->equiped) continue;
    const std::string key = RimLookKey(*rim);
    auto found = groups.find(key);
    if (found == groups.end()) {
      groups.emplace(key, rim);
      result.push_back(rim);
    } else {
      found->second->AddPosotion(rim->equipedPosition);
    }
  }
  // Emptied so that spares do not fold into a fitted rim of the same look. Two fitted twins on FL
  // and FR and three matching spares give two cells: one labelled FL and FR, one counting 3.
  groups.clear();
  for (const auto& rim : rims) {
    if (!rim || rim->equiped) continue;
    const std::string key = RimLookKey(*rim);
    auto found = groups.find(key);
    if (found == groups.end()) {
      groups.emplace(key, rim);
      result.push_back(rim);
    } else {
      ++found->second->viewCount;
    }
  }
  return result;
}

std::vector<std::shared_ptr<TireData>> UI_PartItemList::FilterViewCount(
    const std::vector<std::shared_ptr<TireData>>& tires, const std::shared_ptr<TireData>& fitted) {
  std::vector<std::shared_ptr<TireData>> result;
  // The fitted tire always gets a cell of its own at the front. Equipped tires are skipped in the
  // loop below, so it does not appear twice.
  if (fitted) result.push_back(fitted);
  std::map<std::string, std::shared_ptr<TireData>> groups;
  for (const auto& tire : tires) {
    if (!tire) continue;
    // Set before the equipped test, so a fitted tire found in the list is counted as 1 too.
    tire->viewCount = 1;
    if (tire->equiped) continue;
    // Health is part of the key, so worn tires stay apart: two of one name and side at 80 and one
    // at 100 give cells counting 2 and 1.
    const std::string key = tire->tireName + NameOf(tire->side) + " HP-" + std::to_string(tire->health);
    auto found = groups.find(key);
    if (found == groups.end()) {
      groups.emplace(key, tire);
      result.push_back(tire);
    } else {
      ++found->second->viewCount;
    }
  }
  return result;
}

UI_PartItem* UI_PartItemList::SetOwnedRims(const std::vector<std::shared_ptr<RimData>>& owned,
                                           const std::shared_ptr<RimData>& fitted) {
  SetSelectedItem(nullptr, false);
  // Replaces the owned section only; store cells and splitter stay, so the shop keeps its page.
  Clear(ownedItems);
  if (!header.Live()) header = Ref<UI_PartItemSpliter>(MakeSpliter(kOwnsColour, ScriptLocalization::Owned()));
  header->GetNode().SetSiblingIndex(0);
  // Index 0 is the header's. New cells are moved to 1, 2, 3 and so on, since the strip may already
  // hold a splitter and store cells they must come before.
  int index = 1;
  UI_PartItem* chosen = nullptr;
  for (const auto& rim : FilterViewCount(owned)) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(rim);
    cell.GetNode().SetSiblingIndex(index++);
    ownedItems.emplace_back(cell);
    // Matched by look and wheel, not by identity, because FilterViewCount may have folded the
    // fitted rim into a twin's cell. A rim fitted on FR is found in the cell of its FL twin
    // through IsInPosition.
    if (!chosen && fitted && RimLookKey(*rim) == RimLookKey(*fitted) &&
        (rim->equipedPosition == fitted->equipedPosition || rim->IsInPosition(fitted->equipedPosition))) {
      chosen = &cell;
    }
  }
  if (chosen) SetSelectedItem(chosen, false);
  // A splitter that already exists is pushed along by the cells inserted ahead of it. A new one
  // goes to the index right after the last owned cell.
  if (!splitter.Live()) {
    splitter = Ref<UI_PartItemSpliter>(MakeSpliter(kOwnsColour, ScriptLocalization::Shop()));
    splitter->GetNode().SetSiblingIndex(index);
  }
  return selectedItem.TryGet();
}

UI_PartItem* UI_PartItemList::SetOwnedTires(const std::vector<std::shared_ptr<TireData>>& owned,
                                            const std::shared_ptr<TireData>& fitted) {
  SetSelectedItem(nullptr, false);
  Clear(ownedItems);
  if (!header.Live()) header = Ref<UI_PartItemSpliter>(MakeSpliter(kOwnsColour, ScriptLocalization::Owned()));
  header->GetNode().SetSiblingIndex(0);
  int index = 1;
  UI_PartItem* chosen = nullptr;
  for (const auto& tire : FilterViewCount(owned, fitted)) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(tire);
    cell.GetNode().SetSiblingIndex(index++);
    ownedItems.emplace_back(cell);
    // Identity is enough here, since FilterViewCount puts the fitted tire itself into the result.
    if (!chosen && tire == fitted) chosen = &cell;
  }
  if (chosen) SetSelectedItem(chosen, false);
  if (!splitter.Live()) {
    splitter = Ref<UI_PartItemSpliter>(MakeSpliter(kOwnsColour, ScriptLocalization::Shop()));
    splitter->GetNode().SetSiblingIndex(index);
  }
  return selectedItem.TryGet();
}

// ---- the rim shop ----

void UI_PartItemList::SetStoreRims(const std::vector<std::shared_ptr<RimData>>& rims, bool fireSelection) {
  // If the selected cell was among these, the selection is dropped without an event.
  Clear(storeItems);
  UI_PartItem* chosen = nullptr;
  for (const auto& rim : rims) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(rim);
    storeItems.emplace_back(cell);
    // Finds the rim whose colours were last open, taking the first match. GotoStoreRims sets
    // curRimDefine to null, so nothing is picked on a fresh visit.
    if (!chosen && curRimDefine && rim->def() == curRimDefine) chosen = &cell;
  }
  if (chosen) SetSelectedItem(chosen, fireSelection);
}

void UI_PartItemList::GotoStoreRims(RimSize size, RimET et) {
  rimSize = size;
  rimET = et;
  page = 1;
  if (returnButton.Live()) returnButton->GetNode().SetActive(false);
  curRimDefine = nullptr;
  auto& db = DataManager::Ins().database;
  // Without a database the store section is simply left empty.
  SetStoreRims(db ? db->GetRimDefineDefaultDatas(size, et) : std::vector<std::shared_ptr<RimData>>{}, false);
}

void UI_PartItemList::ReturnStoreRimes() {
  page = 1;
  if (returnButton.Live()) returnButton->GetNode().SetActive(false);
  auto& db = DataManager::Ins().database;
  SetStoreRims(db ? db->GetRimDefineDefaultDatas(rimSize, rimET) : std::vector<std::shared_ptr<RimData>>{}, false);
  // Tells the handler that no rim is chosen any more. SetStoreRims has just selected the rim left
  // behind, and that is what gets this call past the same-cell check; with nothing selected no
  // event would fire.
  SetSelectedItem(nullptr, true);
}

void UI_PartItemList::GotoStoreRimColors() {
  page = 2;
  // Taken before any cell is destroyed, as the rest of this method builds on it.
  UI_PartItem* chosen = selectedItem.TryGet();
  if (returnButton.Live()) {
    returnButton->GetNode().SetActive(true);
    // The button must be a child of the strip to take a place among the cells; it goes right
    // behind the splitter, at the head of the shop section.
    if (returnButton->GetNode().Parent() != &Strip()) returnButton->GetNode().SetParent(&Strip(), false);
    if (splitter.Live()) returnButton->GetNode().SetSiblingIndex(splitter->GetNode().SiblingIndex() + 1);
  }
  curRimDefine = chosen && chosen->rimData ? chosen->rimData->def() : nullptr;
  for (const auto& cell : storeItems) {
    // The chosen cell survives, which keeps it selected, and becomes the first of the colour
    // cells.
    if (cell.TryGet() != chosen) DestroyCell(cell);
  }
  storeItems.clear();
  if (chosen) storeItems.emplace_back(*chosen);
  if (curRimDefine) {
    // Starts at 1 because the kept cell takes the place of colour 0. A rim with 4 colours gets
    // three new cells, for 1, 2 and 3.
    for (int i = 1; i < curRimDefine->ColorCount(); ++i) {
      UI_PartItem& cell = CreateItem();
      cell.SetData(RimData::Create(curRimDefine, rimSize, rimET, i));
      storeItems.emplace_back(cell);
    }
  }
  __ScrollToShop();
}

void UI_PartItemList::ChangeStoreRimSpec(RimSize size, RimET et) {
  rimSize = size;
  rimET = et;
  // On the colour page the cells are changed in place, which keeps the selection. On page 1 the
  // store list is fetched again for the new size and ET. On page 0 the values are just stored.
  if (page == 2) {
    UI_PartItem* again = nullptr;
    for (const auto& cell : storeItems) {
      if (!cell.Live() || !cell->rimData) continue;
      cell->rimData->size = size;
      cell->rimData->ET = et;
      // The cell shares the RimData changed above, so only its text needs to be redrawn.
      cell->UpdateSpec();
      if (cell.TryGet() == selectedItem.TryGet()) again = cell.TryGet();
    }
    // Called directly because SetSelectedItem ignores the cell already selected, and the handler
    // has to learn of the new size and ET. An owned cell that is selected brings no event.
    if (again && OnItemClicked) OnItemClicked(again);
  } else if (page == 1) {
    ReturnStoreRimes();
  }
}

void UI_PartItemList::GotoStoreTires() {
  if (returnButton.Live()) returnButton->GetNode().SetActive(false);
  // Done before the database check, so old store cells go even when there is nothing to replace
  // them.
  Clear(storeItems);
  auto& db = DataManager::Ins().database;
  if (!db) return;
  for (const TireDefine* define : db->GetTireDefines()) {
    UI_PartItem& cell = CreateItem();
    cell.SetData(define);
    storeItems.emplace_back(cell);
  }
}

// ---- single cells ----

void UI_PartItemList::ToFirst(UI_PartItem& cell, bool select) {
  // List and strip are changed together to keep the same order. Index 1 is the place behind the
  // header, so a header has to be there.
  ownedItems.insert(ownedItems.begin(), Ref<UI_PartItem>(cell));
  cell.GetNode().SetSiblingIndex(1);
  if (select) SetSelectedItem(&cell, false);
}

void UI_PartItemList::AddItemToFirst(const std::shared_ptr<PartData>& part, bool select) {
  UI_PartItem& cell = CreateItem();
  cell.SetData(part);
  ToFirst(cell, select);
}

void UI_PartItemList::AddItemToFirst(const std::shared_ptr<IntakeKitData>& kit, bool select) {
  UI_PartItem& cell = CreateItem();
  cell.SetData(kit);
  ToFirst(cell, select);
}

UI_PartItem* UI_PartItemList::AddItemToFirst(const std::shared_ptr<RimData>& rim, bool select) {
  UI_PartItem& cell = CreateItem();
  cell.SetData(rim);
  ToFirst(cell, select);
  return &cell;
}

void UI_PartItemList::AddItemToFirst(const std::shared_ptr<EngineData>& engine, bool select) {
  UI_PartItem& cell = CreateItem();
  cell.SetData(engine);
  ToFirst(cell, select);
}

void UI_PartItemList::RemoveStoreItem(UI_PartItem* cell) {
  if (!cell) return;
  // A cell that is not in the store section is not found and is left alone.
  auto found = std::find_if(storeItems.begin(), storeItems.end(), [&](const auto& r) { return r.TryGet() == cell; });
  if (found == storeItems.end()) return;
  // Copied first, because erasing makes the iterator unusable.
  Ref<UI_PartItem> doomed = *found;
  storeItems.erase(found);
  DestroyCell(doomed);
}

// The member pointer names which item field to compare, so one body serves parts, engines and
// kits. Items match by identity and the first match ends the search.
template <class T>
void UI_PartItemList::UpdateOwned(const std::shared_ptr<T>& item, std::shared_ptr<T> UI_PartItem::*field) {
  if (!item) return;
  for (const auto& cell : ownedItems) {
    if (cell.Live() && (cell.Get().*field) == item) {
      cell->UpdatePartView();
      return;
    }
  }
}

// Finds the cell as UpdateOwned does, then takes it out of the list before destroying it.
// DestroyCell also drops the selection if it was on this cell, without an event.
template <class T>
void UI_PartItemList::RemoveOwned(const std::shared_ptr<T>& item, std::shared_ptr<T> UI_PartItem::*field) {
  if (!item) return;
  for (auto it = ownedItems.begin(); it != ownedItems.end(); ++it) {
    if (it->Live() && ((*it).Get().*field) == item) {
      Ref<UI_PartItem> doomed = *it;
      // Erasing invalidates the loop's iterator, so the method returns instead of going on.
      ownedItems.erase(it);
      DestroyCell(doomed);
      return;
    }
  }
}

void UI_PartItemList::UpdateItem(const std::shared_ptr<PartData>& part) {
  UpdateOwned(part, &UI_PartItem::partData);
}
void UI_PartItemList::UpdateItem(const std::shared_ptr<EngineData>& engine) {
  UpdateOwned(engine, &UI_PartItem::engineData);
}
void UI_PartItemList::UpdateItem(const std::shared_ptr<IntakeKitData>& kit) {
  UpdateOwned(kit, &UI_PartItem::kitData);
}
void UI_PartItemList::RemoveItem(const std::shared_ptr<PartData>& part) {
  RemoveOwned(part, &UI_PartItem::partData);
}
void UI_PartItemList::RemoveItem(const std::shared_ptr<EngineData>& engine) {
  RemoveOwned(engine, &UI_PartItem::engineData);
}
void UI_PartItemList::RemoveItem(const std::shared_ptr<IntakeKitData>& kit) {
  RemoveOwned(kit, &UI_PartItem::kitData);
}

// Searches owned cells only. When the part is not found, the result is null and the present
// selection stays.
UI_PartItem* UI_PartItemList::SetSelected(const std::shared_ptr<PartData>& part, bool fireEvent) {
  for (const auto& cell : ownedItems) {
    if (cell.Live() && part && cell->partData == part) {
      SetSelectedItem(cell.TryGet(), fireEvent);
      return cell.TryGet();
    }
  }
  return nullptr;
}

void UI_PartItemList::DisableOtherRimItems(UI_PartItem* keep) {
  for (const auto& cell : ownedItems) {
    if (!cell.Live()) continue;
    // Also enables again whatever no longer fits the condition, such as spares and the cell to
    // keep. With a null keep every fitted rim is disabled.
    cell->SetDisabled(cell.TryGet() != keep && cell->rimData && cell->rimData->equiped);
  }
}

// ---- scrolling ----

void UI_PartItemList::TweenScrollTo(float x) {
  if (!scrollView.Live()) return;
  // The visible window stands for the screen: the strip scrolls inside it.
  const float screenWidth = viewport.Live() ? viewport->LocalRect().width : ui::kReferenceSize.x;
  const float stripWidth = strip.Live() ? ui::ElementOf(*strip).Size().x : 0;
  // Turns a distance along the strip into the 0..1 scroll position, over the width that lies
  // outside the window. A strip of 3000 in a window of 1000 puts x 500 at 0.25, and x 2500 is held
  // at 1. The floor of 1 avoids dividing by zero or a negative width when the strip fits its
  // window.
  const float target = std::clamp(x / std::max(1.0f, stripWidth - screenWidth), 0.0f, 1.0f);
  // The closures hold this reference and not the list, so they can notice that the view is gone.
  Ref<ui::ScrollView> view = scrollView;
  GetWorld()
      .Tweens()
      .Start(Ref<SceneObject>(*scrollView), 0.5f,
             [view, target]() -> TweenRunner::Step {
               // Read when the tween runner asks for the step, not when the tween is queued.
               const float from = view.Live() ? view->NormalisedPosition().x : target;
               return [view, from, target](float t) {
                 if (!view.Live()) return;
                 // The strip only scrolls sideways: keep its top in view.
                 view->SetNormalisedPosition({from + (target - from) * t, 1});
               };
             })
      .SetDelay(0.05f)
      .SetEase(Ease::CubicOut)
      .SetRealTime();
}

void UI_PartItemList::__ReturnPrePage() {
  if (returnButton.Live()) returnButton->GetNode().SetActive(false);
  ReturnStoreRimes();
}

void UI_PartItemList::__ScrollToOwns() {
  TweenScrollTo(0);
}

void UI_PartItemList::__ScrollToShop() {
  if (!splitter.Live()) return;
  const ui::Element& e = ui::ElementOf(splitter->GetNode());
  // Aims at the splitter's left edge, half a width before its centre: at x 1200 and width 100 that
  // is 1150.
  TweenScrollTo(e.AnchoredPosition().x - e.Size().x / 2);
}

// ---- section backgrounds ----

void UI_PartItemList::LateUpdate() {
  // Runs each frame, since scrolling moves the splitter without telling the list.
  if (!ownsBG.Live() || !viewport.Live()) return;
  const ui::Rect& view = viewport->LocalRect();
  const float left = view.x, right = view.x + view.width;
  // Both helpers change the horizontal value and write the vertical one back as it was.
  auto setWidth = [](ui::Element& e, float w) { e.SetSizeDelta({w, e.SizeDelta().y}); };
  auto setX = [](ui::Element& e, float x) { e.SetAnchoredPosition({x, e.AnchoredPosition().y}); };
  // Strips without sections, such as colours and kits, have nowhere to jump to: both tips are
  // hidden and the shop background fills the window.
  if (!splitter.Live()) {
    if (tipOwns.Live()) tipOwns->GetNode().SetActive(false);
    if (tipShop.Live()) tipShop->GetNode().SetActive(false);
    if (shopBG.Live()) {
      setX(*shopBG, 0);
      setWidth(*shopBG, right);
    }
    setWidth(*ownsBG, 0);
    return;
  }
  // With the splitter hidden the owned background takes the whole window and the shop's is moved
  // to the right edge.
  if (!splitter->GetNode().ActiveInHierarchy()) {
    if (shopBG.Live()) setX(*shopBG, right);
    setWidth(*ownsBG, right);
    return;
  }
  const ui::Element& se = ui::ElementOf(splitter->GetNode());
  // The splitter's centre goes through world space into the window's space, so p already includes
  // the scrolling.
  const Vec3 world = splitter->GetNode().TransformPoint({se.LocalRect().x + se.LocalRect().width / 2, 0, 0});
  const float p = viewport->GetNode().InverseTransformPoint(world).x;
  const float h = se.Size().x / 2;
  // A tip shows when the splitter has left the window on that section's side, so at most one of
  // the two is visible.
  if (tipOwns.Live()) tipOwns->GetNode().SetActive(p < left);
  if (tipShop.Live()) tipShop->GetNode().SetActive(p > right);
  // The backgrounds meet at the splitter's left edge. In a window from 0 to 1000 with p 400 and h
  // 50, the owned one is 350 wide and the shop one runs 650 from 350 to 1000. The floor of 0
  // covers a splitter scrolled out to the left.
  setWidth(*ownsBG, std::max(0.0f, p - h));
  if (shopBG.Live()) {
    setWidth(*shopBG, h + (right - p));
    setX(*shopBG, p - h);
  }
}

}  // namespace cs
