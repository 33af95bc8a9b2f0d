/*
 * Keeps the one live profile and moves it between memory and the save file. InitLoad brings up the
 * database through Init, reads the file with LoadLocal, decodes it with ParseData, and falls back
 * to CreateData when no profile comes out of that. Saving runs the other way: GetData stamps and
 * packs the profile, then Save writes those bytes and, for a logged-in player, queues them for
 * upload. Init has to come before parsing because it sets IntVersion, which ParseData compares
 * with the version in the save.
 */
#include "data/data_manager.h"

#include "core/file_utils.h"
#include "core/updater.h"
#include "data/data_resources.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace cs {
namespace {

constexpr std::size_t kEmptySaveBytes = 9;  // a save this short or shorter holds nothing
constexpr int kStorageMessageFontSize = 32;
constexpr int kTargetFrameRate = 60;
constexpr const char* kDatabaseResource = "Data/TX Database";

// Handing out the pointer itself by reference lets Ins() fill it and Reset() empty it.
std::unique_ptr<DataManager>& Instance() {
  static std::unique_ptr<DataManager> instance;
  return instance;
}

std::string& DataPath() {
  static std::string path = ".";
  return path;
}

/// Where an unreadable save is moved before a new profile can overwrite it.
std::string SetAsidePath() {
  // The time in the name gives saves set aside at different moments separate files.
  return AccountManager::LOCAL_PATH() + ".unreadable-" + std::to_string(Clock::Current().UtcNow());
}

void SetAsideUnreadableSave() {
  const std::string from = AccountManager::LOCAL_PATH();
  const std::string to = SetAsidePath();
  if (std::rename(from.c_str(), to.c_str()) == 0) {
    Log::Warning("The unreadable save was kept as {}", to);
  } else {
    Log::Error("Could not set the unreadable save aside as {}", to);
  }
}

}  // namespace

std::string AccountManager::LOCAL_PATH() {
  return PersistentDataPath() + "/tx.dat";
}
const std::string& PersistentDataPath() {
  return DataPath();
}
void SetPersistentDataPath(std::string folder) {
  DataPath() = std::move(folder);
}

std::int32_t DataManager::IntVersion = 0;

// Key is private, so outside code cannot construct a manager, while the public constructor still
// lets std::make_unique do it for Ins(). The purchaser is fetched here once; installing other
// services later does not change it in an existing instance.
DataManager::DataManager(Key) : purchaser(Services().Purchaser()) {}

DataManager& DataManager::Ins() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<DataManager>(Key{});
  return *instance;
}

void DataManager::Reset() {
  Instance().reset();
}

// Unlike Ins(), this does not create the manager. It gives null until a database has been loaded,
// so callers must check, and Reset() can end the life of what it points to.
const TXDatabase* DataManager::Database() {
  const auto& instance = Instance();
  return instance ? instance->database.get() : nullptr;
}

// Packs a dotted version into one comparable number, two decimal digits for each of the later
// pieces: "1.2.3" gives 10203 and "2.5" gives 20500. A piece that is not a number counts as 0, an
// empty text gives 0, and pieces after the third are ignored. Versions compare in the right order
// as long as the second and third pieces stay below 100.
std::int32_t DataManager::CountIntVersion(const std::string& text) {
  std::vector<std::int32_t> pieces;
  std::stringstream stream(text);
  std::string piece;
  while (std::getline(stream, piece, '.')) {
    try {
      pieces.push_back(std::stoi(piece));
    } catch (const std::exception&) {
      pieces.push_back(0);
    }
  }
  if (pieces.empty()) return 0;
  if (pieces.size() == 1) return pieces[0] * 10000;
  if (pieces.size() == 2) return pieces[0] * 10000 + pieces[1] * 100;
  return pieces[0] * 10000 + pieces[1] * 100 + pieces[2];
}

void DataManager::InitIntVersion() {
  IntVersion = CountIntVersion(Services().AppVersion());
}

void DataManager::Init() {
  if (database) return;
  InitIntVersion();
  Updater::Init();
  Services().SetTargetFrameRate(kTargetFrameRate);
  Resources* resources = DataResources();
  auto loaded = resources ? resources->Load<TXDatabase>(kDatabaseResource) : nullptr;
  // `database` stays empty on this path, which is what makes the next Init() run the whole
  // sequence again.
  if (!loaded) {
    const std::string text = std::string("Can not load ") + kDatabaseResource + "!";
    Log::Error("{}", text);
    Services().ShowMessage(text, true, 0);
    return;
  }
  // Stored before it is prepared, so DataManager::Database() already answers while InitRuntime
  // runs.
  database = std::move(loaded);
  database->InitRuntime();
}

void DataManager::QuickCheckStartLocal() {
  Init();
  if (!playerData) InitLoad();
}

