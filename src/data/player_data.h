/*
 * Declares the profile as public fields, together with the methods that keep them consistent.
 * Fields passes the saved members to a visitor, and InitRuntime then readies the result for use.
 * Cars sit in numbered slots governed by carport, while spare items sit in five inventories of
 * shared pointers, where the pointer and not the path identifies an item. Balance, rim and slot
 * changes made through the methods raise events, which a direct write to a field does not.
 */
#pragma once
// The player's whole saved progress: identity, times, balances, garage slots with cars, unlocked tracks,
// inventories, offers and records. DataManager owns the one profile; everyone changes it in place and saves.
#include "data/car_data.h"
#include "data/store.h"
#include "data/track_define.h"
#include "engine/base/event.h"
#include "engine/base/fields.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs {

/// Race camera views, in the order the camera cycles them.
enum class CAMERA_TYPE : std::int32_t {
  // The values count up from 0 to 13. A new view placed in the middle would shift the numbers
  // after it, and lastCamType is one of the saved fields.
  CHASER = 0,
  HOOD,
  FOLLOW_NEAR_ORIGIN,
  FOLLOW_NEAR,
  FOLLOW_FAR,
  DRIVER,
  DRIVER2,
  IN_CAR,
  HELICOPTER,
  LEFT_FRONT_GOPRO,
  RIGHT_FRONT_GOPRO,
  LEFT_REAR_GOPRO,
  RIGHT_REAR_GOPRO,
  CCTV,
};

/// Best touge times and gymkhana scores per track id; −1 for none.
class ScoreRecords {
 public:
  // The index is the track id. The list is absent until a first time is set, and ids skipped on
  // the way hold -1, so readers go through GetTougeSeconds, which also returns -1 for an absent
  // list or an id out of range.
  std::optional<std::vector<float>> tougev2_seconds;
  std::optional<std::vector<float>> gymk_scores;

  void Fields(FieldVisitor& v) {
    v("tougev2_seconds", tougev2_seconds);
    v("gymk_scores", gymk_scores);
  }
  void SetTougeSeconds(int trackID, float seconds);
  void SetGymkScore(int trackID, float score);
  float GetTougeSeconds(int trackID) const;
  float GetGymkScore(int trackID) const;
};

// Create it with make_shared: AddCar and InitRuntime hand a shared pointer to this profile to the
// cars.
class PlayerData : public std::enable_shared_from_this<PlayerData> {
 public:
  static constexpr std::int32_t MAX_SLOT_CAPACITY = 100;

  std::int32_t gameVersion = 0;
  std::string playerName;
  std::int64_t createTime = 0;
  std::int64_t savedTime = 0;
  std::string deviceType;
  std::string deviceID;
  std::string bindPlayerID;
  float totalPlayedTime = 0;
  bool isCloudSave = false;
  std::int64_t revision = 0;
  std::string backendID;
  std::string email;
  std::int64_t backup7day = 0;
  std::int64_t backup1day = 0;
  std::int64_t backup1hour = 0;
  std::int32_t givenCash = 0;
  std::int32_t givenGold = 0;
  std::string uploadedLiveryCache;
  // Change it through ChangeCoinGold or ChangeCoinGoldUncheck, which keep it from going below zero
  // and raise coinGoldChanged. Its name in the save is "mcoins", and that of gems is "mgems".
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  // A slot number, not a link to a car. mainCar returns null when it lies outside the slots.
  std::int32_t mainIndex = 0;
  // The index is the slot number. An empty slot is either null or, after loading, a record with an
  // empty modelName, so test it with IsNullCar.
  std::vector<std::shared_ptr<CarData>> cars;
  // The number of slots the player owns. CreatePlayer and AddCarport keep it equal to cars.size(),
  // but the two are saved separately, so code that walks the slots checks both.
  std::int32_t carport = 1;
  // Has no value until InitRuntime or the first UnlockTrack creates it; IsTrackUnlocked reads that
  // state as nothing unlocked.
  std::optional<std::vector<std::int32_t>> unlockedTracks;
  // Spare parts. PutInventory clears their equiped flag and position, and refuses a pointer that
  // is already in the list. The list may have no value, which the queries treat as empty.
  std::optional<std::vector<std::shared_ptr<PartData>>> inventory;
  std::optional<std::vector<std::shared_ptr<RimData>>> rimInventory;
  std::optional<std::vector<std::shared_ptr<TireData>>> tireInventory;
  std::optional<std::vector<std::shared_ptr<EngineData>>> engineInventory;
  std::optional<std::vector<std::shared_ptr<IntakeKitData>>> kitInventory;
  // A load can leave this null; InitRuntime then creates a new one.
  std::shared_ptr<Store> store = std::make_shared<Store>();
  ScoreRecords scoreRecords;
  std::int64_t lastAdsDate = 0;
  std::int32_t todayAdsTimes = 0;
  std::int64_t nextReadyAdsTime = 0;
  LevelDifficulty defaultLevelDifficulty = LevelDifficulty::EASY;
  std::int32_t defaultFreeRunAINumbers = 0;
  bool defaultTougeGhost = true;
  std::int32_t tutorialPlayed = 0;
  CAMERA_TYPE lastCamType = CAMERA_TYPE::FOLLOW_NEAR;
  // The last id handed out. GenerateCarID raises it before returning it, so the first id is 1, and
  // saving it keeps ids from repeating after a load.
  std::uint32_t carIDGenerator = 0;

