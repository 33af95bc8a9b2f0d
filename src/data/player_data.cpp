/*
 * Creates, restores and updates the player's profile. CreatePlayer gives a new one its balances, a
 * single garage slot and, if the database can build it, a starter car. A profile read through
 * Fields goes through InitRuntime, which cleans the name, prepares the cars and creates a missing
 * store or track list. Balance changes are computed in 64 bits and announced through
 * coinGoldChanged. Track records are lists indexed by track id, grown as needed.
 */
#include "data/player_data.h"

#include "core/string_utils.h"
#include "data/data_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace cs {
namespace {

constexpr std::int32_t kStartCash = 9999;
constexpr std::int32_t kStartGold = 19;
constexpr const char* kStarterCarName = "13";
constexpr int kShortNameLength = 26;  // UTF-16 units and UTF-8 bytes

/// The garage slots: an empty slot is written as a car record with every field at its default.
class SlotsOf final : public ListAccess {
 public:
  explicit SlotsOf(std::vector<std::shared_ptr<CarData>>& cars) : cars_(cars) {}
  std::size_t Size() const override { return cars_.size(); }
  void Resize(std::size_t size) override { cars_.resize(size); }
  // Reading turns an empty slot into a real CarData whose fields may all be defaults, so later
  // code tests slots with IsNullCar and not just for null. Writing visits a temporary record
  // instead, which leaves the slot null in memory and keeps every slot's position in the saved
  // list.
  void Element(FieldVisitor& visitor, std::size_t index) override {
    std::shared_ptr<CarData>& slot = cars_[index];
    if (slot) {
      visitor({}, *slot);
    } else if (visitor.Filling()) {
      slot = std::make_shared<CarData>();
      visitor({}, *slot);
    } else {
      CarData empty;
      visitor({}, empty);
    }
  }

 private:
  std::vector<std::shared_ptr<CarData>>& cars_;
};

// Grows the list up to trackID, so the first record for track 3 gives [-1, -1, -1, value]. A
// negative id is ignored, and the new value replaces the old one without a check that it is
// better.
void ListScores(std::optional<std::vector<float>>& list, int trackID, float value) {
  if (trackID < 0) return;
  if (!list) list.emplace();
  while (static_cast<int>(list->size()) <= trackID) list->push_back(-1);
  (*list)[static_cast<std::size_t>(trackID)] = value;
}

float ReadScore(const std::optional<std::vector<float>>& list, int trackID) {
  if (!list || trackID < 0 || trackID >= static_cast<int>(list->size())) return -1;
  return (*list)[static_cast<std::size_t>(trackID)];
}

}  // namespace

void ScoreRecords::SetTougeSeconds(int trackID, float seconds) {
  ListScores(tougev2_seconds, trackID, seconds);
}
void ScoreRecords::SetGymkScore(int trackID, float score) {
  ListScores(gymk_scores, trackID, score);
}
float ScoreRecords::GetTougeSeconds(int trackID) const {
  return ReadScore(tougev2_seconds, trackID);
}
float ScoreRecords::GetGymkScore(int trackID) const {
  return ReadScore(gymk_scores, trackID);
}

void PlayerData::Fields(FieldVisitor& v) {
  v("gameVersion", gameVersion);
  v("playerName", playerName);
  v("createTime", createTime);
  v("savedTime", savedTime);
  v("deviceType", deviceType);
  v("deviceID", deviceID);
  v("bindPlayerID", bindPlayerID);
  v("totalPlayedTime", totalPlayedTime);
  v("isCloudSave", isCloudSave);
  v("revision", revision);
  v("backendID", backendID);
  v("email", email);
  v("backup7day", backup7day);
  v("backup1day", backup1day);
  v("backup1hour", backup1hour);
  v("givenCash", givenCash);
  v("givenGold", givenGold);
  v("uploadedLiveryCache", uploadedLiveryCache);
  v("mcoins", coins);
  v("mgems", gems);
  v("mainIndex", mainIndex);
  SlotsOf slots(cars);
  v.VisitList("cars", slots);
  v("carport", carport);
  v("unlockedTracks", unlockedTracks);
  v("inventory", inventory);
  v("rimInventory", rimInventory);
  v("tireInventory", tireInventory);
  v("engineInventory", engineInventory);
  v("kitInventory", kitInventory);
  v("store", store);
  v("scoreRecords", scoreRecords);
  v("lastAdsDate", lastAdsDate);
  v("todayAdsTimes", todayAdsTimes);
  v("nextReadyAdsTime", nextReadyAdsTime);
  v("defaultLevelDifficulty", defaultLevelDifficulty);
  v("defaultFreeRunAINumbers", defaultFreeRunAINumbers);
  v("defaultTougeGhost", defaultTougeGhost);
  v("tutorialPlayed", tutorialPlayed);
  v("lastCamType", lastCamType);
  v("carIDGenerator", carIDGenerator);
}

// Trims white space, then reads up to 16 hexadecimal digits, which is as much as 64 bits hold. For
// example " 1f " becomes 1 * 16 + 15 = 31. Text that is blank, too long or contains another
// character, such as the x in "0x1f", leaves backendID64 at 0, while backendID keeps the text as
// given.
void PlayerData::SetBackendID(const std::string& id) {
  backendID = id;
  backendID64 = 0;
  const auto first = id.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return;
  const auto last = id.find_last_not_of(" \t\r\n\v\f");
  const std::string digits = id.substr(first, last - first + 1);
  if (digits.size() > 16) return;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  backendID64 = value;
}

