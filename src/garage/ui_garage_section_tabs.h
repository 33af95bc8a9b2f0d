#pragma once
// The modify page's five section tabs: exterior, interior, paint, engine and chassis, in that order.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

#include <memory>

namespace cs {

class CarData;

class UI_GarageSectionTabs : public Component {
 public:
  Ref<ui::Toggle> facade, interior, color, engine, config;

  /// The tabs are the same for every car.
  void SetCar(const std::shared_ptr<CarData>&) {}
};

}  // namespace cs
