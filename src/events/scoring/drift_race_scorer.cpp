/*
 * Judges a drift run of a leader and, in a battle, a chaser, and raises OnFinished when it ends.
 * Init builds the track's zones and score objects, Reset binds the cars and clears the run's
 * state, and then a late update drives each frame, DoLateUpdate locally or DoLateUpdateOnline with
 * the rival's state. Road checks, cards and path walks come before the zones and rules, which read
 * the points, distances and cards those steps set. Points gather in leadScore and chasScore, and a
 * yellow card on one car waives several faults of the other.
 */
#include "events/scoring/drift_race_scorer.h"

#include "core/math_utils.h"
#include "core/race_flags.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/course/chase_line.h"
#include "events/course/clipping.h"
#include "events/course/course_feedback.h"
#include "events/course/fail_collider.h"
#include "events/course/roadway_checker.h"
#include "events/course/touch_and_go.h"
#include "events/scoring/yellow_card_look.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace cs {

namespace {

constexpr float kChaserStraightenGap = 3;  // s between two straighten costs of the chaser
constexpr float kWallHitGap = 1;           // s between two judged wall hits
constexpr float kCarHitGap = 0.5f;         // s between two judged rams
constexpr float kTooSlowLead = 5;          // m the chaser may lead at the end of an acceleration zone
constexpr float kOvertakeMargin = 1;       // m past the leader that voids a chaser zone's speed score
constexpr float kFlipSyncWindow = 0.2f;    // s
constexpr float kFlipSyncDistance = 5;     // m
constexpr float kStartSyncWindow = 10.2f;  // s
constexpr float kStartSyncDistance = 50;   // m
constexpr float kStartFlagHold = 0.2f;     // s a drift start is remembered after its zone

float Now() {
  return static_cast<float>(Clock::Current().Time());
}

const char* FailName(BigFailType type) {
  switch (type) {
    case BigFailType::NotFail:
      return "NotFail";
    case BigFailType::WrongWay:
      return "WrongWay";
    case BigFailType::OffTrack:
      return "OffTrack";
    case BigFailType::OppositeDirection:
      return "OppositeDirection";
    case BigFailType::TooSlow:
      return "TooSlow";
    case BigFailType::BigImpact:
      return "BigImpact";
    case BigFailType::RamHeadCar:
      return "RamHeadCar";
  }
  return "Unknown";
}

// Activity is tested once, at the call: an object switched on later is not judged until the lists
// are collected again.
template <class T>
std::vector<Ref<T>> ActiveBelow(const Node& root) {
  std::vector<T*> found;
  root.GetAllInChildren(found);
  std::vector<Ref<T>> active;
  for (T* c : found)
    if (c->GetNode().ActiveInHierarchy()) active.emplace_back(*c);
  return active;
}

}  // namespace

DriftRaceScorer::DriftRaceScorer()
    : leadScore(std::make_shared<CircuitScoreForm>(false)), chasScore(std::make_shared<ChaseScoreForm>()) {}

// DoLateUpdate and RaiseFinished hold copies of this shared flag, which lets them notice that a
// listener destroyed the scorer while they were still running.
DriftRaceScorer::~DriftRaceScorer() {
  *alive_ = false;
}

// The silent fallback lets the rules call feedback without testing for a missing one.
CourseFeedback& DriftRaceScorer::Feedback() const {
  return scene_.feedback ? *scene_.feedback : CourseFeedback::Silent();
}

SegmentScene DriftRaceScorer::ZoneScene() const {
  return {RaceFlags::raceTips, scene_.isBattle, scene_.makeSessionItem, scene_.feedback};
}

void DriftRaceScorer::Init(const ScorerScene& scene, bool online) {
  scene_ = scene;
  drp = scene.driftRaceParameters;
  onlineMode = online;
  if (RaceFlags::raceTips <= 1 && scene.makeTotalScore) {
    tsui = scene.makeTotalScore();
    if (tsui) tsui->SetShown(false);
  }
  outCosts = OutOfRoadCostParam(drp.OutOfRoadCost);
  // The order matters from here on: Parse takes the collected objects, and CreateChaseSegments
  // copies each leader turn's baseMaxAngle, so the base scores and angles are set before the twins
  // are made.
  CollectScoreObjects();
  segments = PathSegment::Parse(scene.scorerPath.points, clippingZones, clippingPoints, touchAndGos);
  segments->SetScoreBase(drp.turnScores, drp.turnAngles, drp.fluencyScores, drp.PerfectTransitionScore);
  // The leader's out-of-road times are counted per zone, so they start again at each entry and
  // exit. Without this, seconds spent off the road in one zone would be charged again in the next.
  segments->OnEnter = [this](PathSegmentBase&) {
    if (leaderRoadwayChecker) leaderRoadwayChecker->ResetTimes();
  };
  segments->OnExit = [this](PathSegmentBase& seg) {
    if (leaderRoadwayChecker) leaderRoadwayChecker->ResetTimes();
    // The zone's form joins the total first, so the figure drawn below already includes it.
    leadScore->AddSegment(static_cast<PathSegment&>(seg).score, false);
    if (!(onlineMode && !heroLeader)) RenderLeaderInstantScore(leadScore->InstantTotal());
  };
  segmentsChaser = segments->CreateChaseSegments();
  segmentsChaser->OnExit = [this](PathSegmentBase& seg) { ChaserSegmentExit(seg); };
  leaderYellow = YellowCard(scene.leaderCard ? scene.leaderCard : MakeCard());
  chaserYellow = YellowCard(scene.chaserCard ? scene.chaserCard : MakeCard());
}

