/*
 * Chooses the touch scheme that drives the player's car. Init fills ips in step with inputers,
 * with null for a missing scheme, and hides the controls. ApplyInputer then looks up the entry the
 * settings name, and SetInputer shows it and hands its scheme to the car. The car must be set
 * before ApplyInputer, which otherwise stops after choosing the index.
 */
#include "ui/controls/ui_input_manager.h"

#include "car/dynamics/drift_car_v4.h"
#include "data/data_services.h"
#include "data/setting_data.h"
#include "engine/base/log.h"
#include "ui/controls/ui_input_behavior.h"

namespace cs {

void UIInputManager::OnStart() {
  Init();
}

void UIInputManager::Init() {
  if (inited) return;
  inited = true;
  ips.clear();
  for (const Ref<UIInputBehavior>& inputer : inputers) {
    IDriverInputUI* ip = inputer.Live() ? inputer->GetInputer() : nullptr;
    ips.push_back(ip);
    if (ip) ip->Hide();
  }
}

IDriverInputUI* UIInputManager::ControlAt(int i) const {
  return i >= 0 && i < static_cast<int>(ips.size()) ? ips[static_cast<std::size_t>(i)] : nullptr;
}

UIInputBehavior* UIInputManager::SchemeOf(IDriverInputUI* ip) const {
  for (std::size_t i = 0; i < ips.size() && i < inputers.size(); ++i) {
    if (ips[i] == ip && inputers[i].Live()) return inputers[i].TryGet();
  }
  return nullptr;
}

void UIInputManager::ApplyInputer() {
  // Covers a call made before OnStart; Init then returns at once the second time and does not hide
  // the scheme already shown.
  Init();
  index = SettingData::Instance().control;
  if (!ControlAt(index)) {
    // Only a hand-edited settings file gets here.
    Log::Error("user_setting.json: the control setting {} names no touch scheme; tilt steering is used", index);
    index = 0;
  }
  isMobile = Services().IsPhone();
  if (!car.Live()) return;
  if (isMobile) {
    SetInputer(ControlAt(index));
  } else {
    car->InitKeyboardDriverInput();
  }
}

void UIInputManager::SetInputer(IDriverInputUI* ip) {
  if (ip != currentInputer) {
    if (currentInputer) currentInputer->Hide();
    currentInputer = ip;
    if (ip) ip->Show(car.TryGet());
  }
  // Done even when the control is unchanged, so a car assigned since the last call gets its driver
  // too.
  UIInputBehavior* scheme = SchemeOf(currentInputer);
  if (car.Live() && scheme) {
    car->SetDriverInput(*scheme);
    // UIInputBehavior has several bases, whose addresses can differ, so the IDriverInput address
    // is the one kept for OnDestroy.
    driving_ = static_cast<IDriverInput*>(scheme);
  }
}

void UIInputManager::ChangeInputer() {
  if (!isMobile || !car.Live() || ips.empty()) return;
  index = (index + 1) % static_cast<int>(ips.size());
  SetInputer(ControlAt(index));
}

void UIInputManager::OnDestroy() {
  // The main car outlives the race HUD: it must not go on driving from a scheme that is gone.
  if (car.Live() && driving_ && static_cast<const void*>(car->input) == driving_) car->InitKeyboardDriverInput();
}

}  // namespace cs
