#pragma once
// The garage's first page: walks the player's slots and then the shop's cars; plays, buys or sells.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "garage/ui_buy_button.h"
#include "ui/framework/page_stack.h"

#include <cstdint>
#include <memory>
#include <string>

namespace cs {

class CarStructure;
class PageGarage;
class PlayerData;

class UI_GarageCarSelector : public Component, public IPage {
 public:
  Ref<ui::Button> leftButton, rightButton, playButton, buyButton, sellButton, slotButton, nameButton;
  Ref<ui::Text> descriptText, carportText;
  Ref<Node> partsOnFloor, garageScene, shopScene;
  std::string SLOT = "Slot";  // the term "Slot" in the current language, read at each refresh

  PageGarage* page = nullptr;
  std::shared_ptr<PlayerData> player;
  int shopCarIndex = 0;
  Ref<CarStructure> shopCarObj;
  Ref<UI_BuyButton> buyPrice, sellPrice;
  int mainCarIndex = 0;
  std::int64_t lastSwitchCarFrame = -100;
  bool isAskingSelling = false;

  bool shopCar() const { return shopCar_; }
  void Init(PageGarage* owner);
  void Show() override;
  void Hide() override;
  bool Return() override;
  Price GetSellPrice() const;

  void __LeftCar();
  void __RightCar();
  void __Play();
  void __Buy();
  void __Sell();
  void __BuySlot();
  /// The car's name opens the rename dialog, for an owned car.
  void OnClickToChangeName();
  /// Pays for one more slot and adds it; false (nothing charged) when refused.
  bool __BuyMorePort();
  void DoBuyCar();
  void DoSell();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  bool SwitchAllowed();
  void UpdateSlotText();
  void SetDescriptionText(const std::string& text, bool shop);
  void ShowPlay();
  void HidePlay();
  void ShowBuy(int index, const std::shared_ptr<class CarData>& car);
  void ReloadMainCar();
  void ReloadShopCar();
  void DestroyShopCar();
  int ShopCount() const;

  bool shopCar_ = false;
};

}  // namespace cs
