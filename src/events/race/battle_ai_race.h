#pragma once
// The offline tandem battle: the player and one AI opponent drive the course twice, one leading and one chasing,
// swapping roles for the second run; and the unscored AI tandem for watching the AI drivers.
#include "car/dynamics/drive_data.h"
#include "engine/scene/ref.h"
#include "events/course/big_fail.h"
#include "events/race/free_run.h"
#include "events/race/race.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/score_records.h"

#include <array>
#include <limits>
#include <memory>

namespace cs {

class DriftCarAI;
class DriftCarV4;
class DriftRaceScorer;
class RaceFeedback;
struct ScoredCar;

/// On the race manager's node for a Battle request. Holds both cars still before each go and after each finish.
class BattleAIRace : public Race, public IDriverInputModifier {
 public:
  enum class State : std::int32_t { GetReady = 0, StartingPassage = 1, InTrack = 2, AfterTrack = 3, Waiting = 4 };
  static constexpr float kSlowMotion = 0.1f;
  static constexpr float kSlowMotionSeconds = 2;  // of engine time

  std::unique_ptr<RaceFeedback> feedback;  // what the scorer shows and plays; outlives it
  std::unique_ptr<DriftRaceScorer> scorer;
  Ref<DriftCarV4> heroCar;
  Ref<DriftCarV4> aiCar;
  Ref<DriftCarAI> hai;
  Ref<DriftCarAI> ai;
  State state = State::GetReady;
  std::int32_t lapIndex = 0;
  bool heroIsHeadCar = true;
  float recordTimeBefore = std::numeric_limits<float>::max();
  std::array<CircuitScore, 2> leadScoreForms{};
  std::array<std::shared_ptr<ChaseScoreForm>, 2> chaseScoreForms;
  /// Developer switch: the player's car is driven by its own AI driver; always off on phones.
  bool heroUseAI = false;
  bool toggledToPlayback = false;
  float playbackStartPosition = 0;

  BattleAIRace();
  ~BattleAIRace() override;

  Node* headCarLocator() const;
  Node* backCarLocator() const;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return false; }
  void DoLateUpdate(float dt) override;
  DriveData Modify(DriftCarV4& carV3, DriveData origin, float dt) override;

  void BeginRace(int lap);
  void LocateCars();
  void ShowTurnScorePane(int lap);
  void ShowFinalScorePane();
  /// The close of a run's pane: run 2 after run 1, the final pane after run 2.
  void CloseTurnScorePane();
  bool IsNeedRecord() const;
  // Hooks of the run's states; nothing drives them here.
  virtual void DoGetReady(float /*dt*/) {}
  virtual void DoStartingPassage(float /*dt*/) {}
  virtual void DoInTrack(float /*dt*/) {}
  virtual void DoWaiting(float /*dt*/) {}

  /// Sets both AI drivers' targets and paths for a run: `heroLeads` puts the player in front.
  static void SetUpDrivers(RaceManager& rm, DriftCarV4& hero, DriftCarAI* heroAI, DriftCarV4& opponent,
                           DriftCarAI* opponentAI, bool heroLeads, bool heroUseAI);

 protected:
  void OnDestroy() override;

 private:
  void OnCountdown(int count);
  void OnPathFinished(BigFailType fail);
  void DoAfterTrack(float dt);
  void ScorerLateUpdate();
  float EngineTime() const;

  std::shared_ptr<ScoredCar> heroJudged_;
  std::shared_ptr<ScoredCar> aiJudged_;
};

/// On the race manager's node for a BattleAIAI request: the opponent leads and waits; nothing is scored.
class BattleAIAIRace : public FreeRun {
 public:
  Ref<DriftCarV4> heroCar;
  Ref<DriftCarV4> aiCar;
  Ref<DriftCarAI> hai;
  Ref<DriftCarAI> ai;
  bool heroIsHeadCar = false;
  bool heroUseAI = false;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return true; }
};

}  // namespace cs
