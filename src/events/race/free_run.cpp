#include "events/race/free_run.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/race/race_manager.h"

namespace cs {
namespace {

constexpr float kMainCarLift = 0.4f;  // m above the ground

}  // namespace

void FreeRun::DoInit() {
  RaceManager& rm = manager.Get();
  Node* spot = rm.multiLocators.empty() ? nullptr : rm.multiLocators[0].TryGet();
  DriftCarV4* placed = nullptr;
  if (spot) placed = RaceManager::LocateMainCar(*spot, kMainCarLift);
  if (!placed) {
    Log::Error("Free run: the player's car could not be placed at free-run spot 0");
    return;
  }
  car = *placed;
  rm.ActiveCar(*placed, true, true);
  placed->Reset();
  placed->racerName = PlayerName();
  if (raceData && raceData->aiNumbers > 0) {
    Log::Warning("Free run: {} AI cars asked for, but AI drivers cannot be made yet; driving alone",
                 raceData->aiNumbers);
  }
  if (rm.scoreTriggers) rm.scoreTriggers->SetActive(false);
  if (rm.pathArrows) rm.pathArrows->SetActive(false);
}

void FreeRun::Begin() {
  ApplyCamera(false);
  if (RaceManager* rm = manager.TryGet()) rm->ShowDashboardUI();
  if (DriftCarV4* c = car.TryGet()) c->layout.chassis.showCase = false;
}

}  // namespace cs
