/*
 * Mirrors the leader's zones for the chaser and fills a score form for each with speed figures.
 * CreateChaseSegments builds the twins in the leader's order, Reset gives each a new form for the
 * run, and DoPassingCheck updates it until the zone is past.
 */
#include "events/scoring/chaser_segments.h"

#include "events/scoring/scored_car.h"

#include <algorithm>

namespace cs {

namespace {
constexpr float kMsToKmh = 3.6f;
}

ChaserPathSegment::ChaserPathSegment(const PathPoint* bp, const PathPoint* ep, int index, int count, ZoneType type,
                                     const TurnSegment* leaderTurn) {
  beginPoint = bp;
  endPoint = ep;
  zoneIndex = index;
  zoneCount = count;
  zoneType = type;
  if (cs::IsTransitionZone(bp->zoneType)) transition = std::make_unique<PerfectTransition>(this, true);
  if (leaderTurn) {
    turnSegment = std::make_unique<TurnSegment>(leaderTurn->index, this);
    // Zero points with the leader's angle: the turn can still be judged but pays nothing.
    turnSegment->SetTotalScore(0, leaderTurn->baseMaxAngle);
  }
}

void ChaserPathSegment::Reset(PathSegmentFlow& owner, const SegmentScene& scene) {
  sft = SegmentFailType::NotFail;
  // A new form, not a cleared one, so whoever still shares the last run's form keeps its figures.
  score = std::make_shared<ChaserSegmentScoreForm>();
  score->zoneIndex = zoneIndex;
  score->zoneType = zoneType;
  PathSegmentBase::Reset(owner, scene);
}

void ChaserPathSegment::DoPassingCheck(float dt, const ScoredCar& car, const PathPoint* /*cp*/, bool hero) {
  CheckSpeed(car.judged.position, dt);
  if (turnSegment) turnSegment->TickScore(car, past, hero, Feedback());
  if (transition) transition->TickScore(car, past, hero, Feedback());
  if (zoneType == ZoneType::Acceleration) {
    score->_avgSpeed = _avgSpeed;
    score->_maxSpeed = std::max(car.judged.speed * kMsToKmh, score->maxSpeed);
    if (past) score->maxSpeed = CircuitScoreForm::CountInstantSpeedScore(score->_maxSpeed);
  }
  // The speed score waits for the zone's end, when the average covers the whole zone.
  if (past) {
    score->speed = CircuitScoreForm::CountSpeedScore(_avgSpeed);
    score->past = true;
  }
}

ChaserPathSegments::ChaserPathSegments(std::vector<std::unique_ptr<PathSegmentBase>> zones)
    : PathSegmentFlow(std::move(zones)) {
  // The cast is unchecked, so the zones handed in must all be ChaserPathSegment objects. These
  // pointers do not own them; the base flow does.
  for (auto& s : segments) chaserSegments.push_back(static_cast<ChaserPathSegment*>(s.get()));
}

void ChaserPathSegments::AddNonePastSegmentScores(ChaseScoreForm& fs) const {
  for (int i = 0; i < Count(); ++i)
    if (!Segment(i).past) fs.AddSegment(Segment(i).score, true);
}

std::unique_ptr<ChaserPathSegments> PathSegments::CreateChaseSegments() const {
  std::vector<std::unique_ptr<PathSegmentBase>> twins;
  for (int i = 0; i < Count(); ++i) {
    const PathSegment& leader = Segment(i);
    twins.push_back(std::make_unique<ChaserPathSegment>(leader.beginPoint, leader.endPoint, leader.zoneIndex, Count(),
                                                        leader.zoneType, leader.turnSegment.get()));
  }
  return std::make_unique<ChaserPathSegments>(std::move(twins));
}

}  // namespace cs
