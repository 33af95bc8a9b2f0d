/*
 * Sets up unscored driving for the player and optional AI cars, and a variant in which the
 * player's own car is driven by an AI. DoInit places the cars on the track's free-run spots; Begin
 * gives the AI cars one leader path, restarts them and starts recording. FreeRunAI begins the same
 * way, then requests a path and waits for it in its late update.
 */
#include "events/race/free_run.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/ai/debug_ai_info_pane.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback_manager.h"

namespace cs {
namespace {

constexpr float kMainCarLift = 0.4f;  // m above the ground

}  // namespace

// Reuses the driver already on the car's node and adds one only if there is none, so repeated
// calls do not stack drivers.
DriftCarAI& AIDriverOf(DriftCarV4& car) {
  if (DriftCarAI* ai = car.GetNode().Get<DriftCarAI>()) return *ai;
  return car.GetNode().Add<DriftCarAI>();
}

void FreeRun::DoInit() {
  RaceManager& rm = manager.Get();
  Node* spot = rm.multiLocators.empty() ? nullptr : rm.multiLocators[0].TryGet();
  DriftCarV4* placed = nullptr;
  if (spot) placed = RaceManager::LocateMainCar(*spot, kMainCarLift);
  // Stopping here leaves car unset and aiPlayers empty; Begin tests the car before using it.
  if (!placed) {
    Log::Error("Free run: the player's car could not be placed at free-run spot 0");
    return;
  }
  car = *placed;
  rm.ActiveCar(*placed, true, true);
  placed->Reset();
  CarPlayback::ResetPlayback(*placed);
  placed->racerName = PlayerName();
  if (raceData && raceData->aiNumbers > 0) {
    const auto count = static_cast<std::size_t>(raceData->aiNumbers);
    // One slot per requested AI car, null at first. A slot stays null when the list is shorter or
    // the spot is missing, so Begin checks each entry.
    aiPlayers.assign(count, nullptr);
    for (std::size_t i = 0; i < count && i < raceData->aiList.size(); ++i) {
      // Spot 0 belongs to the player, so AI car i takes spot i + 1: car 0 stands on spot 1.
      Node* aiSpot = i + 1 < rm.multiLocators.size() ? rm.multiLocators[i + 1].TryGet() : nullptr;
      if (!aiSpot) {
        Log::Error("Free run: the track has no free-run spot {} for AI car {}", i + 1, i);
        continue;
      }
      raceData->aiList[i]->InitCar(rm, *aiSpot, true);
      aiPlayers[i] = raceData->aiList[i];
    }
  }
  if (rm.scoreTriggers) rm.scoreTriggers->SetActive(false);
  if (rm.pathArrows) rm.pathArrows->SetActive(false);
}

void FreeRun::Begin() {
  ApplyCamera(false);
  RaceManager* rm = manager.TryGet();
  if (rm) rm->ShowDashboardUI();
  if (DriftCarV4* c = car.TryGet()) c->layout.chassis.showCase = false;
  PlaybackManager* playback = rm ? rm->playbackManager.get() : nullptr;
  if (playback) playback->SetReplayCars({car.TryGet()});
  std::shared_ptr<PathTrainningData> path;
  for (const auto& player : aiPlayers) {
    DriftCarV4* aiCar = player ? player->car.TryGet() : nullptr;
    if (!aiCar) continue;
    aiCar->layout.chassis.showCase = false;
    if (playback) playback->AddReplayCar(*aiCar);
    // One leader path for all, looked up again only while none has been found.
    if (!path && rm) path = rm->GetAIPath(aiCar->engine.maxTorque, true);
    if (DriftCarAI* ai = player->ai.TryGet()) ai->circuit = path;
  }
  for (const auto& player : aiPlayers) {
    DriftCarV4* aiCar = player ? player->car.TryGet() : nullptr;
    DriftCarAI* ai = player ? player->ai.TryGet() : nullptr;
    if (!aiCar || !ai) continue;
    // An AI driver is only restarted with a path: without one the car stands where it was put.
    if (ai->circuit) ai->Restart(true);
    aiCar->Reset();
  }
  if (!aiPlayers.empty() && !path) Log::Warning("Free run: the track lists no leader path; the AI cars stand");
  // Recording starts last, once the replay cars are listed and the AI drivers restarted.
  if (playback) playback->StartRecord();
}

void FreeRunAI::Begin() {
  FreeRun::Begin();
  DriftCarV4* c = car.TryGet();
  RaceManager* rm = manager.TryGet();
  if (!c || !rm) return;
  hai = AIDriverOf(*c);
  // Requested before the pane is looked up, so the car still gets its driver when the info pane
  // template is absent.
  requst = rm->LoadAIPath(c->engine.maxTorque, true);
  if (!GetWorld().GetResources().FindTemplate(kInfoPane)) return;
  Node& paneNode = GetWorld().Instantiate(kInfoPane, rm->uiRoot.TryGet());
  if (auto* pane = paneNode.Get<DebugAI_InfoPane>()) {
    pane->ai = hai;
    pane->car = *c;
    debugPane = *pane;
  }
}

void FreeRunAI::DoLateUpdate(float /*dt*/) {
  // Polls the request each late update and acts once, when it is done.
  if (!requst || !requst->isDone) return;
  if (DriftCarAI* ai = hai.TryGet(); ai && requst->asset) {
    ai->circuit = requst->asset;
    ai->Restart(true);
  }
  // Dropped even if the load brought no path, so the driver is not restarted every frame and a
  // failed load is not tried again.
  requst.reset();
}

}  // namespace cs
