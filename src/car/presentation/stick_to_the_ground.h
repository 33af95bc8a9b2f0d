#pragma once
// A prop that settles on the ground below it once.
#include "engine/scene/component.h"

namespace cs {

/// Puts its object on the ground below once, its forward along the ground's normal, then removes itself.
class StickToTheGround : public Component {
 protected:
  void OnStart() override;
};

}  // namespace cs
