/*
 * Adds up the points gathered while driving into zone totals and run totals, and formats times,
 * fail texts and stars for display. A finished zone form is handed to its run form through
 * AddSegment, which adds its value once, so points changed on the zone afterwards don't reach the
 * run's finalScore. A big fail overrides the sums: it zeroes a run's score and keeps later zones
 * from adding to it. CreateScore then copies a leader run into plain records.
 */
#include "events/scoring/score_forms.h"

#include "events/scoring/score_records.h"

#include <fmt/format.h>
#include <cmath>

namespace cs {

float SegmentScoreForm::Total() const {
  if (failed()) return 0;
  const float sum = speed + angle + fluency + maxSpeed + perfectTransition + clippingZone + clippingPoint + touchAndGo +
                    deaccel + oneWheelOut + twoWheelOut + threeWheelOut + fourWheelOut;
  return sum < 0 ? 0 : sum;
}

// Raises only the returned value and sets the flag; the points stay as they are, so Total() can
// still give less. A failed zone totals 0 and therefore gets the basic score too.
float SegmentScoreForm::MakeBasicScore() {
  const float total = Total();
  if (total >= kBasicScore) return total;
  madeBasic = true;
  return kBasicScore;
}

// The wheel costs are folded into one sum here, so -1 for one wheel and -2 for two become -3. A
// failed zone keeps its separate points in the record although its Total is 0.
SegmentScore SegmentScoreForm::CreateScore() const {
  SegmentScore s;
  s.Total = Total();
  s.zoneIndex = zoneIndex;
  s.zoneType = zoneType;
  s.hasClippingZone = hasClippingZone;
  s.hasClippingPoint = hasClippingPoint;
  s.hasTouchAndGo = hasTouchAndGo;
  s.failType = failType;
  s.failed = failed();
  s.angle = angle;
  s.clippingZone = clippingZone;
  s.clippingPoint = clippingPoint;
  s.touchAndGo = touchAndGo;
  s.maxSpeed = maxSpeed;
  s.fluency = fluency;
  s.speed = speed;
  s.deaccel = deaccel;
  s.wheelsOut = wheelsOut();
  s.perfectTransition = perfectTransition;
  return s;
}

std::string SegmentScoreForm::GetFailString(SegmentFailType sft) {
  switch (sft) {
    case SegmentFailType::NotFail:
      return "Not Fail";
    case SegmentFailType::HitWall:
      return "Hit Wall";
    case SegmentFailType::Straighten:
      return "Straighten";
    case SegmentFailType::OppositeDrift:
      return "Inverse Drift";
    case SegmentFailType::BigFail:
      return "Abandon";
    default:
      return "Unknown";
  }
}

void CircuitScoreForm::AddSegment(const std::shared_ptr<SegmentScoreForm>& s, bool nonPassCountBasic) {
  if (IsBigFailed()) {
    s->failType = SegmentFailType::BigFail;
  } else {
    float value = s->Total();
    // An undriven zone worth 3 counts as 5 when the flag is set, while a driven one worth 3 stays
    // 3.
    if (nonPassCountBasic && !s->past && value < SegmentScoreForm::kBasicScore) {
      value = SegmentScoreForm::kBasicScore;
      s->madeBasic = true;
    }
    finalScore += value;
  }
  segments.push_back(s);
}

// The zone forms are shared, so their other holders see the new fail type as well. Passing NotFail
// clears the run's flag but restores neither scores nor zone fail types.
void CircuitScoreForm::SetBigFailed(BigFailType t) {
  bigFail = t;
  if (t == BigFailType::NotFail) return;
  finalScore = 0;
  for (auto& s : segments) s->failType = SegmentFailType::BigFail;
}

CircuitScore CircuitScoreForm::CreateScore() const {
  CircuitScore c;
  c.racer = racer;
  c.bigFail = bigFail;
  c.finalScore = finalScore;
  for (const auto& s : segments) c.segments.push_back(s->CreateScore());
  return c;
}

float ChaserSegmentScoreForm::MakeBasicScore() {
  if (failed || speed + maxSpeed < SegmentScoreForm::kBasicScore) {
    madeBasic = true;
    return SegmentScoreForm::kBasicScore;
  }
  return speed + maxSpeed;
}

void ChaseScoreForm::AddSegment(const std::shared_ptr<ChaserSegmentScoreForm>& s, bool nonPassCountBasic) {
  if (IsBigFailed()) {
    s->failed = true;
    return;
  }
  if (nonPassCountBasic && !s->past) {
    finalScore += s->MakeBasicScore();
    return;
  }
  finalScore += s->failed ? 0 : s->speed + s->maxSpeed;
  speedScore += s->speed + s->maxSpeed;
}

// Without a big fail, the running finalScore is replaced by a fresh sum of the parts, so those
// must be complete before this call.
void ChaseScoreForm::InitFinal(BigFailType bf) {
  bigFail = bf;
  if (bf != BigFailType::NotFail) {
    speedScore = chaseScore = flipSyncScore = finalScore = 0;
    return;
  }
  finalScore = CountFinalScore();
}

float ChaseScoreForm::CountFinalScore() const {
  const float sum = chaseScore + flipSyncScore + speedScore + straighten + oppositeDrift + hitwall + hitcar +
                    twoWheelOut + threeWheelOut + fourWheelOut;
  return sum < 0 ? 0 : sum;
}

namespace {

struct TimeParts {
  long long minutes;
  int seconds;
  int milliseconds;
};

TimeParts SplitTime(float seconds) {
  // Rounding to whole milliseconds before splitting lets the carry reach the minutes: 59.9996 s
  // becomes 60000 ms and shows as 1 minute, not as 59 seconds and 1000 ms. Minutes don't roll over
  // into hours.
  const long long totalMs = std::llround(static_cast<double>(seconds) * 1000.0);
  return {totalMs / 60000, static_cast<int>(totalMs / 1000 % 60), static_cast<int>(totalMs % 1000)};
}

}  // namespace

std::string TougeScoreForm::GetTimeString(float seconds) {
  const auto t = SplitTime(seconds);
  return fmt::format("{:02}' {:02}\" {:03}", t.minutes, t.seconds, t.milliseconds);
}

std::string TougeScoreForm::GetShortTimeString(float seconds) {
  const auto t = SplitTime(seconds);
  // Drops the milliseconds without rounding up, so 83.9 s gives 01' 23".
  return fmt::format("{:02}' {:02}\"", t.minutes, t.seconds);
}

std::string TougeScoreForm::GetStarString(int index) {
  static const char* const kStars[] = {"★★★★★", "★★★★", "★★★", "★★", "★"};
  if (index < 0 || index > 4) return {};
  return kStars[index];
}

}  // namespace cs
