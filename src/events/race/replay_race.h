#pragma once
// The race component of a track scene opened to watch a loaded replay: it readies the replay's cars, hides
// everything that belongs to racing and plays the replay with its bar once the intro ends.
#include "engine/scene/ref.h"
#include "events/race/race.h"

#include <memory>
#include <vector>

namespace cs {

class DriftCarV4;
class PlaybackManager;
class PlayerTitleCanvas;

/// On the race manager's node whenever the request carries a replay, whatever its type. The replay's cars were
/// kept across the scene load; this race owns them and removes them with the scene.
class ReplayRace : public Race {
 public:
  static constexpr const char* kTitleCanvas = "UI/PlayerTitleCanvas";

  std::vector<Ref<DriftCarV4>> cars;  // the first is the player's
  std::shared_ptr<PlaybackManager> playback;
  /// The name tags of an online replay; none otherwise.
  Ref<PlayerTitleCanvas> titleCanvas;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return true; }
  void DoLateUpdate(float /*dt*/) override {}
  void ReturnGarageClick() override { DoReturnGarage(); }

 protected:
  void OnDestroy() override;
};

}  // namespace cs
