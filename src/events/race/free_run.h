#pragma once
// Unscored driving on a track: the player's car starts as soon as the intro ends, never held and never judged,
// optionally with AI cars lapping the track's leader path, until the player leaves through the pause pane.
#include "engine/scene/ref.h"
#include "events/race/race.h"

#include <memory>
#include <vector>

namespace cs {

class AIPlayer;
class DriftCarAI;
class DebugAI_InfoPane;
class DriftCarV4;
struct AIPathRequest;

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

/// The free run with the player's car handed to its own AI driver, for tuning the AI.
class FreeRunAI : public FreeRun {
 public:
  static constexpr const char* kInfoPane = "UI/AI_Info_Pane";

  Ref<DriftCarAI> hai;
  std::shared_ptr<AIPathRequest> requst;
  Ref<DebugAI_InfoPane> debugPane;

  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return true; }
  void DoLateUpdate(float dt) override;
};

/// The car's AI driver, added to the car when its template has none.
DriftCarAI& AIDriverOf(DriftCarV4& car);

}  // namespace cs
