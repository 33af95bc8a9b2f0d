/*
 * Runs a track scene from the static race request, which outlives the scene. LoadRace stores the
 * request and asks the scene loader for the track; in the new scene OnCreate publishes the
 * instance, adds the race component and sets up playback, and OnStart builds the HUD extras,
 * initializes the race and sets ready_. From then on Update advances the replay and LateUpdate
 * feeds the recorder, both idle while Paused. Without a request ready_ stays false and neither
 * does anything. Begin, Playback and Retry move the event on from there.
 */
#include "events/race/race_manager.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/drift_audio.h"
#include "car/presentation/harness.h"
#include "car/presentation/music_player.h"
#include "car/presentation/pop_out_text.h"
#include "car/presentation/skidmarks.h"
#include "car/presentation/steer_wheel.h"
#include "core/math_utils.h"
#include "data/setting_data.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/course/path_point.h"
#include "events/race/battle_ai_race.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/gymkhana_race.h"
#include "events/race/quality_hidden_manager.h"
#include "events/race/race.h"
#include "events/race/replay_race.h"
#include "events/race/solo_race.h"
#include "events/race/touge_race.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/playback_manager.h"
#include "events/replay/race_popups.h"
#include "events/scoring/drift_race_scorer.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"

#include <cmath>
#include <vector>