Ref<Node> DriftRaceScorer::MakeCard() const {
  // Made in the track scene, beside its score objects, so that it goes with the scene.
  Node* triggers = scene_.scoreTriggers.TryGet();
  if (!triggers) return {};
  World& world = triggers->GetWorld();
  if (!world.GetResources().FindTemplate(kYellowCardTemplate)) return {};
  // The card becomes a sibling of the triggers node, or its child when that node has no parent.
  return world.Instantiate(kYellowCardTemplate, triggers->Parent() ? triggers->Parent() : triggers);
}

void DriftRaceScorer::CollectScoreObjects() {
  clippingZones.clear();
  clippingPoints.clear();
  touchAndGos.clear();
  failColliders.clear();
  chaseLine.Reset();
  // With no triggers the lists stay empty and the chase line unset. The loops then do nothing, and
  // the chase line is tested before each use.
  if (!scene_.scoreTriggers) {
    Log::Error("race scene: no score triggers; the track's score objects and chase line are not judged");
    return;
  }
  const Node& root = *scene_.scoreTriggers;
  failColliders = ActiveBelow<FailCollider>(root);
  clippingZones = ActiveBelow<ClippingZone>(root);
  clippingPoints = ActiveBelow<ClippingPoint>(root);
  touchAndGos = ActiveBelow<TouchAndGo>(root);
  // Just the first active chase line is used; others below the root are ignored.
  if (auto lines = ActiveBelow<ChaseLine>(root); !lines.empty()) {
    chaseLine = lines.front();
    chaseLine->Init(scene_.uiRoot);
  }
}

// Gives back an empty reference when the car has no checker, so callers test the result before
// use. The error is logged once per scorer, not at each Reset.
Ref<RoadwayChecker> DriftRaceScorer::SetUpRoadwayChecker(ScoredCar& car) {
  Ref<RoadwayChecker> checker = car.roadwayChecker;
  if (!checker) {
    if (!warnedNoChecker_)
      Log::Error("{}: the car has no road-edge check; its wheels are not judged against the road", car.racerName);
    warnedNoChecker_ = true;
    return {};
  }
  checker->roadwayData = scene_.roadwayData;
  checker->roadwayDirection = scene_.roadwayReverse ? -1 : 1;
  checker->SetEnabled(true);
  checker->Reset(car.judged);
  return checker;
}

// Needs a non-null leader and an earlier Init, as the zones are used without a test. A null chaser
// means a solo run: the chaser's walker, road checker and big-fail check are dropped.
void DriftRaceScorer::Reset(std::shared_ptr<ScoredCar> lc, std::shared_ptr<ScoredCar> cc, bool isHeroLeader) {
  leader = std::move(lc);
  chaser = std::move(cc);
  heroLeader = isHeroLeader;
  const bool showObjects = RaceFlags::raceTips < 2;
  leaderRoadwayChecker = SetUpRoadwayChecker(*leader);
  traversal = std::make_unique<PathTraversal>();
  traversal->SetPath(scene_.scorerPath.points);
  // The walk starts from the path point nearest the car, so the cars must already stand at their
  // start positions when Reset is called.
  traversal->SetNearestNodeCurrent(leader->judged.position);
  leaderYellow.Reset();
  chaserYellow.Reset();
  if (!chaser) {
    if (chaseLine) chaseLine->Hide();
    backTravers.reset();
    chaserRoadwayChecker.Reset();
    chaserBigFail.reset();
    if (scene_.pathArrows) scene_.pathArrows->SetActive(showObjects);
    if (tsui) tsui->SetShown(false);
  } else {
    chaserRoadwayChecker = SetUpRoadwayChecker(*chaser);
    backTravers = std::make_unique<PathTraversal>();
    backTravers->SetPath(scene_.scorerPath.points);
    backTravers->SetNearestNodeCurrent(chaser->judged.position);
    segmentsChaser->Reset(ZoneScene());
    chasScore = std::make_shared<ChaseScoreForm>();
    chasScore->racer = chaser->racerName;
    if (chaseLine) {
      // The line is given raw pointers to both walkers, so they have to be built before this call.
      chaseLine->Reset(traversal.get(), backTravers.get(), heroLeader, drp.ChaseScorePerMeter, showObjects);
      chaseLine->Hide();
    } else if (!warnedNoChaseLine_) {
      Log::Error("race scene: no chase line below the score triggers; the chase is not scored");
      warnedNoChaseLine_ = true;
    }
    chaserBigFail = std::make_unique<BigFail>(failColliders);
    // The chaser's check also gets the leader's yellow card; the leader's own check, made further
    // down, gets null in that place.
    chaserBigFail->Reset(chaserRoadwayChecker ? &*chaserRoadwayChecker : nullptr, backTravers.get(), &leaderYellow);
    leaderFlippingTime = chaserFlippingTime = 0;
    leaderStartDriftTurn = chaserStartDriftTurn = false;
    leaderStartDriftTurnTime = chaserStartDriftTurnTime = 0;
    leaderInStartDriftTurnCheckingZone = chaserInStartDriftTurnCheckingZone = false;
    if (scene_.pathArrows) scene_.pathArrows->SetActive(heroLeader && showObjects);
    if (tsui) {
      tsui->SetShown(true);
      tsui->Reset();
    }
  }
  leaderBigFail = std::make_unique<BigFail>(failColliders);
  leaderBigFail->Reset(leaderRoadwayChecker ? &*leaderRoadwayChecker : nullptr, traversal.get(), nullptr);
  leadScore = std::make_shared<CircuitScoreForm>(IsBattle());
  if (chaser && tsui) tsui->setNames(leader->racerName, chaser->racerName);
  // The straighten rules need both a current and a previous point, so they stay quiet until a walk
  // has reported its second point.
  currentPoint = previousPoint = backCurPoint = backPrvPoint = nullptr;
  backLastHitWallTime = daccelCheckTime = daccelCheckLastSpd = lastTimeBackStraighten = lastHitWallTime = 0;
  onlineRivalFinished = onlineRivalBigFailed = false;
  _started = _finished = _chaserStarted = _chaserFinished = false;
  segments->Reset(ZoneScene());
  // The score objects are shown when the hero leads and tips are below 2; they are reset in any
  // case, since the leader is judged on them either way.
  const bool visible = heroLeader && showObjects;
  for (auto& cp : clippingPoints)
    if (cp) cp->Reset(visible);
  for (auto& cz : clippingZones)
    if (cz) cz->Reset(visible);
  for (auto& tg : touchAndGos)
    if (tg) tg->Reset(visible, scene_.uiRoot);
}

