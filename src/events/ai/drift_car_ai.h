#pragma once
// The AI driver: every frame it tries nine fixed inputs on the real car model a short time ahead, scores each
// run against its driving line and keeps the best. No steering rules of its own.
#include "car/dynamics/car_movement.h"
#include "car/dynamics/drive_data.h"
#include "car/dynamics/frame_data.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/ai/ai_config.h"
#include "events/ai/ai_path_traversal.h"
#include "events/ai/ai_score_table.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class CarMovementAI;
class DriftCarV4;
struct PathTrainningData;

/// On every car object, disabled until a race hands it the car with Restart(true). While it drives, the car
/// asks it for its controls each frame and moves by the AI movement model, which it gives the car when it
/// wakes. It owns its candidates, samples and traversals; the car, the targets and the path are borrowed.
class DriftCarAI final : public Component, public IDriverInput {
 public:
  static constexpr float floatMinScore = -999;  // a rejected candidate, and the best score to beat at first
  static constexpr int kCandidates = AIScoreTable::kCount;

  DriftCarAI();
  ~DriftCarAI() override;

  // The driver input.
  bool Progressively() const override { return false; }
  /// One decision.
  void Tick(float dt) override;
  DriveData Data() const override { return dv; }
  MovementType movementType() const override { return MovementType::AI; }

  /// New traversals on the path and, with `startDriving`, takes the car. Needs `circuit` with three points.
  void Restart(bool startDriving);
  /// Lets go of the car; `stop` holds both brakes.
  void PauseDriving(bool stop);
  void ResumeDriving();
  AIPathTraversal* GetTraversal() const { return travers.get(); }
  void OnStartLap() { ++lap; }
  void OnStartLapHead() { ++lapHead; }
  void OnStartLapBack() { ++lapBack; }

  bool driving() const { return driving_; }
  void driving(bool value) { driving_ = value; }
  const AIScoreTable& scoreTable() const { return scoreTable_; }
  void scoreTable(const AIScoreTable& value) { scoreTable_ = value; }

  float PredictScore(int index, const AIDrive& data, Vec3& fp, float maxScore);
  void ResetStates(const PredictFrameData& data, PathPoint* pathPoint, int dir, float dist, Vec3 mp, Vec3 mn);
  /// Ramps the steer toward the candidate's side at the steer speed; straight at once.
  void Steer(DriveData& pdv, const AIDrive& ad, const PathPoint* /*pp*/, float dt) const {
    const float rate = config.steerSpeed;
    if (ad.steer < 0) {
      if (pdv.steer > 0) pdv.steer = 0;
      pdv.steer = std::max(pdv.steer - rate * dt, -1.0f);
    } else if (ad.steer > 0) {
      if (pdv.steer < 0) pdv.steer = 0;
      pdv.steer = std::min(pdv.steer + rate * dt, 1.0f);
    } else {
      pdv.steer = 0;
    }
  }
  bool Predict(int pindex, const AIDrive& data, float duration, Vec3& fp, float maxScore);
  void SnapPredictStates(PredictFrameData& f, float startMainDist, float startSegDist, int index, const PathPoint& pp);
  float CountTotalScore(int index);
  float PredictMaxSpeedScore(const AIDrive& data, float lastSpeed, int index) const;
  float CountStepSpeedScore(float segDist, int index) const;
  static void LogColor(Vec4 cl, const std::string& message);

  /// The candidates' titles, in index order: "T", "", "b", "L", "Lb", "Lt", "R", "Rt", "Rb".
  static const std::array<const char*, kCandidates>& Titles();

  std::shared_ptr<PathTrainningData> circuit;  // the driving line, set by the race before Restart
  Ref<DriftCarV4> chaseTarget;                 // the car in front in a tandem battle
  Ref<DriftCarV4> waitTarget;                  // the car behind in a tandem battle
  AIConfig config;
  float waitingRatio = 0.9f;
  float throttleCD = 0;  // s a pedal change holds
  float steerCD = 0;     // s a steer change holds
  bool alwaysGrip = false;
  bool alwaysOvertake = false;
  Ref<DriftCarV4> car;
  std::unique_ptr<AIPathTraversal> travers;
  DriveData dv;
  bool lastDriftSession = false;
  int lastDriveIndex = 0;
  std::optional<AIDrive> lastDrive;
  AISimInfo aisinfo;
  float tcd = 0, scd = 0;  // running cool-downs, s
  float powerRatio = 1;    // multiplier on the chosen throttle
  std::array<AIDrive, kCandidates> predictDrives{};
  std::array<Vec4, kCandidates> predictColors{};
  std::vector<PredictFrameData> frameSamples;
  PredictFrameData backup;
  /// Candidates left out of the next decision; the chase rules of the late pass add theirs.
  std::bitset<kCandidates> filteredIndex;
  std::unique_ptr<AIPathTraversal> traversHead;
  std::unique_ptr<AIPathTraversal> traversBack;
  float movedDist = 0;      // m
  float headMovedDist = 0;  // m
  float currentSpeed = 0;   // m/s when the decision began
  bool headStarted = false;
  int lap = 0, lapHead = 0, lapBack = 0;
  bool reverse = false;  // the car moves against the line
  bool currentAlreadyGrip = false;
  PathPoint* currentActualPP = nullptr;
  float predictDuration = 0;
  Vec3 finalPos{0};
  Vec4 finalColor{0};
  /// For tools that weigh the look-aheads stepped side by side against those stepped one by one: while false,
  /// every candidate is looked ahead on its own.
  bool lookAheadSideBySide = true;

 protected:
  void OnCreate() override;
  void LateUpdate() override;

 private:
  void Chase();
  void Wait();
  void FilterWhere(bool (*differs)(const AIDrive&, const AIDrive&));
  void RefreshWeights();
  /// The scoring of a sample whose state is in `f` (controls, speed, position) and the arguments, against `t`.
  void ScoreSample(PredictFrameData& f, const AIPathTraversal& t, Vec3 forward, bool drifting, Vec3 moveDirection,
                   float startMainDist, float startSegDist, int i, const PathPoint& pp);
  /// CountTotalScore over `samples`.
  float TotalScore(int index, const std::vector<PredictFrameData>& samples);
  /// Every candidate the decision tries, looked ahead side by side where the model can step them so; false, having
  /// done nothing, where it cannot. Leaves the car, the model and the traversal as the one-by-one look-aheads do.
  bool PredictSideBySide(PathPoint* pp, int dir, float dist, Vec3 mp, Vec3 mn);
  struct SideBySide;
  std::unique_ptr<SideBySide> side_;

  /// The dampings of one sample index, raised once rather than in every look-ahead.
  struct SampleWeights {
    float path = 1, speed = 1, moveDir = 1, half = 1, drift = 1, grip = 1;
  };
  std::vector<SampleWeights> weights_;
  Vec2 weightsFor_{-1, -1};  // the path and speed dampings the weights were raised for

  bool driving_ = false;
  AIScoreTable scoreTable_;
  CarMovementAI* aiMovement_ = nullptr;
};

}  // namespace cs
