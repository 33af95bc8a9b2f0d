#pragma once
// The touge time attack: the clock runs from the course's start point to its finish point; wheels off the road
// cost penalty seconds, and leaving the track, a fail volume or reversing just after the go fail the run.
#include "events/course/path_traversal.h"
#include "events/race/base_race.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/scored_car.h"

#include <functional>
#include <memory>
#include <vector>

namespace cs {

class FailCollider;
class GhostPlayback;
class RaceManager;
class RoadwayChecker;
struct PathTrainningData;
class TimeAttackUIBar;

/// Times one car along the scene's course and fails it on the touge's rules. Every failure is OffTrack.
class TougeRaceScorer {
 public:
  static constexpr const char* kBar = "UI/TimeAttackUIBar";
  static constexpr float kOffTrackSeconds = 3;   // s with four wheels off in one excursion
  static constexpr float kNoReverseSeconds = 5;  // s after the reset in which reversing fails
  static constexpr float kReverseSpeed = -1;     // m/s

  /// Called once at the end of the run, true when it failed.
  std::function<void(bool)> OnFinished;
  std::unique_ptr<TougeScoreForm> leadScore;
  std::shared_ptr<PathTrainningData> path;
  Ref<RaceManager> manager;
  Ref<DriftCarV4> leader;
  Ref<TimeAttackUIBar> bar;
  std::unique_ptr<PathTraversal> traversal;
  PathPoint* currentPoint = nullptr;
  Ref<RoadwayChecker> leaderRoadwayChecker;
  bool _started = false;
  bool _finished = false;
  bool heroFail = false;
  float _actualDistance = 0;  // m since the start point
  std::vector<Ref<FailCollider>> failColliders;
  float timeFromStart = 0;  // s since the reset
  Vec3 lastPosition{0};
  float tempPunishTime = 0;  // s of the current excursion off the road

  void Init(RaceManager& rm);
  void Reset(DriftCarV4& lc);
  void DoLateUpdate();
  void OnStartPoint() { _started = true; }
  void NextPoint(PathPoint* p) { currentPoint = p; }
  bool IsStarted() const { return _started; }
  bool IsFinished() const { return _finished; }

  /// One step with the car as it stands this frame; DoLateUpdate reads the car and calls it.
  void Step(const ScoredCar& car, float dt);

 private:
  void CountOutOfRoadCost(float dt);
  void CountSpeeds(const ScoredCar& car);
  void CheckOffTrack();
  void CheckFailColliders(const ScoredCar& car);
  void CheckBackwardDrive(const ScoredCar& car, float dt);
  void OnFinishPoint();
  void Fail();

  ScoredCar judged_;
};

/// On the race manager's node for a Touge or AI_Touge request.
class TougeRace : public BaseRace {
 public:
  std::unique_ptr<TougeRaceScorer> scorer;
  bool isHeroFail = false;
  Ref<DriftCarV4> ghost;
  std::shared_ptr<GhostPlayback> ghostPlayback;
  bool isBegun = false;

  TougeRace();
  ~TougeRace() override;

  Node* GetDefaultCarLocator() override;
  void DoInit() override;
  bool IsPlaybackEnabledWhileRacing() const override { return false; }
  void DoLateUpdate(float dt) override;
  std::string GetCountDownTitle() override;
  void CountDownFinal() override;
  void StartAfterTrack() override;
  void ShowScorePane() override;

  void InitGhost();
  void __PathFinished(bool heroFail);
  void __ClosedScorePane() { OnCloseScorePane(); }
  void __OnRestartClick() { SaveProfile(); }
};

}  // namespace cs