// The sign of the angle must match the zone: -20 passes in a left zone and fails in a right one.
// Zero fails in both, and a point outside the start zones is never correct.
bool DriftRaceScorer::IsCorrectDriftAngle(float angleDrift, const PathPoint& pp) const {
  switch (pp.initDriftZone) {
    case TurnType::Right:
      return angleDrift > 0;
    case TurnType::Left:
      return angleDrift < 0;
    default:
      return false;
  }
}

void DriftRaceScorer::CheckRoads(float dt) {
  if (leaderRoadwayChecker) leaderRoadwayChecker->Check(leader->judged, dt);
  if (chaser && chaserRoadwayChecker) chaserRoadwayChecker->Check(chaser->judged, dt);
}

void DriftRaceScorer::TickWalks(bool& ls, bool& lf, bool& cs, bool& cf) {
  traversal->TickTraverse(
      leader->judged.position, [this](PathPoint* p) { NextPoint(p); }, ls, lf);
  // The chaser's walker exists only when there is a chaser; without one, cs and cf keep the values
  // the caller gave them.
  if (!chaser) return;
  backTravers->TickTraverse(
      chaser->judged.position, [this](PathPoint* p) { BackNextPoint(p); }, cs, cf);
}

// Shifts by path point, not by frame: previousPoint stays the point before the current one however
// many frames the car spends between them.
void DriftRaceScorer::NextPoint(const PathPoint* point) {
  previousPoint = currentPoint;
  currentPoint = point;
}

void DriftRaceScorer::BackNextPoint(const PathPoint* point) {
  backPrvPoint = backCurPoint;
  backCurPoint = point;
}

void DriftRaceScorer::DoLateUpdate() {
  // Nothing moves while the race is paused, and the time that passes must not count against the zone.
  if (_finished || RaceFlags::Paused) return;
  const float dt = MathUtils::DtSmoothClamped();
  CheckRoads(dt);
  if (IsBattle()) {
    leaderYellow.Tick(leader->judged, dt, RaceFlags::raceTips);
    chaserYellow.Tick(chaser->judged, dt, RaceFlags::raceTips);
  }
  bool ls = false, lf = false, cs = false, cf = false;
  TickWalks(ls, lf, cs, cf);
  // LeaderCheck can raise OnFinished, and a listener may destroy this scorer. The local copy keeps
  // the flag readable, and testing it first keeps chaser from being read on a dead object.
  const auto alive = alive_;
  LeaderCheck(dt, ls, lf);
  if (*alive && chaser) ChaserCheck(dt, cs, cf);
}

void DriftRaceScorer::LeaderCheck(float dt, bool started, bool finished) {
  if (started) {
    _started = true;
    // Off-road durations gathered before the start must not count against the run.
    if (leaderRoadwayChecker) leaderRoadwayChecker->ClearDurations();
  }
  if (!_finished) {
    segments->Check(dt, *leader, currentPoint, heroLeader);
    // Runs after the leader's zones are checked, so the flip comparison sees this frame's state of
    // both cars. It also comes before the big-fail steps below, because it can fail the leader as
    // too slow.
    if (chaser) ChasePart(dt);
  }
  const bool inRange = _started && !_finished;
  if (leaderBigFail->Check(leader->judged, dt, inRange))
    Log::Info("{}", FailName(leaderBigFail->failType));
  else if (inRange)
    LeaderTriggers(dt);
  // Asked even when the leader's check found nothing this frame, since a chaser hero's own failure
  // ends the run too.
  const bool bf = BigFailEndRule();
  if ((bf || finished) && !_finished) EndOfRun(bf);
}