  void Fields(FieldVisitor& v);

  // Run-time state, never saved.
  std::uint64_t backendID64 = 0;
  /// The save form last written or read for this profile.
  std::vector<std::uint8_t> tempBinary;
  // The clock reading at the last UpdatePlayedTime, or at the creation or preparation of the
  // profile.
  float lastUpdatedTime = 0;
  // Carries the new coins and gems, not the differences, and is raised after both are stored.
  Event<std::int32_t, std::int32_t> coinGoldChanged;
  Event<> rimInventoryChanged;
  // Raised by AddCarport once the new slots are in place.
  Event<> carportChanged;

  // Identity and time.
  void SetBackendID(const std::string& id);
  bool IsPlayIDBinded() const { return !bindPlayerID.empty(); }
  // Stays true until UpdatePlayedTime has added some time, since a new profile starts at 0.
  bool justCreated() const { return totalPlayedTime <= 0; }
  std::string PlayerNameShort() const;
  /// `savedTime` as UTC ticks (100 ns since year 1).
  std::int64_t LastSaveDate() const { return savedTime; }
  float UpdatePlayedTime();
  std::uint32_t GenerateCarID() { return ++carIDGenerator; }

  // Money: cash is `coins`, gold is `gems`.
  bool ChangeCoinGold(std::int32_t dc, std::int32_t dg);
  bool ChangeCoinGold(Price price) { return ChangeCoinGold(price.cash, price.gold); }
  void ChangeCoinGoldUncheck(std::int32_t dc, std::int32_t dg);
  // An exact balance is enough, and both amounts must be covered: 100 coins and 5 gems don't pay
  // for 100 coins and 6 gems.
  bool HasEnoughMoney(std::int32_t c, std::int32_t g) const { return coins >= c && gems >= g; }
  bool HasEnoughMoney(Price price) const { return HasEnoughMoney(price.cash, price.gold); }

  // Tracks.
  bool IsTrackUnlocked(std::int32_t id) const;
  void UnlockTrack(std::int32_t id);
  bool IsTrackPlayable(const TrackDefine* track) const;
  bool IsTrackPlayable(std::int32_t id) const;

  // Life cycle.
  static std::shared_ptr<PlayerData> CreatePlayer(const std::string& name);
  /// Prepares a loaded or new profile. False, with the reason, when one of its cars cannot be made usable.
  bool InitRuntime(std::string* error = nullptr);

