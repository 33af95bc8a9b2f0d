/*
 * Cuts the course into zones and scores one car's walk through them. Parse builds the zones and
 * attaches their judges and track objects, SetScoreBase hands out the full scores, and the flow's
 * Reset readies each zone for a run. From then on the flow's Check runs once a frame: it ticks the
 * current zone, which passes the car on to its judges and fills its score form, and moves on when
 * the zone is past. The form is shared with the HUD item, so figures written here are visible
 * there.
 */
#include "events/scoring/zone_segments.h"

#include "core/math_utils.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "events/course/clipping.h"
#include "events/course/course_feedback.h"
#include "events/course/touch_and_go.h"
#include "events/scoring/chaser_segments.h"
#include "events/scoring/scored_car.h"

#include <algorithm>

namespace cs {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kDefaultTurnScore = 10;  // points
constexpr float kDefaultTurnAngle = 90;  // degrees

float GameTime() {
  return static_cast<float>(Clock::Current().Time());
}

}  // namespace

// Falls back to the silent feedback, so the judges can call it without a null test.
CourseFeedback& PathSegmentBase::Feedback() const {
  return feedback_ ? *feedback_ : CourseFeedback::Silent();
}

void PathSegmentBase::Reset(PathSegmentFlow& owner, const SegmentScene& scene) {
  flow = &owner;
  feedback_ = scene.feedback;
  past = passing = false;
  sft = SegmentFailType::NotFail;
  _actualDistance = 0;
  _actualTime = 0;
  // A negative start time marks that no passing frame has been measured yet; CheckSpeed tests for
  // it.
  _actualTimeStart = -1;
  _avgSpeed = 0;
  if (zoneType != ZoneType::None && scene.raceTips <= 0) {
    if (!itemUI) CreateSessionScoreItemUI(scene);
    // Bound again on every reset: a second run in the same scene has new forms.
    else
      InitScoreItem(*itemUI);
    // Tested again because the factory may be empty or give no item.
    if (itemUI) itemUI->Reset();
  }
  if (transition) transition->Reset();
  if (turnSegment) turnSegment->Reset();
}

// `passing` and `past` are set once and stay set until Reset. A zone that is already past returns
// false, so the true answer comes on one frame only.
bool PathSegmentBase::Check(float dt, const ScoredCar& car, const PathPoint* cp, bool hero) {
  if (!cp || past) return false;
  if (!passing && cp->IsAhead(*beginPoint, true)) passing = true;
  // Set before the scoring step, so that the judges get one last tick with `past` true, in which
  // they close their results.
  if (cp->IsAhead(*endPoint, true)) past = true;
  if (passing) DoPassingCheck(dt, car, cp, hero);
  if (IsFailed()) HidePrevSessionItemUI();
  return past;
}

void PathSegmentBase::OnEnter(bool hero) {
  if (itemUI && hero) itemUI->Begin();
}

void PathSegmentBase::OnExit(bool hero) {
  if (!itemUI || !hero) return;
  itemUI->End();
  HidePrevSessionItemUI();
}

// The first passing frame only stores the position and its dt is dropped, as there is no distance
// to go with it. After that, 10 m in 0.5 s gives 20 m/s, or 72 km/h.
void PathSegmentBase::CheckSpeed(Vec3 pos, float dt) {
  if (_actualTimeStart < 0) {
    _actualTimeStart = GameTime();
  } else {
    // Summed over the judged frames rather than read off the game clock, which runs on through a pause.
    _actualDistance += MathUtils::DistanceZX(lastPosition, pos);
    _actualTime += dt;
    if (_actualTime > 0) _avgSpeed = _actualDistance / _actualTime * kMsToKmh;
  }
  lastPosition = pos;
}

void PathSegmentBase::HidePrevSessionItemUI() {
  if (!flow) return;
  // The first zone has no predecessor, and the one before may have no item.
  if (auto* prev = flow->GetPrevSegment(*this); prev && prev->itemUI) prev->itemUI->Hide();
}

void PathSegmentBase::CreateSessionScoreItemUI(const SegmentScene& scene) {
  if (!scene.makeItem) return;
  itemUI = scene.makeItem();
  if (itemUI) InitScoreItem(*itemUI);
}

// Left turns want a negative angle and right turns a positive one. Zones that are neither turn nor
// transition accept any angle.
bool PathSegmentBase::IsCorrectDriftAngle(float angleDrift) const {
  switch (zoneType) {
    case ZoneType::LeftTurn:
    case ZoneType::RightTransition:  // a transition is judged by the turn it leads out of
      return angleDrift < 0;
    case ZoneType::RightTurn:
    case ZoneType::LeftTransition:
      return angleDrift > 0;
    default:
      return true;
  }
}

