#pragma once
// The engine section: a menu over the open engine bay with the engine's figures, the choice of engine and
// intake kit to buy, fit or sell, and the turbo slider.
#include "core/price.h"
#include "data/part_type.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "garage/ui_part_item_list.h"
#include "ui/framework/page_stack.h"

#include <memory>
#include <vector>

namespace cs {

class CarData;
class CarStructure;
class PageGarage;
class UIMouseOrbit;
class UI_GarageEngineUpgrade;
class UI_GarageKitUpgrade;

/// Switches off the parts over the engine bay of one car while the engine panes are open.
class EngineCoverHidder {
 public:
  explicit EngineCoverHidder(CarStructure* car);
  Ref<CarStructure> str;
  std::vector<Ref<Node>> hiddens;

  void StartHidding();
  void AddHidden(Node& object);
  void StopHidding();
};

class UIEngineInfo : public Component {
 public:
  Ref<ui::Text> engineType, BHP, maxRPM, engineLv, weight;
  void SetData(CarData& car);
};

/// The menu's own marker; the menu is driven by UI_GarageEngine.
class UI_GarageEngineMenu : public Component {};

class UI_GarageEngineSelect : public Component, public IPage {
 public:
  Ref<ui::Button> applyButton, buyButton, sellButton;
  Ref<UI_PartItemList> itemList;
  Ref<ui::ScrollView> scrollView;
  Ref<ui::Text> descriptText, partText;
  Ref<Node> infoPane;
  Ref<ui::Text> infoText;
  PageGarage* page = nullptr;
  UIMouseOrbit* orbit = nullptr;
  Ref<UI_PartItem> item;
  PartType partType = PartType::Engine;
  std::shared_ptr<EngineCoverHidder> hood;

  void Init(PageGarage* owner);
  void SetType(PartType type, std::shared_ptr<EngineCoverHidder> hidder);
  void Show() override;
  void Hide() override;
  bool Return() override;
  void HideHoods();
  void ShowInfo(const std::string& text);
  void HideInfo();
  void UpdateDestription(const std::string& text);
  Price GetBuyPrice() const;
  Price GetSellPrice() const;
  void UpdateOperateButtons();
  void Preview();
  void ApplyOrBuyEngine();
  void DoSell();
  CarStructure* structure() const;

  void __ItemClicked(UI_PartItem* cell);
  void __Apply();
  void __Buy();
  void __Sell();

 private:
  void HideButtons();
};

class UI_GarageEngine : public Component {
 public:
  Ref<ui::Button> engineSelectButton, engineUpgradeButton, intakeSelectButton, intakeUpgradeButton;
  Ref<ui::Slider> turboSlider;
  Ref<UI_GarageEngineSelect> engineSelect;
  Ref<UI_GarageEngineUpgrade> engineUpgrade;
  Ref<UI_GarageKitUpgrade> kitUpgrade;
  PageGarage* page = nullptr;
  UIMouseOrbit* orbit = nullptr;
  bool showing = false;
  std::shared_ptr<EngineCoverHidder> hidder;

  void Init(PageGarage* owner, UIMouseOrbit* cameraOrbit);
  void ShowMenu();
  void Hide();
  void __EngineSelect();
  void __IntakeSelect();
  void __EngineUpgrade();
  void __IntakeUpgrade();
  void __TurboRatioChanged(float r);
};

}  // namespace cs