// Gains and costs go to the form of the zone the leader is in. The zone index is compared before
// Check is called, so objects of other zones are not even checked.
void DriftRaceScorer::LeaderTriggers(float dt) {
  PathSegment* sg = segments->GetCurrentSegment();
  if (!sg) return;
  SegmentScoreForm& form = *sg->score;
  CourseFeedback& feedback = Feedback();
  const JudgedCar& car = leader->judged;
  for (auto& cp : clippingPoints)
    if (cp && cp->zoneIndex == sg->zoneIndex && cp->Check(car, feedback)) form.clippingPoint += cp->actualScore;
  for (auto& cz : clippingZones) {
    float gain = 0;
    if (cz && cz->zoneIndex == sg->zoneIndex && cz->Check(car, feedback, gain)) form.clippingZone += gain;
  }
  for (auto& tg : touchAndGos) {
    float gain = 0;
    if (tg && tg->zoneIndex == sg->zoneIndex && tg->Check(car, Clock::Current().DeltaTime(), feedback, gain))
      form.touchAndGo += gain;
  }
  StraightenRule(*sg);
  daccelCheckTime += dt;
  if (daccelCheckTime > DACCEL_CHECK_GAP) {
    // Subtracting the gap instead of zeroing the timer carries the remainder over: after 1.2 gaps,
    // 0.2 of a gap counts towards the next sample, and the sampling rate does not drift with the
    // frame rate.
    daccelCheckTime -= DACCEL_CHECK_GAP;
    BrakeRule(*sg, leader->brake > 0);
  }
  WallRule(*sg);
  if (leaderRoadwayChecker) {
    const auto& times = leaderRoadwayChecker->outOfRoadTimes;
    // Assigned, not added: the times are already totals for the zone, so adding them each frame
    // would charge the same seconds over and over. Index 0 is one wheel out, index 3 all four.
    form.oneWheelOut = times[0] * outCosts.costs[0];
    form.twoWheelOut = times[1] * outCosts.costs[1];
    form.threeWheelOut = times[2] * outCosts.costs[2];
    form.fourWheelOut = times[3] * outCosts.costs[3];
    if (heroLeader) leaderRoadwayChecker->CheckFireCostEffect(outCosts, 1, car, Now(), feedback);
  }
}

// Fails the zone when the leader is not drifting on a turn or transition curve. A zone that has
// already failed is skipped, so the card, tip and sound are not repeated in it.
void DriftRaceScorer::StraightenRule(PathSegment& sg) {
  if (!currentPoint || !previousPoint || leader->judged.toggleDrift || sg.IsFailed()) return;
  if (!IsTurnCurve(*currentPoint) && !IsTransitionCurve(*currentPoint)) return;
  if (!IsBattle()) {
    sg.SetFailed(SegmentFailType::Straighten);
  } else if (chaserYellow.IsYellow()) {
    Log::Info("后车黄牌时前车拉直不算！");
  } else {
    leaderYellow.GiveYellow();
    sg.SetFailed(SegmentFailType::Straighten);
  }
  // The zone had not failed on entry, so a failure here is a new one. When the chaser's card
  // waived the fault it is still unfailed, and the player gets no tip.
  if (heroLeader && sg.IsFailed()) {
    if (RaceFlags::raceTips <= 1) Feedback().ShowTip("straighten", 1);
    Log::Info("拉直，此段得分作废");
    Feedback().PlaySound("Sound/UI/ERROR", 1, 1);
  }
}

// Compares the speed with that of the previous sample. Dropping from 20 to 17 m/s gives a ratio of
// 0.85, charged if that is below DACCEL_SPD_GAP, the brake is on and the point does not allow
// slowing.
void DriftRaceScorer::BrakeRule(PathSegment& sg, bool brake) {
  if (!currentPoint) return;
  const float v = leader->judged.speed;
  const float last = daccelCheckLastSpd;
  // Testing last > 0 prevents a division by zero and lets the first sample of a run merely record
  // its speed.
  if (last > 0 && v / last < DACCEL_SPD_GAP && brake && !currentPoint->canDaccel) {
    const float ratio = v / last;
    if (!IsBattle()) {
      sg.score->deaccel += drp.BrakeCost;
      Log::Info("减速扣分, 减速比：{}", ratio);
    } else if (chaserYellow.IsYellow()) {
      Log::Info("后车黄牌时前车减速不算！");
    } else {
      leaderYellow.GiveYellow();
      sg.score->deaccel += drp.BrakeCost;
      Log::Info("前车减速扣分+黄牌, 减速比：{}", ratio);
    }
  }
  // Stored whether or not a cost was charged, so the next ratio again spans a single sample.
  daccelCheckLastSpd = v;
}

