#include "car/presentation/car_light_controller.h"

#include "car/assembly/body_roll.h"
#include "engine/scene/node.h"

namespace cs {

void CarLightController::OnStart() {
  if (auto* roll = GetNode().GetInParent<BodyRoll>()) {
    roll->addLightControllers(*this);
    registeredWith_ = *roll;
  }
}

void CarLightController::OnDestroy() {
  if (registeredWith_.Live()) registeredWith_->removeLightContoller(*this);
}

}  // namespace cs
