#include "car/presentation/exhaust_install.h"

#include "car/assembly/body_roll.h"
#include "engine/scene/node.h"

namespace cs {

void ExhaustInstall::OnEnable() {
  // Registered each time it is shown, not once: a garage preview's exhaust may have been the last one registered
  // and be gone since.
  Node* parent = GetNode().Parent();
  if (auto* effects = parent ? parent->GetInParent<BodyRoll>() : nullptr) {
    effects->RegisterExhaust(GetNode(), vibration);
  }
}

}  // namespace cs