void DriftRaceScorer::WallRule(PathSegment& sg) {
  const JudgedCar& car = leader->judged;
  const float now = Now();
  if (!car.justHitWall || !car.BounceHitNeedPunish() || sg.IsFailed() || now - lastHitWallTime <= kWallHitGap) return;
  // Stamped before the cards are looked at, so a waived hit uses up the gap as well. After a hit
  // at 10.0 s, one at 10.8 s is ignored and one at 11.1 s can be judged.
  lastHitWallTime = now;
  if (!IsBattle()) {
    sg.SetFailed(SegmentFailType::HitWall);
  } else if (chaserYellow.IsYellow()) {
    Log::Info("后车黄牌时前车撞墙不算！");
  } else {
    leaderYellow.GiveYellow();
    Log::Info("前车撞墙给黄牌");
    sg.SetFailed(SegmentFailType::HitWall);
  }
  if (heroLeader && sg.IsFailed()) {
    Log::Info("撞墙，此段得分作废");
    Feedback().PlaySound("Sound/UI/ERROR", 1, 1);
    if (RaceFlags::raceTips < 2) Feedback().ShowTip("hitwall", 1);
  }
}

bool DriftRaceScorer::BigFailEndRule() {
  if (IsBattle()) {
    // While the chaser has a yellow card, a leader failure other than BigImpact is handed to the
    // chaser's check. The test below reads the leader again, after that hand-over.
    if (leaderBigFail->IsFailed() && chaserYellow.IsYellow() && leaderBigFail->failType != BigFailType::BigImpact)
      leaderBigFail->TranferFail(*chaserBigFail);
    if (leaderBigFail->IsFailed()) return true;
  }
  // A chaser hero's failure ends the run, but with the hero leading, the chaser's failure alone
  // does not and the leader drives on.
  if (!heroLeader) return chaserBigFail && chaserBigFail->IsFailed();
  return leaderBigFail->IsFailed();
}

void DriftRaceScorer::EndOfRun(bool bigFailFinish) {
  // Set before the event is raised: a listener may call Reset to begin another run, and setting it
  // later would end that run at once.
  _finished = true;
  if (chaseLine) chaseLine->Hide();
  leadScore->SetBigFailed(leaderBigFail->failType);
  // Offline, a leader whose chaser has failed is also given the zones not yet past.
  // FinalChaseScore does the same for the chaser when the leader fails.
  if (!onlineMode && IsBattle() && chaserBigFail->IsFailed()) segments->AddNonePastSegmentScores(*leadScore);
  leadScore->racer = leader->racerName;
  if (chaser) FinalChaseScore();
  BigFailType type = BigFailType::NotFail;
  if (bigFailFinish) {
    // The event carries the hero's own failure. If the leader fails while the hero chases cleanly,
    // listeners get NotFail.
    const BigFail* own = heroLeader ? leaderBigFail.get() : chaserBigFail.get();
    type = own ? own->failType : BigFailType::NotFail;
  }
  RaiseFinished(type);
}

void DriftRaceScorer::RaiseFinished(BigFailType type) {
  // Read before the event, because the listener may change the cars or destroy this scorer.
  const bool battle = IsBattle();
  const auto alive = alive_;
  OnFinished.Invoke(type);
  // From here on members may be gone, so nothing of this object is touched when the flag is down.
  if (!*alive) return;
  if (battle) {
    leaderYellow.Reset();
    chaserYellow.Reset();
  }
}

void DriftRaceScorer::ChasePart(float dt) {
  // Taken before Check, which can move the flow on to the next zone. The zone just left is then
  // still at hand, and its past flag and final state can be read.
  auto* cs0 = static_cast<ChaserPathSegment*>(segmentsChaser->GetCurSegment());
  segmentsChaser->Check(dt, *chaser, backCurPoint, !heroLeader);
  if (cs0) {
    if (cs0->sft == SegmentFailType::OppositeDrift && !cs0->score->oppositeDriftScoreCounted) {
      // Marked even when the leader's card waives the cost, so the fault cannot be charged later
      // in the zone once that card has run out.
      cs0->score->oppositeDriftScoreCounted = true;
      if (!leaderYellow.IsYellow()) chasScore->oppositeDrift += drp.OppositeDriftCost;
    }
    // With the leader at 200 m when the chaser leaves the zone, a chaser at 206 m fails the leader
    // and one at 204 m does not.
    if (cs0->past && cs0->zoneType == ZoneType::Acceleration &&
        backTravers->mainDistance() > traversal->mainDistance() + kTooSlowLead)
      leaderBigFail->SetFaild(BigFailType::TooSlow);
  }
  PathSegment* ls = segments->GetCurrentSegment();
  // Fetched again after Check, as the flip comparison needs the zone that is current now.
  auto* cs = static_cast<ChaserPathSegment*>(segmentsChaser->GetCurSegment());
  if (ls && cs) FlipSynchronisation(*ls, *cs);
  if (currentPoint && backCurPoint) DriftStartSynchronisation();
}

