/*
 * Turns a race request into AI opponents and their cars. LoadCompetitor decides from the mode how
 * many opponents are needed and lets each AIPlayer draw its driver and car data from the game
 * database. Once the track scene exists, InitCar builds the car from that data and hands it to the
 * manager. A failed draw leaves carData null on a new opponent, and the later steps test for that.
 * The file also converts race types to names and back.
 */
#include "events/race/race_data.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/engine_data.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/base/clock.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cs {
namespace {

// Read in both directions, by ParseRaceType and RaceTypeName, so one entry serves both. The array
// size is fixed at 11 and has to grow with a new entry.
constexpr std::array<std::pair<RaceType, std::string_view>, 11> kRaceTypeNames = {{
    {RaceType::FreeRun, "FreeRun"},
    {RaceType::Solo, "Solo"},
    {RaceType::Battle, "Battle"},
    {RaceType::AI_Solo, "AI_Solo"},
    {RaceType::AI_FreeRun, "AI_FreeRun"},
    {RaceType::BattleAIAI, "BattleAIAI"},
    {RaceType::Touge, "Touge"},
    {RaceType::AI_Touge, "AI_Touge"},
    {RaceType::Gymkhana, "Gymkhana"},
    {RaceType::Online_Free, "Online_Free"},
    {RaceType::Online_Battle, "Online_Battle"},
}};

std::string WithoutExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: "a.b/car" stays whole, while "a/car.json"
  // becomes "a/car".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

}  // namespace

std::optional<RaceType> ParseRaceType(std::string_view name) {
  for (const auto& [type, typeName] : kRaceTypeNames) {
    if (typeName == name) return type;
  }
  return std::nullopt;
}

std::string_view RaceTypeName(RaceType type) {
  for (const auto& [known, typeName] : kRaceTypeNames) {
    if (known == type) return typeName;
  }
  // This fallback is not in the table, so ParseRaceType does not accept it back.
  return "Length";
}

LevelDifficulty RaceData::GetDifficult(float hp) {
  // The limits are exclusive: exactly 500 is NORMAL and exactly 350 is EASY.
  if (hp > 500) return LevelDifficulty::HARD;
  if (hp > 350) return LevelDifficulty::NORMAL;
  return LevelDifficulty::EASY;
}

void RaceData::LoadCompetitor() {
  if (static_cast<std::int32_t>(type) > 10) return;
  if (type == RaceType::Battle || type == RaceType::BattleAIAI) {
    // A new object for each call, so a repeated request does not keep the earlier opponent.
    aiPlayer = std::make_shared<AIPlayer>();
    aiPlayer->RandomChoose(track, difficulty);
    return;
  }
  if ((type == RaceType::FreeRun || type == RaceType::AI_FreeRun) && aiNumbers > 0) {
    // Stays 0 when the player, main car or engine is absent, which makes the opponents EASY. The
    // result replaces any difficulty already set on the request.
    float torque = 0;
    if (const auto& player = DataManager::Ins().playerData) {
      if (const auto car = player->mainCar(); car && car->engine) torque = car->engine->torque;
    }
    difficulty = GetDifficult(torque);
    aiList.clear();
    std::vector<std::int32_t> taken;
    for (int i = 0; i < aiNumbers; ++i) {
      auto ai = std::make_shared<AIPlayer>();
      ai->RandomChoose(track, difficulty, taken);
      // The driver id counts only if the draw succeeded. An opponent whose draw failed still
      // enters the list, and InitCar later logs it and returns.
      if (ai->carData) taken.push_back(ai->driver.id);
      aiList.push_back(std::move(ai));
    }
  }
}

int RaceData::GetRewards(bool pass, int index) const {
  // Battle rewards depend on the difficulty as well; solo rewards do not.
  if (IsBattle()) return track.GetBattleRewards(pass, index, difficulty);
  return track.GetSoloRewards(pass, index);
}

