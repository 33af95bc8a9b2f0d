#pragma once
// The scored solo drift event: a countdown, one run of the course judged zone by zone, then slow motion, the
// replay and the solo score pane.
#include "car/dynamics/drive_data.h"
#include "engine/scene/ref.h"
#include "events/course/big_fail.h"
#include "events/race/race.h"

#include <limits>
#include <memory>

namespace cs {

class DriftCarAI;
class DriftCarV4;
class DriftRaceScorer;
class RaceFeedback;
struct AIPathRequest;
struct ScoredCar;

/// On the race manager's node for a Solo request; holds the player's car still before go and after the finish.
class SoloRace : public Race, public IDriverInputModifier {
 public:
  enum class State : std::int32_t { GetReady = 0, InTrack = 1, AfterTrack = 2, Waiting = 3 };
  static constexpr float kSlowMotion = 0.1f;      // simulation time scale after the finish
  static constexpr float kSlowMotionSeconds = 2;  // of engine time
  static constexpr float kSlowMotionRecorded = kSlowMotion * kSlowMotionSeconds;  // s of replay time

  Ref<DriftCarV4> car;
  std::unique_ptr<RaceFeedback> feedback;  // what the scorer shows and plays; outlives it
  std::unique_ptr<DriftRaceScorer> scorer;
  State state = State::GetReady;
  bool finished = false;
  /// Show the start countdown; without it the run starts at once.
  bool isCountdonw = true;
  /// Engine time at which the slow motion ends; the largest float during the run.
  float recordTimeBefore = std::numeric_limits<float>::max();
  bool toggledToPlayback = false;
  bool isHeroFail = false;

  SoloRace();
  ~SoloRace() override;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return false; }
  void DoLateUpdate(float dt) override;
  DriveData Modify(DriftCarV4& carV3, DriveData origin, float dt) override;

  virtual void BeginRace();
  virtual void StartAfterTrack();
  virtual void OnCloseScorePane();
  virtual void DoPathFinished();

  /// The scorer's end of the run, with the player's car's fail (NotFail for a clean finish).
  void OnPathFinished(BigFailType fail);
  bool IsNeedRecord() const;

 protected:
  void OnCountdown(int count);
  void DoInTrack(float dt);
  void DoAfterTrack(float dt);
  virtual void ShowScorePane();

  float EngineTime() const;

 private:
  void ScorerLateUpdate();
  std::shared_ptr<ScoredCar> judged_;
};

/// The solo run driven by the player's car's own AI driver along an AI path of the track: no countdown, no slow
/// motion, no replay; the score pane comes at once when the scorer finishes.
class SoloAIRace : public SoloRace {
 public:
  Ref<DriftCarAI> hai;
  std::shared_ptr<AIPathRequest> requst;
  /// Drive the leader's path from the head locator; false: the chaser's from the back locator.
  bool leadPath = true;

  SoloAIRace() { isCountdonw = true; }

  Node* GetDefaultCarLocator() override;
  void BeginRace() override;
  void DoLateUpdate(float dt) override;
  void StartAfterTrack() override { state = State::AfterTrack; }
  void DoPathFinished() override;
  void OnCloseScorePane() override {}
};

}  // namespace cs
