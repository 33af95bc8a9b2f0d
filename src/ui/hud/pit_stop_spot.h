#pragma once
// The pit spot of a track: it opens the pit-stop pane while the player's car stands close to it.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class UIPITStop;

/// On the track's pit node; watches the player's main car.
class PitStopSpot final : public Component {
 public:
  static constexpr float kReach = 2;   // m from the spot
  static constexpr float kSettle = 2;  // s between showing and removing the pane
  Ref<UIPITStop> pane;
  float lastChange = -kSettle;  // game time the pane was last shown or removed

  /// One check at game time `now`, with the car `distance` metres away; public for tests.
  void Check(float distance, float now);

 protected:
  void Update() override;
};

}  // namespace cs