namespace cs {
namespace {

const std::string kPathFolder = "PathTrainning/";
constexpr const char* kPopOutImgTip = "UI/PopOutImgTip";

constexpr float kDashboardZoomFrom = 2;         // scale the dashboard zooms in from
constexpr float kDashboardZoomDelay = 1;        // s
constexpr float kDashboardZoomDuration = 0.5f;  // s

// A null request is allowed, since LoadRace calls this before testing it: collisions are then on
// and touge off.
void KeepFlagsOf(const RaceData* rd) {
  RaceFlags::carCollision = rd ? rd->carCollision() : true;
  RaceFlags::IsInTouge = rd && (rd->track.validTouge || rd->track.validTougeFree);
}

}  // namespace

DriftCarV4* RaceManager::LocateMainCar(Node& locator, float lift) {
  // The hook replaces the built car entirely; MainCar is not consulted when it is set.
  if (mainCarLocator) return mainCarLocator(locator, lift);
  if (!MainCar::LocateMainCar(locator, lift)) return nullptr;
  return MainCar::mainCar->car();
}

std::string RaceManager::ScenePathOf(const TrackDefine& track) {
  return track.FullScenePath();
}

void RaceManager::LoadRace(std::shared_ptr<RaceData> rd) {
  // The request is stored before it is checked, so one without a track still replaces the previous
  // request.
  raceData = std::move(rd);
  KeepFlagsOf(raceData.get());
  if (!raceData || raceData->track.scenePath.empty()) {
    Log::Error("A race was asked for without a track; pick one on the track screen first");
    return;
  }
  const std::string path = ScenePathOf(raceData->track);
  if (!sceneLoader) {
    Log::Error("LoadRace {}: the game has no scene navigation yet", path);
    return;
  }
  sceneLoader(path);
}

void RaceManager::LoadRace() {
  // The argument is a copy of the shared pointer, so moving it back into raceData keeps the same
  // request alive.
  LoadRace(raceData);
}

void RaceManager::OnCreate() {
  // A countdown left by a scene that was quit mid-count would refuse every pause of this race.
  PauseCountdowning = false;
  if (!raceData) {
    Log::Error("No race data!");
    return;
  }
  KeepFlagsOf(raceData.get());
  RecordIntervalCount = RecordIntervalFor(raceData->type);
  // Recorded frames per second times the longest recording, at a nominal 60 frames a second. For
  // 120 seconds, an interval of 1 gives 7200 frames and an interval of 2 gives 3600.
  PlaybackManager::MAX_FRAMES = (60 / RecordIntervalCount) * SettingData::Instance().GetMaxRecordSeconds();
  simulationTimeScale = 1;
  raceTips = SettingData::Instance().raceTips;
  HideDashboardUI();
  if (control) control->SetActive(false);
  // Published before the race component is added, so code that component runs can already reach
  // this scene.
  instance = *this;
  if (raceData->IsReplayRace()) {
    // A replay brings its own manager and environment, so no new recorder is made and the setup
    // below is skipped.
    playbackManager = raceData->replayManager;
    evironment = playbackManager->GetEvironment();
    if (evironment) evironment->SetDefaults(GetWorld(), startSign, finishSign);
    currentRace = GetNode().Add<ReplayRace>();
    return;
  }
  evironment = std::make_shared<DriftEvironment>();
  // An unsupported type leaves currentRace empty; the code that uses it tests for that.
  if (Race* race = CreateRace(raceData->type)) currentRace = *race;
  playbackManager = std::make_shared<PlaybackManager>(raceData);
  playbackManager->SetEvironment(evironment);
  evironment->SetDefaults(GetWorld(), startSign, finishSign);
}

// The built-in types are matched first, so a factory registered for one of them is not used. An
// empty function in the map counts as no factory.
Race* RaceManager::CreateRace(RaceType t) {
  switch (t) {
    case RaceType::FreeRun:
      return &GetNode().Add<FreeRun>();
    case RaceType::Solo:
      return &GetNode().Add<SoloRace>();
    case RaceType::Battle:
      return &GetNode().Add<BattleAIRace>();
    case RaceType::AI_Solo:
      return &GetNode().Add<SoloAIRace>();
    case RaceType::AI_FreeRun:
      return &GetNode().Add<FreeRunAI>();
    case RaceType::BattleAIAI:
      return &GetNode().Add<BattleAIAIRace>();
    case RaceType::Touge:
    case RaceType::AI_Touge:
      return &GetNode().Add<TougeRace>();
    case RaceType::Gymkhana:
      return &GetNode().Add<GymkhanaRace>();
    default:
      if (const auto factory = raceFactories.find(t); factory != raceFactories.end() && factory->second) {
        return factory->second(GetNode());
      }
      Log::Error("Unsupported race type : {}", static_cast<int>(t));
      return nullptr;
  }
}

void RaceManager::OnStart() {
  if (!raceData) return;
  initialDynamicPositions.clear();
  initialDynamicRotations.clear();
  // A prop that is gone still gets a placeholder entry, because RestoreDynamicObjects pairs the
  // lists by index.
  for (const Ref<Node>& prop : dynamicObjects) {
    initialDynamicPositions.push_back(prop ? prop->Position() : Vec3(0));
    initialDynamicRotations.push_back(prop ? prop->Rotation() : glm::identity<Quat>());
  }
  if (uiRoot && GetWorld().GetResources().FindTemplate(kPopOutImgTip)) {
    if (auto* tips = GetWorld().Instantiate(kPopOutImgTip, uiRoot.TryGet()).Get<PopOutImgTip>()) popOutImgTip = *tips;
  }
  if (uiRoot && GetWorld().GetResources().FindTemplate(Popup::RacePopupManager::kTemplate)) {
    popups =
        *GetWorld().Instantiate(Popup::RacePopupManager::kTemplate, uiRoot.TryGet()).Get<Popup::RacePopupManager>();
  }
  ApplyQualityHiddens();
  // Init comes after the tips and popups exist, so the race can use them from its first step. A
  // missing race does not stop the manager from becoming ready.
  if (Race* race = currentRace.TryGet()) race->Init(*this, raceData);
  ready_ = true;
}

void RaceManager::OnDestroy() {
  // A pause opened while the race was already being left (pause tapped between Restart or Home and the load)
  // would freeze the next race with no pane to resume it, and a paused race ignores Escape: no pause outlives
  // the race it paused.
  Paused = false;
}

void RaceManager::Update() {
  if (Paused || !ready_) return;
  if (Input::Current().State().KeyDown(Key::Escape)) {
    // The profile is saved before the scene loader is called. The rest of this update still runs
    // after that call.
    Race::SaveProfile();
    if (sceneLoader) sceneLoader(kGarageScene);
  }
  if (playbackManager) playbackManager->TickReplay(MathUtils::DtSmoothClamped());
}

void RaceManager::LateUpdate() {
  if (Paused || !ready_) return;
  // Time adds up over skipped frames so that a recorded frame covers the whole span since the last
  // one. With an interval of 2, frames of 0.016 s and 0.017 s give one TickRecord of 0.033 s.
  recordDt += MathUtils::DtSmoothClamped();
  if (++recordInterval >= RecordIntervalCount) {
    recordInterval = 0;
    if (playbackManager) playbackManager->TickRecord(recordDt);
    recordDt = 0;
  }
}

void RaceManager::Begin() {
  // The intro is disposed before the camera is set and the race begins; the flag keeps it from
  // being disposed twice.
  if (GameIntro* intro = Intro.TryGet(); intro && !intro->Disposed) intro->Dispose();
  if (DriftCamera* camera = driftCamera.TryGet()) camera->SetCamera();
  if (Race* race = currentRace.TryGet()) race->Begin();
  if (control) control->SetActive(true);
  MusicPlayer::instance(GetWorld()).stopPlaying();
}

void RaceManager::Pause() {
  Log::Info("Show Pause Dialog");
  if (Race* race = currentRace.TryGet()) race->PauseClicked();
}

void RaceManager::Playback(bool showCtrBar, float startPosition) {
  // Without a playback manager no replay starts, but the props are still restored and the HUD
  // hidden.
  if (playbackManager) playbackManager->StartReplay(startPosition, true);
  playbackSpeed = 1;
  RestoreDynamicObjects();
  if (scoreTriggers) scoreTriggers->SetActive(false);
  if (pathArrows) pathArrows->SetActive(false);
  // The picture tips and score popups were made under this root, so they disappear with it.
  if (uiRoot) uiRoot->SetActive(false);
  if (showCtrBar && openPlaybackBar) openPlaybackBar(*this);
}

void RaceManager::Retry() {
  // The competitor is loaded into the kept request before the scene is asked for, as the new scene
  // works from that request.
  if (raceData && raceData->IsBattle()) raceData->LoadCompetitor();
  LoadRace();
}

void RaceManager::ActiveCar(DriftCarV4& c, bool showcase, bool mainCar) {
  Node& node = c.GetNode();
  // The car's data is reloaded before anything below is bound or switched.
  c.ReloadData();
  // Every wheel draws into the scene's skid marks; the car is heard.
  if (Skidmarks* marks = skidmarks.TryGet()) c.BindSkidMarks(*marks);
  if (DriftAudio* audio = node.Get<DriftAudio>()) audio->SetEnabled(true);
  c.layout.chassis.showCase = showcase;
  if (SteerWheel* wheel = node.Get<SteerWheel>(); wheel && wheel->driver.Live()) wheel->driver->SetActive(true);
  CarStructure* structure = node.Get<CarStructure>();
  BodyRoll* roll = node.Get<BodyRoll>();
  if (Harness* harness = roll ? roll->harness() : nullptr) {
    // Missing structure or data counts as not left, so the harness then takes the right-hand
    // setting. Each branch turns one side on and the other off, which also corrects a harness left
    // in the opposite state.
    const bool left = structure && structure->data() && structure->data()->leftRudder;
    if (left) {
      harness->Lon();
      harness->Roff();
    } else {
      harness->Ron();
      harness->Loff();
    }
  } else {
    Log::Info("no harness");
  }
  if (mainCar) {
    BindMainCar(c);
  } else if (structure) {
    // Dropped parts are collected here for cars other than the main one; HideDrops follows for
    // both kinds, so it must stay after this branch.
    structure->CollectDropedParts(false);
  }
  if (structure) structure->HideDrops();
  // Each car activated is added as a camera target, not just the player's.
  if (DriftCamera* camera = driftCamera.TryGet()) camera->addTarget(c.GetNode());
}

void RaceManager::BindMainCar(DriftCarV4& c) {
  if (UIDial* dial = uIDial.TryGet()) dial->car = c;
  if (UIGForceDial* dial = gfDial.TryGet()) dial->car = c;
  if (UIInputManager* input = inputManager.TryGet()) {
    input->car = c;
    // Applied after the car is set, so that the input scheme is set up with the new car in place.
    input->ApplyInputer();
  }
}

void RaceManager::ApplyQualityHiddens() {
  if (QualityHiddenManager* hidden = qualityHidden.TryGet()) hidden->ApplyQuality(SettingData::Instance().quality);
}

void RaceManager::RestoreDynamicObjects() {
  // The second bound matters before OnStart has recorded the poses: the list is empty then and no
  // prop is moved.
  for (std::size_t i = 0; i < dynamicObjects.size() && i < initialDynamicPositions.size(); ++i) {
    Node* prop = dynamicObjects[i].TryGet();
    if (!prop) continue;
    if (Rigidbody* body = prop->Get<Rigidbody>()) {
      // A prop with a body is moved through that body and its velocities are cleared, so it
      // doesn't carry on with its old motion. A prop without one has its node set directly. The
      // recorded poses are world poses.
      body->Teleport(initialDynamicPositions[i], initialDynamicRotations[i]);
      body->SetVelocity(Vec3(0));
      body->SetAngularVelocity(Vec3(0));
    } else {
      prop->SetPosition(initialDynamicPositions[i]);
      prop->SetRotation(initialDynamicRotations[i]);
    }
  }
}

void RaceManager::HideDashboardUI() {
  // The dashboard is not deactivated, just enlarged to twice its size as the starting point for
  // the zoom in ShowDashboardUI.
  if (dashboard) dashboard->SetLocalScale(Vec3(kDashboardZoomFrom));
}

void RaceManager::ShowDashboardUI() {
  if (!dashboard) return;
  // The zoom ends 1.5 s after the call: a 1 s delay, then 0.5 s down to normal size. BackOut
  // overshoots, so the scale dips below 1 before it settles.
  Scale(GetWorld().Tweens(), *dashboard, Vec3(1), kDashboardZoomDuration)
      .SetDelay(kDashboardZoomDelay)
      .SetEase(Ease::BackOut);
}

// Works on the active flags and leaves the scale alone, so it is independent of the zoom pair
// above.
void RaceManager::HideDashboardRoot() {
  if (dashboard) dashboard->SetActive(false);
  if (control) control->SetActive(false);
}

void RaceManager::ShowDashboardRoot() {
  if (dashboard) dashboard->SetActive(true);
  if (control) control->SetActive(true);
}

// The result points into `paths` and is valid while that vector is unchanged. The strict
// comparison keeps the first of equals: for hp 400, entries of 350 and 450 both differ by 50 and
// the one listed first wins.
const AIPathData* RaceManager::ChooseAIPath(const std::vector<AIPathData>& paths, float hp, bool isLeader) {
  const AIPathData* nearest = nullptr;
  float nearestDifference = 0;
  for (const AIPathData& path : paths) {
    if (path.IsLeader != isLeader) continue;
    const float difference = std::abs(hp - path.HP);
    if (!nearest || difference < nearestDifference) {
      nearest = &path;
      nearestDifference = difference;
    }
  }
  return nearest;
}

std::shared_ptr<PathTrainningData> RaceManager::GetAIPath(float hp, bool isLeader) {
  const AIPathData* chosen = ChooseAIPath(aiPaths, hp, isLeader);
  // No entry for the role is an ordinary result and is not logged, whereas a listed path that
  // fails to load is.
  if (!chosen) return nullptr;
  auto path = GetWorld().GetResources().Load<PathTrainningData>(kPathFolder + chosen->Name);
  if (!path) Log::Error("track {}: there is no AI path {}{}", CircuitName, kPathFolder, chosen->Name);
  return path;
}

std::shared_ptr<AIPathRequest> RaceManager::LoadAIPath(float hp, bool isLeader) {
  // Null here means the track lists no path for the role. A listed path that fails to load still
  // gives a finished request, with an empty asset, so callers must test both.
  if (!ChooseAIPath(aiPaths, hp, isLeader)) return nullptr;
  // Course paths are made in memory, so the request is done when it is handed out.
  auto request = std::make_shared<AIPathRequest>();
  request->asset = GetAIPath(hp, isLeader);
  request->isDone = true;
  return request;
}

std::shared_ptr<PathTrainningData> RaceManager::scorerPath() {
  // Only a successful load is kept; after a failure the next call tries, and logs, again.
  if (!_scorePath) {
    _scorePath = GetWorld().GetResources().Load<PathTrainningData>(kPathFolder + CircuitName);
    if (!_scorePath) Log::Error("there is no course path {}{}", kPathFolder, CircuitName);
  }
  return _scorePath;
}

bool RaceManager::FillScorerScene(ScorerScene& scene) {
  const auto path = scorerPath();
  // Tested before the first assignment, so a failed call leaves the caller's scene as it was.
  if (!path) return false;
  scene.driftRaceParameters = driftRaceParameters;
  scene.scorerPath = *path;
  scene.scoreTriggers = scoreTriggers;
  // Passed as a plain pointer, null when the track has no HUD root.
  scene.uiRoot = uiRoot.TryGet();
  scene.roadwayData = roadwayData;
  scene.roadwayReverse = roadwayReverse;
  scene.pathArrows = pathArrows;
  return true;
}

void RaceManager::SetUserBeginEnabled(bool b) {
  // Without an intro the request is dropped, not remembered for a later one.
  if (GameIntro* intro = Intro.TryGet()) intro->SetUserBeginEnabled(b);
}

}  // namespace cs
