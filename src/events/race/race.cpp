/*
 * Supplies what the race modes share: pause and click handling, the countdown, start positions,
 * titles, camera choice and replay set-up. Init binds the manager and the request before the
 * mode's own DoInit. Pausing works through two static flags on RaceManager: Paused holds back the
 * late pass, and PauseCountdowning blocks a new pause while a countdown runs. PopupCountdown
 * raises the second flag and lowers both as its counts arrive.
 */
#include "events/race/race.h"

#include "car/camera/drift_camera.h"
#include "car/presentation/music_player.h"
#include "core/math_utils.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_feedback.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "ui/hud/hud_templates.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/pause_pane.h"

#include <cctype>

namespace cs {
namespace {

constexpr float kGroundProbeAbove = 2;   // m
constexpr float kGroundProbeLength = 8;  // m
constexpr float kStartLift = 0.4f;       // m
constexpr float kCountdownStep = 1;      // s
constexpr float kCountSoundVolume = 0.3f;
constexpr float kGoSoundVolume = 0.5f;
constexpr float kReplaySlowMotion = 0.1f;    // replay speed over the finish's slow motion
constexpr float kReplayedSlowMotion = 0.2f;  // s of recorded time: 2 s of engine time at a tenth

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes outside ASCII can be. The text is changed byte by byte.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Term(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}

}  // namespace

Node* Race::GetDefaultCarLocator() {
  RaceManager* rm = manager.TryGet();
  return rm ? rm->headCarLocator.TryGet() : nullptr;
}

// Ignored while already paused or during a countdown, so a second click cannot stack another pane.
// Without a UI root the pane hangs under the race's own node.
void Race::PauseClicked() {
  if (RaceManager::Paused || RaceManager::PauseCountdowning) return;
  RaceManager* rm = manager.TryGet();
  Node* parent = rm && rm->uiRoot ? rm->uiRoot.TryGet() : &GetNode();
  PausePane::Show(*this, IsPlaybackEnabledWhileRacing(), *parent);
  RaceManager::Paused = true;
}

void Race::PlaybackClick() {
  RaceManager::Paused = false;
  if (RaceManager* rm = manager.TryGet()) rm->Playback(true, 0);
}

void Race::ResumeClick() {
  // Paused stays set through the first counts; the countdown's listener releases it at count 3.
  PopupCountdown(Upper(Term("Race/Resume")), true, false);
}

void Race::ReStartClick() {
  RaceManager::Paused = false;
  if (RaceManager* rm = manager.TryGet()) rm->Retry();
}

void Race::ReturnGarageClick() {
  DoReturnGarage();
}

void Race::Init(RaceManager& rm, std::shared_ptr<RaceData> rd) {
  // Both members are set before DoInit, which may therefore rely on them.
  manager = rm;
  raceData = std::move(rd);
  DoInit();
}

// For p at height 10 the ray runs from 12 down to 4; ground at 9.5 gives a start height of 9.9.
// Only the Ground layer is tested, so colliders on other layers are not taken for the floor.
Vec3 Race::GetStartPosition(World& world, Vec3 p) {
  PhysicsSystem* physics = PhysicsSystem::Of(world);
  if (!physics) return p;
  const auto hit = physics->Physics().Raycast(p + Vec3(0, kGroundProbeAbove, 0), Vec3(0, -1, 0), kGroundProbeLength,
                                              PhysicsLayers::Mask({"Ground"}));
  return hit ? hit->point + Vec3(0, kStartLift, 0) : p;
}

std::string Race::GetRaceTypeString() const {
  std::string title = Term("Race/Race");
  if (!raceData) return title;
  switch (raceData->type) {
    case RaceType::FreeRun:
      title = Term("RaceType/PRACTICE");
      break;
    case RaceType::Solo:
      title = Term("RaceType/SOLO");
      break;
    case RaceType::Battle:
      title = Term("RaceType/BATTLE");
      break;
    case RaceType::AI_Solo:
      title = "AI SOLO";
      break;
    case RaceType::AI_FreeRun:
      title = "AI PRACTICE";
      break;
    case RaceType::BattleAIAI:
      title = "AI V AI BATTLE";
      break;
    case RaceType::Touge:
      title = Term("RaceType/TOUGE");
      break;
    case RaceType::Gymkhana:
      title = Term("RaceType/GYMKHANA");
      break;
    case RaceType::Online_Free:
      title = Term("RaceType/ONLINE FREE RUN");
      break;
    case RaceType::Online_Battle:
      title = Term("RaceType/ONLINE BATTLE");
      break;
    // A type without a case keeps the general title set at the top.
    default:
      break;
  }
  if (raceData->IsReplayRace()) title += " " + Upper(Term("Replay"));
  return title;
}

// Raises the flags, creates the countdown under the UI root and drives sounds, camera and flags
// from its counts. Returns null when the template carries no countdown, so callers must check the
// result.
PauseCountdown* Race::PopupCountdown(const std::string& title, bool makePaused, bool cameraMove) {
  if (makePaused) RaceManager::Paused = true;
  RaceManager::PauseCountdowning = true;
  RaceManager* rm = manager.TryGet();
  Node* parent = rm && rm->uiRoot ? rm->uiRoot.TryGet() : &GetNode();
  Node& made = GetWorld().Instantiate(PauseCountdown::kTemplate, parent);
  PauseCountdown* countdown = made.Get<PauseCountdown>();
  if (!countdown) {
    Log::Error("{} has no countdown", PauseCountdown::kTemplate);
    // Without a countdown no count would ever clear these flags, so they are taken back here.
    // Paused is touched only if this call set it.
    RaceManager::PauseCountdowning = false;
    if (makePaused) RaceManager::Paused = false;
    return nullptr;
  }
  countdown->Init(title, kCountdownStep);
  RaceFeedback::PlayOnceUI(GetWorld(), "Sound/UI/COUNTDOWN1", kCountSoundVolume, 1);
  countdown->onCountdown.Add(
      [this, cameraMove](int count) {
        if (count == 1 || count == 2) {
          RaceManager* rm = manager.TryGet();
          DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr;
          if (cameraMove && camera) camera->startReadyGoCamera(count, nullptr);
          RaceFeedback::PlayOnceUI(GetWorld(), "Sound/UI/COUNTDOWN1", kCountSoundVolume, 1);
        }
        // Count 3 is the go: driving resumes even if this call did not set the pause itself.
        // PauseCountdowning stays up until count 4, so PauseClicked is still ignored in between.
        if (count == 3) {
          RaceFeedback::PlayOnceUI(GetWorld(), "Sound/UI/COUNTDOWNGO", kGoSoundVolume, 1);
          RaceManager::Paused = false;
        }
        if (count == 4) RaceManager::PauseCountdowning = false;
      },
      countdown->Token());
  return countdown;
}

void Race::DoReturnGarage() {
  MusicPlayer::instance(GetWorld()).startPlaying();
  // The flag is static and outlives this scene; left set, it would carry the pause into the next
  // one.
  RaceManager::Paused = false;
  if (RaceManager::sceneLoader) RaceManager::sceneLoader(RaceManager::kGarageScene);
}

std::string Race::UpperTerm(std::string_view key) {
  return Upper(Term(key));
}

void Race::SaveProfile() {
  DataManager::Ins().Save(true);
}

std::string Race::PlayerName() {
  const auto& player = DataManager::Ins().playerData;
  return player ? player->playerName : std::string();
}

void Race::ApplyCamera(bool cctv) {
  RaceManager* rm = manager.TryGet();
  DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr;
  if (!camera) return;
  const auto& player = DataManager::Ins().playerData;
  // The track-side camera wins over the player's choice, and without player data the near follow
  // camera is used. The type is written before SetCamera is called.
  camera->type = cctv ? CAMERA_TYPE::CCTV : player ? player->lastCamType : CAMERA_TYPE::FOLLOW_NEAR;
  camera->SetCamera();
}

// A null car gives the playback an empty car list. The emplace replaces an earlier speed modifier,
// dropping the ranges added to it.
void Race::PrepareReplay(RaceManager* rm, DriftCarV4* car) {
  if (!rm || !rm->playbackManager) return;
  PlaybackManager& playback = *rm->playbackManager;
  playback.SetReplayCars(car ? std::vector<DriftCarV4*>{car} : std::vector<DriftCarV4*>{});
  playback.playbackSpeedModifier.emplace(kReplaySlowMotion);
}

// Does nothing unless PrepareReplay has made the modifier. The range is measured back from the
// current tail: with a tail of 60 s it covers 59.8 to 60.
void Race::SlowTheReplayedFinish(RaceManager* rm) {
  if (!rm || !rm->playbackManager || !rm->playbackManager->playbackSpeedModifier) return;
  PlaybackManager& playback = *rm->playbackManager;
  playback.playbackSpeedModifier->AddRange(playback.tail - kReplayedSlowMotion, playback.tail);
}

void Race::LateUpdate() {
  if (RaceManager::Paused) return;
  DoLateUpdate(MathUtils::DtSmoothClamped());
}

}  // namespace cs
