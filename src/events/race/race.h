#pragma once
// The base of every race mode: one lives on the track scene's race manager node, made for the request's type.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <string_view>

namespace cs {

class DriftCarV4;
class Node;
class PauseCountdown;
class RaceData;
class RaceManager;

/// The manager binds it and calls DoInit before the first frame, Begin when the intro ends, and its late pass
/// runs after the manager's recording, every frame the race is not paused. The HUD reaches a race only through
/// its click operations.
class Race : public Component {
 public:
  /// The manager's own late pass (recording) runs first.
  static constexpr int kUpdateOrder = 10;

  Ref<RaceManager> manager;
  std::shared_ptr<RaceData> raceData;

  virtual Node* GetDefaultCarLocator();
  virtual void DoInit() = 0;
  virtual void Begin() = 0;
  virtual bool IsPlaybackEnabledWhileRacing() const = 0;
  virtual void DoLateUpdate(float dt) = 0;
  virtual void PauseClicked();
  virtual void PlaybackClick();
  virtual void ResumeClick();
  virtual void ReStartClick();
  virtual void ReturnGarageClick();

  void Init(RaceManager& rm, std::shared_ptr<RaceData> rd);
  /// Ground below `p` (from 2 m above to 6 m below), raised 0.4 m; `p` itself when there is none.
  static Vec3 GetStartPosition(World& world, Vec3 p);
  /// The mode title shown by the intro and the countdown.
  std::string GetRaceTypeString() const;
  /// Shows the countdown; the caller adds its listener to the result's onCountdown after the countdown's own.
  PauseCountdown* PopupCountdown(const std::string& title, bool makePaused, bool cameraMove);
  void DoReturnGarage();
  /// Saves the profile (DataManager::Save(true)).
  static void SaveProfile();
  static std::string PlayerName();
  /// The translation of a term, upper-cased, as the countdowns title it.
  static std::string UpperTerm(std::string_view key);
  /// The scene's camera rig takes the player's last chosen camera (`cctv`: the track-side cameras instead).
  void ApplyCamera(bool cctv);
  /// A single-car run's replay: only that car, with the finish's slow motion replayed slowed again.
  static void PrepareReplay(RaceManager* rm, DriftCarV4* car);
  /// The last 0.2 s of recorded time (the slow motion) replays at a tenth of the chosen speed.
  static void SlowTheReplayedFinish(RaceManager* rm);

 protected:
  void LateUpdate() override;
};

}  // namespace cs
