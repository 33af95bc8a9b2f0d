/*
 * Turns presses on a HUD button into a global light flag and hides the button when the main car
 * lacks that light. UILightControl passes its index to the button, then checks the car again every
 * tenth frame.
 */
#include "ui/hud/ui_light_control.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/drive_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs {

void UILightControlButton::SetValue(bool on) const {
  if (index == 1) GlobalPlayerInput::light1 = on;
  if (index == 0) GlobalPlayerInput::light0 = on;
}

void UILightControlButton::SetEnabled(bool shown) {
  GetNode().SetActive(shown);
  // Otherwise a button hidden while held could leave its light on.
  if (!shown) SetValue(false);
}

std::uint32_t UILightControlButton::HandledPointerEvents() const {
  return ui::kPointerDown | ui::kPointerUp;
}

void UILightControlButton::OnPointerDown(ui::PointerEvent& /*event*/) {
  SetValue(true);
}

void UILightControlButton::OnPointerUp(ui::PointerEvent& /*event*/) {
  SetValue(false);
}

void UILightControl::OnStart() {
  // Must come before CheckValid, because hiding the button clears the flag its index selects.
  if (UILightControlButton* pressable = button.TryGet()) pressable->Init(index);
  CheckValid();
}

void UILightControl::Update() {
  if (GetWorld().Time().frame % kCheckEvery == 0) CheckValid();
}

void UILightControl::CheckValid() {
  UILightControlButton* pressable = button.TryGet();
  if (!pressable) return;
  const CarStructure* car = MainCar::mainCar.TryGet();
  const BodyRoll* body = car ? car->bodyRoll() : nullptr;
  // Stays false without a car or body, which hides the button.
  bool has = false;
  if (body && index == 1) has = body->HasLight1();
  if (body && index == 0) has = body->HasLight0();
  pressable->SetEnabled(has);
}

}  // namespace cs
