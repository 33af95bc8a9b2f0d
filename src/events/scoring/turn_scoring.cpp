/*
 * Turns a car's drift through a turn or transition zone into points. On each passing frame the
 * zone ticks whichever angle judge it has, with `past` true on the frame it ends, and the judge
 * reports its score or failure back through pathSegment. The turn judge works from the mean drift
 * angle, the transition judge is a state machine of entering, swinging and leaving, and the
 * fluency judge sums the jumps in angle change between frames. All of them carry state from frame
 * to frame, so a run starts with their Reset.
 */
#include "events/scoring/turn_scoring.h"

#include "core/math_utils.h"
#include "engine/base/log.h"
#include "events/course/course_feedback.h"
#include "events/scoring/scored_car.h"
#include "events/scoring/zone_segments.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace cs {

namespace {

constexpr float kTick = 1.0f / 60;
constexpr float kTurnAllowance = 1.3f;
constexpr float kTransitionAllowance = 2.6f;
constexpr float kRoughnessCost = 3;

// Zero counts as positive, so a product of two directions is 1 or -1 and never 0.
float Dir(float a) {
  return a >= 0 ? 1.0f : -1.0f;
}

}  // namespace

const Vec4 PerfectTransition::kPopupColour{0.52f, 0.98f, 0.43f, 1};

void SignalWrongDrift(CourseFeedback& feedback, const char* tip) {
  if (feedback.RaceTips() <= 1) feedback.ShowTip(tip, 1);
  feedback.PlaySound("Sound/UI/ERROR", 1, 1);
}

void TurnSegment::TickScore(const ScoredCar& car, bool past, bool hero, CourseFeedback& feedback) {
  if (past) return;
  const float drift = car.judged.angleDrift;
  maxAngles.push_back(drift);
  // CountScore reads actualMaxAngle, so the mean is stored before the score is counted.
  actualMaxAngle = CountAvgAngle();
  pathSegment->SetAngleScore(CountScore());
  // A negative product means opposite signs: +5 degrees against an asked -40 gives -200. The
  // IsFailed test keeps the tip and sound from repeating on later frames.
  if (drift * baseMaxAngle < 0 && !pathSegment->IsFailed()) {
    pathSegment->SetFailed(SegmentFailType::OppositeDrift);
    if (hero) {
      Log::Warning("弯道反漂");
      SignalWrongDrift(feedback, "opposite");
    }
  }
}

float TurnSegment::CountAvgAngle() const {
  if (maxAngles.empty()) return 0;
  float sum = 0;
  for (float a : maxAngles) sum += a;
  return sum / static_cast<float>(maxAngles.size());
}

float TurnSegment::CountScore() const {
  // Guards the division: a zero asked angle, a zero mean or a mean the wrong way earns nothing.
  // Otherwise the ratio is squared, so a mean of -20 against -40 gives 0.25 of the total, and
  // overshooting is capped at the full total.
  if (!(actualMaxAngle * baseMaxAngle > 0)) return 0;
  const float ratio = actualMaxAngle / baseMaxAngle;
  return std::min(ratio * ratio, 1.0f) * totalScore;
}

void PerfectTransition::Reset() {
  // enterCounterSteerDir may stay as it is, because Enter sets it before Inside or Leave reads it.
  turnningPoint = passing = transitionStarted = transitionStopped = driftAngleTurned = failed = false;
  transitionSpeed = 0;
}

void PerfectTransition::TickScore(const ScoredCar& car, bool past, bool hero, CourseFeedback& feedback) {
  // Cleared on each tick, so the flip mark lasts for one frame only.
  turnningPoint = false;
  if (!passing) {
    Enter(car, hero, feedback);
    if (!passing) return;
    Inside(car, hero, feedback);
  } else if (!past) {
    Inside(car, hero, feedback);
  } else {
    Leave(car, hero, feedback);
  }
}

