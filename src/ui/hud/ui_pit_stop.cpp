#include "ui/hud/ui_pit_stop.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/updater.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/player_data.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/race/race_manager.h"
#include "ui/framework/message_box.h"

#include <cmath>

namespace cs {
namespace {

constexpr Vec4 kNeeded{1, 1, 1, 1};
constexpr Vec4 kNotNeeded{0.8f, 0.8f, 0.8f, 0.5f};

std::string Term(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}

void SetLabel(ui::Button& button, const std::string& text) {
  if (ui::Text* label = button.GetNode().GetInChildren<ui::Text>()) label->SetText(text);
}

/// One service's button and icon: live with its price when needed, greyed out otherwise.
void Offer(Ref<ui::Button>& button, Ref<ui::Image>& icon, bool needed, Price price) {
  if (ui::Button* b = button.TryGet()) {
    b->SetInteractable(needed);
    SetLabel(*b, needed ? UIPITStop::PriceText(price) : std::string());
  }
  if (ui::Image* i = icon.TryGet()) i->SetColour(needed ? kNeeded : kNotNeeded);
}

}  // namespace

Price UIPITStop::TirePrice(Price buyPrice, float health, float maxHealth) {
  // In single precision, the factor first and rounded down once: slightly worn gold tires are free.
  const float factor = (1 - health / maxHealth) * kTirePriceFactor;
  return buyPrice * factor;
}

std::string UIPITStop::PriceText(Price price) {
  if (price.gold <= 0) return "$" + std::to_string(price.cash);
  if (price.cash <= 0) return "<color=#FFEE00>^" + std::to_string(price.gold) + "</color>";
  return "$" + std::to_string(price.cash) + " <color=#FFEE00>^" + std::to_string(price.gold) + "</color>";
}

UIPITStop* UIPITStop::Show() {
  RaceManager* manager = RaceManager::instance.TryGet();
  Node* root = manager ? manager->uiRoot.TryGet() : nullptr;
  if (!root) return nullptr;
  Node& made = root->GetWorld().Instantiate(kTemplate, root);
  UIPITStop* pane = made.Get<UIPITStop>();
  if (!pane) {
    Log::Error("{} has no pit-stop pane", kTemplate);
    made.Destroy();
    return nullptr;
  }
  if (CarStructure* main = MainCar::mainCar.TryGet()) pane->SetCar(*main);
  made.SetLocalScale(Vec3(0));
  Scale(made.GetWorld().Tweens(), made, Vec3(1), kSlideSeconds).SetEase(Ease::BackOut);
  return pane;
}

void UIPITStop::FadeOut() {
  if (disposed) return;
  disposed = true;
  Scale(GetWorld().Tweens(), GetNode(), Vec3(0), kSlideSeconds).SetEase(Ease::BackIn);
  Ref<Node> self(GetNode());
  Updater::Later(
      [self] {
        if (Node* node = self.TryGet()) node->Destroy();
      },
      kLingerFrames);
}

void UIPITStop::OnCreate() {
  Ref<UIPITStop> self(*this);
  const auto bind = [&self](Ref<ui::Button>& button, void (UIPITStop::*handler)()) {
    if (ui::Button* b = button.TryGet())
      b->onClick.Connect(self, [self, handler] {
        if (UIPITStop* pane = self.TryGet()) (pane->*handler)();
      });
  };
  bind(repairButton, &UIPITStop::Repair);
  bind(taprepairButton, &UIPITStop::TapRepair);
  bind(tireButton, &UIPITStop::Tire);
}

void UIPITStop::SetCar(CarStructure& c) {
  car = c;
  const std::shared_ptr<CarData>& data = c.data();
  if (!data) return;
  Offer(repairButton, repairImage, data->IsNeedRepair(), data->GetRepairPrice());
  Offer(taprepairButton, taprepairImage, data->IsNeedTapRepair(), data->GetTapRepairPrice());
  ui::Button* tires = tireButton.TryGet();
  TireData* tire = data->tire.get();
  if (!tires || !tire) return;
  const float maxHealth = tire->MaxHealth();
  if (static_cast<float>(tire->health) < maxHealth) {
    const TireDefine* define = tire->def();
    tirePrice = TirePrice(define ? define->GetBuyPrice() : Price(), static_cast<float>(tire->health), maxHealth);
    tires->SetInteractable(true);
    SetLabel(*tires, tire->PercentTitle() + " " + PriceText(tirePrice));
  } else {
    tires->SetInteractable(false);
    SetLabel(*tires, "100%");
  }
}

void UIPITStop::Repair() {
  Confirm(Service::Repair);
}
void UIPITStop::TapRepair() {
  Confirm(Service::TapRepair);
}
void UIPITStop::Tire() {
  Confirm(Service::Tires);
}

void UIPITStop::Confirm(Service service) {
  const CarStructure* c = car.TryGet();
  const CarData* data = c ? c->data().get() : nullptr;
  if (!data) return;
  Price price = tirePrice;
  const char* term = "Online/Change Tires n";
  if (service == Service::Repair) {
    price = data->GetRepairPrice();
    term = "Online/Repair n";
  } else if (service == Service::TapRepair) {
    price = data->GetTapRepairPrice();
    term = "Online/Quick Fix n";
  }
  const Ref<CarStructure> target = car;
  const Ref<UIPITStop> pane(*this);
  const Price stored = tirePrice;
  MessageBox::ShowDialog(
      Format(Term(term), PriceText(price)), [] {},
      [service, target, pane, stored] { Perform(service, target, pane, stored); })
      .AnimateShow();
}

void UIPITStop::Perform(Service service, Ref<CarStructure> target, Ref<UIPITStop> pane, Price storedTirePrice) {
  CarStructure* c = target.TryGet();
  const std::shared_ptr<CarData> data = c ? c->data() : nullptr;
  const auto& player = DataManager::Ins().playerData;
  if (!data || !player) return;
  const Price price = service == Service::Repair      ? data->GetRepairPrice()
                      : service == Service::TapRepair ? data->GetTapRepairPrice()
                                                      : storedTirePrice;
  if (!player->ChangeCoinGold(-price)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  BattleMessageType message = BattleMessageType::TireRepair;
  const char* told = "Online/changed tires";
  switch (service) {
    case Service::Repair:
      c->CollectDropedParts(false);
      data->Repair();
      c->ClearDeforms();
      message = BattleMessageType::Repair;
      told = "Online/repaired car";
      break;
    case Service::TapRepair:
      c->CollectDropedParts(false);
      data->TapRepair();
      c->TapRepair();
      message = BattleMessageType::TapRepair;
      told = "Online/quick fixed car";
      break;
    case Service::Tires:
      if (data->tire) {
        data->tire->health = static_cast<std::int32_t>(std::floor(data->tire->MaxHealth()));
        if (DriftCarV4* driven = c->GetNode().Get<DriftCarV4>()) driven->tire.SetData(data->tire);
      }
      break;
  }
  // The pane may have faded out while the box was open: then only its buttons are not refreshed.
  if (UIPITStop* open = pane.TryGet()) open->SetCar(*c);
  DataManager::Ins().Save(true);
  c->GetNode().SetPosition(c->GetNode().Position() + Vec3(0, kLift, 0));
  if (room.EnabledWithRoom && room.EnabledWithRoom()) {
    if (room.SendBattleMessage) room.SendBattleMessage(message);
    if (room.SendMyCarData) room.SendMyCarData(true);
    if (room.AddSystemMessage) room.AddSystemMessage(Term("System"), player->PlayerNameShort() + " " + Term(told));
  }
}

}  // namespace cs
