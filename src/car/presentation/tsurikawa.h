#pragma once
// A hanging strap ornament on a plugin mount.
#include "engine/scene/component.h"

namespace cs {

/// Swings under its mount; mounts under the roof line switch its ground test off.
class Tsurikawa : public Component {
 public:
  bool checkGround = true;
};

}  // namespace cs
