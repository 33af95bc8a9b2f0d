#pragma once
// A game data fixture: the real database from the source tree's assets, a temporary data folder, the fixed
// clock and services that record the messages the data layer shows.
#include "data/data_manager.h"
#include "data/data_services.h"
#include "engine/base/clock.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace cs::test {

/// Services that remember what they were asked to show or set.
class RecordingServices final : public DataServices {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> newerVersionMessages;
  int screenWidth = 1280;
  int screenHeight = 720;
  int resolutionWidth = 0;
  int resolutionHeight = 0;
  float listenerVolume = -1;
  bool signedIn = false;
  std::vector<std::pair<std::string, std::size_t>> uploads;
  int mainCarReloads = 0;

  void ShowMessage(const std::string& text, bool, int) override { messages.push_back(text); }
  void ShowNewerVersionMessage(const std::string& text) override { newerVersionMessages.push_back(text); }
  void ReloadMainCar() override { ++mainCarReloads; }
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  void SetResolution(int width, int height, bool) override {
    resolutionWidth = width;
    resolutionHeight = height;
  }
  void SetListenerVolume(float volume) override { listenerVolume = volume; }
  bool IsAuthenticated() override { return signedIn; }
  std::string GetBackendID() override { return "C0FFEE"; }
  std::string DeviceID() override { return "device-7"; }
  bool UploadLater(const std::vector<std::uint8_t>& bytes, const std::string& name) override {
    uploads.emplace_back(name, bytes.size());
    return true;
  }
};

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// The prepared database (loaded once per test).
  const TXDatabase& Db() const { return *DataManager::Database(); }
  /// A new profile, made current.
  std::shared_ptr<PlayerData> NewProfile();
  /// Saves with metadata and reads the file back into a fresh profile.
  std::shared_ptr<PlayerData> SaveAndReload();
  std::string SavePath() const { return AccountManager::LOCAL_PATH(); }
  static std::string AssetRoot() { return std::string(CS_SOURCE_DIR) + "/assets"; }

  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  FixedClock* clock = nullptr;
  std::filesystem::path folder;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<World> world;

 private:
  std::unique_ptr<ScopedClock> scopedClock_;
};

}  // namespace cs::test
