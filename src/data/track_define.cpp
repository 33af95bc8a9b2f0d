/*
 * Answers questions about the track and AI driver tables: which tracks allow a race type, what a
 * result pays, which battle tracks the profile may play and which driver to field. Battle pay is
 * derived from solo pay, so a change to GetSoloRewards reaches both. The look-ups scan the tables
 * in stored order and return pointers into them, which hold only while the tables stay unchanged.
 */
#include "data/track_define.h"

#include "core/reflection.h"
#include "data/data_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace cs {

// Both limits are exclusive: 500 is still NORMAL and 350 still EASY.
LevelDifficulty GetDifficult(std::int32_t torque) {
  if (torque > 500) return LevelDifficulty::HARD;
  if (torque > 350) return LevelDifficulty::NORMAL;
  return LevelDifficulty::EASY;
}

const CompetitorReward& BattleReward::GetCompetitor(LevelDifficulty difficulty) const {
  if (difficulty == LevelDifficulty::HARD) return hard;
  if (difficulty == LevelDifficulty::NORMAL) return normal;
  return easy;
}

// Takes the first row whose time is not exceeded, which is the best one only while rows run from
// shortest to longest. With limits 60, 75 and 90, a run of 70 seconds gives index 1 and one of 95
// gives -1, which GetReward turns into 0.
int TougeReward::GetRewardIndex(float seconds) const {
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i].x >= seconds) return static_cast<int>(i);
  }
  return -1;
}

int TougeReward::GetReward(float seconds) const {
  const int index = GetRewardIndex(seconds);
  return index < 0 ? 0 : static_cast<int>(std::floor(rewards[index].y));
}

// The comparison is the reverse of the touge one, so rows must run from highest to lowest score.
// With 3000, 2000 and 1000, a score of 2500 gives index 1; lowest first would hand every score
// above the smallest row the smallest reward.
int GymkReward::GetRewardIndex(float score) const {
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i].x <= score) return static_cast<int>(i);
  }
  return -1;
}

int GymkReward::GetReward(float score) const {
  const int index = GetRewardIndex(score);
  return index < 0 ? 0 : static_cast<int>(std::floor(rewards[index].y));
}

bool TrackDefine::IsValidFor(RaceType type) const {
  switch (type) {
    case RaceType::Solo:
    case RaceType::AI_Solo:
      return validSolo;
    case RaceType::Battle:
    case RaceType::BattleAIAI:
    case RaceType::Online_Battle:
      return validBattle;
    case RaceType::Touge:
    case RaceType::AI_Touge:
      return validTouge;
    case RaceType::Gymkhana:
      return validGymkhana;
    case RaceType::FreeRun:
    case RaceType::AI_FreeRun:
    case RaceType::Online_Free:
      // Either flag is enough, so a track closed to ordinary free runs still qualifies through
      // validTougeFree.
      return validFree || validTougeFree;
  }
  return false;
}

std::string TrackDefine::FullScenePath() const {
  return "Scenes/Map/" + ResourceUtils::TrimExtension(scenePath);
}
std::string TrackDefine::FullImagePath() const {
  return "SceneImage/" + ResourceUtils::TrimExtension(imagePath);
}

int TrackDefine::GetSoloRewards(bool pass, int index) const {
  if (!pass || solo.rewards.empty()) return 0;
  // Out-of-range grades are clamped: with three rewards, index 5 pays the last and -1 pays the
  // first.
  return solo.rewards[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(solo.rewards.size()) - 1))];
}

int TrackDefine::GetBattleRewards(bool pass, int index, LevelDifficulty difficulty) const {
  const int soloReward = GetSoloRewards(pass, index);
  const int percent = battle.GetCompetitor(difficulty).rewardPercent;
  // Works in tenths so that the result is a multiple of 10. A solo reward of 1250 at 75 percent is
  // 937.5, or 93.75 tenths, which rounds to 94 and pays 940.
  const float tenths = static_cast<float>(soloReward * percent) / 100 * 0.1f;
  return static_cast<int>(std::nearbyint(static_cast<double>(tenths))) * 10;
}