void DriftRaceScorer::ChaserCheck(float dt, bool started, bool finished) {
  if (started) {
    _chaserStarted = true;
    if (chaserRoadwayChecker) chaserRoadwayChecker->ClearDurations();
  }
  if (finished) {
    _chaserFinished = true;
    return;
  }
  if (_chaserFinished) return;
  // LeaderCheck has run by now and may have ended the run in this same frame, hence the test of
  // _finished.
  const bool inRange = _chaserStarted && !_finished;
  if (chaserBigFail->Check(chaser->judged, dt, inRange)) return;
  // Chase points begin with the leader's start, while the fault rules below wait for the chaser's
  // own.
  if (_started && !_finished) {
    ChaseScoring(dt);
    if (Clock::Current().FrameCount() % 3 == 0 && !(onlineMode && heroLeader))
      RenderChaserInstantScore(chasScore->InstantTotal());
  }
  if (inRange) ChaserFaultRules();
}

void DriftRaceScorer::ChaserFaultRules() {
  ChaserStraightenRule();
  ChaserWallRule();
  ChaserCarHitRule();
  if (!heroLeader && chaserRoadwayChecker)
    chaserRoadwayChecker->CheckFireCostEffect(outCosts, 2, chaser->judged, Now(), Feedback());
}

void DriftRaceScorer::ChaseScoring(float dt) {
  if (!chaseLine) return;
  float gain = 0;
  if (chaseLine->Check(leader->judged, chaser->judged, dt, Feedback(), gain)) chasScore->chaseScore += gain;
}

// The chaser pays by time, not by zone: staying straight on a curve from 20 s costs once at 20 s
// and again just after 23 s.
void DriftRaceScorer::ChaserStraightenRule() {
  if (!backCurPoint || !backPrvPoint || chaser->judged.toggleDrift) return;
  if (!IsTurnCurve(*backCurPoint) && !IsTransitionCurve(*backCurPoint)) return;
  const float now = Now();
  if (now <= lastTimeBackStraighten + kChaserStraightenGap) return;
  // Stamped before the card test, so a straightening waived by the leader's yellow card still
  // starts the three-second gap.
  lastTimeBackStraighten = now;
  if (leaderYellow.IsYellow()) return;
  chasScore->straighten += drp.StraightenCost;
  if (heroLeader) return;
  if (RaceFlags::raceTips <= 1) Feedback().ShowTip("straighten", 1);
  Log::Info("后车拉直扣分");
  Feedback().PlaySound("Sound/UI/ERROR", 1, 1);
}

// Unlike the leader, who loses the zone, the chaser pays a flat cost per judged hit and the zone's
// score stands.
void DriftRaceScorer::ChaserWallRule() {
  const JudgedCar& car = chaser->judged;
  const float now = Now();
  if (!car.justHitWall || !car.BounceHitNeedPunish() || now - backLastHitWallTime <= kWallHitGap) return;
  backLastHitWallTime = now;
  if (leaderYellow.IsYellow()) return;
  chasScore->hitwall += drp.HitWallCost;
  Log::Info("后车撞墙扣分:{}", drp.HitWallCost);
}

void DriftRaceScorer::ChaserCarHitRule() {
  const JudgedCar& car = chaser->judged;
  const float now = Now();
  if (!car.justHitCar || now - backLastHitCarTime <= kCarHitGap) return;
  backLastHitCarTime = now;
  if (leaderYellow.IsYellow()) {
    Log::Info("前车黄牌，撞击它不算。");
    return;
  }
  // Even a light touch earns the card. Points are taken only above the threshold and only when the
  // hero is the chaser.
  chaserYellow.GiveYellow();
  const bool inTransition = currentPoint && IsTransitionCurve(*currentPoint);
  const float threshold = inTransition ? 1.0f : 2.0f;
  const float magnitude = car.BounceForceMagnitude;
  const float rotation = chaser->BounceForceRotation;
  if ((magnitude > threshold || rotation > threshold) && !heroLeader) {
    // With magnitude and rotation both 3, x is 0.1 and the default cost -5 gives sqrt(0.1) * -10,
    // about -3.2, or -4.7 in a transition. The upper clamp limits the charge to -10, or -15 in a
    // transition.
    const float x = std::clamp((magnitude + rotation - 1) * 0.02f, 0.001f, 1.0f);
    float cost = std::sqrt(x) * drp.HitWallCost * 2;
    if (inTransition) cost *= 1.5f;
    chasScore->hitcar += cost;
    Log::Info("后车撞前车黄牌+扣分:{}", cost);
  } else {
    Log::Info("后车轻微撞前车黄牌，但不扣分.");
  }
}

void DriftRaceScorer::ChaserSegmentExit(PathSegmentBase& seg) {
  auto& form = *static_cast<ChaserPathSegment&>(seg).score;
  // Being over a metre ahead when the zone ends voids its speed points: a leader at 150 m and a
  // chaser at 151.5 m give zero. A rival who has big-failed online no longer counts as overtaken.
  // The form must be zeroed before it is added below.
  if (traversal->mainDistance() < backTravers->mainDistance() - kOvertakeMargin && !onlineRivalBigFailed) {
    form.speed = 0;
    form.maxSpeed = 0;
    Log::Info("后车超过前车，速度分置零！");
  }
  chasScore->AddSegment(static_cast<ChaserPathSegment&>(seg).score, false);
}

