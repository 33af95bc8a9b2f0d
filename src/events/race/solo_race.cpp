/*
 * Runs a scored solo event as a small state machine: GetReady holds the car, InTrack lets it run,
 * AfterTrack plays slow motion and then turns to the replay and the score pane. DoInit places the
 * car and builds the scorer, OnCountdown starts the run, and the scorer's OnFinished event ends it
 * through OnPathFinished. The race and the scorer share one ScoredCar, refreshed just before each
 * scorer update. The AI variant reuses this flow but skips the countdown, the slow motion and the
 * replay.
 */
#include "events/race/solo_race.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/music_player.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "events/ai/drift_car_ai.h"
#include "events/course/path_point.h"
#include "events/race/free_run.h"
#include "events/race/race_feedback.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/scored_car.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/racing_total_score.h"
#include "ui/hud/session_score_item.h"
#include "ui/hud/solo_score_pane.h"

#include <cctype>

namespace cs {
namespace {

constexpr float kMainCarLift = 0.4f;  // m above the ground
constexpr int kGo = 3;
constexpr float kPaneScaleIn = 0.25f;  // s

/// The scorer's copy of the car, with the four tire contact points the road check reads.
void ReadCar(const DriftCarV4& car, ScoredCar& judged) {
  judged.Read(car);
  // The list is rebuilt on each read, so it never holds points of an earlier frame. A wheel
  // without a tire node adds none, so there can be fewer than four.
  judged.judged.wheelSkids.clear();
  for (const WheelNodes* wheel : {&car.layout.FL, &car.layout.FR, &car.layout.RL, &car.layout.RR}) {
    if (const Node* tire = wheel->tire.TryGet()) {
      // Lowering the tire's centre by the wheel radius gives the contact point: a centre at 0.9 m
      // with a radius of 0.3 m gives 0.6 m.
      judged.judged.wheelSkids.push_back(tire->Position() - Vec3(0, car.layout.wheelRadius, 0));
    }
  }
}

std::string Upper(std::string text) {
  // The cast to unsigned char matters because toupper is undefined for negative values, which
  // bytes above 127 become where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

SoloRace::SoloRace() = default;
SoloRace::~SoloRace() = default;

float SoloRace::EngineTime() const {
  return static_cast<float>(GetWorld().Time().time);
}

void SoloRace::DoInit() {
  RaceManager& rm = manager.Get();
  Node* locator = GetDefaultCarLocator();
  DriftCarV4* placed = nullptr;
  if (locator) placed = RaceManager::LocateMainCar(*locator, kMainCarLift);
  if (!placed) {
    // The car reference and the scorer stay empty after this return; the later steps test both
    // before using them.
    Log::Error("Solo race: the player's car could not be placed at the start");
    return;
  }
  car = *placed;
  rm.ActiveCar(*placed, true, true);
  placed->racerName = PlayerName();
  CarPlayback::ResetPlayback(*placed);

  ScorerScene scene;
  if (!rm.FillScorerScene(scene)) return;
  if (!feedback) feedback = std::make_unique<RaceFeedback>(GetWorld());
  // The scene carries a plain pointer, so the feedback must outlive the scorer. Its member is
  // declared before the scorer's and is therefore destroyed after it.
  scene.feedback = feedback.get();
  scene.isBattle = false;
  if (Node* hud = rm.uiRoot.TryGet()) {
    scene.makeSessionItem = MakeSessionScoreItems(*hud);
    scene.makeTotalScore = MakeRacingTotalScore(*hud);
  }
  scorer = std::make_unique<DriftRaceScorer>();
  scorer->Init(scene, false);
  scorer->OnFinished.Add([this](BigFailType fail) { OnPathFinished(fail); }, Token());
}

void SoloRace::Begin() {
  BeginRace();
  PrepareReplay(manager.TryGet(), car.TryGet());
}

void SoloRace::BeginRace() {
  finished = false;
  state = State::GetReady;
  DriftCarV4* c = car.TryGet();
  if (c) {
    c->Reset();
    c->layout.chassis.showCase = false;
    // From here Modify replaces the driver's input, until OnCountdown(kGo) takes the modifier off
    // again.
    c->inputModifier = this;
  }
  if (DriftCamera* camera = manager ? manager->driftCamera.TryGet() : nullptr) {
    camera->initRandom();
    camera->startReadyGoCamera(0, c);
  }
  if (!isCountdonw) {
    // Calling the go step directly gives a run without countdown the same start code as one with
    // it.
    OnCountdown(kGo);
    return;
  }
  if (PauseCountdown* countdown =
          PopupCountdown(Upper(i18n::Localization::Instance().Translate("RaceType/SOLO")), false, true)) {
    countdown->onCountdown.Add([this](int count) { OnCountdown(count); }, Token());
  }
}

void SoloRace::OnCountdown(int count) {
  // Any count other than go is ignored: a call with 2 returns here and the car stays held.
  if (count != kGo) return;
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = nullptr;
  state = State::InTrack;
  if (scorer && car) {
    judged_ = std::make_shared<ScoredCar>();
    // The car is read before the scorer's Reset, so the scorer starts from where the car stands
    // now and not from an empty record.
    ReadCar(*car, *judged_);
    scorer->Reset(judged_, nullptr, true);
  }
  recordTimeBefore = std::numeric_limits<float>::max();
  ApplyCamera(false);
  if (RaceManager* rm = manager.TryGet()) rm->ShowDashboardUI();
  if (RaceManager* rm = manager.TryGet(); rm && rm->playbackManager) rm->playbackManager->StartRecord();
}

void SoloRace::DoLateUpdate(float dt) {
  switch (state) {
    case State::GetReady:
      break;
    case State::InTrack:
      DoInTrack(dt);
      if (state != State::GetReady) ScorerLateUpdate();
      break;
    case State::AfterTrack:
      DoAfterTrack(dt);
      if (state != State::GetReady) ScorerLateUpdate();
      break;
    case State::Waiting:
      ScorerLateUpdate();
      break;
  }
}

void SoloRace::ScorerLateUpdate() {
  if (!scorer || !judged_) return;
  // Updates the object the scorer was given in Reset, so nothing has to be passed again. If the
  // car is gone, the scorer works on the last reading.
  if (const DriftCarV4* c = car.TryGet()) ReadCar(*c, *judged_);
  scorer->DoLateUpdate();
}

void SoloRace::DoInTrack(float /*dt*/) {}

DriveData SoloRace::Modify(DriftCarV4& /*carV3*/, DriveData origin, float /*dt*/) {
  // The driver's input is dropped whole, whatever it was, for as long as this race is the car's
  // modifier.
  origin.Reset(true);
  return origin;
}

void SoloRace::OnPathFinished(BigFailType fail) {
  MusicPlayer::instance(GetWorld()).startPlaying();
  isHeroFail = fail != BigFailType::NotFail;
  DoPathFinished();
}

void SoloRace::DoPathFinished() {
  finished = true;
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = this;
  // A finish at engine time 100 sets 102 here. At a time scale of 0.1 those two seconds cover only
  // 0.2 s of simulation, which is kSlowMotionRecorded.
  recordTimeBefore = EngineTime() + kSlowMotionSeconds;
  StartAfterTrack();
}

void SoloRace::StartAfterTrack() {
  state = State::AfterTrack;
  RaceManager::simulationTimeScale = kSlowMotion;
  RaceFeedback::PopTip(isHeroFail ? "fail" : "finish", 2);
}

void SoloRace::DoAfterTrack(float /*dt*/) {
  // AfterTrack calls this every frame, so the flag keeps the replay and the pane from being
  // started twice.
  if (toggledToPlayback || EngineTime() < recordTimeBefore) return;
  toggledToPlayback = true;
  RaceManager::simulationTimeScale = 1;
  SlowTheReplayedFinish(manager.TryGet());
  if (RaceManager* rm = manager.TryGet()) rm->Playback(false, 0);
  ApplyCamera(true);
  ShowScorePane();
}

void SoloRace::ShowScorePane() {
  SoloScorePane* pane = SoloScorePane::Create(GetWorld());
  if (!pane) return;
  Node& shown = pane->GetNode();
  shown.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn);
  CircuitScore score;
  if (scorer && scorer->leadScore) score = scorer->leadScore->CreateScore();
  const std::string trackName = raceData ? raceData->track.name : std::string();
  // The pane's callback holds a reference instead of this, so closing the pane after the race is
  // gone does nothing.
  const Ref<SoloRace> self(*this);
  pane->SetData(
      manager.TryGet(), score, trackName,
      [self] {
        if (SoloRace* race = self.TryGet()) race->OnCloseScorePane();
      },
      [] { SaveProfile(); });
}

void SoloRace::OnCloseScorePane() {
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = nullptr;
  SaveProfile();
  DoReturnGarage();
}

bool SoloRace::IsNeedRecord() const {
  // True through the whole run, when the limit is the largest float, and through the slow motion;
  // false once the engine time reaches the limit.
  return EngineTime() < recordTimeBefore;
}

Node* SoloAIRace::GetDefaultCarLocator() {
  RaceManager* rm = manager.TryGet();
  if (!rm) return nullptr;
  return leadPath ? rm->headCarLocator.TryGet() : rm->backCarLocator.TryGet();
}

void SoloAIRace::BeginRace() {
  // Must come before the base call, which reads the flag to choose between the popup and an
  // immediate go.
  isCountdonw = false;
  SoloRace::BeginRace();
  DriftCarV4* c = car.TryGet();
  RaceManager* rm = manager.TryGet();
  if (!c || !rm) return;
  hai = AIDriverOf(*c);
  requst = rm->LoadAIPath(c->engine.maxTorque, leadPath);
}

void SoloAIRace::DoLateUpdate(float dt) {
  SoloRace::DoLateUpdate(dt);
  // The path loads while the run is already going, so the request is polled each frame. Dropping
  // it once done, with or without an asset, makes the driver restart at most once.
  if (!requst || !requst->isDone) return;
  if (DriftCarAI* ai = hai.TryGet(); ai && requst->asset) {
    ai->circuit = requst->asset;
    ai->Restart(true);
  }
  requst.reset();
}

void SoloAIRace::DoPathFinished() {
  // recordTimeBefore is left at the largest float, so DoAfterTrack returns early each frame and
  // the base class's replay and second pane never come.
  finished = true;
  StartAfterTrack();
  ShowScorePane();
}

}  // namespace cs
