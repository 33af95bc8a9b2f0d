#pragma once
// Tracks with their unlock prices and reward tables, and the AI drivers.
#include "engine/base/fields.h"
#include "engine/base/maths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cs {

enum class LevelDifficulty : std::int32_t { EASY = 0, NORMAL = 1, HARD = 2 };

enum class RaceType : std::int32_t {
  FreeRun = 0,
  Solo = 1,
  Battle = 2,
  AI_Solo = 3,
  AI_FreeRun = 4,
  BattleAIAI = 5,
  Touge = 6,
  AI_Touge = 7,
  Gymkhana = 8,
  Online_Free = 9,
  Online_Battle = 10,
};

/// The difficulty class of an AI strength figure: HARD above 500, NORMAL above 350, else EASY.
LevelDifficulty GetDifficult(std::int32_t torque);

struct SoloReward {
  /// The reward for each finishing grade, best first.
  std::vector<std::int32_t> rewards;
  void Fields(FieldVisitor& v) { v("rewards", rewards); }
};

struct CompetitorReward {
  std::vector<std::int32_t> driverID;
  /// Battle reward as a percentage of the solo reward.
  std::int32_t rewardPercent = 0;
  void Fields(FieldVisitor& v) {
    v("driverID", driverID);
    v("rewardPercent", rewardPercent);
  }
};

struct BattleReward {
  CompetitorReward easy, normal, hard;
  void Fields(FieldVisitor& v) {
    v("easy", easy);
    v("normal", normal);
    v("hard", hard);
  }
  const CompetitorReward& GetCompetitor(LevelDifficulty difficulty) const;
};

struct TougeReward {
  /// x: a time in seconds, y: the reward for finishing within it; shortest time first.
  std::vector<Vec2> rewards;
  void Fields(FieldVisitor& v) { v("rewards", rewards); }
  int GetReward(float seconds) const;
  int GetRewardIndex(float seconds) const;
};

struct GymkReward {
  /// The run's time limit.
  std::int32_t seconds = 120;
  /// x: a score, y: the reward for reaching it; highest score first.
  std::vector<Vec2> rewards;
  void Fields(FieldVisitor& v) {
    v("seconds", seconds);
    v("rewards", rewards);
  }
  int GetReward(float score) const;
  int GetRewardIndex(float score) const;
};

class TrackDefine {
 public:
  std::int32_t id = 0;
  std::string name;
  std::int32_t coins = 0, gems = 0;
  /// Id of the parent track; 0 or less for none.
  std::int32_t parent = 0;
  bool validFree = true, validSolo = true, validBattle = true;
  bool validTouge = false, validTougeFree = false, validGymkhana = false;
  std::string scenePath;
  std::string imagePath;
  std::int32_t ticketCoins = 0;
  SoloReward solo;
  BattleReward battle;
  TougeReward touge;
  GymkReward gymk;

  void Fields(FieldVisitor& v) {
    v("id", id);
    v("name", name);
    v("coins", coins);
    v("gems", gems);
    v("parent", parent);
    v("validFree", validFree);
    v("validSolo", validSolo);
    v("validBattle", validBattle);
    v("validTouge", validTouge);
    v("validTougeFree", validTougeFree);
    v("validGymkhana", validGymkhana);
    v("scenePath", scenePath);
    v("imagePath", imagePath);
    v("ticketCoins", ticketCoins);
    v("solo", solo);
    v("battle", battle);
    v("touge", touge);
    v("gymk", gymk);
  }

  bool IsValidFor(RaceType type) const;
  std::string FullScenePath() const;
  std::string FullImagePath() const;
  std::string FoldoutTitle() const { return "Details"; }
  std::int32_t cash() const { return coins; }
  int GetSoloRewards(bool pass, int index) const;
  int GetBattleRewards(bool pass, int index, LevelDifficulty difficulty) const;
};

class DBTracks {
 public:
  std::vector<TrackDefine> tracks;
  void Fields(FieldVisitor& v) { v("tracks", tracks); }

  const TrackDefine* GetTrack(std::int32_t id) const;
  const TrackDefine& GetTrackByIndex(int index) const { return tracks[index]; }
  std::vector<const TrackDefine*> GetTracks(RaceType type) const;
  std::vector<std::uint8_t> GetBattleTrackIds() const;
  int GetBattleTrackId(int battleIndex) const;
  /// Bit k is set when the k-th battle track is playable for the current profile.
  std::int64_t GetBattleTrackIndexBits() const;
  int GetTotalUnlockCount(std::int32_t id) const;
};

/// The driving-style figures an AI driver gives to the car's AI component.
struct AIDriverTuning {
  float waitingRatio = 0.9f;
  float throttleCD = 0;
  float steerCD = 0;
};

class AIDriverDefine {
 public:
  std::int32_t id = 0;
  std::string name;
  /// Strength figure that sets the difficulty class.
  std::int32_t torque = 0;
  /// The driver's car record below "AI/".
  std::string carPath;
  float waitingRatio = 0.9f;
  float throttleCD = 0;
  float steerCD = 0;

  void Fields(FieldVisitor& v) {
    v("id", id);
    v("name", name);
    v("torque", torque);
    v("carPath", carPath);
    v("waitingRatio", waitingRatio);
    v("throttleCD", throttleCD);
    v("steerCD", steerCD);
  }
  void ConfigAI(AIDriverTuning& ai) const;
  std::string FoldoutTitle() const { return name.empty() ? "null" : name; }
};

class DBAIDrivers {
 public:
  std::vector<AIDriverDefine> drivers;
  void Fields(FieldVisitor& v) { v("drivers", drivers); }

  /// The driver with this id; the first driver when none has it.
  const AIDriverDefine* GetDriver(std::int32_t id) const;
  /// A driver of that class drawn with equal chance, passing over the ids in `taken` while another is left; the
  /// first driver when none is of that class.
  const AIDriverDefine* GetRandomDriver(LevelDifficulty difficulty, const std::vector<std::int32_t>& taken = {}) const;
};

}  // namespace cs