void PathSegment::Reset(PathSegmentFlow& owner, const SegmentScene& scene) {
  // A new form for each run, not a cleared one, so whoever still holds the last run's form keeps
  // its figures.
  score = std::make_shared<SegmentScoreForm>();
  score->zoneType = zoneType;
  score->zoneIndex = zoneIndex;
  score->zoneCount = zoneCount;
  score->hasClippingPoint = !clippingPoints.empty();
  score->hasClippingZone = !clippingZones.empty();
  score->hasTouchAndGo = !touchAndGos.empty();
  score->tag = touchAndGos;
  score->cpp = clippingPoints;
  score->cpz = clippingZones;
  isBattle_ = scene.isBattle;
  fluencier.Reset();
  // Comes last, because the base Reset binds the HUD item to `score` and passes isBattle_; both
  // must already belong to the new run.
  PathSegmentBase::Reset(owner, scene);
}

void PathSegment::InitScoreItem(ISessionScoreItem& item) {
  item.Init(score, isBattle_);
}

// Fails the zone, its form and its track objects together. A later call replaces the recorded
// reason.
void PathSegment::SetFailed(SegmentFailType failType) {
  if (failType == SegmentFailType::NotFail) Log::Error("这里不能设置not fail");
  sft = failType;
  score->failType = failType;
  for (auto& cp : clippingPoints)
    if (cp) cp->SetFailed();
  for (auto& cz : clippingZones)
    if (cz) cz->SetFailed();
  for (auto& tg : touchAndGos)
    if (tg) tg->SetFailed();
}

void PathSegment::DoPassingCheck(float dt, const ScoredCar& car, const PathPoint* cp, bool hero) {
  // Goes first, because the average it updates is copied into the form below.
  CheckSpeed(car.judged.position, dt);
  if (turnSegment) turnSegment->TickScore(car, past, hero, Feedback());
  if (transition) transition->TickScore(car, past, hero, Feedback());
  if (zoneType == ZoneType::Acceleration) {
    // Compared with the score, not the recorded speed: the score follows the latest frame's speed.
    score->_maxSpeed = std::max(car.judged.speed * kMsToKmh, score->maxSpeed);
    score->maxSpeed = CircuitScoreForm::CountInstantSpeedScore(score->_maxSpeed);
  }
  score->_avgSpeed = _avgSpeed;
  score->speed = CircuitScoreForm::CountSpeedScore(_avgSpeed);
  const bool scoresFluency = IsTurnZone() || IsTransitionZone();
  // The closing frame is not added to the fluency sum; it turns the frames before it into the
  // final score.
  if (past) {
    if (scoresFluency) score->fluency = fluencier.CountScore(zoneType);
    score->past = true;
  } else if (scoresFluency) {
    fluencier.AddFrame(dt, car, cp);
  }
}

// Works in two passes. The first walks the points and opens and closes zones; the second, once
// their number is known, gives each zone its judges and the track objects that carry its index.
std::unique_ptr<PathSegments> PathSegment::Parse(const std::shared_ptr<PathPoints>& points,
                                                 std::span<const Ref<ClippingZone>> czs,
                                                 std::span<const Ref<ClippingPoint>> cps,
                                                 std::span<const Ref<TouchAndGo>> tgs) {
  std::vector<std::unique_ptr<PathSegmentBase>> zones;
  if (points && !points->empty()) {
    PathSegment* open = nullptr;
    int lastZoneIndex = -1;
    bool started = false;
    for (const PathPoint& p : *points) {
      // Points ahead of the first start mark belong to no zone.
      if (!started && !p.isStart) continue;
      started = true;
      if (open && p.isFinish) {
        open->endPoint = &p;
        open = nullptr;
        break;
      }
      if (p.zoneType != ZoneType::None) {
        if (p.zoneIndex != lastZoneIndex) {
          // Where two zones touch, one point ends the first and begins the second. With zone
          // indices 0, 0, 1, 1 and then a point of no zone, zone 0 ends at the third point and
          // zone 1 runs from there to the fifth.
          if (open) open->endPoint = &p;
          auto zone = std::make_unique<PathSegment>();
          // Zones keep addresses into the shared points, which is why `points` is handed on to
          // PathSegments at the end.
          zone->beginPoint = &p;
          zone->zoneType = p.zoneType;
          zone->zoneIndex = p.zoneIndex;
          open = zone.get();
          zones.push_back(std::move(zone));
          lastZoneIndex = p.zoneIndex;
        }
      } else {
        if (open) open->endPoint = &p;
        open = nullptr;
        // Forgetting the index lets the same one open a new zone after a gap.
        lastZoneIndex = -1;
      }
    }
    // The course ran out inside a zone, so its last point closes it. Check needs an end point on
    // every zone.
    if (open && !open->endPoint) open->endPoint = &points->back();
  }
  int turnOrdinal = 0;
  for (auto& base : zones) {
    // The cast holds because the loop above makes nothing but PathSegment.
    auto& zone = static_cast<PathSegment&>(*base);
    zone.zoneCount = static_cast<int>(zones.size());
    const ZoneType type = zone.beginPoint->zoneType;
    // Turns are numbered from 1 in course order, counting only turns.
    if (cs::IsTurnZone(type)) zone.turnSegment = std::make_unique<TurnSegment>(++turnOrdinal, &zone);
    if (cs::IsTransitionZone(type)) zone.transition = std::make_unique<PerfectTransition>(&zone, false);
    for (const auto& cz : czs)
      if (cz && cz->zoneIndex == zone.zoneIndex) zone.clippingZones.push_back(cz);
    for (const auto& cp : cps)
      if (cp && cp->zoneIndex == zone.zoneIndex) zone.clippingPoints.push_back(cp);
    for (const auto& tg : tgs)
      if (tg && tg->zoneIndex == zone.zoneIndex) zone.touchAndGos.push_back(tg);
  }
  return std::make_unique<PathSegments>(std::move(zones), points);
}

