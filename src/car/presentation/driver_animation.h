#pragma once
// A standing driver model kept in its idle pose.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Animation;

/// Keeps a standing driver in the idle clip.
class DriverAnimation : public Component {
 public:
  Ref<Animation> anim;

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace cs