void PerfectTransition::Enter(const ScoredCar& car, bool hero, CourseFeedback& feedback) {
  const float drift = car.judged.angleDrift;
  if (car.judged.toggleDrift) {
    enterCounterSteerDir = Dir(drift);
    Log::Info("{}翻身进入角度：{}", car.racerName, enterCounterSteerDir);
    passing = true;
    const ZoneType zone = pathSegment->zoneType;
    // A left transition has to be entered with a positive drift angle and a right one with a
    // negative angle, the same signs as in IsCorrectDriftAngle.
    if ((drift < 0 && zone == ZoneType::LeftTransition) || (drift > 0 && zone == ZoneType::RightTransition)) {
      pathSegment->SetFailed(SegmentFailType::OppositeDrift);
      failed = true;
      if (hero) {
        Log::Warning("反向进入Transition，此段得分作废");
        SignalWrongDrift(feedback, "opposite");
      }
    }
    return;
  }
  // Arriving without a drift spoils the flick but not the zone. `passing` stays false, so Enter
  // runs again next frame, and `failed` keeps the log to one line.
  if (!failed) {
    Log::Info("{}拉直进入翻身，失败！", car.racerName);
    failed = true;
  }
}

void PerfectTransition::Inside(const ScoredCar& car, bool hero, CourseFeedback& feedback) {
  if (failed) return;
  if (!car.judged.toggleDrift) {
    Log::Info("{}拉直，完美翻转失败！", car.racerName);
    failed = true;
    return;
  }
  const float dt = MathUtils::DtSmoothClamped();
  // Scales the step to degrees per 1/60 s, then moves halfway towards it to damp jitter. A steady
  // -4 from rest reads -2, -3, -3.5.
  transitionSpeed += (car.deltaAngleDrift * kTick / dt - transitionSpeed) * 0.5f;
  const float side = Dir(car.judged.angleDrift) * enterCounterSteerDir;
  // The angle has flipped once and is back on the entry side, which fails the whole zone and not
  // just the flick.
  if (driftAngleTurned && side > 0) {
    failed = true;
    pathSegment->SetFailed(SegmentFailType::OppositeDrift);
    if (hero) {
      Log::Warning("进入翻身后又反漂了，此段得分作废");
      SignalWrongDrift(feedback, "opposite");
    }
  }
  if (!transitionStarted) {
    if (enterCounterSteerDir * transitionSpeed < -kSwingStart) {
      transitionStarted = true;
      Log::Info("{}开始翻身", car.racerName);
    }
  } else if (!transitionStopped) {
    // Rest is tested before the flip, so a flip is marked only while the swing is still moving.
    if (std::abs(transitionSpeed) < kSwingRest) {
      transitionStopped = true;
    } else if (side < 0 && !driftAngleTurned) {
      turnningPoint = true;
      driftAngleTurned = true;
    }
  } else if (enterCounterSteerDir * transitionSpeed < -kSwingStart) {
    Log::Info("{}停止了翻身，角度不够又追加，不完美！", car.racerName);
    failed = true;
  }
}

void PerfectTransition::Leave(const ScoredCar& car, bool hero, CourseFeedback& feedback) {
  if (failed) return;
  const float leaveDir = Dir(car.judged.angleDrift);
  Log::Info("{}翻身结束角度：{}", car.racerName, leaveDir);
  if (leaveDir * enterCounterSteerDir > 0) {
    Log::Info("{}未反转角度，Perfect Transition failed!", car.racerName);
    return;
  }
  pathSegment->SetCompletePerfectTransition(totalScore);
  // The award is already written for any car; only the popup is kept to the hero's leading run.
  if (!hero || chaser) return;
  Log::Info("{}Perfect Transition score : {}", car.racerName, totalScore);
  if (feedback.RaceTips() > 1) return;
  const Vec2 screen = feedback.ScreenSize();
  feedback.PerfectTransitionScore(MathUtils::RoundToInt(totalScore), {screen.x * 0.5f, screen.y * 0.6111111f});
}

void FluencyAnalyser::AddFrame(float dt, const ScoredCar& car, const PathPoint* /*point*/) {
  // The first frame has no earlier step to compare with, so it only stores lastDelta. This is also
  // why Reset can leave lastDelta alone.
  if (time > 0) dda += (kTick / dt) * std::abs(car.deltaAngleDrift - lastDelta);
  time += dt;
  lastDelta = car.deltaAngleDrift;
}

float FluencyAnalyser::CountScore(ZoneType t) const {
  if (time <= 0) return 0;
  const float allowance = IsTransitionZone(t) ? kTransitionAllowance : kTurnAllowance;
  // Roughness within the allowance costs nothing. With a total of 10, a rate of 3.3 in a turn is 2
  // over and leaves 4 points; in a transition it is 0.7 over and leaves 7.9.
  const float roughness = dda / time - allowance;
  return std::max(totalScore - kRoughnessCost * std::max(roughness, 0.0f), 0.0f);
}

}  // namespace cs