// Chooses a driver first, then loads the matching car record. Every return before the car data is
// made leaves carData and driver as they were.
void AIPlayer::RandomChoose(const TrackDefine& track, LevelDifficulty difficulty,
                            const std::vector<std::int32_t>& taken) {
  const TXDatabase* database = DataManager::Database();
  if (!database) {
    Log::Error("AI opponent: the game database is not loaded");
    return;
  }
  const DBAIDrivers& drivers = database->dBAIDrivers;
  const AIDriverDefine* chosen = nullptr;
  if (track.validBattle) {
    const auto& ids = track.battle.GetCompetitor(difficulty).driverID;
    if (ids.empty()) {
      Log::Error("track {}: no battle driver listed for difficulty {}", track.id, static_cast<int>(difficulty));
      return;
    }
    // Listed drivers not yet taken: with ids 3, 5, 8 and 5 taken, the draw is between 3 and 8.
    std::vector<std::int32_t> free;
    for (const std::int32_t id : ids) {
      if (std::find(taken.begin(), taken.end(), id) == taken.end()) free.push_back(id);
    }
    if (free.empty() && !taken.empty()) {
      // The track's list is used up by the others: a further opponent comes from the whole class.
      chosen = drivers.GetRandomDriver(difficulty, taken);
    } else {
      const std::vector<std::int32_t>& pool = free.empty() ? ids : free;
      const auto pick = Clock::Current().Rng().Range(0, static_cast<std::int32_t>(pool.size()));
      chosen = drivers.GetDriver(pool[static_cast<std::size_t>(pick)]);
    }
  } else {
    chosen = drivers.GetRandomDriver(difficulty, taken);
  }
  if (!chosen) {
    Log::Error("AI opponent: the game database lists no AI drivers");
    return;
  }
  carData = std::make_shared<CarData>();
  const std::string recordPath = "AI/" + WithoutExtension(chosen->carPath);
  Resources* resources = DataResources();
  const auto record = resources ? resources->Load<TextAsset>(recordPath) : nullptr;
  // A missing or unreadable record is only logged. The opponent keeps its CarData object, so a
  // non-null carData shows that a driver was drawn, not that the record was read.
  if (!record) {
    Log::Error("AI driver {}: there is no car record {}", chosen->name, recordPath);
  } else if (Status read = FromJson(record->text, *carData); !read) {
    Log::Error("{}: {}", recordPath, read.Message());
  }
  carData->InitRuntime(nullptr);
  driver = *chosen;
}

Vec3 AIPlayer::GetStartPosition(World& world, Vec3 p) {
  return Race::GetStartPosition(world, p);
}

// Builds the car, places it, attaches and tunes the AI driver, then activates it with the manager.
// Returning early leaves car and ai unchanged, so after a failure on a retry they do not refer to
// a newly built car.
void AIPlayer::InitCar(RaceManager& rm, Node& locator, bool showcase) {
  if (!carData) {
    Log::Error("AI opponent {}: no car was drawn for it", driver.name);
    return;
  }
  World& world = rm.GetWorld();
  CarStructure* built = car_objects::CreateCarObject(world, carData, false, false);
  DriftCarV4* controller = built ? built->car() : nullptr;
  if (!controller) {
    Log::Error("AI opponent {}: its car could not be built", driver.name);
    return;
  }
  Node& node = controller->GetNode();
  node.SetPosition(GetStartPosition(world, locator.Position()));
  node.SetRotation(locator.Rotation());
  car = *controller;
  DriftCarAI* driverInput = node.Get<DriftCarAI>();
  // A driver component already on the car is reused, so the car does not get a second one.
  if (!driverInput) driverInput = &node.Add<DriftCarAI>();
  ai = *driverInput;
  AIDriverTuning tuning;
  driver.ConfigAI(tuning);
  driverInput->waitingRatio = tuning.waitingRatio;
  driverInput->throttleCD = tuning.throttleCD;
  driverInput->steerCD = tuning.steerCD;
  // The driver's own torque replaces the one from the car record, and does so before the manager
  // activates the car. It is written into carData, which is kept across retries.
  if (carData->engine) carData->engine->torque = driver.torque;
  rm.ActiveCar(*controller, showcase, false);
  controller->racerName = driver.name;
}

}  // namespace cs
