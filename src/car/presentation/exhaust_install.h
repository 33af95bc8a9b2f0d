#pragma once
// Marks an exhaust part: whenever it is shown it hands itself and its flames to the car's chassis effects.
#include "engine/scene/component.h"

namespace cs {

class ExhaustInstall final : public Component {
 public:
  bool vibration = true;

 protected:
  void OnEnable() override;
};

}  // namespace cs
