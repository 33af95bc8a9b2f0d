#pragma once
// The request for one event, filled by the menus, the lobby or the replay loader before the track scene exists,
// with its AI opponents and the AI driving paths a track scene lists.
#include "data/track_define.h"
#include "engine/base/fields.h"
#include "engine/base/maths.h"
#include "engine/scene/ref.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class CarData;
class DriftCarV4;
class DriftCarAI;
class Node;
class PlaybackManager;
class RaceManager;
class World;

/// The mode's name as the command line and the logs spell it ("Solo", "AI_FreeRun"); none for an unknown one.
std::optional<RaceType> ParseRaceType(std::string_view name);
std::string_view RaceTypeName(RaceType type);

/// One AI opponent. The request owns it; `car` and `ai` are replaced each time it is created in a scene, while
/// `carData` and `driver` survive a retry.
class AIPlayer {
 public:
  std::shared_ptr<CarData> carData;
  AIDriverDefine driver;
  Ref<DriftCarV4> car;
  Ref<DriftCarAI> ai;

  /// Picks the driver (from the track's battle list for that difficulty when the track hosts battles) and builds
  /// the car data from the driver's "AI/" record. Drivers whose ids are in `taken` are passed over while another
  /// is left to draw, so that opponents of one race are not the same driver in the same car on the same line.
  void RandomChoose(const TrackDefine& track, LevelDifficulty difficulty, const std::vector<std::int32_t>& taken = {});
  /// Creates the opponent's car in the track scene at the locator, ground-snapped, configured from the driver.
  void InitCar(RaceManager& rm, Node& locator, bool showcase);
  /// The ground snap of a start position (Race::GetStartPosition).
  static Vec3 GetStartPosition(World& world, Vec3 p);
};

/// One AI driving path of a track scene.
struct AIPathData {
  std::string Name;  // course path below "PathTrainning/"
  float HP = 0;      // the engine torque the path was driven with, N·m
  bool IsLeader = false;
  void Fields(FieldVisitor& v) {
    v("Name", Name);
    v("HP", HP);
    v("IsLeader", IsLeader);
  }
};

/// The request for one event. Shared: the screens and the race manager hold the same one, and it outlives scenes.
class RaceData {
 public:
  RaceType type = RaceType::FreeRun;
  TrackDefine track;
  LevelDifficulty difficulty = LevelDifficulty::EASY;
  std::int32_t aiNumbers = 0;
  /// In a tandem battle the player leads the first run.
  bool firstHead = true;
  bool hasGhost = false;
  std::shared_ptr<AIPlayer> aiPlayer;
  std::vector<std::shared_ptr<AIPlayer>> aiList;
  /// Set when the request is to watch a loaded replay.
  std::shared_ptr<PlaybackManager> replayManager;

  bool IsReplayRace() const { return replayManager != nullptr; }
  bool IsBattle() const { return IsBattle(type); }
  bool IsOnline() const { return type == RaceType::Online_Free || type == RaceType::Online_Battle; }
  bool carCollision() const { return carCollision_; }
  void carCollision(bool value) { carCollision_ = value; }

  static bool IsBattle(RaceType type) {
    return type == RaceType::Battle || type == RaceType::BattleAIAI || type == RaceType::Online_Battle;
  }
  /// HARD above 500 N·m, NORMAL above 350, else EASY.
  static LevelDifficulty GetDifficult(float hp);

  /// Draws the AI opponents the mode needs; a retried battle meets a new one.
  void LoadCompetitor();
  int GetRewards(bool pass, int index) const;

 private:
  bool carCollision_ = true;
};

}  // namespace cs