void PathSegmentFlow::Reset(const SegmentScene& scene) {
  index = 0;
  entered = false;
  for (auto& s : segments) s->Reset(*this, scene);
}

PathSegmentBase* PathSegmentFlow::GetCurSegment() const {
  // Null once the walk has left the last zone, or when there are no zones.
  return index >= 0 && index < Count() ? segments[index].get() : nullptr;
}

PathSegmentBase* PathSegmentFlow::GetPrevSegment(const PathSegmentBase& seg) const {
  for (int i = 1; i < Count(); ++i)
    if (segments[i].get() == &seg) return segments[i - 1].get();
  return nullptr;
}

// Leaves at most one zone per frame. On leaving, the next zone is looked at in the same frame, so
// a shared border point ends one and enters the other without losing a frame.
void PathSegmentFlow::Check(float dt, const ScoredCar& car, const PathPoint* cp, bool hero) {
  PathSegmentBase* cur = GetCurSegment();
  if (!cur) return;
  // A zone that turned past in the same-frame look after the previous exit answers false from then on: it
  // is left here, on the next frame, so that the zones after it still score.
  const bool leftEarlier = cur->past;
  // This zone may have gone past without its entry being told, so the entry is told now and each
  // exit still follows an entry.
  if (leftEarlier && !entered) {
    cur->OnEnter(hero);
    if (OnEnter) OnEnter(*cur);
  }
  if (leftEarlier || cur->Check(dt, car, cp, hero)) {
    // The owner hears of the exit while `index` still points at the zone being left.
    if (OnExit) OnExit(*cur);
    cur->OnExit(hero);
    ++index;
    PathSegmentBase* next = GetCurSegment();
    if (next) next->Check(dt, car, cp, hero);
    // Cleared after the next zone's look, so that the test below can announce its entry in this
    // same frame.
    entered = false;
    if (!next) return;
    cur = next;
  }
  if (cur->passing && !entered) {
    entered = true;
    cur->OnEnter(hero);
    if (OnEnter) OnEnter(*cur);
  }
}

PathSegments::PathSegments(std::vector<std::unique_ptr<PathSegmentBase>> zones, std::shared_ptr<PathPoints> points)
    : PathSegmentFlow(std::move(zones)), points_(std::move(points)) {
  // Plain pointers into judges the zones own, kept in course order so that SetScoreBase can match
  // them to its lists by position.
  for (auto& s : segments)
    if (s->turnSegment) turnSegments.push_back(s->turnSegment.get());
}

void PathSegments::SetScoreBase(const std::optional<std::vector<float>>& turnScores,
                                const std::optional<std::vector<float>>& turnAngles,
                                const std::optional<std::vector<float>>& fluencyScores, float perfectTransitionScore) {
  for (std::size_t i = 0; i < turnSegments.size(); ++i) {
    TurnSegment& turn = *turnSegments[i];
    float total = kDefaultTurnScore;
    float angle = kDefaultTurnAngle;
    // A turn needs both its score and its angle; without either it takes the defaults.
    if (turnScores && turnAngles && i < turnScores->size() && i < turnAngles->size()) {
      total = (*turnScores)[i];
      angle = (*turnAngles)[i];
    } else {
      Log::Error("弯道缺少配分，默认10分90度! 在 turnScores array里设置。");
    }
    turn.SetTotalScore(total, angle);
    Log::Info("S{} avg angles : {}, total score : {}", turn.index, angle, total);
  }
  for (auto& s : segments)
    if (s->transition) s->transition->SetTotalScore(perfectTransitionScore);
  if (!fluencyScores) return;
  // Counts only turns and transitions. For an acceleration zone, a turn and a transition, the
  // first score goes to the turn and the second to the transition; zones beyond the list keep the
  // total they had.
  std::size_t j = 0;
  for (int i = 0; i < Count(); ++i) {
    PathSegment& zone = Segment(i);
    if (!zone.IsTurnZone() && !zone.IsTransitionZone()) continue;
    if (j < fluencyScores->size()) zone.fluencier.SetTotalScore((*fluencyScores)[j]);
    ++j;
  }
}

void PathSegments::AddNonePastSegmentScores(CircuitScoreForm& fs) const {
  for (int i = 0; i < Count(); ++i)
    if (!Segment(i).past) fs.AddSegment(Segment(i).score, true);
}

int PathSegments::TransitionCount() const {
  return static_cast<int>(std::count_if(segments.begin(), segments.end(), [](auto& s) { return !!s->transition; }));
}

PathSegment* PathSegments::GetCurrentSegment() const {
  // Relies on the list holding only PathSegment zones, as Parse builds it. Null when the walk is
  // over.
  return static_cast<PathSegment*>(GetCurSegment());
}

}  // namespace cs
