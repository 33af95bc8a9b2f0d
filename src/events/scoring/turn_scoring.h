#pragma once
// The small judges of a turn or transition zone: the drift angle, the flick between drifts, the smoothness.
#include "events/course/path_point.h"

#include <vector>

namespace cs {

class PathSegmentBase;
class CourseFeedback;
struct ScoredCar;

/// Judges a turn: the mean drift angle against the angle the zone asks for, and any drift the wrong way.
/// Owned by its zone, to which it reports.
class TurnSegment {
 public:
  TurnSegment(int turnIndex, PathSegmentBase* ps) : pathSegment(ps), index(turnIndex) {}

  void Reset() { maxAngles.clear(); }
  void SetTotalScore(float sc, float angle) { totalScore = sc, baseMaxAngle = angle; }
  void TickScore(const ScoredCar& car, bool past, bool hero, CourseFeedback& feedback);
  float CountAvgAngle() const;
  float CountScore() const;

  PathSegmentBase* pathSegment;
  int index;
  float totalScore = 0;    // points
  float baseMaxAngle = 0;  // degrees, signed: the drift direction asked for
  float actualMaxAngle = 0;
  std::vector<float> maxAngles;
};

/// Watches a transition for one clean flick: entered drifting the asked way, one swing that flips the drift and
/// comes to rest, and left drifting the other way. Also marks the frame of the flip for the chase judging.
class PerfectTransition {
 public:
  static constexpr float kSwingStart = 1;     // degrees per 1/60 s
  static constexpr float kSwingRest = 0.25f;  // degrees per 1/60 s
  static const Vec4 kPopupColour;

  PerfectTransition(PathSegmentBase* ps, bool isChaser) : pathSegment(ps), chaser(isChaser) {}

  void Reset();
  void SetTotalScore(float sc) { totalScore = sc; }
  void TickScore(const ScoredCar& car, bool past, bool hero, CourseFeedback& feedback);

  PathSegmentBase* pathSegment;
  float totalScore = 0;
  bool turnningPoint = false;
  bool passing = false;
  float enterCounterSteerDir = 0;
  bool transitionStarted = false;
  bool transitionStopped = false;
  bool driftAngleTurned = false;
  bool failed = false;
  bool chaser = false;
  float transitionSpeed = 0;

 private:
  void Enter(const ScoredCar& car, bool hero, CourseFeedback& feedback);
  void Inside(const ScoredCar& car, bool hero, CourseFeedback& feedback);
  void Leave(const ScoredCar& car, bool hero, CourseFeedback& feedback);
};

/// Judges how smoothly the drift angle moves through a turn or transition.
class FluencyAnalyser {
 public:
  void AddFrame(float dt, const ScoredCar& car, const PathPoint* point);
  float CountScore(ZoneType t) const;
  void Reset() { time = 0, dda = 0; }
  void SetTotalScore(float s) { totalScore = s; }

  float totalScore = 10;
  float time = 0;  // s
  float dda = 0;
  float lastDelta = 0;
};

/// The shared pieces of feedback of a judged fault: the "opposite" tip (race tips 1 or less) and the error sound.
void SignalWrongDrift(CourseFeedback& feedback, const char* tip);

}  // namespace cs
