#include "events/race/race_data.h"

#include "core/reflection.h"
#include "engine/base/log.h"

namespace cs {

std::shared_ptr<RaceData> RaceManager::raceData;
void (*RaceManager::requestScene)(const std::string& path) = nullptr;

bool RaceData::IsBattle() const {
  return type == RaceType::Battle || type == RaceType::BattleAIAI || type == RaceType::Online_Battle;
}

bool RaceData::IsOnline() const {
  return type == RaceType::Online_Free || type == RaceType::Online_Battle;
}

std::string RaceManager::RaceScenePath() {
  if (!raceData || !raceData->track) return {};
  return raceData->track->FullScenePath();
}

void RaceManager::LoadRace() {
  const std::string path = RaceScenePath();
  if (path.empty()) {
    Log::Error("A race was asked for without a track; pick one on the track screen first");
    return;
  }
  if (!requestScene) {
    Log::Error("No scene navigation is installed to load {}", path);
    return;
  }
  requestScene(path);
}

}  // namespace cs
