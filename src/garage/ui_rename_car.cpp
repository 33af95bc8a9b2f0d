/*
 * Opens the rename dialog on the player's main car, takes the price on OK, then applies the new
 * name and slot and reports both to the callback. Show fills the fields before the dialog is
 * returned, and OnStart wires the buttons.
 */
#include "garage/ui_rename_car.h"

#include "core/reflection.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "garage/ui_buy_button.h"
#include "ui/framework/message_box.h"

namespace cs {

UIRenameCar* UIRenameCar::Show(Node& parent, std::function<void(const std::string&, int)> callback) {
  auto* dialog = Reflection::Reflect<UIRenameCar>(PREFAB_PATH, &parent);
  if (!dialog) return nullptr;
  dialog->pd = DataManager::Ins().playerData;
  dialog->cd = dialog->pd ? dialog->pd->mainCar() : nullptr;
  if (!dialog->cd) {
    dialog->Destroy();
    return nullptr;
  }
  dialog->callback = std::move(callback);
  // The stepper counts slots from 1 and mainIndex from 0: mainIndex 2 shows as 3, and __OK turns
  // it back into slot 2.
  if (dialog->stepper.Live()) dialog->stepper->SetMinMax(1, dialog->pd->carport, dialog->pd->mainIndex + 1, false);
  if (dialog->inputer.Live()) dialog->inputer->SetText(dialog->cd->carName);
  return dialog;
}

void UIRenameCar::OnStart() {
  Ref<UIRenameCar> self(*this);
  if (cancelButton.Live()) cancelButton->onClick.Connect(self, [this] { Destroy(); });
  if (okButton.Live()) {
    okButton->onClick.Connect(self, [this] { __OK(); });
    if (auto* label = okButton->GetNode().GetInChildren<UI_BuyButton>()) label->SetPrice(PRICE);
  }
}

void UIRenameCar::Destroy() {
  GetNode().Destroy();
}

void UIRenameCar::__OK() {
  if (!pd || !cd) return;
  // Payment comes first, so a refusal leaves the car unchanged and the dialog open.
  if (!pd->ChangeCoinGold(-PRICE)) {
    MessageBox::ShowNotEnoughGold();
    return;
  }
  cd->carName = inputer.Live() ? inputer->GetText() : cd->carName;
  const int slot = (stepper.Live() ? stepper->index : pd->mainIndex + 1) - 1;
  pd->MoveCar(cd, slot);
  if (callback) callback(cd->carName, slot);
  Destroy();
}

}  // namespace cs
