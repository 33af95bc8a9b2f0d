#pragma once
// Where the simulation sends its one-shot knocks and impacts. The game installs the player; until then
// they are silent.
#include "engine/base/maths.h"

#include <string_view>

namespace cs {

class ImpactSounds {
 public:
  virtual ~ImpactSounds() = default;
  virtual void PlayOnceAtPoint2(std::string_view clip, Vec3 point, float volume) = 0;

  /// The installed player, or null.
  static ImpactSounds* Player() { return player_; }
  static void SetPlayer(ImpactSounds* player) { player_ = player; }

 private:
  static inline ImpactSounds* player_ = nullptr;
};

}  // namespace cs
