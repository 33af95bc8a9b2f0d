/*
 * Times one car along the course and decides whether the run fails, while an optional ghost
 * replays the best recorded run beside it. The race builds the scorer in DoInit, resets it at the
 * final countdown step and updates it each frame after that. Each update reads the car and passes
 * it to Step, which advances the path traversal, counts time and speed, checks for failures and
 * ends the run once. The end comes back through OnFinished to the race, which picks the tip, shows
 * the score pane and may offer the run as a new ghost.
 */
#include "events/race/touge_race.h"

#include "car/dynamics/drift_car_v4.h"
#include "core/math_utils.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "events/course/fail_collider.h"
#include "events/course/path_point.h"
#include "events/course/roadway_checker.h"
#include "events/race/race_feedback.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/ghost_playback.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "ui/framework/script_localization.h"
#include "ui/hud/touge_panes.h"

#include <fmt/format.h>

namespace cs {
namespace {

constexpr float kPaneScaleIn = 0.25f;  // s

}  // namespace

// --- Scorer ---

void TougeRaceScorer::Init(RaceManager& rm) {
  manager = rm;
  path = rm.scorerPath();
  World& world = rm.GetWorld();
  bar = {};
  if (world.GetResources().FindTemplate(kBar)) {
    if (auto* made = world.Instantiate(kBar, rm.uiRoot.TryGet()).Get<TimeAttackUIBar>()) {
      bar = *made;
      // The bar stays hidden until Reset has given it the track's data.
      made->GetNode().SetActive(false);
    }
  }
  failColliders.clear();
  if (Node* triggers = rm.scoreTriggers.TryGet()) {
    std::vector<FailCollider*> found;
    triggers->GetAllInChildren(found);
    // The fail volumes are gathered once here, so Step only walks this list instead of searching
    // the node tree each frame.
    for (FailCollider* f : found) failColliders.emplace_back(*f);
  }
}

void TougeRaceScorer::Reset(DriftCarV4& lc) {
  leader = lc;
  RaceManager* rm = manager.TryGet();
  const RaceData* request = RaceManager::raceData.get();
  if (TimeAttackUIBar* shown = bar.TryGet(); shown && request) {
    shown->Init(request->track.touge);
    shown->GetNode().SetActive(true);
  }
  _actualDistance = 0;
  timeFromStart = 0;
  leadScore = std::make_unique<TougeScoreForm>(lc.racerName, request ? request->track.id : 0);
  judged_ = {};
  // The car is read before anything else uses judged_: the roadway checker, the first path node
  // and the last position are all taken from this reading.
  judged_.Read(lc);
  leaderRoadwayChecker = judged_.roadwayChecker;
  if (RoadwayChecker* checker = leaderRoadwayChecker.TryGet(); checker && rm) {
    checker->roadwayData = rm->roadwayData;
    checker->roadwayDirection = rm->roadwayReverse ? -1 : 1;
    checker->SetEnabled(true);
    checker->Reset(judged_.judged);
  }
  traversal = std::make_unique<PathTraversal>();
  if (path) traversal->SetPath(path->points);
  // The traversal begins at the node nearest to the car, so the start position need not be the
  // first point of the path.
  traversal->SetNearestNodeCurrent(judged_.judged.position);
  currentPoint = traversal->GetCurrentNode();
  // Measured from where the car stands, not from the world's origin.
  lastPosition = judged_.judged.position;
  tempPunishTime = 0;
  _started = _finished = heroFail = false;
}

void TougeRaceScorer::DoLateUpdate() {
  if (_finished) return;
  const DriftCarV4* car = leader.TryGet();
  if (!car) return;
  judged_.Read(*car);
  Step(judged_, MathUtils::DtSmoothClamped());
}

void TougeRaceScorer::Step(const ScoredCar& car, float dt) {
  // Before the first Reset there is neither a score form nor a traversal, so the step does
  // nothing.
  if (_finished || !leadScore || !traversal) return;
  RoadwayChecker* checker = leaderRoadwayChecker.TryGet();
  if (checker) checker->Check(car.judged, dt);
  bool passedStart = false;
  bool passedFinish = false;
  bool steppedOnFinish = false;
  traversal->TickTraverse(
      car.judged.position,
      [this, &steppedOnFinish](PathPoint* p) {
        NextPoint(p);
        steppedOnFinish = steppedOnFinish || (p && p->isFinish);
      },
      passedStart, passedFinish);
  // A car that set off from the start point itself never steps onto it, so the traversal reports no finish
  // either: a started run ends on stepping onto the finish point all the same.
  if (_started && steppedOnFinish) passedFinish = true;
  if (!_started && !passedStart) {
    // Covers a car placed on the start point itself: it never steps onto that point, so standing
    // at it counts as passing the start.
    if (const PathPoint* point = traversal->GetCurrentNode(); point && point->isStart) passedStart = true;
  }
  if (passedStart && !_started) {
    _started = true;
    // Time spent off the road before the start line must not count towards failing the run.
    if (checker) checker->ClearDurations();
  }
  if (_started) {
    // Time is added before CountSpeeds, which divides the distance by it.
    leadScore->AddSeconds(dt);
    CountOutOfRoadCost(dt);
    CountSpeeds(car);
    if (bar) bar->UpdateTime(*leadScore, tempPunishTime, false);
  }
  // Failures are checked before the finish is handled, so a car that fails in the same step in
  // which it reaches the finish ends as failed. These checks run from the first step after Reset,
  // even before the start point is passed.
  if (!heroFail && !_finished) {
    CheckOffTrack();
    CheckFailColliders(car);
    CheckBackwardDrive(car, dt);
  }
  if ((heroFail && !_finished) || passedFinish) OnFinishPoint();
  // Updated last, because CountSpeeds needs the previous position. It also moves on before the
  // start, so the way from the grid to the start point is not added in one jump.
  lastPosition = car.judged.position;
}

void TougeRaceScorer::CountOutOfRoadCost(float dt) {
  RoadwayChecker* checker = leaderRoadwayChecker.TryGet();
  if (!checker) return;
  // An excursion counts while more than two wheels are out. When the count falls to two or fewer,
  // the durations are cleared once and the timer returns to 0, so separate excursions are not
  // added together.
  if (checker->lastOutCount > 2) {
    tempPunishTime += dt;
  } else if (tempPunishTime > 0) {
    checker->ClearDurations();
    tempPunishTime = 0;
  }
}

void TougeRaceScorer::CountSpeeds(const ScoredCar& car) {
  leadScore->UpdateMaxSpeed(car.judged.speed * 3.6f);
  _actualDistance += glm::length(car.judged.position - lastPosition);
  // Speeds are kept in km/h: 300 m in 20 s is 15 m/s, stored as 54. The test avoids dividing by
  // zero when the first step has no duration.
  if (leadScore->drivedSeconds > 0) leadScore->SetAvgSpeed(_actualDistance / leadScore->drivedSeconds * 3.6f);
}

void TougeRaceScorer::Fail() {
  leadScore->SetBigFailed(BigFailType::OffTrack);
  heroFail = true;
}

void TougeRaceScorer::CheckOffTrack() {
  if (heroFail) return;
  RoadwayChecker* checker = leaderRoadwayChecker.TryGet();
  // Uses the same checker whose durations CountOutOfRoadCost clears, so it must run after that
  // call to see an excursion that has just ended as ended.
  if (checker && checker->GetOutOfRoadTimes()[3] > kOffTrackSeconds) Fail();
}

void TougeRaceScorer::CheckFailColliders(const ScoredCar& car) {
  if (heroFail) return;
  for (const Ref<FailCollider>& volume : failColliders) {
    const FailCollider* f = volume.TryGet();
    if (f && f->CheckHit(car.judged.position)) {
      Fail();
      break;
    }
  }
}

void TougeRaceScorer::CheckBackwardDrive(const ScoredCar& car, float dt) {
  if (heroFail) return;
  timeFromStart += dt;
  // The window opens at Reset, not at the start line. At 4 s a speed of -1.5 m/s fails the run,
  // while a slight roll back at -0.5 does not; from 5 s on reversing is allowed.
  if (timeFromStart >= kNoReverseSeconds) return;
  if (car.judged.speed < kReverseSpeed) {
    Log::Info("前车启动后故意倒车！{:.2f}", car.judged.speed * 3.6f);
    Fail();
  }
}

void TougeRaceScorer::OnFinishPoint() {
  // Set before the callback, so a Step called from inside it returns at once and the end is
  // reported only once.
  _finished = true;
  if (bar) bar->UpdateTime(*leadScore, 0, true);
  if (OnFinished) OnFinished(heroFail);
}

// --- Race ---

TougeRace::TougeRace() = default;
TougeRace::~TougeRace() = default;

Node* TougeRace::GetDefaultCarLocator() {
  RaceManager* rm = manager.TryGet();
  if (!rm) return nullptr;
  // A track without a touge locator falls back to the head car's.
  if (Node* touge = rm->tougeLocator.TryGet()) return touge;
  return rm->headCarLocator.TryGet();
}

void TougeRace::DoInit() {
  BaseRace::DoInit();
  scorer = std::make_unique<TougeRaceScorer>();
  scorer->Init(manager.Get());
  // Capturing this is sound because the race owns the scorer, so the callback cannot outlive it.
  scorer->OnFinished = [this](bool failed) { __PathFinished(failed); };
  InitGhost();
}

void TougeRace::InitGhost() {
  if (!raceData || !raceData->hasGhost) return;
  ghostPlayback = GhostPlayback::GetBestRecrod(raceData->track.id);
  // Without a best run of the track the run goes alone.
  if (!ghostPlayback || !ghostPlayback->playback) return;
  DriftCarV4* made = GhostPlayback::CreateGhostCar(GetWorld());
  if (!made) return;
  ghost = *made;
  // The ghost waits inactive until CountDownFinal starts its replay.
  made->Actived(false);
  ghostPlayback->Bind(*made);
}

std::string TougeRace::GetCountDownTitle() {
  return UpperTerm(ScriptTerms::Touge_Attack);
}

void TougeRace::CountDownFinal() {
  isBegun = true;
  // Resetting at go, not in DoInit, makes the clock and the reversing window begin with the run
  // and not during the countdown.
  if (DriftCarV4* c = car.TryGet(); c && scorer) scorer->Reset(*c);
  DriftCarV4* g = ghost.TryGet();
  // The scorer is already reset at this point, so a run without a ghost is complete here.
  if (!g || !ghostPlayback || !ghostPlayback->playback) return;
  CarPlayback::CreatePlayback(*g);
  g->Actived(true);
  ghostPlayback->playback->SingleStartReplay(0, true);
}

void TougeRace::DoLateUpdate(float dt) {
  BaseRace::DoLateUpdate(dt);
  if (state != State::GetReady && scorer) scorer->DoLateUpdate();
  // The ghost runs in step with the recording, slows with the slow motion and stops at its last frame.
  RaceManager* rm = manager.TryGet();
  if (ghost && ghostPlayback && ghostPlayback->playback && isBegun && rm && rm->playbackManager &&
      rm->playbackManager->state == PlaybackState::Recording) {
    ghostPlayback->playback->AutoLoop = false;
    // With a frame of 0.02 s and a time scale of 0.1, the ghost advances by 0.002 s.
    ghostPlayback->playback->SingleReplay(RaceManager::simulationTimeScale * dt);
  }
}

void TougeRace::__PathFinished(bool heroFail) {
  // Stored before ProcessFinish, so that StartAfterTrack chooses the tip from this run's result.
  isHeroFail = heroFail;
  ProcessFinish();
}

void TougeRace::StartAfterTrack() {
  BaseRace::StartAfterTrack();
  RaceFeedback::PopTip(isHeroFail ? "fail" : "finish", 2);
}

void TougeRace::ShowScorePane() {
  if (scorer && scorer->leadScore) {
    if (TougeScorePane* pane = TougeScorePane::Create(GetWorld())) {
      Node& shown = pane->GetNode();
      shown.SetLocalScale(Vec3(0));
      Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn);
      // The pane can outlast the race, so its buttons go through a reference and do nothing once
      // the race is gone.
      const Ref<TougeRace> self(*this);
      pane->SetData(
          manager.TryGet(), *scorer->leadScore, raceData ? raceData->track.name : std::string(),
          [self] {
            if (TougeRace* race = self.TryGet()) race->__ClosedScorePane();
          },
          [self] {
            if (TougeRace* race = self.TryGet()) race->__OnRestartClick();
          });
    }
  }
  DriftCarV4* c = car.TryGet();
  // Only a run that did not fail is offered as a ghost, and only when the request uses ghosts and
  // the car has a recorder.
  if (raceData && raceData->hasGhost && c && c->playback && scorer && scorer->leadScore &&
      !scorer->leadScore->IsBigFailed()) {
    GhostPlayback::TryRecord(
        std::make_shared<GhostPlayback>(*c->playback, raceData->track, scorer->leadScore->timeUsed()));
  }
  if (DriftCarV4* g = ghost.TryGet()) g->Actived(false);
}

}  // namespace cs
