/*
 * Replaces the open track scene with an AI free run and, in the longer variant, begins it and
 * waits until the AI drives the player's car. Both functions advance the game through the harness
 * and throw when a wait runs out.
 */
#include "support/ai_free_run.h"

#include "data/data_manager.h"
#include "data/tx_database.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"

#include <memory>
#include <stdexcept>

namespace cs::test {

void LoadAIFreeRun(GameHarness& game, std::int32_t trackId, int aiCars) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  const TXDatabase* database = DataManager::Database();
  // A missing database and an unknown id both end as a null track, so one check covers them.
  const TrackDefine* track = database ? database->dBTracks.GetTrack(trackId) : nullptr;
  if (!track) throw std::runtime_error("no track " + std::to_string(trackId));
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::AI_FreeRun;
  request->track = *track;
  request->aiNumbers = aiCars;
  request->LoadCompetitor();
  // The old manager can stay live for some frames after LoadRace. Without this reference the wait
  // below could end at once on the old race.
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(request);
  if (!game.WaitFor([&] { return RaceManager::instance.Live() && !previous.Live(); }, 600))
    throw std::runtime_error("the AI free run never loaded");
}

FreeRunAI& StartAIFreeRun(GameHarness& game, std::int32_t trackId, int aiCars) {
  LoadAIFreeRun(game, trackId, aiCars);
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  // The cast gives null for another race type as well as for no race.
  auto* race = dynamic_cast<FreeRunAI*>(manager.currentRace.TryGet());
  if (!race || !manager.Intro) throw std::runtime_error("not an AI free run");
  manager.Intro->Begin();
  if (!game.WaitFor([&] { return race->hai && !race->requst && race->hai->driving(); }, 600))
    throw std::runtime_error("the AI never took the car");
  return *race;
}

}  // namespace cs::test
