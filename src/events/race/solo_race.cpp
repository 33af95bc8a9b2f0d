#include "events/race/solo_race.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "ui/hud/pause_countdown.h"

#include <cctype>

namespace cs {
namespace {

constexpr float kMainCarLift = 0.4f;  // m above the ground
constexpr int kGo = 3;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

float SoloRace::EngineTime() const {
  return static_cast<float>(GetWorld().Time().time);
}

void SoloRace::DoInit() {
  RaceManager& rm = manager.Get();
  Node* locator = GetDefaultCarLocator();
  DriftCarV4* placed = nullptr;
  if (locator) placed = RaceManager::LocateMainCar(*locator, kMainCarLift);
  if (!placed) {
    Log::Error("Solo race: the player's car could not be placed at the start");
    return;
  }
  car = *placed;
  rm.ActiveCar(*placed, true, true);
  placed->racerName = PlayerName();
}

void SoloRace::Begin() {
  BeginRace();
}

void SoloRace::BeginRace() {
  finished = false;
  state = State::GetReady;
  DriftCarV4* c = car.TryGet();
  if (c) {
    c->Reset();
    c->layout.chassis.showCase = false;
    c->inputModifier = this;
  }
  if (!isCountdonw) {
    OnCountdown(kGo);
    return;
  }
  if (PauseCountdown* countdown =
          PopupCountdown(Upper(i18n::Localization::Instance().Translate("RaceType/SOLO")), false, true)) {
    countdown->onCountdown.Add([this](int count) { OnCountdown(count); }, Token());
  }
}

void SoloRace::OnCountdown(int count) {
  if (count != kGo) return;
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = nullptr;
  state = State::InTrack;
  recordTimeBefore = std::numeric_limits<float>::max();
  if (RaceManager* rm = manager.TryGet()) rm->ShowDashboardUI();
}

void SoloRace::DoLateUpdate(float dt) {
  switch (state) {
    case State::GetReady:
      break;
    case State::InTrack:
      DoInTrack(dt);
      break;
    case State::AfterTrack:
      DoAfterTrack(dt);
      break;
    case State::Waiting:
      break;
  }
}

void SoloRace::DoInTrack(float /*dt*/) {}

DriveData SoloRace::Modify(DriftCarV4& /*carV3*/, DriveData origin, float /*dt*/) {
  origin.Reset(true);
  return origin;
}

void SoloRace::OnPathFinished(BigFailType fail) {
  isHeroFail = fail != BigFailType::NotFail;
  DoPathFinished();
}

void SoloRace::DoPathFinished() {
  finished = true;
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = this;
  recordTimeBefore = EngineTime() + kSlowMotionSeconds;
  StartAfterTrack();
}

void SoloRace::StartAfterTrack() {
  state = State::AfterTrack;
  RaceManager::simulationTimeScale = kSlowMotion;
}

void SoloRace::DoAfterTrack(float /*dt*/) {
  if (toggledToPlayback || EngineTime() < recordTimeBefore) return;
  toggledToPlayback = true;
  RaceManager::simulationTimeScale = 1;
  if (RaceManager* rm = manager.TryGet()) rm->Playback(false, 0);
  ShowScorePane();
}

void SoloRace::ShowScorePane() {}

void SoloRace::OnCloseScorePane() {
  if (DriftCarV4* c = car.TryGet()) c->inputModifier = nullptr;
  SaveProfile();
  DoReturnGarage();
}

bool SoloRace::IsNeedRecord() const {
  return EngineTime() < recordTimeBefore;
}

}  // namespace cs