const TrackDefine* DBTracks::GetTrack(std::int32_t id) const {
  for (const TrackDefine& track : tracks) {
    if (track.id == id) return &track;
  }
  return nullptr;
}

std::vector<const TrackDefine*> DBTracks::GetTracks(RaceType type) const {
  std::vector<const TrackDefine*> list;
  for (const TrackDefine& track : tracks) {
    if (track.IsValidFor(type)) list.push_back(&track);
  }
  return list;
}

std::vector<std::uint8_t> DBTracks::GetBattleTrackIds() const {
  std::vector<std::uint8_t> ids;
  for (const TrackDefine& track : tracks) {
    if (track.validBattle) ids.push_back(static_cast<std::uint8_t>(track.id));
  }
  return ids;
}

// Counts battle tracks only. If the first and third tracks allow battles and the second does not,
// battleIndex 1 returns the third track's id.
int DBTracks::GetBattleTrackId(int battleIndex) const {
  if (battleIndex < 0) return -1;
  int at = 0;
  for (const TrackDefine& track : tracks) {
    if (!track.validBattle) continue;
    if (at++ == battleIndex) return track.id;
  }
  return -1;
}

// Bit k refers to the same track as battleIndex k in GetBattleTrackId, because both count in table
// order. If the first and third battle tracks are playable, the result is 1 + 4 = 5. Without a
// profile it is 0.
std::int64_t DBTracks::GetBattleTrackIndexBits() const {
  std::vector<const TrackDefine*> battle;
  for (const TrackDefine& track : tracks) {
    if (track.validBattle) battle.push_back(&track);
  }
  if (battle.size() >= 64) {
    Log::Error("Battle map count is too much(need upgrade the program) : {}", battle.size());
  }
  const auto& profile = DataManager::Ins().playerData;
  std::uint64_t bits = 0;
  // The bound of 64 keeps the shift below the width of the integer; shifting further would be
  // undefined.
  for (std::size_t k = 0; k < battle.size() && k < 64; ++k) {
    if (profile && profile->IsTrackPlayable(battle[k])) bits |= std::uint64_t{1} << k;
  }
  return static_cast<std::int64_t>(bits);
}

// Gives the size of the whole family, whichever member is asked about: a parent with two children
// yields 3 for its own id and for either child. An unknown id yields 0.
int DBTracks::GetTotalUnlockCount(std::int32_t id) const {
  const TrackDefine* track = GetTrack(id);
  if (!track) return 0;
  int count = 0;
  if (track->parent <= 0) {
    count = 1;
    for (const TrackDefine& other : tracks) {
      if (other.parent == id) ++count;
    }
    return count;
  }
  const std::int32_t parent = track->parent;
  for (const TrackDefine& other : tracks) {
    if (other.parent == parent || other.id == parent) ++count;
  }
  return count;
}

void AIDriverDefine::ConfigAI(AIDriverTuning& ai) const {
  ai.waitingRatio = waitingRatio;
  ai.throttleCD = throttleCD;
  ai.steerCD = 0;
}

const AIDriverDefine* DBAIDrivers::GetDriver(std::int32_t id) const {
  for (const AIDriverDefine& driver : drivers) {
    if (driver.id == id) return &driver;
  }
  return drivers.empty() ? nullptr : &drivers.front();
}

const AIDriverDefine* DBAIDrivers::GetRandomDriver(LevelDifficulty difficulty,
                                                   const std::vector<std::int32_t>& taken) const {
  std::vector<const AIDriverDefine*> matching, free;
  for (const AIDriverDefine& driver : drivers) {
    if (GetDifficult(driver.torque) != difficulty) continue;
    matching.push_back(&driver);
    if (std::find(taken.begin(), taken.end(), driver.id) == taken.end()) free.push_back(&driver);
  }
  if (matching.empty()) return drivers.empty() ? nullptr : &drivers.front();
  // Runs only if some matching driver is untaken. Otherwise the full list stays and a driver may
  // appear twice, which is preferred to leaving the difficulty class.
  if (!free.empty()) matching = std::move(free);
  const int pick = Clock::Current().Rng().Range(0, static_cast<std::int32_t>(matching.size()));
  return matching[static_cast<std::size_t>(pick)];
}

}  // namespace cs
