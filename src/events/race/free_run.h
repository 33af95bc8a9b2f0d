#pragma once
// Unscored driving on a track: the player's car starts as soon as the intro ends, never held and never judged,
// until the player leaves through the pause pane.
#include "engine/scene/ref.h"
#include "events/race/race.h"

#include <memory>
#include <vector>

namespace cs {

class AIPlayer;
class DriftCarV4;

/// On the race manager's node for a FreeRun request.
class FreeRun : public Race {
 public:
  Ref<DriftCarV4> car;
  std::vector<std::shared_ptr<AIPlayer>> aiPlayers;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return true; }
  void DoLateUpdate(float /*dt*/) override {}
};

}  // namespace cs
