#pragma once
// A seat-belt harness in the cockpit, known to the car's visual chassis.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class BodyRoll;

/// On a harness model; registers with the car's visual chassis before its first frame and leaves when destroyed.
class Harness : public Component {
 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  Ref<BodyRoll> registeredWith_;
};

}  // namespace cs
