#pragma once
// The single owner of the game's data at run time: the game database, the current profile and its save file.
#include "data/data_services.h"
#include "data/player_data.h"
#include "data/tx_database.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

/// Where the save file lives.
struct AccountManager {
  /// The persistent data folder followed by "/tx.dat".
  static std::string LOCAL_PATH();
};

/// The application's persistent data folder (the save and settings files live there).
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string folder);

class DataManager {
 public:
  static DataManager& Ins();
  /// Drops the instance, its database and profile (a new one is made on the next use).
  static void Reset();

  static std::int32_t IntVersion;
  static const TXDatabase* Database();
  static std::string DeviceType() { return Services().DeviceModel(); }

  std::shared_ptr<TXDatabase> database;
  std::shared_ptr<PlayerData> playerData;
  std::shared_ptr<IGrantApplier> purchaser;
  /// Replacing the main car; the car model sets it.
  bool IsSwitching = false;

  static std::int32_t CountIntVersion(const std::string& text);
  static void InitIntVersion();

  /// Loads the database once; a failure is shown and the next call tries again.
  void Init();
  void QuickCheckStartLocal();
  /// Reads the save file or makes a new profile.
  std::shared_ptr<PlayerData> InitLoad();
  std::optional<std::vector<std::uint8_t>> LoadLocal();
  std::shared_ptr<PlayerData> ParseData(const std::optional<std::vector<std::uint8_t>>& bytes, std::string& error);
  std::shared_ptr<PlayerData> CreateData();
  std::optional<std::vector<std::uint8_t>> GetData(bool updateMeta);
  void Save(bool updateMeta);
  void Save(const std::optional<std::vector<std::uint8_t>>& bytes);
  void ReLoad(std::shared_ptr<PlayerData> profile);

 private:
  struct Key {};

 public:
  explicit DataManager(Key);
};

}  // namespace cs
