/*
 * Runs an offline event as a small state machine: the countdown leads to InTrack, and
 * ProcessFinish leads to AfterTrack, which ends in the replay and the score pane. The race makes
 * itself the car's input modifier whenever the player must not drive, and takes itself off at the
 * go and when the pane closes. recordTimeBefore links the finish to the replay: it marks both the
 * end of recording and the end of the slow motion.
 */
#include "events/race/base_race.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/music_player.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback_manager.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/pause_countdown.h"

namespace cs {
namespace {

constexpr float kMainCarLift = 0.4f;  // m above the ground
constexpr int kGo = 3;

}  // namespace

float BaseRace::EngineTime() const {
  return static_cast<float>(GetWorld().Time().time);
}

void BaseRace::DoInit() {
  RaceManager& rm = manager.Get();
  Node* locator = GetDefaultCarLocator();
  DriftCarV4* placed = nullptr;
  if (locator) placed = RaceManager::LocateMainCar(*locator, kMainCarLift);
  // Without a placed car the reference stays empty, which is why the later steps fetch it with
  // TryGet and test it.
  if (!placed) {
    Log::Error("{}: the player's car could not be placed at the start", GetRaceTypeString());
    return;
  }
  car = *placed;
  rm.ActiveCar(*placed, true, true);
  placed->racerName = PlayerName();
  CarPlayback::ResetPlayback(*placed);
}

void BaseRace::Begin() {
  finished = false;
  if (DriftCarV4* c = car.TryGet()) {
    c->Reset();
    c->layout.chassis.showCase = false;
    // While this is set, the driver's input passes through Modify, which blanks it, so the car
    // cannot leave before the go.
    c->inputModifier = this;
  }
  state = State::GetReady;
  if (DriftCamera* camera = manager ? manager->driftCamera.TryGet() : nullptr) {
    camera->initRandom();
    camera->startReadyGoCamera(0, car.TryGet());
  }
  if (PauseCountdown* countdown = PopupCountdown(GetCountDownTitle(), false, true)) {
    countdown->onCountdown.Add([this](int count) { OnCountdown(count); }, Token());
  }
  PrepareReplay(manager.TryGet(), car.TryGet());
  // The mode's own hook comes last, when the car, camera, countdown and replay have been set up.
  BeginRace();
}

void BaseRace::OnCountdown(int count) {
  // Other counts are ignored; only the go hands over control and starts the recording.
  if (count != kGo) return;
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = nullptr;
  state = State::InTrack;
  recordTimeBefore = std::numeric_limits<float>::max();
  ApplyCamera(false);
  if (RaceManager* rm = manager.TryGet()) rm->ShowDashboardUI();
  if (RaceManager* rm = manager.TryGet(); rm && rm->playbackManager) rm->playbackManager->StartRecord();
  CountDownFinal();
}

void BaseRace::DoLateUpdate(float dt) {
  switch (state) {
    case State::GetReady:
      DoGetReady(dt);
      break;
    case State::InTrack:
      DoInTrack(dt);
      break;
    case State::AfterTrack:
      DoAfterTrack(dt);
      break;
    case State::Waiting:
      DoWaiting(dt);
      break;
  }
}

DriveData BaseRace::Modify(DriftCarV4& /*carV3*/, DriveData origin, float /*dt*/) {
  origin.Reset(true);
  return origin;
}

void BaseRace::ProcessFinish() {
  // The menu music comes back under the slow motion and the score pane.
  MusicPlayer::instance(GetWorld()).startPlaying();
  finished = true;
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = this;
  // A finish at engine time 100 keeps IsNeedRecord true until 102, so the slow motion is recorded
  // too. At a time scale of 0.1 those 2 s cover about 0.2 s of simulation.
  recordTimeBefore = EngineTime() + kSlowMotionSeconds;
  StartAfterTrack();
}

void BaseRace::StartAfterTrack() {
  state = State::AfterTrack;
  RaceManager::simulationTimeScale = kSlowMotion;
}

void BaseRace::DoAfterTrack(float /*dt*/) {
  // The state stays AfterTrack, so this flag makes the switch to the replay happen only once.
  if (toggledToPlayback || EngineTime() < recordTimeBefore) return;
  toggledToPlayback = true;
  // The scale is static and outlives this race, so it has to be set back before the replay starts.
  RaceManager::simulationTimeScale = 1;
  SlowTheReplayedFinish(manager.TryGet());
  if (RaceManager* rm = manager.TryGet()) rm->Playback(false, 0);
  ApplyCamera(true);
  ShowScorePane();
}

void BaseRace::OnCloseScorePane() {
  // The car gets its input back here, since ProcessFinish had blocked it; the profile is saved
  // before the garage takes over.
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = nullptr;
  SaveProfile();
  DoReturnGarage();
}

bool BaseRace::IsNeedRecord() const {
  return EngineTime() < recordTimeBefore;
}

}  // namespace cs