// The bonus is scored for whichever car the hero drives; the sound and the on-screen points are
// for a chaser hero alone.
void DriftRaceScorer::GiveMimicking(const char* line) {
  chasScore->flipSyncScore += drp.Mimicking;
  Log::Warning("{}{}", line, drp.Mimicking);
  if (heroLeader) return;
  Feedback().PlaySound("Sound/UI/coin04", 0.15f, 1);
  if (RaceFlags::raceTips > 1) return;
  const Vec2 screen = Feedback().ScreenSize();
  Feedback().MimickingScore(MathUtils::RoundToInt(drp.Mimicking), {screen.x * 0.5f, screen.y * 0.7083333f});
}

void DriftRaceScorer::FlipSynchronisation(PathSegment& ls, ChaserPathSegment& cs) {
  const float now = Now();
  const bool leaderFlipped = ls.transition && ls.transition->turnningPoint;
  const bool chaserFlipped = cs.transition && cs.transition->turnningPoint;
  if (leaderFlipped) leaderFlippingTime = now;
  if (chaserFlipped) chaserFlippingTime = now;
  if (!leaderFlipped && !chaserFlipped) return;
  const float gap = chaserFlippingTime - leaderFlippingTime;
  // Judged in the frame of a flip, against the other car's last one. Flips at 42.00 s and 42.15 s
  // earn the bonus if the chase line's distance is under 5 m; 42.00 s and 42.30 s do not. Zero
  // stands for no flip yet.
  if (leaderFlippingTime > 0 && chaserFlippingTime > 0 && gap > -kFlipSyncWindow && gap < kFlipSyncWindow &&
      chaseLine && chaseLine->distance < kFlipSyncDistance)
    GiveMimicking("翻身同步加分：");
}

void DriftRaceScorer::DriftStartSynchronisation() {
  const float now = Now();
  const auto step = [&](const PathPoint& point, const ScoredCar& car, bool& inZone, bool& startFlag, float& startTime) {
    const bool wasIn = inZone;
    const TurnType zone = point.initDriftZone;
    inZone = zone != TurnType::None;
    bool triggered = false;
    if (zone != TurnType::None && !startFlag) {
      if (car.judged.toggleDrift && IsCorrectDriftAngle(car.judged.angleDrift, point)) {
        startFlag = true;
        // A car that enters the zone already drifting the right way sets the flag but gets no
        // start time. The flag then blocks a trigger until the car has left the zone, so only a
        // drift begun inside counts.
        if (wasIn) {
          startTime = now;
          triggered = true;
        }
      }
    } else if (zone == TurnType::None && startFlag && now > startTime + kStartFlagHold) {
      // Leaving the zone forgets the start once 0.2 s have passed since it. If the leader starts
      // at 30.0 s and leaves at 31.0 s, a chaser starting at 31.5 s finds no time to match, though
      // the gap is within the window.
      startFlag = false;
      startTime = 0;
    }
    return triggered;
  };
  // Both steps are stored before they are tested; joined by a short-circuit, the second car's
  // state would not advance whenever the first one triggered.
  const bool leaderTriggered =
      step(*currentPoint, *leader, leaderInStartDriftTurnCheckingZone, leaderStartDriftTurn, leaderStartDriftTurnTime);
  const bool chaserTriggered =
      step(*backCurPoint, *chaser, chaserInStartDriftTurnCheckingZone, chaserStartDriftTurn, chaserStartDriftTurnTime);
  if (!leaderTriggered && !chaserTriggered) return;
  const float gap = chaserStartDriftTurnTime - leaderStartDriftTurnTime;
  if (leaderStartDriftTurnTime > 0 && chaserStartDriftTurnTime > 0 && gap > -kStartSyncWindow &&
      gap < kStartSyncWindow && chaseLine && chaseLine->distance < kStartSyncDistance)
    GiveMimicking("起漂同步加分：");
}

void DriftRaceScorer::FinalChaseScore() {
  // The chaser's times are not restarted at zone borders here, so they are charged once for the
  // run, and one wheel out costs nothing.
  if (chaserRoadwayChecker) {
    const auto& times = chaserRoadwayChecker->outOfRoadTimes;
    chasScore->twoWheelOut = times[1] * outCosts.costs[1];
    chasScore->threeWheelOut = times[2] * outCosts.costs[2];
    chasScore->fourWheelOut = times[3] * outCosts.costs[3];
  }
  CountChaseFinalScore();
  if (!onlineMode && leaderBigFail->IsFailed()) segmentsChaser->AddNonePastSegmentScores(*chasScore);
}

void DriftRaceScorer::CountChaseFinalScore() {
  chasScore->InitFinal(chaserBigFail ? chaserBigFail->failType : BigFailType::NotFail);
}

void DriftRaceScorer::RenderLeaderInstantScore(float s) {
  if (tsui) tsui->SetLeaderScore(s);
}

void DriftRaceScorer::RenderChaserInstantScore(float s) {
  if (tsui) tsui->SetChaserScore(s);
}

