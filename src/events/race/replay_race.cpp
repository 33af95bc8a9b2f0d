/*
 * Prepares the cars of a loaded replay for display, then starts it. DoInit takes the car list from
 * the race manager's playback manager and switches off the score triggers and path arrows; Begin
 * sets the camera and plays from 0; OnDestroy removes the car nodes.
 */
#include "events/race/replay_race.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "ui/hud/player_title.h"

namespace cs {

void ReplayRace::DoInit() {
  RaceManager& rm = manager.Get();
  playback = rm.playbackManager;
  const bool online = raceData && raceData->IsOnline();
  // The name tags of an online replay belong to the race HUD; a build without them shows none.
  if (online && GetWorld().GetResources().FindTemplate(kTitleCanvas)) {
    if (auto* canvas = GetWorld().Instantiate(kTitleCanvas, nullptr).Get<PlayerTitleCanvas>()) titleCanvas = *canvas;
  }
  cars.clear();
  if (playback) cars = playback->GetDriftCars();
  for (std::size_t i = 0; i < cars.size(); ++i) {
    DriftCarV4* c = cars[i].TryGet();
    // A car reference may no longer resolve, so each one is checked. Index 0 marks the player's
    // car, both in ActiveCar and for its name tag.
    if (!c) continue;
    rm.ActiveCar(*c, false, i == 0);
    c->Reset();
    if (PlayerTitleCanvas* tags = titleCanvas.TryGet()) tags->AddTitle(*c, rm.driftCamera.TryGet(), i == 0);
    // Only the replay moves it.
    c->Actived(false);
  }
  if (rm.scoreTriggers) rm.scoreTriggers->SetActive(false);
  if (rm.pathArrows) rm.pathArrows->SetActive(false);
}

void ReplayRace::Begin() {
  ApplyCamera(false);
  if (RaceManager* rm = manager.TryGet()) {
    rm->ShowDashboardUI();
    rm->Playback(true, 0);
  }
}

void ReplayRace::OnDestroy() {
  Log::Warning("Destroy replay cars!");
  for (const Ref<DriftCarV4>& car : cars) {
    // The list holds references, so clearing it alone would leave the nodes in the world.
    if (DriftCarV4* c = car.TryGet()) c->GetNode().Destroy();
  }
  cars.clear();
}

}  // namespace cs
