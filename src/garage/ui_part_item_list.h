/*
 * Declares the component behind the strip, with one set of calls per kind of content: parts,
 * engines, intake kits, rims, tires, colours, appliques and suits. Cells for owned and for shop
 * entries are kept in two separate lists, while one selected cell, one click callback and the rim
 * size and offset are shared by the whole strip. Owned items come in as shared pointers and shop
 * entries as raw pointers to const defines, so the two sources differ in ownership as well as in
 * type.
 */
#pragma once
// The garage's horizontal strip of cells: the player's own items under "Owns", then the shop's. Groups equal
// rims and tires into one counted cell and browses the rim shop by size, offset and colour.
#include "data/part_type.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/template.h"
#include "engine/ui/element.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "garage/ui_part_item.h"

#include <functional>
#include <memory>
#include <vector>

namespace cs {

// Forward declarations are enough because this header uses both types only through pointers. A
// source file that reads their members must include the full definitions.
class CarDefine;
class RimDefine;

class UI_PartItemList : public Component {
 public:
  Template<UI_PartItem> itemTemplate;
  Template<UI_PartItemSpliter> spliterTemplate;
  Ref<ui::Button> returnButton;
  Ref<ui::ScrollView> scrollView;
  Ref<ui::Button> tipOwns, tipShop;
  Ref<ui::Element> ownsBG, shopBG;
  Ref<ui::Element> viewport;
  /// The node the cells hang from (the scroll view's content, laid out as a row).
  Ref<Node> strip;

  // Cells are held as Ref handles, so test an entry with Live() or TryGet() before using it.
  std::vector<Ref<UI_PartItem>> storeItems, ownedItems;
  Ref<UI_PartItemSpliter> header, splitter;
  Ref<UI_PartItem> selectedItem;
  // Empty until a listener is assigned. Calling an empty std::function throws
  // std::bad_function_call, so test it before the call.
  std::function<void(UI_PartItem*)> OnItemClicked;
  int page = 0;
  RimSize rimSize = RimSize::Medium;
  RimET rimET = RimET::ET0;
  // Non-owning and null until a rim model is set, so check it before reading through it.
  const RimDefine* curRimDefine = nullptr;

  // Returns null when there is no live blank cell, so callers must test the result.
  UI_PartItem* blankItem() const { return blankItem_.TryGet(); }

  // The part overload alone takes a type and a car. The engine and intake kit overloads are told
  // apart by their vector element types, so a null fitted item still resolves.
  UI_PartItem* SetItems(const std::vector<std::shared_ptr<PartData>>& owned, const std::vector<const PartDefine*>& shop,
                        PartType type, const std::shared_ptr<PartData>& fitted, const CarDefine* car);
  UI_PartItem* SetItems(const std::vector<std::shared_ptr<EngineData>>& owned,
                        const std::vector<const EngineDefine*>& shop, const std::shared_ptr<EngineData>& fitted);
  UI_PartItem* SetItems(const std::vector<std::shared_ptr<IntakeKitData>>& owned,
                        const std::vector<const IntakeKitDefine*>& shop, const std::shared_ptr<IntakeKitData>& fitted);
  void SetColors(const std::vector<const ColorDefine*>& colors);
  void SetColors(const std::vector<const SimpleColorDefine*>& colors);
  void SetAppliques(const std::vector<const AppliqueDefine*>& appliques);
  void SetSuits(const std::vector<const Suit*>& suits);
  UI_PartItem* SetOwnedRims(const std::vector<std::shared_ptr<RimData>>& owned, const std::shared_ptr<RimData>& fitted);
  UI_PartItem* SetOwnedTires(const std::vector<std::shared_ptr<TireData>>& owned,
                             const std::shared_ptr<TireData>& fitted);
  void GotoStoreRims(RimSize size, RimET et);
  void SetStoreRims(const std::vector<std::shared_ptr<RimData>>& rims, bool fireSelection);
  void ReturnStoreRimes();
  void GotoStoreRimColors();
  void ChangeStoreRimSpec(RimSize size, RimET et);
  void GotoStoreTires();
  void ClearItems();
  // Takes the vector by non-const reference, so the caller's own list is the one changed.
  void Clear(std::vector<Ref<UI_PartItem>>& list);
  UI_PartItem& CreateItem();
  // The overloads differ only in the pointed-to type. A bare nullptr matches several of them and
  // does not compile, so pass a typed shared pointer.
  void AddItemToFirst(const std::shared_ptr<PartData>& part, bool select);
  void AddItemToFirst(const std::shared_ptr<IntakeKitData>& kit, bool select);
  UI_PartItem* AddItemToFirst(const std::shared_ptr<RimData>& rim, bool select);
  void AddItemToFirst(const std::shared_ptr<EngineData>& engine, bool select);
  void ToFirst(UI_PartItem& cell, bool select);
  void RemoveStoreItem(UI_PartItem* cell);
  void UpdateItem(const std::shared_ptr<PartData>& part);
  void UpdateItem(const std::shared_ptr<EngineData>& engine);
  void UpdateItem(const std::shared_ptr<IntakeKitData>& kit);
  void RemoveItem(const std::shared_ptr<PartData>& part);
  void RemoveItem(const std::shared_ptr<EngineData>& engine);
  void RemoveItem(const std::shared_ptr<IntakeKitData>& kit);
  UI_PartItem* SetSelected(const std::shared_ptr<PartData>& part, bool fireEvent);
  void DisableOtherRimItems(UI_PartItem* cell);
  void SetSelectedItem(UI_PartItem* cell, bool fireEvent);
  void TweenScrollTo(float x);

  /// Equal rims as one cell each: fitted groups first (sharing positions), then spare groups (counted).
  static std::vector<std::shared_ptr<RimData>> FilterViewCount(const std::vector<std::shared_ptr<RimData>>& rims);
  // Takes the fitted tire as an argument, where the rim overload has only the rims to work from.
  // Both are static, so they cannot read the strip's lists or its selection.
  static std::vector<std::shared_ptr<TireData>> FilterViewCount(const std::vector<std::shared_ptr<TireData>>& tires,
                                                                const std::shared_ptr<TireData>& fitted);

  void __ReturnPrePage();
  void __ScrollToOwns();
  void __ScrollToShop();
  void __ItemClicked(UI_PartItem* cell);

 protected:
  void OnCreate() override;
  void LateUpdate() override;

 private:
  Node& Strip();
  UI_PartItemSpliter& MakeSpliter(Vec4 colour, const std::string& caption);
  void MakeBlank(PartType type);
  void DestroyCell(const Ref<UI_PartItem>& cell);
  /// The owned ones (the fitted one selected), then the shop's, under their headers.
  template <class Data, class Define>
  UI_PartItem* FillOwnedAndShop(const std::vector<std::shared_ptr<Data>>& owned, const std::vector<const Define*>& shop,
                                const std::shared_ptr<Data>& fitted);
  // The pointer to member names which of the cell's data pointers to use, so one body can serve
  // parts, engines and intake kits. T must match in both arguments, or template deduction fails.
  template <class T>
  void RemoveOwned(const std::shared_ptr<T>& item, std::shared_ptr<T> UI_PartItem::*field);
  template <class T>
  void UpdateOwned(const std::shared_ptr<T>& item, std::shared_ptr<T> UI_PartItem::*field);

  Ref<UI_PartItem> blankItem_;
};

}  // namespace cs
