/*
 * Shows the pit stop pane while the main car is within reach of this spot and fades it out once
 * the car is beyond it.
 */
#include "ui/hud/pit_stop_spot.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "ui/hud/ui_pit_stop.h"

#include <glm/geometric.hpp>

namespace cs {

void PitStopSpot::Check(float distance, float now) {
  if (now - lastChange < kSettle) return;
  UIPITStop* shown = pane.TryGet();
  if (distance <= kReach && (!shown || shown->disposed)) {
    if (UIPITStop* made = UIPITStop::Show()) {
      pane = *made;
      // Set only when a pane was really made, so a failed Show is tried again on the next update.
      lastChange = now;
    }
  } else if (distance > kReach && shown && !shown->disposed) {
    shown->FadeOut();
    lastChange = now;
  }
}

void PitStopSpot::Update() {
  const CarStructure* car = MainCar::mainCar.TryGet();
  if (!car) return;
  const Vec3 d = car->GetNode().Position() - GetNode().Position();
  Check(glm::length(Vec3(d.x, 0, d.z)), static_cast<float>(GetWorld().Time().time));
}

}  // namespace cs