std::shared_ptr<PlayerData> DataManager::InitLoad() {
  Init();
  if (auto bytes = LoadLocal()) {
    std::string error;
    // A failed parse leaves playerData null, which leads to a new profile below. Bytes too short
    // to be a save take this path as well and are set aside like damaged ones.
    playerData = ParseData(bytes, error);
    if (!playerData) {
      Services().ShowMessage("Parse data error : " + error, true, 0);
      SetAsideUnreadableSave();
    }
  }
  if (!playerData) playerData = CreateData();
  // Comes last because the visible car is built from the profile chosen above.
  Services().LoadMainCar();
  return playerData;
}

std::optional<std::vector<std::uint8_t>> DataManager::LoadLocal() {
  const std::string path = AccountManager::LOCAL_PATH();
  // No file is the normal first start, so it is neither reported nor set aside.
  if (!FileExists(path)) return std::nullopt;
  auto bytes = ReadAllBytes(path);
  if (!bytes) {
    Services().ShowMessage("Read file error : " + path + " could not be read", true, kStorageMessageFontSize);
    SetAsideUnreadableSave();
    return std::nullopt;
  }
  return bytes;
}

std::shared_ptr<PlayerData> DataManager::ParseData(const std::optional<std::vector<std::uint8_t>>& bytes,
                                                   std::string& error) {
  error.clear();
  if (!bytes || bytes->size() <= kEmptySaveBytes) {
    error = "Empty data";
    return nullptr;
  }
  auto profile = std::make_shared<PlayerData>();
  // Unpacking, JSON and car preparation share one failure path: a bad status is thrown so that the
  // catch below logs it, fills `error` and drops the half-read profile.
  try {
    const std::string text = FileUtils::DecompressBinary(*bytes);
    if (Status read = FromJson(text, *profile); !read) throw std::runtime_error(read.Message());
    profile->SetBackendID(profile->backendID);
    // Preparing the cars is part of reading: a save whose cars cannot be made usable is as unreadable as bad JSON.
    std::string runtimeError;
    if (!profile->InitRuntime(&runtimeError)) throw std::runtime_error(runtimeError);
  } catch (const std::exception& e) {
    Log::Info("Parse save data error : {}", e.what());
    error = e.what();
    return nullptr;
  }
  // tempBinary holds the packed bytes that match the profile; GetData refreshes it in the same
  // way.
  profile->tempBinary = *bytes;
  // A newer save only brings up the message; the profile is still returned and used.
  if (IntVersion < profile->gameVersion) Services().ShowNewerVersionMessage("Your data is saved by newer version!");
  return profile;
}

std::shared_ptr<PlayerData> DataManager::CreateData() {
  auto profile = PlayerData::CreatePlayer("");
  const Ticks now = Clock::Current().UtcNow();
  profile->createTime = now;
  profile->savedTime = now;
  profile->deviceType = DeviceType();
  profile->isCloudSave = false;
  std::string error;
  // A failure here is only logged, so InitLoad still ends up with a profile.
  if (!profile->InitRuntime(&error)) Log::Error("The new profile is incomplete: {}", error);
  return profile;
}

std::optional<std::vector<std::uint8_t>> DataManager::GetData(bool updateMeta) {
  if (!playerData) return std::nullopt;
  // Only an empty id is filled in, so a profile that already carries an account id keeps it.
  if (playerData->backendID.empty() && Services().IsAuthenticated())
    playerData->SetBackendID(Services().GetBackendID());
  // The stamps must be set before the JSON is made, or the bytes would carry the previous revision
  // and time. With `updateMeta` false the profile is packed with its present stamps.
  if (updateMeta) {
    playerData->UpdatePlayedTime();
    playerData->revision += 1;
    playerData->gameVersion = IntVersion;
    playerData->savedTime = Clock::Current().UtcNow();
    playerData->deviceType = DeviceType();
    playerData->deviceID = Services().DeviceID();
  }
  auto bytes = FileUtils::CompressToBinary(ToJson(*playerData, JsonStyle::Indented));
  playerData->tempBinary = bytes;
  return bytes;
}

void DataManager::Save(bool updateMeta) {
  if (!playerData) return;
  // Packed once, so the local file and the upload get the same bytes and the revision rises by one
  // per save, not two.
  const auto bytes = GetData(updateMeta);
  Save(bytes);
  if (bytes && Services().IsAuthenticated()) Services().UploadLater(*bytes, "pd");
}

void DataManager::Save(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes) return;
  if (Status written = WriteFileAtomic(AccountManager::LOCAL_PATH(), std::span<const std::uint8_t>(*bytes)); !written) {
    Services().ShowMessage("Write save to storage error : " + written.Message(), true, kStorageMessageFontSize);
  }
}

// Swaps the profile in memory only; nothing is written until the next Save.
void DataManager::ReLoad(std::shared_ptr<PlayerData> profile) {
  playerData = std::move(profile);
  // The visible car is the new profile's: the old one's car would take the garage's changes with it.
  Services().ReloadMainCar();
}

}  // namespace cs