std::string PlayerData::PlayerNameShort() const {
  return StringUtils::RestrictLength(playerName, kShortNameLength, kShortNameLength);
}

// Adds only the time since the previous call: from 10 to 12.5 adds 2.5. CreatePlayer and
// InitRuntime set lastUpdatedTime first, otherwise the first call would add the clock's whole
// reading.
float PlayerData::UpdatePlayedTime() {
  const auto now = static_cast<float>(Clock::Current().Time());
  totalPlayedTime += now - lastUpdatedTime;
  lastUpdatedTime = now;
  return totalPlayedTime;
}

// Changes both balances or neither. With 100 coins and 5 gems, a change of -50 and -6 would leave
// -1 gems, so it returns false and the coins stay at 100. A change of zero succeeds without
// raising the event.
bool PlayerData::ChangeCoinGold(std::int32_t dc, std::int32_t dg) {
  if (dc == 0 && dg == 0) return true;
  const std::int64_t newCoins = std::int64_t{coins} + dc;
  const std::int64_t newGems = std::int64_t{gems} + dg;
  if (newCoins < 0 || newGems < 0) return false;
  // A reward that would overflow a balance is refused as well, so no balance ever wraps.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (newCoins > kMax || newGems > kMax) return false;
  coins = static_cast<std::int32_t>(newCoins);
  gems = static_cast<std::int32_t>(newGems);
  coinGoldChanged.Invoke(coins, gems);
  return true;
}

// Limits each balance on its own instead of refusing: 30 coins with a change of -50 become 0, and
// the gems still change by their full amount.
void PlayerData::ChangeCoinGoldUncheck(std::int32_t dc, std::int32_t dg) {
  if (dc == 0 && dg == 0) return;
  // Summed in 64 bits and capped, so an overflowing grant cannot wipe the balance.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  coins = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{coins} + dc, 0, kMax));
  gems = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{gems} + dg, 0, kMax));
  coinGoldChanged.Invoke(coins, gems);
}

bool PlayerData::IsTrackUnlocked(std::int32_t id) const {
  return unlockedTracks && std::find(unlockedTracks->begin(), unlockedTracks->end(), id) != unlockedTracks->end();
}

void PlayerData::UnlockTrack(std::int32_t id) {
  if (!unlockedTracks) unlockedTracks.emplace();
  if (!IsTrackUnlocked(id)) unlockedTracks->push_back(id);
}

// A track with a parent is judged by the parent's price and id: if track 12 has parent 3 and track
// 3 costs coins, the player needs 3 in unlockedTracks. Only one level of parent is followed. A
// free track needs no entry, and a parent that can't be found makes the track unplayable.
bool PlayerData::IsTrackPlayable(const TrackDefine* track) const {
  if (!track) return false;
  if (track->parent > 0) {
    const TXDatabase* database = DataManager::Database();
    track = database ? database->dBTracks.GetTrack(track->parent) : nullptr;
    if (!track) return false;
  }
  if (track->coins > 0 || track->gems > 0) return IsTrackUnlocked(track->id);
  return true;
}

bool PlayerData::IsTrackPlayable(std::int32_t id) const {
  const TXDatabase* database = DataManager::Database();
  return IsTrackPlayable(database ? database->dBTracks.GetTrack(id) : nullptr);
}

std::shared_ptr<PlayerData> PlayerData::CreatePlayer(const std::string& name) {
  auto profile = std::make_shared<PlayerData>();
  const Ticks now = Clock::Current().UtcNow();
  profile->playerName = name;
  profile->createTime = now;
  profile->lastUpdatedTime = static_cast<float>(Clock::Current().Time());
  profile->coins = kStartCash;
  profile->gems = kStartGold;
  // The carport default of 1 gives one null slot, which must exist before the starter is stored in
  // cars[0]. Without a database or a starter car the slot stays empty.
  profile->cars.assign(static_cast<std::size_t>(profile->carport), nullptr);
  if (const TXDatabase* database = DataManager::Database()) {
    // The starter's id comes from the new profile, not from whichever profile is loaded now.
    if (auto car = database->CreateDefaultCar(profile.get())) {
      car->carName = kStarterCarName;
      profile->cars[0] = std::move(car);
    }
  }
  profile->backup7day = now;
  profile->backup1day = now;
  profile->backup1hour = now;
  return profile;
}

bool PlayerData::InitRuntime(std::string* error) {
  playerName = StringUtils::FilterHtmlTags(playerName);
  lastUpdatedTime = static_cast<float>(Clock::Current().Time());
  // The profile must already be owned by a shared_ptr, or shared_from_this throws.
  const auto self = shared_from_this();
  for (const auto& car : cars) {
    if (IsNullCar(car)) continue;
    // The first car that fails ends the preparation, so the inventory, store and track steps below
    // have not run when the result is false.
    if (!car->InitRuntime(self, error)) return false;
  }
  if (inventory) {
    for (const auto& part : *inventory) {
      if (part) DBSpoilers::UpgradeToSharedSpoiler(*part);
    }
  }
  if (!store) store = std::make_shared<Store>();
  if (!unlockedTracks) unlockedTracks.emplace();
  return true;
}

}  // namespace cs
