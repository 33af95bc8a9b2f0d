/*
 * Drives one row of cars made of the player's slots followed by the shop's models, with shopCar_
 * telling which half mainCarIndex or shopCarIndex is pointing into. The arrow handlers move an
 * index and call ReloadMainCar or ReloadShopCar, which swap the scene and the car on show and then
 * set the buttons through ShowPlay, HidePlay or ShowBuy. Buying and selling go through dialogs
 * whose callbacks hold a Ref to this component and check it is still live before acting. Init has
 * to run first, because it supplies the page, the player and the price labels the rest depends on.
 */
#include "garage/ui_garage_car_selector.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/car_define.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_rename_car.h"
#include "garage/ui_store.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"

#include <fmt/format.h>
#include <algorithm>

namespace cs {

namespace {
std::string Upper(std::string text) {
  // Taking the character as unsigned char matters: toupper is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

void SetShown(const Ref<ui::Button>& button, bool shown) {
  if (button.Live()) button->GetNode().SetActive(shown);
}

/// The engine figures beside the car on show; none hides them.
void ShowEngineFigures(PageGarage* page, CarData* car) {
  // The figures panel belongs to the page and not to this component, so it has to be switched on
  // and off separately from this node.
  if (!page || !page->engineInfo.Live()) return;
  page->engineInfo->GetNode().SetActive(car != nullptr);
  if (car) page->engineInfo->SetData(*car);
}
}  // namespace

// Caches the price labels found under the buy and sell buttons before ShowPlay runs, since
// ShowPlay already writes the sell price. Without a player the index falls back to 0 and ShowPlay
// returns at once.
void UI_GarageCarSelector::Init(PageGarage* owner) {
  page = owner;
  player = DataManager::Ins().playerData;
  mainCarIndex = player ? player->mainIndex : 0;
  if (buyButton.Live()) buyPrice = Ref<UI_BuyButton>(buyButton->GetNode().GetInChildren<UI_BuyButton>());
  if (sellButton.Live()) sellPrice = Ref<UI_BuyButton>(sellButton->GetNode().GetInChildren<UI_BuyButton>());
  ShowPlay();
}

void UI_GarageCarSelector::OnStart() {
  Ref<UI_GarageCarSelector> self(*this);
  if (leftButton.Live()) leftButton->onClick.Connect(self, [this] { __LeftCar(); });
  if (rightButton.Live()) rightButton->onClick.Connect(self, [this] { __RightCar(); });
  if (playButton.Live()) playButton->onClick.Connect(self, [this] { __Play(); });
  if (buyButton.Live()) buyButton->onClick.Connect(self, [this] { __Buy(); });
  if (sellButton.Live()) sellButton->onClick.Connect(self, [this] { __Sell(); });
  if (slotButton.Live()) slotButton->onClick.Connect(self, [this] { __BuySlot(); });
  if (nameButton.Live()) nameButton->onClick.Connect(self, [this] { OnClickToChangeName(); });
  UpdateSlotText();
  if (garageScene.Live()) garageScene->SetActive(true);
  if (shopScene.Live()) shopScene->SetActive(false);
  if (player) {
    // The slot count can change while this page is open, for example when a slot is bought, so the
    // "n/total" text follows the event. It is skipped while a shop car is on show; ReloadMainCar
    // refreshes the text on the way back.
    player->carportChanged.Add(
        [self] {
          if (self.Live() && !self->shopCar_) self->UpdateSlotText();
        },
        self.Token());
  }
}

void UI_GarageCarSelector::OnDestroy() {
  // The shop car is created directly in the world, so it is destroyed here explicitly.
  DestroyShopCar();
}

// Zero without a database, which makes the arrow handlers treat the shop half of the row as
// absent.
int UI_GarageCarSelector::ShopCount() const {
  auto& db = DataManager::Ins().database;
  return db ? db->CarCountInShop() : 0;
}

void UI_GarageCarSelector::UpdateSlotText() {
  if (!carportText.Live() || !player) return;
  SLOT = ScriptLocalization::Slot();
  // Slots count from 0 inside and from 1 on screen: index 0 with a carport of 3 ends in "1/3".
  carportText->SetText(fmt::format("{0} {1}/{2}", Upper(SLOT), mainCarIndex + 1, player->carport));
}

void UI_GarageCarSelector::SetDescriptionText(const std::string& text, bool shop) {
  if (!descriptText.Live()) return;
  descriptText->SetText(text);
  Vec4 colour = descriptText->Colour();
  // Shop numbers are drawn almost transparent, while owned names are opaque. Only alpha changes,
  // so the label keeps its own colour.
  colour.a = shop ? 0.07f : 1.0f;
  descriptText->SetColour(colour);
}

Price UI_GarageCarSelector::GetSellPrice() const {
  if (!player) return Price::Zero;
  auto car = player->GetCar(mainCarIndex);
  return car ? car->GetSellPrice() : Price::Zero;
}

// Shows the owned car in the current slot, and hands over to HidePlay when the slot is empty.
// Selling needs a second car, so the player is not left without one.
void UI_GarageCarSelector::ShowPlay() {
  if (!player) return;
  auto car = player->GetCar(mainCarIndex);
  if (!car) {
    HidePlay();
    return;
  }
  SetShown(buyButton, false);
  bool sellable = player->CarCount() > 1;
  auto& db = DataManager::Ins().database;
  // A model the database does not know gives null here and then follows the plain rule of more
  // than one car.
  const CarDefine* def = db ? db->GetCarDefine(car->modelName) : nullptr;
  // A model the shop no longer sells goes only while another of it stays.
  if (sellable && def && def->notInShop) sellable = player->HasCarCount(car->modelName) > 1;
  SetShown(sellButton, sellable);
  SetShown(playButton, true);
  if (partsOnFloor.Live()) partsOnFloor->SetActive(true);
  SetDescriptionText(car->carName, false);
  ShowEngineFigures(page, car.get());
  if (sellPrice.Live()) sellPrice->SetPrice(GetSellPrice());
}

void UI_GarageCarSelector::HidePlay() {
  SetShown(buyButton, false);
  SetShown(sellButton, false);
  SetShown(playButton, false);
  if (partsOnFloor.Live()) partsOnFloor->SetActive(false);
  ShowEngineFigures(page, nullptr);
  SetDescriptionText(ScriptLocalization::Garage::The_slot_is_empty(), false);
}

// Expects a car that is not null. The price is stored in the label and not merely drawn, because
// __Buy reads it back with GetPrice.
void UI_GarageCarSelector::ShowBuy(int index, const std::shared_ptr<CarData>& car) {
  SetShown(buyButton, true);
  SetShown(playButton, false);
  SetShown(sellButton, false);
  if (partsOnFloor.Live()) partsOnFloor->SetActive(false);
  if (buyPrice.Live()) buyPrice->SetPrice(car->GetBuyPrice(false));
  SetDescriptionText(fmt::format("# {0}", index), true);
  ShowEngineFigures(page, car.get());
}

// Limits how quickly the arrows can rebuild cars: after a switch at frame 100, frames up to 103
// are refused and 104 is accepted. The starting value of -100 lets the first switch through even
// at frame 0.
bool UI_GarageCarSelector::SwitchAllowed() {
  const auto frame = std::int64_t(GetWorld().Time().frame);
  if (frame - lastSwitchCarFrame <= 3) return false;
  return true;
}

// Steps right and wraps round. With 3 slots and 2 shop cars the order is slot 0, 1, 2, shop 0, 1,
// then slot 0 again. Empty slots are visited too, since the limit is the carport and not the
// number of cars.
void UI_GarageCarSelector::__RightCar() {
  if (!player || !SwitchAllowed()) return;
  const int shops = ShopCount();
  if (shopCar_) {
    if (shopCarIndex < shops - 1) {
      ++shopCarIndex;
      lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
      ReloadShopCar();
    } else if (player->CarCount() > 0) {
      // Reached at the last shop car only if the player owns something; a player with no cars
      // stops here instead of returning to empty slots.
      shopCar_ = false;
      mainCarIndex = 0;
      lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
      ReloadMainCar();
    }
    return;
  }
  if (mainCarIndex < player->carport - 1) {
    ++mainCarIndex;
    lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
    ReloadMainCar();
  } else if (shops > 0) {
    shopCar_ = true;
    shopCarIndex = 0;
    lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
    ReloadShopCar();
  }
}

// Mirror of __RightCar: left of slot 0 lies the last shop car, and left of shop car 0 lies the
// last slot, which may be empty.
void UI_GarageCarSelector::__LeftCar() {
  if (!player || !SwitchAllowed()) return;
  const int shops = ShopCount();
  if (shopCar_) {
    if (shopCarIndex > 0) {
      --shopCarIndex;
      lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
      ReloadShopCar();
    } else if (player->CarCount() > 0) {
      shopCar_ = false;
      mainCarIndex = player->carport - 1;
      lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
      ReloadMainCar();
    }
    return;
  }
  if (mainCarIndex > 0) {
    --mainCarIndex;
    lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
    ReloadMainCar();
  } else if (shops > 0) {
    shopCar_ = true;
    shopCarIndex = shops - 1;
    lastSwitchCarFrame = std::int64_t(GetWorld().Time().frame);
    ReloadShopCar();
  }
}

// May be called with no shop car on show; the reference is cleared so that later checks do not see
// the destroyed one.
void UI_GarageCarSelector::DestroyShopCar() {
  if (shopCarObj.Live()) shopCarObj->GetNode().Destroy();
  shopCarObj = {};
}

// Shows the slot at mainCarIndex and makes a car found there the player's main car, so browsing
// alone changes the selection. An empty slot only hides the current car and leaves
// player->mainIndex as it was. Callers check player beforehand, because it is used here without a
// test.
void UI_GarageCarSelector::ReloadMainCar() {
  DestroyShopCar();
  if (carportText.Live()) carportText->GetNode().SetActive(true);
  UpdateSlotText();
  SetShown(slotButton, true);
  if (garageScene.Live()) garageScene->SetActive(true);
  if (shopScene.Live()) shopScene->SetActive(false);
  auto car = player->GetCar(mainCarIndex);
  if (!car) {
    if (page && page->structure().Live()) page->structure()->Hide();
    HidePlay();
    return;
  }
  // The main car is already built, so it is shown again and put back in place instead of being
  // rebuilt.
  if (mainCarIndex == player->mainIndex) {
    if (page && page->structure().Live()) {
      page->structure()->Show();
      if (page->carLocator.Live()) MainCar::LocateMainCar(*page->carLocator, 0.6f);
    }
  } else {
    // The index is set before MainCar::ReloadMainCar, which is given only the world and so must
    // find the chosen car through the player's data.
    player->mainIndex = mainCarIndex;
    if (CarStructure* built = MainCar::ReloadMainCar(GetWorld()); built && page) {
      page->SetStructure(Ref<CarStructure>(*built));
      if (page->carLocator.Live()) MainCar::LocateMainCar(*page->carLocator, 0.6f);
    }
  }
  ShowPlay();
}

// Builds a display copy of the shop model at shopCarIndex while the player's own car stays hidden,
// not destroyed, so that going back can simply show it again. The copy is not added to the
// player's cars; DoBuyCar creates another one for that.
void UI_GarageCarSelector::ReloadShopCar() {
  DestroyShopCar();
  if (garageScene.Live()) garageScene->SetActive(false);
  if (shopScene.Live()) shopScene->SetActive(true);
  auto& db = DataManager::Ins().database;
  // Checks the index before GetCarDefine uses it, as the shop may be empty or have no database.
  if (!db || shopCarIndex < 0 || shopCarIndex >= db->CarCountInShop()) return;
  if (page && page->structure().Live()) page->structure()->Hide();
  std::shared_ptr<CarData> car = db->GetCarDefine(shopCarIndex, true).CreateCar();
  std::string error;
  if (car && car->InitRuntime(player, &error)) {
    if (CarStructure* built = car_objects::CreateCarObject(GetWorld(), car, false, false)) {
      shopCarObj = Ref<CarStructure>(*built);
      if (page && page->carLocator.Live()) {
        Node& node = built->GetNode();
        node.SetRotation(page->carLocator->Rotation());
        CarStructure::LocateUpGround(node, page->carLocator->Position(), 0.6f);
      }
      if (DriftCarV4* controller = built->car()) controller->Reset();
      if (BodyRoll* roll = built->bodyRoll()) roll->showCase = true;
    }
  } else {
    Log::Warning("A shop car could not be shown: {}", error);
  }
  // Depends on the car data and not on the model, so the price and buy button still appear when
  // the 3D car could not be built.
  if (car) ShowBuy(shopCarIndex, car);
  if (page) page->ReturnToOriginOrbit();
  if (carportText.Live()) carportText->GetNode().SetActive(true);
  SetShown(slotButton, false);
}

// Checks the money before asking anything, but takes none: payment happens in DoBuyCar once the
// dialog is confirmed. With a full carport the question also names the gold price of a new slot.
void UI_GarageCarSelector::__Buy() {
  if (!shopCar_ || !player) return;
  const Price price = buyPrice.Live() ? buyPrice->GetPrice() : Price::Zero;
  if (!player->HasEnoughMoney(price.cash, price.gold)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  Ref<UI_GarageCarSelector> self(*this);
  if (!player->IsCarportFull()) {
    MessageBox::ShowDialog(
        ScriptLocalization::Dialogs::Ensure_Buy_Car(), [] {},
        [self] {
          if (self.Live()) self->DoBuyCar();
        })
        .AnimateShow();
    return;
  }
  const std::string ask = ScriptLocalization::Dialogs::Ask_New_Slot() + ScriptLocalization::Cost() +
                          fmt::format(" <color=#FFEE00>^{0}</color>", player->GetBuySlotGold());
  MessageBox::ShowDialog(
      ask, [] {},
      [self] {
        // The order matters: the slot has to be paid for and added first, and if that is refused
        // the car is not bought.
        if (self.Live() && self->__BuyMorePort()) self->DoBuyCar();
      })
      .AnimateShow();
}

bool UI_GarageCarSelector::__BuyMorePort() {
  if (!player) return false;
  // The garage holds at most so many slots: a full one sells none and charges nothing.
  if (player->carport >= PlayerData::MAX_SLOT_CAPACITY) {
    MessageBox::ShowDialog(ScriptLocalization::Store::Slot_Limit_tip()).AnimateShow();
    return false;
  }
  // Payment comes before AddCarport, so a refused payment leaves the slot count alone.
  if (!player->ChangeCoinGold(0, -player->GetBuySlotGold())) {
    MessageBox::ShowNotEnoughGold();
    return false;
  }
  player->AddCarport(1);
  return true;
}

// Creates a new car for the player and charges its price, read again here because the dialog may
// have been open for some time. The car is added only after ChangeCoinGold succeeds.
void UI_GarageCarSelector::DoBuyCar() {
  auto& db = DataManager::Ins().database;
  if (!db || !player || shopCarIndex >= db->CarCountInShop()) return;
  std::shared_ptr<CarData> car = db->GetCarDefine(shopCarIndex, true).CreateCar(player.get());
  if (!car) return;
  const Price price = car->GetBuyPrice(false);
  if (!player->ChangeCoinGold(-price.cash, -price.gold)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  // AddCar returns the slot the car went into. That index and shopCar_ are both set before
  // ReloadMainCar, which then shows the new car and removes the display copy.
  mainCarIndex = player->AddCar(car);
  shopCar_ = false;
  ReloadMainCar();
  // Saved before the name is asked for, so the purchase does not depend on the name dialog being
  // answered. The callback saves again once there is a name.
  DataManager::Ins().Save(true);
  Ref<UI_GarageCarSelector> self(*this);
  // A weak pointer, so an open name dialog does not keep alive a car that has since been removed;
  // in that case the name is dropped.
  std::weak_ptr<CarData> bought = car;
  InputBox::ShowDialog(
      ScriptLocalization::Dialogs::Name_New_Car() + ":",
      [self, bought](const std::string& name) {
        auto owned = bought.lock();
        if (!owned) return;
        owned->carName = name.empty() ? "My Car" : name;
        if (self.Live()) self->SetDescriptionText(owned->carName, false);
        DataManager::Ins().Save(true);
      },
      "My Car")
      .AnimateShow();
}

// Asks twice before selling. The flag blocks a second chain of dialogs and is cleared when either
// question is declined, or by DoSell at the end.
void UI_GarageCarSelector::__Sell() {
  if (isAskingSelling) {
    Log::Warning("Avoid double selling!");
    return;
  }
  if (shopCar_ || !player) return;
  if (player->CarCount() < 2) {
    MessageBox::ShowDialog(ScriptLocalization::Dialogs::Cannot_Sell_Only_Car()).AnimateShow();
    return;
  }
  isAskingSelling = true;
  Ref<UI_GarageCarSelector> self(*this);
  MessageBox::ShowDialog(
      ScriptLocalization::Dialogs::Ensure_Sell_Car(),
      [self] {
        if (self.Live()) self->isAskingSelling = false;
      },
      [self] {
        if (!self.Live()) return;
        MessageBox::ShowDialog(
            ScriptLocalization::Dialogs::Ensure_Sell_Car_Again(),
            [self] {
              if (self.Live()) self->isAskingSelling = false;
            },
            [self] {
              if (self.Live()) self->DoSell();
            })
            .AnimateShow();
      })
      .AnimateShow();
}

void UI_GarageCarSelector::DoSell() {
  isAskingSelling = false;
  if (!player) return;
  // The count is checked again because it was last tested before the two dialogs opened.
  if (player->CarCount() < 2) {
    MessageBox::ShowDialog(ScriptLocalization::Dialogs::Cannot_Sell_Only_Car()).AnimateShow();
    return;
  }
  auto car = player->GetCar(mainCarIndex);
  if (!car) return;
  // The price is read before the car is removed, and paid out further down only if the removal
  // succeeded.
  const Price price = car->GetSellPrice();
  if (!player->RemoveCar(car)) return;
  // Selling the main car leaves none chosen, so the first car takes over and its structure
  // replaces the sold one on the page. ReloadMainCar then places it and refreshes the buttons.
  if (!player->mainCar()) {
    mainCarIndex = player->SetFirstAsMain();
    if (CarStructure* built = MainCar::ReloadMainCar(GetWorld()); built && page) {
      page->SetStructure(Ref<CarStructure>(*built));
    }
  }
  ReloadMainCar();
  player->ChangeCoinGold(price.cash, price.gold);
  DataManager::Ins().Save(true);
}

void UI_GarageCarSelector::__Play() {
  // Browsing may have changed the main car since the last save, so the choice is stored before the
  // scene is left.
  DataManager::Ins().Save(true);
  if (page && page->structure().Live()) page->structure()->Hide();
  PageManager::LoadScene("Scenes/UI/Play");
}

void UI_GarageCarSelector::__BuySlot() {
  UIStore::ShowStore().GotoTag(UIStore::kSlotTab);
}

void UI_GarageCarSelector::OnClickToChangeName() {
  // The play button is active only while an owned car is on show, so it serves as the test here:
  // empty slots and shop cars cannot be renamed.
  if (!playButton.Live() || !playButton->GetNode().Active()) return;
  Ref<UI_GarageCarSelector> self(*this);
  UIRenameCar::Show(GetNode(), [self](const std::string& name, int slot) {
    if (!self.Live()) return;
    // The dialog reports which slot was renamed, and the page and the player's data are both
    // pointed at it so that the name and slot number on screen agree.
    self->mainCarIndex = slot;
    if (self->player) self->player->mainIndex = slot;
    self->SetDescriptionText(name, false);
    self->UpdateSlotText();
    DataManager::Ins().Save(true);
  });
}

void UI_GarageCarSelector::Show() {
  GetNode().SetActive(true);
  if (shopCar()) {
    // The shop car may have failed to build; the figures are then hidden.
    ShowEngineFigures(page, shopCarObj.Live() ? shopCarObj->data().get() : nullptr);
  } else {
    ShowEngineFigures(page, player ? player->GetCar(mainCarIndex).get() : nullptr);
  }
  if (sellPrice.Live()) sellPrice->SetPrice(GetSellPrice());
}

void UI_GarageCarSelector::Hide() {
  GetNode().SetActive(false);
  ShowEngineFigures(page, nullptr);
}

bool UI_GarageCarSelector::Return() {
  PageManager::LoadScene("Scenes/UI/Main");
  return true;
}

}  // namespace cs
