/*
 * Starts a free run and later puts its car under AI control. OnStart prepares the data and
 * requests the race; Update then polls until the race manager, race and car all exist. Setting
 * `ai` ends the polling.
 */
#include "events/ai/ai_drive_rig.h"

#include "car/assembly/main_car.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/ai/debug_ai_info_pane.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"

namespace cs {

void AIDriveRig::OnStart() {
  DataManager& data = DataManager::Ins();
  data.Init();
  if (!data.playerData) data.InitLoad();
  const TXDatabase* database = DataManager::Database();
  const TrackDefine* track = database ? database->dBTracks.GetTrack(trackId) : nullptr;
  // Without the track no race is requested.
  if (!track) {
    Log::Error("{}: there is no track {}", kScene, trackId);
    return;
  }
  if (!MainCar::IsInitLoaded()) MainCar::LoadMainCar(GetWorld());
  // Comes before the race load, since this node must outlive the scene change for Update to finish
  // the job.
  GetWorld().KeepAcrossLoads(GetNode());
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::FreeRun;
  request->track = *track;
  RaceManager::LoadRace(std::move(request));
}

void AIDriveRig::Update() {
  if (ai) return;
  RaceManager* rm = RaceManager::instance.TryGet();
  if (!rm) return;
  auto* race = dynamic_cast<FreeRun*>(rm->currentRace.TryGet());
  DriftCarV4* car = race ? race->car.TryGet() : nullptr;
  if (!car) return;
  // Begins the intro if one is still there; every path from here ends the polling, so this happens
  // once.
  if (GameIntro* intro = rm->Intro.TryGet(); intro && !intro->Disposed) intro->Begin();
  auto* driver = car->GetNode().Get<DriftCarAI>();
  if (!driver) {
    Log::Error("{}: the race's car has no AI driver", kScene);
    // Removes the rig, so the error isn't logged again each frame.
    GetNode().Destroy();
    return;
  }
  // The line is set before Restart, so the driver restarts with its circuit in place.
  driver->circuit = rm->GetAIPath(car->engine.maxTorque, true);
  driver->Restart(true);
  ai = *driver;
  // The pane is optional: with no UI root the AI still drives, and the pane isn't tried again.
  if (Node* hud = rm->uiRoot.TryGet()) {
    Node& paneNode = GetWorld().Instantiate(DebugAI_InfoPane::kTemplate, hud);
    if (auto* pane = paneNode.Get<DebugAI_InfoPane>()) {
      pane->ai = *driver;
      pane->car = *car;
    }
  }
}

}  // namespace cs