  // Garage slots.
  std::shared_ptr<CarData> mainCar() const;
  // The modelName test catches the records that loading creates for empty slots.
  static bool IsNullCar(const std::shared_ptr<CarData>& car) { return !car || car->modelName.empty(); }
  int CarCount() const;
  bool IsCarportFull() const { return CarCount() >= carport; }
  bool HasCar(int slot) const;
  std::shared_ptr<CarData> GetCar(int slot) const;
  int GetCarIndex(const std::shared_ptr<CarData>& car) const;
  bool HasCar(const std::string& modelName) const { return HasCarCount(modelName) > 0; }
  int HasCarCount(const std::string& modelName) const;
  int SetFirstAsMain();
  int AddCar(const std::shared_ptr<CarData>& car);
  bool RemoveCar(const std::shared_ptr<CarData>& car);
  bool MoveCar(const std::shared_ptr<CarData>& car, int slot);
  void AddCarport(int count);
  int GetBuySlotGold() const;

  // Inventories.
  void PutInventory(const std::shared_ptr<PartData>& item);
  void PutInventory(const std::shared_ptr<RimData>& item);
  void PutInventory(const std::shared_ptr<TireData>& item);
  void PutInventory(const std::shared_ptr<EngineData>& item);
  void PutInventory(const std::shared_ptr<IntakeKitData>& item);
  bool ConstainsInventory(const std::shared_ptr<PartData>& item) const;
  bool ConstainsInventory(const std::shared_ptr<RimData>& item) const;
  bool ConstainsInventory(const std::shared_ptr<TireData>& item) const;
  bool ConstainsInventory(const std::shared_ptr<EngineData>& item) const;
  bool ConstainsInventory(const std::shared_ptr<IntakeKitData>& item) const;
  bool ConstainsInventory(const std::string& path) const;
  bool RemoveInventory(const std::shared_ptr<PartData>& item);
  bool RemoveInventory(const std::shared_ptr<RimData>& item);
  bool RemoveInventory(const std::shared_ptr<TireData>& item);
  bool RemoveInventory(const std::shared_ptr<EngineData>& item);
  bool RemoveInventory(const std::shared_ptr<IntakeKitData>& item);

  using PartList = std::vector<std::shared_ptr<PartData>>;
  using RimList = std::vector<std::shared_ptr<RimData>>;
  // Appends to the caller's list and returns the same list. maxCount limits its total size,
  // including what it held before the call.
  PartList& GetInventoryPartsOfPath(PartList& list, const std::string& path, int maxCount,
                                    const std::set<std::shared_ptr<PartData>>* excludes = nullptr) const;
  RimList& GetInventoryRimsOfPath(RimList& list, const std::string& path, int maxCount,
                                  const std::set<std::shared_ptr<RimData>>* excludes = nullptr) const;
  RimList& GetInventoryRimsOfData(RimList& list, const RimData& rim, int maxCount,
                                  const std::set<std::shared_ptr<RimData>>* excludes = nullptr) const;
  PartList& GetInventoryPartsOfSuit(PartList& list, const Suit& suit, const std::set<std::string>& excludes) const;
  PartList& GetInventoryPartsOfPair(PartList& list, const PartDefine& partDefine) const;
  std::shared_ptr<PartData> GetInventoryPartOfPath(const std::string& path) const;

  PartList GetInventoryParts(const std::string& modelName, PartType type, PositionType position) const;
  PartList GetEquiptAndInventoryParts(const CarData& car, PartType type, PositionType position) const;
  RimList GetEquiptAndInventoryRims(const CarData& car) const;
  std::vector<std::shared_ptr<TireData>> GetEquiptAndInventoryTires(const CarData& car) const;
  std::vector<std::shared_ptr<EngineData>> GetEquiptAndInventoryEngines(const CarData& car) const;
  std::vector<std::shared_ptr<EngineData>> GetInventoryEngines(const std::string& modelName) const;
  std::vector<std::shared_ptr<IntakeKitData>> GetEquiptAndInventoryIntakeKits(const CarData& car) const;
  std::vector<std::shared_ptr<IntakeKitData>> GetInventoryIntakeKits(const EngineDefine* engineDefine) const;
  // Not const, because it creates the inventory if that has no value yet. The result is a copy of
  // the list, but it shares its items with the profile.
  RimList GetInventoryRims();
  std::vector<std::shared_ptr<TireData>> GetInventoryTires();
  std::vector<std::shared_ptr<EngineData>> GetInventoryEngines();
  std::vector<std::shared_ptr<IntakeKitData>> GetKitInventory();

  Price CountOwnsTotalValue() const;
};

}  // namespace cs
