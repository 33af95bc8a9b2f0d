#include "car/presentation/harness.h"

#include "car/assembly/body_roll.h"
#include "engine/scene/node.h"

namespace cs {

void Harness::OnStart() {
  if (auto* roll = GetNode().GetInParent<BodyRoll>()) {
    roll->addHarness(*this);
    registeredWith_ = *roll;
  }
}

void Harness::OnDestroy() {
  if (registeredWith_.Live()) registeredWith_->removeHarness(*this);
}

}  // namespace cs
