/*
 * Handles choosing, previewing, buying, fitting and selling of rims, body parts, full kits and
 * tires for the car on display. A click or a change of install method turns the chosen cell into a
 * plan: lists of what to buy, what to take from the inventory, which wheels to fit and what to
 * take off. The plan is previewed on the car, decides the buttons and their prices, and is later
 * carried out by DoApplyBuy or DoSell, which then clear it. Tires follow the same path with a
 * single owned or shop tire in place of the lists. Whether node is set tells the two modes apart,
 * so Show or ShowTire has to come before any click.
 */
#include "garage/ui_garage_item_pane.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/suspension_structure.h"
#include "data/car_data.h"
#include "data/car_define.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_mouse_orbit.h"
#include "ui/framework/message_box.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/script_localization.h"

#include <fmt/format.h>
#include <algorithm>

namespace cs {

namespace {

// Replaces just the first "{0}", three characters long: "Buy {0} items" with 3 gives "Buy 3
// items". A pattern without it comes back unchanged.
std::string Format1(const std::string& pattern, int n) {
  std::string text = pattern;
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
  return text;
}

void SetShown(const Ref<ui::Button>& button, bool shown) {
  if (button.Live()) button->GetNode().SetActive(shown);
}

void SetPrice(const Ref<ui::Button>& button, Price price) {
  if (!button.Live()) return;
  if (auto* label = button->GetNode().GetInChildren<UI_BuyButton>()) label->SetPrice(price);
}

UIMouseOrbit::Method OrbitMethod(InstallMethod m) {
  // Converted by number, so both enums must keep their values in the same order.
  return static_cast<UIMouseOrbit::Method>(static_cast<int>(m));
}

}  // namespace

CarStructure* UI_GarageItemPane::structure() const {
  return page ? page->structure().TryGet() : nullptr;
}

bool UI_GarageItemPane::IsRimNode() const {
  // False in tire mode as well, since no node is set there.
  return node.Live() && node->partType == PartType::Rim;
}

void UI_GarageItemPane::Init(PageGarage* owner, UIMouseOrbit* cameraOrbit) {
  page = owner;
  orbit = cameraOrbit;
  player = DataManager::Ins().playerData;
  Ref<UI_GarageItemPane> self(*this);
  if (itemList.Live()) itemList->OnItemClicked = [this](UI_PartItem* cell) { __ItemClicked(cell); };
  if (applyButton.Live()) applyButton->onClick.Connect(self, [this] { __Apply(); });
  if (buyButton.Live()) buyButton->onClick.Connect(self, [this] { __Buy(); });
  if (sellButton.Live()) sellButton->onClick.Connect(self, [this] { __Sell(); });
  if (singleButton.Live()) singleButton->onValueChanged.Connect(self, [this](bool on) { __Single(on); });
  if (pairButton.Live()) pairButton->onValueChanged.Connect(self, [this](bool on) { __Pair(on); });
  if (suitButton.Live()) suitButton->onValueChanged.Connect(self, [this](bool on) { __Suit(on); });
  if (tagSelector.Live()) {
    tagSelector->onSelection.Add(
        [self](RimSize size, RimET et) {
          // These listeners hold a Ref and test it, so a selection made after the pane has been
          // destroyed does nothing.
          if (self.Live()) self->__RimTag(size, et);
        },
        self.Token());
  }
  if (tireSnwSelector.Live()) {
    tireSnwSelector->onSelection.Add(
        [self](TireSide side) {
          if (self.Live()) self->__TireTag(side);
        },
        self.Token());
  }
  HideButtons();
  if (tirePreview.Live()) tirePreview->GetNode().SetActive(false);
  if (descriptText.Live()) {
    const bool margins = SafeAreaContainer::HasSafeAreaMargin();
    descriptText->SetAlignment(margins ? ui::HorizontalAlign::Right : ui::HorizontalAlign::Centre,
                               ui::VerticalAlign::Middle);
  }
  // The trailing space lets the preview texts append a count directly.
  ALREADY_HAS = ScriptLocalization::Garage::Already_has() + " ";
}

void UI_GarageItemPane::Hide() {
  GetNode().SetActive(false);
}

void UI_GarageItemPane::SetDescription(const std::string& text) {
  if (descriptText.Live()) descriptText->SetText(text);
}

void UI_GarageItemPane::HideButtons() {
  SetShown(applyButton, false);
  SetShown(buyButton, false);
  SetShown(sellButton, false);
}

void UI_GarageItemPane::ShowBuy(Price price) {
  SetShown(buyButton, true);
  SetPrice(buyButton, price);
}

void UI_GarageItemPane::ShowSell(Price price) {
  SetShown(sellButton, true);
  SetPrice(sellButton, price);
}

void UI_GarageItemPane::ShowApply() {
  SetShown(applyButton, true);
}

// The six lists form one plan and are emptied together. An entry left from an earlier choice would
// be priced and fitted along with the next one.
void UI_GarageItemPane::ClearPlan() {
  buyList.clear();
  invenList.clear();
  buyRimList.clear();
  invenRimList.clear();
  applyPositions.clear();
  takedownParts.clear();
}

// The height range is counted again after parts change, whether for good or in a preview.
void UI_GarageItemPane::Recount() {
  if (CarStructure* car = structure()) {
    if (BodyRoll* roll = car->bodyRoll()) roll->RecountHeightRange();
  }
}

// ---- opening ----

void UI_GarageItemPane::Show(UI_GarageCCNode* at) {
  GetNode().SetActive(true);
  // A null node puts the pane into tire mode, so later clicks would go to PreviewTire.
  node = at ? Ref<UI_GarageCCNode>(*at) : Ref<UI_GarageCCNode>();
  item.Reset();
  SetDescription({});
  if (tirePreview.Live()) tirePreview->GetNode().SetActive(false);
  if (tireSnwSelector.Live()) tireSnwSelector->GetNode().SetActive(false);
  if (partText.Live()) partText->SetText(at ? at->GetPartPositionName() : std::string());
  imd = InstallMethod::Single;
  CarStructure* car = structure();
  std::shared_ptr<CarData> data = car ? car->data() : nullptr;
  if (!at || !car || !data || !player || !itemList.Live()) return;

  // The body is switched off while a damper is being chosen. Close switches it on again.
  if (car->facadeParent.Live()) car->facadeParent->SetActive(at->partType != PartType::Damper);

  const PartType type = at->partType;
  const PositionType position = at->positionType;
  bool blankSelected = false;
  if (type == PartType::Rim) {
    std::shared_ptr<RimData> fitted = data->GetRim(position);
    UI_PartItem* selected = itemList->SetOwnedRims(player->GetEquiptAndInventoryRims(*data), fitted);
    if (fitted && tagSelector.Live()) tagSelector->SetRim(*fitted);
    // The rim store opens at the size and ET of the fitted rim, or at Medium and ET0 when this
    // wheel has none.
    itemList->GotoStoreRims(fitted ? fitted->size : RimSize::Medium, fitted ? fitted->ET : RimET::ET0);
    itemList->DisableOtherRimItems(selected);
    if (tagSelector.Live()) tagSelector->GetNode().SetActive(false);
  } else {
    if (tagSelector.Live()) tagSelector->GetNode().SetActive(false);
    // A kit node lists whole suits instead of single parts, and nothing in that list is
    // preselected.
    if (at->partsKit) {
      const CarDefine* def = data->def();
      itemList->SetSuits(def ? def->GetAllSuits() : std::vector<const Suit*>{});
    } else {
      auto& db = DataManager::Ins().database;
      UI_PartItem* selected = itemList->SetItems(
          player->GetEquiptAndInventoryParts(*data, type, position),
          db ? db->GetPartDefines(data->modelName, type, position) : std::vector<const PartDefine*>{}, type,
          data->GetPart(type, position), data->def());
      // No part is fitted here, so the blank cell stands for the current state. The flag is kept
      // because the starting method below depends on it.
      if (!selected && itemList->blankItem()) {
        itemList->SetSelectedItem(itemList->blankItem(), false);
        blankSelected = true;
      }
    }
  }
  // This must run before the method is chosen: panelShown below reads whether the panel was just
  // switched on.
  ShowInstallModeToggles(type == PartType::Rim, type);
  HideButtons();

  // The method to start with.
  InstallMethod method = InstallMethod::Single;
  bool frameAsSuit = false;
  UI_PartItem* selected = itemList->selectedItem.TryGet();
  const bool panelShown = suitModePane.Live() && suitModePane->Active();
  if (at->partsKit) {
    // A kit keeps the Single method, but the camera frames the whole car as it does for Suit.
    frameAsSuit = true;
  } else if (!panelShown) {
    method = InstallMethod::Single;
  } else if (blankSelected) {
    // An empty place that has a twin type starts as Pair, so both sides are handled together.
    method = PartTypeUtils::GetPairType(type) != PartType::Unknown ? InstallMethod::Pair : InstallMethod::Single;
  } else if (type == PartType::Rim && selected && selected->rimData) {
    const auto rims = data->GetRims();
    // Wheels are matched with CompareRim, since each wheel has its own RimData. If all four match,
    // the method is Suit. If FL and FR match but the rear differs, opening at FL gives Pair;
    // otherwise Single remains.
    const bool allFour = std::all_of(rims.begin(), rims.end(),
                                     [&](const auto& r) { return r && r->CompareRim(selected->rimData.get()); });
    auto here = data->GetRim(position);
    auto twin = data->GetRim(PartTypeUtils::GetPairPosition(position));
    if (allFour) {
      method = InstallMethod::Suit;
    } else if (here && twin && here->CompareRim(selected->rimData.get()) && twin->CompareRim(selected->rimData.get())) {
      method = InstallMethod::Pair;
    }
  } else if (selected && selected->Define()) {
    auto& db = DataManager::Ins().database;
    if (db) {
      // Pair is chosen when the twin belonging to the fitted part is itself fitted; a different
      // part on the other side leaves Single.
      if (auto twinPath = db->pair().GetPair(*selected->Define())) {
        auto twinPart = data->GetPart(PartTypeUtils::GetPairType(type), position);
        if (twinPart && twinPart->path == *twinPath) method = InstallMethod::Pair;
      }
    }
  }
  SetInstallMethod(method, frameAsSuit);
  // A list that selects nothing (body kits) has no brand to show.
  UI_PartItem* live = itemList->selectedItem.TryGet();
  if (page) page->SetBrandBanner(live ? live->Brand : std::string(), 0);
}

// Paired parts get the Single and Pair toggles and rims get Suit as well. Any other type hides the
// panel and falls back to Single, so a method left from an earlier node cannot linger.
void UI_GarageItemPane::ShowInstallModeToggles(bool rims, PartType type) {
  const bool pairs = PartTypeUtils::IsPairAvailiable(type);
  const bool shown = rims || pairs;
  if (suitModePane.Live()) suitModePane->SetActive(shown);
  if (!shown) {
    imd = InstallMethod::Single;
    return;
  }
  if (pairButton.Live()) pairButton->GetNode().SetActive(rims || pairs);
  if (suitButton.Live()) suitButton->GetNode().SetActive(rims);
}

void UI_GarageItemPane::SetInstallMethod(InstallMethod method, bool frameAsSuit) {
  imd = method;
  if (orbit && node.Live()) {
    // frameAsSuit changes just the camera; imd keeps the method passed in.
    orbit->LerpTargetTo(*node, frameAsSuit ? UIMouseOrbit::Method::Suit : OrbitMethod(method), 1.5f);
  }
  if (suitModePane.Live() && suitModePane->Active() && methodGroup.Live()) {
    // Indexed by the method's number, so the order of this array must follow InstallMethod.
    const Ref<ToggleButton> toggles[] = {singleButton, pairButton, suitButton};
    const Ref<ToggleButton>& toggle = toggles[static_cast<int>(method)];
    if (toggle.Live()) methodGroup->TrySelection(*toggle, true, true);
  }
}

// ---- choices ----

void UI_GarageItemPane::__Single(bool on) {
  // The toggle being switched off reports too. Ignoring it leaves one new plan per change of
  // method.
  if (!on) return;
  imd = InstallMethod::Single;
  if (orbit && node.Live()) orbit->LerpTargetTo(*node, UIMouseOrbit::Method::Single, 1.5f);
  PreviewWithInstallMethod();
}

void UI_GarageItemPane::__Pair(bool on) {
  if (!on) return;
  imd = InstallMethod::Pair;
  if (orbit && node.Live()) orbit->LerpTargetTo(*node, UIMouseOrbit::Method::Pair, 1.5f);
  PreviewWithInstallMethod();
}

void UI_GarageItemPane::__Suit(bool on) {
  if (!on) return;
  imd = InstallMethod::Suit;
  if (orbit && node.Live()) orbit->LerpTargetTo(*node, UIMouseOrbit::Method::Suit, 1.5f);
  PreviewWithInstallMethod();
}

void UI_GarageItemPane::__ItemClicked(UI_PartItem* cell) {
  item = cell ? Ref<UI_PartItem>(*cell) : Ref<UI_PartItem>();
  if (cell && page) page->SetBrandBanner(cell->Brand, 0);
  // Without a node the pane is showing tires, which have their own preview.
  if (!node.Live()) {
    PreviewTire();
  } else {
    PreviewWithInstallMethod();
  }
}

void UI_GarageItemPane::__RimTag(RimSize size, RimET et) {
  if (itemList.Live()) itemList->ChangeStoreRimSpec(size, et);
}

void UI_GarageItemPane::__TireTag(TireSide) {
  // The argument is not needed: PreviewTire reads the side from the selector itself.
  PreviewTire();
}

// ---- the plan ----

void UI_GarageItemPane::AnalyseSuit(const Suit& suit, std::string& message) {
  CarStructure* car = structure();
  std::shared_ptr<CarData> data = car ? car->data() : nullptr;
  if (!data || !player) return;
  // The three sources are asked in order of cost: parts already fitted, then spares, then the
  // shop. Each step adds its paths to excluded, so the next one passes over what is already
  // covered.
  std::vector<std::shared_ptr<PartData>> fitted;
  std::set<std::string> excluded;
  data->GetPartsOfSuit(fitted, suit, excluded);
  for (const auto& part : fitted) excluded.insert(part->path);
  // One inventory copy per path: spare duplicates are neither counted nor fitted over each other.
  std::vector<std::shared_ptr<PartData>> spares;
  player->GetInventoryPartsOfSuit(spares, suit, excluded);
  for (const auto& part : spares) {
    if (excluded.insert(part->path).second) invenList.push_back(part);
  }
  suit.GetPartDefines(buyList, excluded);
  if (!buyList.empty() || !invenList.empty()) {
    // Fitted parts and spares both count as owned. In a suit of 5 with 2 fitted and 1 spare, the
    // text says 3/5 and the other 2 are left to buy.
    message = suit.title + " " + ALREADY_HAS + std::to_string(invenList.size() + fitted.size()) + "/" +
              std::to_string(suit.Count()) + ",";
  } else {
    message = ScriptLocalization::Garage::This_is_current_setting();
  }
  takedownParts = suit.GetTakedownParts();
}

void UI_GarageItemPane::PreviewWithInstallMethod() {
  HideButtons();
  CarStructure* car = structure();
  // The last preview is removed before anything else, so an early return below leaves the car as
  // it really is.
  if (car) car->ClearPreview();
  UI_PartItem* cell = item.TryGet();
  if (!cell) {
    if (tagSelector.Live()) tagSelector->GetNode().SetActive(false);
    SetDescription({});
    return;
  }
  // The plan is emptied before the checks that follow, so a failed check leaves nothing to apply
  // or sell.
  ClearPlan();
  std::string message;
  std::shared_ptr<CarData> data = car ? car->data() : nullptr;
  if (!node.Live() || !car || !data || !player) return;
  const PartType type = node->partType;
  const PositionType position = node->positionType;
  auto& db = DataManager::Ins().database;

  if (type == PartType::Rim) {
    std::shared_ptr<RimData> rim = cell->rimData;
    if (!rim) return;
    if (tagSelector.Live()) {
      tagSelector->SetRim(*rim);
      tagSelector->GetNode().SetActive(rim->viewCount == 0);
    }
    std::vector<PositionType> wheels;
    if (imd == InstallMethod::Single) {
      wheels = {position};
    } else if (imd == InstallMethod::Pair) {
      wheels = {position, PartTypeUtils::GetPairPosition(position)};
    } else {
      wheels = {PositionType::FL, PositionType::FR, PositionType::RL, PositionType::RR};
    }
    // Wheels that already carry a matching rim are left out; applyPositions holds just those that
    // need one.
    for (PositionType at : wheels) {
      const auto fitted = data->GetRim(at);
      if (!fitted || !fitted->CompareRim(rim.get())) applyPositions.push_back(at);
    }
    const int n = static_cast<int>(applyPositions.size());
    const int total = static_cast<int>(wheels.size());
    if (n > 0) {
      player->GetInventoryRimsOfData(invenRimList, *rim, n);
      // Spares are used up first and the rest is bought. For Suit with one wheel already matching
      // and one spare, n is 3, one comes from the inventory and 2 are bought, so the text says
      // 2/4.
      const int bought = n - static_cast<int>(invenRimList.size());
      // One clone per wheel, so the length of the list gives both the price and the number of
      // items to buy.
      for (int i = 0; i < bought; ++i) buyRimList.push_back(rim->Clone());
      for (PositionType at : applyPositions) car->AddPreview(rim, at);
      if (bought > 0) {
        message = ALREADY_HAS + std::to_string(total - bought) + "/" + std::to_string(total) + ", ";
      } else {
        message = ALREADY_HAS + std::to_string(total);
      }
    } else {
      // Every chosen wheel already has this rim, so there is nothing to fit. If the clicked rim is
      // not itself on the car and a spare exists, up to 4, 2 or 1 of them are offered for sale,
      // depending on the method.
      const bool isFitted = rim->equiped;
      std::vector<std::shared_ptr<RimData>> spare;
      player->GetInventoryRimsOfData(spare, *rim, 1);
      if (!isFitted && !spare.empty()) {
        const int most = imd == InstallMethod::Suit ? 4 : imd == InstallMethod::Pair ? 2 : 1;
        player->GetInventoryRimsOfData(invenRimList, *rim, most);
        message = Format1(ScriptLocalization::Garage::Sell_x_of_them(), static_cast<int>(invenRimList.size()));
      }
    }
  } else if (node->partsKit) {
    if (cell->suit) {
      AnalyseSuit(*cell->suit, message);
    } else {
      // The cell without a suit stands for a bare car: every part type that can be taken off goes
      // into the plan.
      for (PartType t : PartTypeUtils::AllTakedownParts()) takedownParts.insert(t);
      message = ScriptLocalization::Garage::Takedown_all_parts_tip();
    }
  } else {
    const PartDefine* define = cell->Define();
    if (define && define->valid) {
      std::vector<std::string> paths{define->path};
      if (imd == InstallMethod::Pair) {
        if (auto twin = db ? db->pair().GetPair(*define) : std::nullopt) {
          paths.push_back(*twin);
        } else {
          // A part with no twin is handled alone. imd itself is changed, so the steps below treat
          // it as Single too.
          imd = InstallMethod::Single;
        }
      }
      for (const auto& path : paths) {
        // A part already fitted here needs nothing. Otherwise an owned copy is preferred, and the
        // shop is used when there is none.
        if (data->ContainsPart(path, position)) continue;
        if (auto owned = player->GetInventoryPartOfPath(path)) {
          invenList.push_back(owned);
        } else if (const PartDefine* shop = db ? db->GetPartDefine(path) : nullptr) {
          buyList.push_back(shop);
        }
      }
      // Whatever need not be bought counts as owned: with one side fitted and the other for sale,
      // the text says 1/2.
      if (paths.size() == 2) message = ALREADY_HAS + std::to_string(2 - buyList.size()) + "/2,";
      // Everything wanted is on the car already, yet the clicked copy is a spare. The plan then
      // gathers the spares that match the method, so that they can be sold or swapped in.
      if (cell->partData && !cell->partData->equiped && invenList.empty() && buyList.empty()) {
        if (imd == InstallMethod::Pair) {
          player->GetInventoryPartsOfPair(invenList, *define);
        } else if (imd == InstallMethod::Suit) {
          const CarDefine* def = data->def();
          if (const Suit* suit = def ? def->GetSuitOf(define->path) : nullptr) {
            player->GetInventoryPartsOfSuit(invenList, *suit, {});
          }
        } else {
          invenList.push_back(cell->partData);
        }
      }
    } else if (imd == InstallMethod::Suit) {
      Log::Error("No suit here, moved to Full Kit node.");
    } else {
      // The blank cell means taking the part off, along with its twin under Pair when such a type
      // exists.
      takedownParts.insert(type);
      const PartType twin = PartTypeUtils::GetPairType(type);
      if (imd == InstallMethod::Pair && twin != PartType::Unknown) takedownParts.insert(twin);
      message = imd == InstallMethod::Pair ? ScriptLocalization::Garage::Takedown_the_pair_parts_tip()
                                           : ScriptLocalization::Garage::Takedown_this_part_tip();
    }
  }
  if (type != PartType::Rim) {
    // Takedowns are previewed after the additions, the same order in which DoApplyBuy carries them
    // out.
    for (const auto& part : invenList) car->AddPreview(part, position);
    for (const PartDefine* define : buyList) car->AddPreview(*define, position);
    for (PartType t : takedownParts) car->AddPreviewTakedown(t, position);
  }

  // Buttons.
  if (type == PartType::Rim) {
    // Buying takes precedence: when a plan mixes spares and shop rims just Buy is shown, and that
    // one press fits both. A plan of spares with no wheel to fit offers Sell alone.
    if (!buyRimList.empty()) {
      ShowBuy(GetBuyPrice());
    } else if (!invenRimList.empty()) {
      if (!applyPositions.empty()) ShowApply();
      ShowSell(GetSellPrice());
    }
  } else {
    if (!buyList.empty()) {
      ShowBuy(GetBuyPrice());
    } else if (!invenList.empty() || !takedownParts.empty()) {
      ShowApply();
      // Selling is offered for a plan made purely of spares, and not for whole kits.
      if (takedownParts.empty() && !node->partsKit) ShowSell(GetSellPrice());
    }
    if (type == PartType::Damper && car->suspension.Live()) {
      // Read after the preview has been added, so the text comes from the suspension as it now
      // stands. It replaces the message built above.
      if (DamperStructure* damper = car->suspension->GetDamperStructure()) message = damper->GetDescription();
    }
  }
  // Items to buy add their number to the text, and a plan of spares or takedowns adds the hint to
  // apply or sell. Kits and plans with nothing to do show the plain message.
  const int bought = static_cast<int>(type == PartType::Rim ? buyRimList.size() : buyList.size());
  if (bought > 0) {
    SetDescription(message + " " + Format1(ScriptLocalization::Garage::Buy_n_items(), bought));
  } else if (node->partsKit || (invenList.empty() && takedownParts.empty())) {
    SetDescription(message);
  } else {
    SetDescription(message + " " + ScriptLocalization::Garage::Apply_or_sell_them());
  }
  Recount();
}

// ---- prices ----

Price UI_GarageItemPane::GetBuyPrice() const {
  // In tire mode the price is that of the chosen shop tire. An owned tire leaves buyTire null and
  // costs nothing.
  if (!node.Live()) return buyTire ? buyTire->GetBuyPrice() : Price::Zero;
  Price price;
  if (IsRimNode()) {
    for (const auto& rim : buyRimList) price = price + rim->GetBuyPrice();
    return price;
  }
  // Spares in the same plan add nothing here, so a mixed plan costs just what comes from the shop.
  for (const PartDefine* define : buyList) price = price + Price(define->cash(), define->gems);
  return price;
}

// The mirror of GetBuyPrice, summing the owned items of the plan.
Price UI_GarageItemPane::GetSellPrice() const {
  if (!node.Live()) return invenTire ? invenTire->GetSellPrice() : Price::Zero;
  Price price;
  if (IsRimNode()) {
    for (const auto& rim : invenRimList) price = price + rim->GetSellPrice();
    return price;
  }
  for (const auto& part : invenList) price = price + part->GetSellPrice();
  return price;
}

// ---- buy, apply, sell ----

void UI_GarageItemPane::__Buy() {
  if (!player) return;
  const Price price = GetBuyPrice();
  // This checks the balance without taking anything. DoApplyBuy takes the money after fitting the
  // plan.
  if (player->HasEnoughMoney(price)) {
    DoApplyBuy();
  } else {
    MessageBox::ShowNotEnoughMoney(price);
  }
}

void UI_GarageItemPane::__Apply() {
  DoApplyBuy();
}

void UI_GarageItemPane::__Sell() {
  Ref<UI_GarageItemPane> self(*this);
  // The sale waits for the player's answer, and the Ref shows whether the pane still exists by
  // then.
  MessageBox::ShowDialog(ScriptLocalization::Dialogs::Ensure_sell_items(), [self] {
    if (self.Live()) self->DoSell();
  }).AnimateShow();
}

void UI_GarageItemPane::ListOwnedRims() {
  CarStructure* car = structure();
  if (!car || !car->data() || !player || !itemList.Live() || !node.Live()) return;
  // The rows are rebuilt from scratch, because a purchase or sale changes which rims are owned and
  // which one is fitted.
  UI_PartItem* selected =
      itemList->SetOwnedRims(player->GetEquiptAndInventoryRims(*car->data()), car->data()->GetRim(node->positionType));
  itemList->DisableOtherRimItems(selected);
  itemList->TweenScrollTo(0);
}

// Carries out the plan for both Buy and Apply. A plan without shop items has a price of zero, so
// the shared payment at the end takes nothing for Apply.
void UI_GarageItemPane::DoApplyBuy() {
  SetDescription({});
  if (!node.Live()) {
    DoApplyBuyTire();
    return;
  }
  CarStructure* car = structure();
  std::shared_ptr<CarData> data = car ? car->data() : nullptr;
  if (!car || !data || !player) return;
  // The price is summed from the plan, so it is taken before ClearPlan empties the lists.
  const Price price = GetBuyPrice();
  car->ClearPreview();
  UI_PartItem* cell = item.TryGet();
  // A valid part's store row is taken out of the list, and item is reset so that nothing uses that
  // cell later.
  if (cell && cell->Define() && cell->Define()->valid && itemList.Live()) {
    itemList->RemoveStoreItem(cell);
    item.Reset();
  }
  const PositionType position = node->positionType;
  const PartType type = node->partType;
  if (type == PartType::Rim) {
    // Each call takes the next waiting wheel and fits the rim on both the model and the data. With
    // FL and FR waiting, one spare and one bought rim, the spare goes to FL and the new one to FR.
    auto install = [&](const std::shared_ptr<RimData>& rim) {
      if (applyPositions.empty()) return;
      const PositionType at = applyPositions.front();
      applyPositions.pop_front();
      car->Install(rim, at);
      data->Equip(rim, at);
    };
    for (const auto& rim : invenRimList) {
      // A rim that cannot be taken from the inventory is not fitted. Its wheel stays in
      // applyPositions and is reported below.
      if (player->RemoveInventory(rim)) install(rim);
    }
    for (const auto& rim : buyRimList) install(rim->Clone());
    ListOwnedRims();
    if (!applyPositions.empty())
      Log::Error("{}", "Rumtime error, leack of rim install " + std::to_string(applyPositions.size()));
  } else {
    for (const PartDefine* define : buyList) {
      auto part = PartData::Create(*define);
      car->Install(part, position);
      auto replaced = data->Equip(part, position);
      // The list shows one part type. The twin of a pair or the other parts of a kit are fitted
      // too, but have no row here to refresh.
      if (part->type() == type && itemList.Live()) {
        itemList->UpdateItem(replaced);
        itemList->AddItemToFirst(part, true);
        itemList->TweenScrollTo(0);
      }
    }
    for (const auto& part : invenList) {
      // An item that is no longer in the inventory is skipped, so nothing is fitted that the
      // player does not hold.
      if (!player->RemoveInventory(part)) continue;
      car->Install(part, position);
      auto replaced = data->Equip(part, position);
      if (part->type() == type && itemList.Live()) {
        itemList->UpdateItem(replaced);
        itemList->UpdateItem(part);
      }
    }
    const CarDefine* def = data->def();
    for (PartType t : takedownParts) {
      // Types this car cannot go without are skipped with a warning, and the rest of the plan
      // still goes through.
      if (def && PartTypeUtils::IsCanTakedown(t, *def)) {
        car->Uninstall(t, position);
        auto off = data->Takedown(t, position);
        if (t == type && itemList.Live()) itemList->UpdateItem(off);
      } else {
        Log::Warning("{}", NameOf(t) + "是不能被卸下的部位，但是包含在了卸下列表中！");
      }
    }
  }
  car->RemoveUselessPartMaterials();
  ClearPlan();
  HideButtons();
  player->ChangeCoinGold(-price);
  DataManager::Ins().Save(true);
  Recount();
}

void UI_GarageItemPane::DoSell() {
  SetDescription({});
  if (!node.Live()) {
    DoSellTire();
    return;
  }
  CarStructure* car = structure();
  if (!car || !player) return;
  car->ClearPreview();
  // Summed before anything is removed, while the plan still lists every item of the sale.
  const Price price = GetSellPrice();
  // Nothing is removed unless every item of the sale is still at hand: a half sale would lose items unpaid.
  bool missing = false;
  if (IsRimNode()) {
    for (const auto& rim : invenRimList) {
      if (!player->ConstainsInventory(rim)) {
        Log::Error("{}", "It is not in inventory : " + rim->Hash());
        missing = true;
      }
    }
    if (!missing) {
      for (const auto& rim : invenRimList) player->RemoveInventory(rim);
    }
    // The rim list is rebuilt even when the sale is called off, so it matches the inventory again.
    ListOwnedRims();
  } else {
    for (const auto& part : invenList) {
      if (!player->ConstainsInventory(part)) {
        Log::Error("{}", "It is not in inventory : " + part->path);
        missing = true;
      }
    }
    if (!missing) {
      for (const auto& part : invenList) {
        player->RemoveInventory(part);
        if (itemList.Live()) itemList->RemoveItem(part);
      }
    }
    if (itemList.Live()) itemList->SetSelectedItem(nullptr, false);
    item.Reset();
  }
  car->RemoveUselessPartMaterials();
  ClearPlan();
  HideButtons();
  // Payment and saving depend on the same flag as the removal: either everything is sold and paid
  // for, or nothing is.
  if (!missing) {
    player->ChangeCoinGold(price);
    DataManager::Ins().Save(true);
  }
  Recount();
}

// ---- tires ----

void UI_GarageItemPane::ListOwnedTires() {
  CarStructure* car = structure();
  if (!car || !car->data() || !player || !itemList.Live()) return;
  itemList->SetOwnedTires(player->GetInventoryTires(), car->data()->tire);
}

void UI_GarageItemPane::ShowTire() {
  GetNode().SetActive(true);
  // Clearing node is what switches the pane to tires: clicks, prices, Apply and Sell all test it.
  node.Reset();
  item.Reset();
  invenTire.reset();
  buyTire = nullptr;
  if (partText.Live()) partText->SetText({});
  SetDescription({});
  if (suitModePane.Live()) suitModePane->SetActive(false);
  HideButtons();
  if (tagSelector.Live()) tagSelector->GetNode().SetActive(false);
  CarStructure* car = structure();
  if (!car || !car->data() || !itemList.Live()) return;
  itemList->ClearItems();
  ListOwnedTires();
  itemList->GotoStoreTires();
  if (tirePreview.Live() && car->data()->tire) {
    tirePreview->GetNode().SetActive(true);
    tirePreview->SetData(*car->data()->tire);
  }
  if (tireSnwSelector.Live()) {
    if (car->data()->tire) tireSnwSelector->SetTire(*car->data()->tire);
    // The side selector stays hidden until a shop tire is clicked, since an owned tire already has
    // its side.
    tireSnwSelector->GetNode().SetActive(false);
  }
  UI_PartItem* live = itemList->selectedItem.TryGet();
  if (page) page->SetBrandBanner(live ? live->Brand : std::string(), 0);
}

void UI_GarageItemPane::PreviewTire() {
  HideButtons();
  CarStructure* car = structure();
  if (car) car->ClearPreview();
  // Every preview starts a fresh choice: a shop tire seen before must not be paid for with an owned one.
  invenTire.reset();
  buyTire = nullptr;
  UI_PartItem* cell = item.TryGet();
  if (!cell) {
    if (tireSnwSelector.Live()) tireSnwSelector->GetNode().SetActive(false);
    return;
  }
  if (!car || !car->data()) return;
  if (cell->tireData) {
    if (tireSnwSelector.Live()) {
      tireSnwSelector->SetTire(*cell->tireData);
      tireSnwSelector->GetNode().SetActive(false);
    }
    // A tire other than the fitted one can be applied or sold. The fitted one merely shows its
    // figures.
    if (cell->tireData != car->data()->tire) {
      // Set before ShowSell, because GetSellPrice reads it.
      invenTire = cell->tireData;
      ShowApply();
      ShowSell(GetSellPrice());
      car->AddPreview(cell->tireData);
    }
    if (tirePreview.Live()) tirePreview->SetData(*cell->tireData);
  } else if (cell->tireDefine) {
    // Set before ShowBuy, because GetBuyPrice reads it.
    buyTire = cell->tireDefine;
    ShowBuy(GetBuyPrice());
    if (tirePreview.Live()) tirePreview->SetData(*cell->tireDefine);
    // A new tire takes the side picked in the selector, or N when there is no selector.
    // DoApplyBuyTire follows the same rule, so the tire bought has the side that was previewed.
    const TireSide side = tireSnwSelector.Live() ? tireSnwSelector->tireSide : TireSide::N;
    car->AddPreview(TireData::Create(*cell->tireDefine, side));
    if (tireSnwSelector.Live()) tireSnwSelector->GetNode().SetActive(true);
  }
}

void UI_GarageItemPane::DoApplyBuyTire() {
  CarStructure* car = structure();
  std::shared_ptr<CarData> data = car ? car->data() : nullptr;
  if (!car || !data || !player) return;
  // Read while buyTire is still set. For an owned tire this is zero, so the payment below changes
  // nothing.
  const Price price = GetBuyPrice();
  car->ClearPreview();
  if (buyTire) {
    const TireSide side = tireSnwSelector.Live() ? tireSnwSelector->tireSide : TireSide::N;
    auto tire = TireData::Create(*buyTire, side);
    car->Install(tire, true);
    // The model and the data receive the same tire object; in the other branch, the owned tire
    // leaves the inventory first.
    data->Equip(tire);
  } else if (invenTire && player->RemoveInventory(invenTire)) {
    car->Install(invenTire, true);
    data->Equip(invenTire);
  }
  item.Reset();
  ListOwnedTires();
  if (tireSnwSelector.Live()) tireSnwSelector->GetNode().SetActive(false);
  HideButtons();
  player->ChangeCoinGold(-price);
  DataManager::Ins().Save(true);
  invenTire.reset();
  buyTire = nullptr;
}

void UI_GarageItemPane::DoSellTire() {
  CarStructure* car = structure();
  if (!player) return;
  const Price price = GetSellPrice();
  // Money is paid just when the tire has really left the inventory; otherwise the attempt is
  // logged.
  if (invenTire && player->RemoveInventory(invenTire)) {
    player->ChangeCoinGold(price);
  } else {
    Log::Error("{}", "Tire is not in inventory : " + (invenTire ? invenTire->Hash() : std::string("none")));
  }
  item.Reset();
  ListOwnedTires();
  // The preview goes back to the tire still on the car, since the sold one was the last shown.
  if (tirePreview.Live() && car && car->data() && car->data()->tire) tirePreview->SetData(*car->data()->tire);
  HideButtons();
  DataManager::Ins().Save(true);
  invenTire.reset();
  buyTire = nullptr;
}

// ---- closing ----

void UI_GarageItemPane::Close() {
  if (CarStructure* car = structure()) {
    // Previews are undone first, so the material cleanup works on the parts the car really has.
    car->ClearPreview();
    car->RemoveUselessPartMaterials();
    // Undoes the hiding that Show does for dampers.
    if (car->facadeParent.Live()) car->facadeParent->SetActive(true);
  }
  if (itemList.Live()) itemList->ClearItems();
  item.Reset();
  ClearPlan();
  // The height range is counted again now that the previewed parts are gone.
  Recount();
}

}  // namespace cs
