/*
 * Runs the engine section: a menu over the opened engine bay, and a selection page that previews,
 * buys, fits and sells engines or intake kits. The menu creates one cover hider per opening and
 * hands it to its pages, so a part hidden by a page comes back when the menu hides. On the
 * selection page a click stores the cell in item and previews it, and the buttons then act on that
 * same cell. Buying and applying meet in ApplyOrBuyEngine, which keeps the car model, the car's
 * data, the inventory and the list in step before saving.
 */
#include "garage/ui_garage_engine.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/engine_structure.h"
#include "core/math_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/engine_define.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_garage_section_tabs.h"
#include "garage/ui_garage_upgrade.h"
#include "garage/ui_mouse_orbit.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"

#include <fmt/format.h>

namespace cs {

namespace {

void SetShown(const Ref<ui::Button>& button, bool shown) {
  if (button.Live()) button->GetNode().SetActive(shown);
}

// The price label is looked up among the button's children; a button without one is left as it is.
void SetPrice(const Ref<ui::Button>& button, Price price) {
  if (!button.Live()) return;
  if (auto* label = button->GetNode().GetInChildren<UI_BuyButton>()) label->SetPrice(price);
}

std::shared_ptr<PlayerData> Player() {
  return DataManager::Ins().playerData;
}

}  // namespace

// ---- covers ----

EngineCoverHidder::EngineCoverHidder(CarStructure* car) {
  if (car) str = Ref<CarStructure>(*car);
}

// Can be called again at any time: what was hidden before is switched back on first, then the
// covers now installed are looked up afresh. That way a cover is not listed twice, and one fitted
// since the last call is caught too.
void EngineCoverHidder::StartHidding() {
  StopHidding();
  if (!str.Live()) return;
  for (PartType type : {PartType::Hood, PartType::Front_Bumper, PartType::Front_Face}) {
    if (Node* part = str->GetInstalled(type)) AddHidden(*part);
  }
}

// The object is remembered here because StopHidding switches on just what is in hiddens.
void EngineCoverHidder::AddHidden(Node& object) {
  object.SetActive(false);
  hiddens.emplace_back(object);
}

// Parts destroyed while hidden are skipped through Live(). The list is emptied afterwards, so a
// second call does nothing.
void EngineCoverHidder::StopHidding() {
  for (auto& hidden : hiddens) {
    if (hidden.Live()) hidden->SetActive(true);
  }
  hiddens.clear();
}

// ---- figures ----

void UIEngineInfo::SetData(CarData& car) {
  // With no engine the texts keep whatever they showed before.
  if (!car.engine) return;
  EngineData& engine = *car.engine;
  // The figures are counted before any of them is read below.
  engine.CountValues();
  const EngineDefine* def = engine.def();
  const CarDefine* carDef = car.def();
  if (engineType.Live()) {
    engineType->SetText(ScriptLocalization::Garage::Engine_Type() + " : " + (def ? def->engineType : std::string()));
  }
  // Printed without decimals: a torque of 151.4 and a torqueMax of 200 read as 151/200.
  if (BHP.Live())
    BHP->SetText(fmt::format("{} : {:.0f}/{:.0f}", ScriptLocalization::HP(), engine.torque, engine.torqueMax));
  if (maxRPM.Live()) maxRPM->SetText(fmt::format("{} : {}", ScriptLocalization::Garage::Max_RPM(), engine.rpmMax));
  if (engineLv.Live()) {
    if (carDef && carDef->fixedEngine) {
      engineLv->SetText(ScriptLocalization::Garage::Engine_Lv() + " : Fixed");
    } else {
      // An engine without a definition gets a limit of 0 here instead of a null access.
      const float limit = def ? def->GetEngineLevel(engine.engineLevel).torqueLimit : 0;
      engineLv->SetText(
          fmt::format("{0}.{1} (0~{2}HP)", ScriptLocalization::Garage::Engine_Lv(), engine.engineLevel, limit));
    }
  }
  if (weight.Live()) weight->SetText(fmt::format("{} : {}Kg", ScriptLocalization::Weight(), car.TotalMass()));
}

// ---- choosing an engine or a kit ----

CarStructure* UI_GarageEngineSelect::structure() const {
  return page ? page->structure().TryGet() : nullptr;
}

void UI_GarageEngineSelect::Init(PageGarage* owner) {
  page = owner;
  orbit = owner ? owner->orbit() : nullptr;
  Ref<UI_GarageEngineSelect> self(*this);
  if (itemList.Live()) itemList->OnItemClicked = [this](UI_PartItem* cell) { __ItemClicked(cell); };
  if (applyButton.Live()) applyButton->onClick.Connect(self, [this] { __Apply(); });
  if (buyButton.Live()) buyButton->onClick.Connect(self, [this] { __Buy(); });
  if (sellButton.Live()) sellButton->onClick.Connect(self, [this] { __Sell(); });
  // The page starts blank; the texts and buttons fill in once a cell has been clicked.
  UpdateDestription({});
  HideInfo();
  HideButtons();
}

// Call this before Show, which chooses its list by partType. The hider is shared with the menu,
// not owned by this page alone, so covers hidden from here are restored by the menu's Hide.
void UI_GarageEngineSelect::SetType(PartType type, std::shared_ptr<EngineCoverHidder> hidder) {
  partType = type;
  hood = std::move(hidder);
  if (type != PartType::Engine && type != PartType::IntakeKit) {
    Log::Error("Only engine or intake kit alllowed here.");
    return;
  }
  if (partText.Live()) partText->SetText(ScriptLocalization::Get("PartType/" + NameOf(type)));
}

void UI_GarageEngineSelect::HideButtons() {
  SetShown(applyButton, false);
  SetShown(buyButton, false);
  SetShown(sellButton, false);
}

void UI_GarageEngineSelect::HideHoods() {
  if (hood) hood->StartHidding();
}

void UI_GarageEngineSelect::ShowInfo(const std::string& text) {
  if (infoPane.Live()) infoPane->SetActive(true);
  if (infoText.Live()) infoText->SetText(text);
}

void UI_GarageEngineSelect::HideInfo() {
  if (infoPane.Live()) infoPane->SetActive(false);
}

void UI_GarageEngineSelect::UpdateDestription(const std::string& text) {
  if (descriptText.Live()) descriptText->SetText(text);
}

void UI_GarageEngineSelect::Show() {
  HideHoods();
  if (orbit) {
    // The new view is worked out from the current one: 0.3 nearer, with the focus moved 0.7 along
    // z.
    UIMouseOrbit::OrbitData view = orbit->data;
    view.distance -= 0.3f;
    view.focus.z += 0.7f;
    orbit->LerpTo(view, 1.0f);
  }
  if (page && page->sectionPane.Live()) page->sectionPane->GetNode().SetActive(false);
  GetNode().SetActive(true);
  CarStructure* car = structure();
  auto pd = Player();
  if (car && car->data() && pd && itemList.Live()) {
    CarData& data = *car->data();
    auto& db = DataManager::Ins().database;
    // The list gets the owned items, the shop's items and the fitted one to mark. Engines on sale
    // depend on the car model, while kits on sale come from the fitted engine's own definition, so
    // a car without an engine gets no kit list.
    if (partType == PartType::Engine) {
      itemList->SetItems(pd->GetEquiptAndInventoryEngines(data),
                         db ? db->GetEngineDefines(data.modelName) : std::vector<const EngineDefine*>{}, data.engine);
    } else if (data.engine) {
      std::vector<const IntakeKitDefine*> kits;
      if (const EngineDefine* def = data.engine->def()) {
        // The loop variable must stay a reference: the list keeps pointers to the elements inside
        // the definition, and the address of a copy would dangle.
        for (const auto& kit : def->intakes) kits.push_back(&kit);
      }
      itemList->SetItems(pd->GetEquiptAndInventoryIntakeKits(data), kits, data.engine->intakeKit);
    }
  }
  if (page && page->engineInfo.Live()) {
    page->engineInfo->GetNode().SetActive(true);
    if (car && car->data()) page->engineInfo->SetData(*car->data());
  }
  HideButtons();
}

void UI_GarageEngineSelect::Hide() {
  GetNode().SetActive(false);
}

// Leaving drops the list, the preview and the chosen cell. The covers stay hidden, because the
// menu is still open over the engine bay; its own Hide brings them back.
bool UI_GarageEngineSelect::Return() {
  Hide();
  if (itemList.Live()) itemList->ClearItems();
  if (CarStructure* car = structure()) car->ClearPreview();
  item.Reset();
  return true;
}

// Just shop cells carry a definition to price here. An owned item, or no choice at all, costs
// zero.
Price UI_GarageEngineSelect::GetBuyPrice() const {
  const UI_PartItem* cell = item.TryGet();
  if (!cell) return Price::Zero;
  if (cell->kitDefine) return cell->kitDefine->GetBuyPrice();
  if (cell->engineDefine) return cell->engineDefine->GetBuyPrice();
  return Price::Zero;
}

// The counterpart for owned items: a cell without engine or kit data sells for zero.
Price UI_GarageEngineSelect::GetSellPrice() const {
  const UI_PartItem* cell = item.TryGet();
  if (!cell) return Price::Zero;
  if (cell->engineData) return cell->engineData->GetSellPrice();
  if (cell->kitData) return cell->kitData->GetSellPrice();
  return Price::Zero;
}

void UI_GarageEngineSelect::UpdateOperateButtons() {
  const UI_PartItem* cell = item.TryGet();
  CarStructure* car = structure();
  const auto engine = car && car->data() ? car->data()->engine : nullptr;
  bool spare = false;
  // Items are compared by pointer, not by model. With two engines of one model, one fitted and one
  // in the inventory, the spare can be applied or sold while the fitted one's cell offers neither.
  if (cell && cell->engineData) spare = cell->engineData != engine;
  // With no engine fitted, no kit can be in use, so any owned kit counts as spare.
  if (cell && cell->kitData) spare = !engine || cell->kitData != engine->intakeKit;
  SetShown(applyButton, spare);
  SetShown(sellButton, spare);
  if (spare) SetPrice(sellButton, GetSellPrice());
  const bool shop = cell && (cell->engineDefine || cell->kitDefine);
  SetShown(buyButton, shop);
  if (shop) SetPrice(buyButton, GetBuyPrice());
}

void UI_GarageEngineSelect::__ItemClicked(UI_PartItem* cell) {
  // The cell is kept as a Ref, so later steps see null if the list has destroyed it meanwhile.
  item = cell ? Ref<UI_PartItem>(*cell) : Ref<UI_PartItem>();
  Preview();
}

void UI_GarageEngineSelect::Preview() {
  HideButtons();
  UI_PartItem* cell = item.TryGet();
  CarStructure* car = structure();
  if (!cell || !car || !car->data()) return;
  UpdateOperateButtons();
  // Engine previews hang on the car and kit previews on its engine structure, so both are cleared
  // before the next one is added.
  car->ClearPreview();
  if (EngineStructure* es = car->engine()) es->ClearPreview();
  const auto fitted = car->data()->engine;
  if (partType == PartType::Engine) {
    std::shared_ptr<EngineData> engine = cell->engineData;
    // A shop item has no data yet, so a temporary object is made for the preview. It enters
    // neither the inventory nor the car's data.
    if (!engine && cell->engineDefine) engine = EngineData::CreateData(*cell->engineDefine);
    if (engine) {
      // The fitted engine is already on the car; clicking it shows its figures without adding a
      // preview.
      if (engine != fitted) car->AddPreview(engine);
      const EngineDefine* def = engine->def();
      // The labels come last in the argument list, hence the numbered fields: "{5} : {2:.0f}"
      // prints the HP label followed by the torque.
      ShowInfo(fmt::format("{0}\n{1}\n{5} : {2:.0f}\n{6} : {3:.0f}\n{7} : {4:.0f}",
                           def ? def->title : engine->engineName, def ? def->engineType : std::string(), engine->torque,
                           engine->mass, engine->rpmMax, ScriptLocalization::HP(), ScriptLocalization::Weight(),
                           ScriptLocalization::Garage::Max_RPM()));
    }
  } else {
    std::shared_ptr<IntakeKitData> kit = cell->kitData;
    if (!kit && cell->kitDefine) kit = IntakeKitData::CreateData(*cell->kitDefine);
    if (kit) {
      if ((!fitted || kit != fitted->intakeKit) && car->engine()) car->engine()->AddPreview(*kit);
      const IntakeKitDefine* def = kit->def();
      // Field 4, the HP label, is used twice: once for the flat gain and once for the gain in
      // percent.
      ShowInfo(fmt::format("{0}\n{4} +{1:.0f}\n{4} +{2:.0f}%\n{5} : {3:.0f}", def ? def->title : kit->path,
                           kit->CountTotalTA(), kit->CountTotalTP(), def ? def->mass : 0.0f, ScriptLocalization::HP(),
                           ScriptLocalization::Weight()));
    }
  }
  UpdateDestription({});
  // The preview has changed the car, so the covers are looked up and hidden again.
  HideHoods();
}

void UI_GarageEngineSelect::__Buy() {
  auto pd = Player();
  if (!pd) return;
  const Price price = GetBuyPrice();
  // The negative price takes the money. A false result means the player cannot pay, and then
  // nothing is installed.
  if (!pd->ChangeCoinGold(-price)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  ApplyOrBuyEngine();
}

void UI_GarageEngineSelect::__Apply() {
  ApplyOrBuyEngine();
}

// Fits the chosen cell without touching money: __Buy has charged already and __Apply needs no
// charge. Owned items leave the inventory, shop items are created on the spot, and the covers and
// figures are refreshed at the end.
void UI_GarageEngineSelect::ApplyOrBuyEngine() {
  HideButtons();
  CarStructure* car = structure();
  auto pd = Player();
  UI_PartItem* cell = item.TryGet();
  if (!car || !car->data() || !pd || !cell) return;
  car->ClearPreview();
  if (EngineStructure* es = car->engine()) es->ClearPreview();
  CarData& data = *car->data();
  if (partType == PartType::Engine) {
    if (cell->engineData) {
      // An owned engine is fitted after it has really left the inventory, so it cannot be both
      // spare and in use. Equip returns the engine it replaces, and both rows are refreshed
      // because their states have swapped.
      if (pd->RemoveInventory(cell->engineData)) {
        car->Install(cell->engineData);
        auto old = data.Equip(cell->engineData);
        if (itemList.Live()) {
          itemList->UpdateItem(old);
          itemList->UpdateItem(cell->engineData);
        }
      }
    } else if (cell->engineDefine) {
      auto engine = EngineData::CreateData(*cell->engineDefine);
      car->Install(engine);
      auto old = data.Equip(engine);
      if (itemList.Live()) {
        itemList->UpdateItem(old);
        // The new engine has no row yet, so it is put at the top of the list and scrolled into
        // view.
        itemList->AddItemToFirst(engine, true);
        itemList->TweenScrollTo(0);
      }
    }
  } else if (data.engine) {
    // A kit belongs to the engine: it is equipped on the engine's data and installed on the engine
    // structure, not directly on the car.
    EngineData& engine = *data.engine;
    if (cell->kitData) {
      if (pd->RemoveInventory(cell->kitData)) {
        if (car->engine()) car->engine()->Install(*cell->kitData);
        auto old = engine.Equip(cell->kitData);
        if (itemList.Live()) {
          itemList->UpdateItem(old);
          itemList->UpdateItem(cell->kitData);
        }
      }
    } else if (cell->kitDefine) {
      auto kit = IntakeKitData::CreateData(*cell->kitDefine);
      if (car->engine()) car->engine()->Install(*kit);
      auto old = engine.Equip(kit);
      if (itemList.Live()) {
        itemList->UpdateItem(old);
        itemList->AddItemToFirst(kit, true);
        itemList->TweenScrollTo(0);
      }
    }
  }
  HideHoods();
  if (page && page->engineInfo.Live()) page->engineInfo->SetData(data);
  DataManager::Ins().Save(true);
}

void UI_GarageEngineSelect::__Sell() {
  // The dialog may still be open when the page is gone, so its callback holds a Ref and checks it
  // before selling.
  Ref<UI_GarageEngineSelect> self(*this);
  MessageBox::ShowDialog(ScriptLocalization::Dialogs::Ensure_sell_the_item(), [self] {
    if (self.Live()) self->DoSell();
  }).AnimateShow();
}

void UI_GarageEngineSelect::DoSell() {
  // The price comes from the chosen cell, so it is read before that cell's row is removed and item
  // is reset.
  const Price price = GetSellPrice();
  HideButtons();
  CarStructure* car = structure();
  if (car) car->ClearPreview();
  auto pd = Player();
  UI_PartItem* cell = item.TryGet();
  bool removed = false;
  if (pd && cell && cell->engineData && pd->RemoveInventory(cell->engineData)) {
    if (itemList.Live()) itemList->RemoveItem(cell->engineData);
    removed = true;
  } else if (pd && cell && cell->kitData && pd->RemoveInventory(cell->kitData)) {
    if (itemList.Live()) itemList->RemoveItem(cell->kitData);
    removed = true;
  }
  // Nothing left the inventory, so nothing is paid or saved; just the covers are hidden again.
  if (!removed) {
    HideHoods();
    return;
  }
  item.Reset();
  pd->ChangeCoinGold(price);
  DataManager::Ins().Save(true);
  HideHoods();
}

// ---- the menu ----

void UI_GarageEngine::Init(PageGarage* owner, UIMouseOrbit* cameraOrbit) {
  page = owner;
  orbit = cameraOrbit;
  if (engineSelect.Live()) engineSelect->Init(owner);
  if (engineUpgrade.Live()) engineUpgrade->Init(owner);
  if (kitUpgrade.Live()) kitUpgrade->Init(owner);
  Ref<UI_GarageEngine> self(*this);
  if (engineSelectButton.Live()) engineSelectButton->onClick.Connect(self, [this] { __EngineSelect(); });
  if (intakeSelectButton.Live()) intakeSelectButton->onClick.Connect(self, [this] { __IntakeSelect(); });
  if (engineUpgradeButton.Live()) engineUpgradeButton->onClick.Connect(self, [this] { __EngineUpgrade(); });
  if (intakeUpgradeButton.Live()) intakeUpgradeButton->onClick.Connect(self, [this] { __IntakeUpgrade(); });
  if (turboSlider.Live()) turboSlider->onValueChanged.Connect(self, [this](float r) { __TurboRatioChanged(r); });
}

void UI_GarageEngine::ShowMenu() {
  GetNode().SetActive(true);
  if (engineSelect.Live()) engineSelect->Hide();
  if (orbit && page && page->looker() && page->looker()->engineNode.Live()) {
    orbit->LerpTargetTo(*page->looker()->engineNode, UIMouseOrbit::Method::Single, 1.0f);
  }
  showing = true;
  CarStructure* car = page ? page->structure().TryGet() : nullptr;
  // Each opening makes a new hider, because the car on display may differ from last time.
  hidder = std::make_shared<EngineCoverHidder>(car);
  hidder->StartHidding();
  std::shared_ptr<CarData> data = car ? car->data() : nullptr;
  if (page && page->engineInfo.Live()) {
    page->engineInfo->GetNode().SetActive(true);
    if (data) page->engineInfo->SetData(*data);
  }
  // Loading the stored ratio must not run __TurboRatioChanged, so the slider is set without
  // notifying.
  if (turboSlider.Live() && data && data->engine) turboSlider->SetValueWithoutNotify(data->engine->turboRatio);
  const CarDefine* def = data ? data->def() : nullptr;
  // A car with a fixed engine offers neither selection nor upgrades. On other cars an upgrade
  // button also needs its pane to exist.
  const bool fixed = def && def->fixedEngine;
  SetShown(engineSelectButton, !fixed);
  SetShown(intakeSelectButton, !fixed);
  SetShown(engineUpgradeButton, !fixed && engineUpgrade.Live());
  SetShown(intakeUpgradeButton, !fixed && kitUpgrade.Live());
}

void UI_GarageEngine::Hide() {
  // The hider outlives the menu, so showing keeps a repeated Hide from restoring covers again.
  if (showing && hidder) hidder->StopHidding();
  GetNode().SetActive(false);
  if (page && page->engineInfo.Live()) page->engineInfo->GetNode().SetActive(false);
  showing = false;
}

void UI_GarageEngine::__EngineSelect() {
  if (!engineSelect.Live() || !page) return;
  // The type and the hider are set before the page is pushed, because Show depends on both.
  engineSelect->SetType(PartType::Engine, hidder);
  page->pageStack().AddPage(engineSelect.TryGet());
}

void UI_GarageEngine::__IntakeSelect() {
  if (!engineSelect.Live() || !page) return;
  engineSelect->SetType(PartType::IntakeKit, hidder);
  page->pageStack().AddPage(engineSelect.TryGet());
}

void UI_GarageEngine::__EngineUpgrade() {
  if (!engineUpgrade.Live() || !page) return;
  // The upgrade page receives the same hider, so its changes to the covers also end with the menu.
  engineUpgrade->hood = hidder;
  page->pageStack().AddPage(engineUpgrade.TryGet());
}

void UI_GarageEngine::__IntakeUpgrade() {
  if (!kitUpgrade.Live() || !page) return;
  kitUpgrade->hood = hidder;
  page->pageStack().AddPage(kitUpgrade.TryGet());
}

void UI_GarageEngine::__TurboRatioChanged(float r) {
  CarStructure* car = page ? page->structure().TryGet() : nullptr;
  if (!car || !car->data() || !car->data()->engine) return;
  // The ratio goes straight into the car's data and the figures follow at once. No save is made
  // here.
  car->data()->engine->turboRatio = r;
  if (page->engineInfo.Live()) page->engineInfo->SetData(*car->data());
}

}  // namespace cs