void DriftRaceScorer::DoLateUpdateOnline(const RivalBattleState& rival) {
  if (_finished || !chaser) return;
  // Kept for OnlineCheck, which asks whether the rival has finished when the chaser rams.
  rivalFrame = rival;
  const float dt = MathUtils::DtSmoothClamped();
  CheckRoads(dt);
  if (rival.finished) {
    // Latched until Reset, so later frames still know that the rival is done.
    onlineRivalFinished = true;
    onlineRivalBigFailed = rival.bigFail != BigFailType::NotFail;
  }
  // The hero's card runs on local judging, while the rival's card also takes the state the rival
  // reports.
  if (heroLeader) {
    leaderYellow.Tick(leader->judged, dt, RaceFlags::raceTips);
    chaserYellow.Tick(chaser->judged, dt, rival.yellowCard, RaceFlags::raceTips);
  } else {
    leaderYellow.Tick(leader->judged, dt, rival.yellowCard, RaceFlags::raceTips);
    chaserYellow.Tick(chaser->judged, dt, RaceFlags::raceTips);
  }
  bool ls = false, lf = false, cs = false, cf = false;
  TickWalks(ls, lf, cs, cf);
  OnlineCheck(dt, ls, lf, cs, cf);
}

void DriftRaceScorer::OnlineCheck(float dt, bool leaderStarted, bool leaderFinished, bool chaserStarted,
                                  bool chaserFinished) {
  if (leaderStarted) {
    _started = true;
    if (leaderRoadwayChecker) leaderRoadwayChecker->ClearDurations();
  }
  segments->Check(dt, *leader, currentPoint, heroLeader);
  auto* cs0 = static_cast<ChaserPathSegment*>(segmentsChaser->GetCurSegment());
  segmentsChaser->Check(dt, *chaser, backCurPoint, !heroLeader);
  if (cs0) {
    if (!heroLeader && cs0->sft == SegmentFailType::OppositeDrift && !cs0->score->oppositeDriftScoreCounted) {
      cs0->score->oppositeDriftScoreCounted = true;
      if (!leaderYellow.IsYellow()) chasScore->oppositeDrift += drp.OppositeDriftCost;
    }
    if (heroLeader && cs0->past && cs0->zoneType == ZoneType::Acceleration &&
        backTravers->mainDistance() > traversal->mainDistance() + kTooSlowLead)
      leaderBigFail->SetFaild(BigFailType::TooSlow);
  }
  // Each side ends the run on its own car. The leader's side judges the triggers and chase line
  // and returns here; the sync bonuses and chaser faults below belong to the chaser's side.
  if (heroLeader) {
    const bool inRange = _started;
    if (!leaderBigFail->Check(leader->judged, dt, inRange) && inRange) LeaderTriggers(dt);
    if (inRange) ChaseScoring(dt);
    if (leaderBigFail->IsFailed() || leaderFinished) OnlineEndOfRun(leaderBigFail->failType);
    return;
  }
  PathSegment* ls = segments->GetCurrentSegment();
  auto* cs = static_cast<ChaserPathSegment*>(segmentsChaser->GetCurSegment());
  if (ls && cs) FlipSynchronisation(*ls, *cs);
  if (currentPoint && backCurPoint) DriftStartSynchronisation();
  if (chaserStarted) {
    _chaserStarted = true;
    if (chaserRoadwayChecker) chaserRoadwayChecker->ClearDurations();
  }
  if (chaserFinished) _chaserFinished = true;
  if (_chaserFinished) {
    OnlineEndOfRun(BigFailType::NotFail);
    return;
  }
  if (onlineRivalFinished && chaseLine) chaseLine->SetVisible(false);
  if (chaserBigFail->Check(chaser->judged, dt, _chaserStarted)) {
    // Ramming a rival who has already finished does not end the run, but the rest of this frame's
    // scoring is skipped all the same.
    if (!(rivalFrame.finished && chaserBigFail->failType == BigFailType::RamHeadCar))
      OnlineEndOfRun(chaserBigFail->failType);
    return;
  }
  if (_started) {
    ChaseScoring(dt);
    if (Clock::Current().FrameCount() % 3 == 0) RenderChaserInstantScore(chasScore->InstantTotal());
  }
  if (_chaserStarted) ChaserFaultRules();
}

// Completes the hero's own score: the leader's side records its failure, the chaser's side charges
// its road costs before the final count.
void DriftRaceScorer::OnlineEndOfRun(BigFailType bigFailFinish) {
  _finished = true;
  if (chaseLine) chaseLine->Hide();
  leadScore->racer = leader->racerName;
  if (heroLeader) {
    leadScore->SetBigFailed(bigFailFinish);
  } else {
    if (chaserRoadwayChecker) {
      const auto& times = chaserRoadwayChecker->outOfRoadTimes;
      chasScore->twoWheelOut = times[1] * outCosts.costs[1];
      chasScore->threeWheelOut = times[2] * outCosts.costs[2];
      chasScore->fourWheelOut = times[3] * outCosts.costs[3];
    }
    CountChaseFinalScore();
  }
  RaiseFinished(bigFailFinish);
}

}  // namespace cs
