#pragma once
// The garage pane that fits, buys and sells parts, body kits, rims and tires at one spot of the car: it lists
// what the player owns and what the shop offers, previews the chosen item on the car, and carries out the
// plan that choice makes.
#include "core/price.h"
#include "data/part_type.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "garage/ui_garage_item_widgets.h"
#include "garage/ui_part_item_list.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cs {

class CarStructure;
class PageGarage;
class PlayerData;
class UIMouseOrbit;
class UI_BuyButton;
class UI_GarageCCNode;

class UI_GarageItemPane : public Component {
 public:
  Ref<Node> suitModePane;
  Ref<ToggleButton> singleButton, pairButton, suitButton;
  Ref<ToggleButtonGroup> methodGroup;
  Ref<UI_GarageRimTagSelector> tagSelector;
  Ref<UI_GarageTireSNWSelector> tireSnwSelector;
  Ref<ui::Button> applyButton, buyButton, sellButton;
  Ref<UI_GarageTirePreview> tirePreview;
  Ref<UI_PartItemList> itemList;
  Ref<ui::ScrollView> scrollView;
  Ref<ui::Text> descriptText, partText;

  PageGarage* page = nullptr;
  UIMouseOrbit* orbit = nullptr;
  Ref<UI_GarageCCNode> node;
  Ref<UI_PartItem> item;
  InstallMethod imd = InstallMethod::Single;
  std::shared_ptr<PlayerData> player;
  std::string ALREADY_HAS;

  // The plan of the current preview.
  std::vector<const PartDefine*> buyList;
  std::vector<std::shared_ptr<PartData>> invenList;
  std::vector<std::shared_ptr<RimData>> buyRimList;
  std::vector<std::shared_ptr<RimData>> invenRimList;
  std::deque<PositionType> applyPositions;
  std::set<PartType> takedownParts;
  std::shared_ptr<TireData> invenTire;
  const TireDefine* buyTire = nullptr;

  void Init(PageGarage* owner, UIMouseOrbit* cameraOrbit);
  void Show(UI_GarageCCNode* at);
  void ShowTire();
  void Close();
  void Hide();

  CarStructure* structure() const;
  Price GetBuyPrice() const;
  Price GetSellPrice() const;

  void __ItemClicked(UI_PartItem* cell);
  void __Single(bool on);
  void __Pair(bool on);
  void __Suit(bool on);
  void __RimTag(RimSize size, RimET et);
  void __TireTag(TireSide side);
  void __Apply();
  void __Buy();
  void __Sell();
  void PreviewWithInstallMethod();
  void PreviewTire();
  void DoApplyBuy();
  void DoSell();
  void DoApplyBuyTire();
  void DoSellTire();

 private:
  void ShowInstallModeToggles(bool rims, PartType type);
  void SetInstallMethod(InstallMethod method, bool frameAsSuit);
  void AnalyseSuit(const Suit& suit, std::string& message);
  void ClearPlan();
  void HideButtons();
  void ShowBuy(Price price);
  void ShowSell(Price price);
  void ShowApply();
  void ListOwnedRims();
  void ListOwnedTires();
  void SetDescription(const std::string& text);
  bool IsRimNode() const;
  void Recount();
};

}  // namespace cs
