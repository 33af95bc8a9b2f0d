#pragma once
// What the account scenarios share: the game against a live service, paced in real time so that the service's
// answers arrive while the frames run.
#include "data/data_manager.h"
#include "support/game_harness.h"
#include "support/live_service.h"
#include "support/ui_driver.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cs::test {

/// Runs frames until `done` holds, at most about `seconds` of real time.
inline bool WaitReal(GameHarness& game, const std::function<bool()>& done, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

/// The game started as ./play starts it against the service, on a data folder that outlives it.
inline std::unique_ptr<GameHarness> StartGame(const LiveService& live, const std::filesystem::path& dataDir,
                                              bool draw = false) {
  HarnessOptions options;
  options.draw = draw;
  options.server = live.Url();
  options.dataDir = dataDir;
  return std::make_unique<GameHarness>(options);
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A data folder of its own, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() /
            ("cs-accounts-" + name + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cs::test

#include "backend/account/new_device_pane.h"
#include "backend/pf_account.h"
#include "backend/upload_queuer.h"
#include "backend/upload_server_player_data.h"

namespace cs::test {

/// Through the new-device pane to the main screen with a new account.
inline bool CreateNewGame(GameHarness& game) {
  UiDriver ui(game);
  if (!WaitReal(game, [&] { return ui.Find("Account/Create game") != nullptr; })) return false;
  if (!ui.Tap("Account/Create game")) return false;
  return WaitReal(game, [&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; });
}

/// Saves the profile and sends the queued upload at once; true once it reached the service.
inline bool SaveAndFlush(GameHarness& game) {
  DataManager::Ins().Save(true);
  bool flushed = false;
  UploadQueuer* queue = UploadQueuer::Ins();
  if (!queue) return false;
  queue->Flush([&] { flushed = true; });
  return WaitReal(game, [&] { return flushed; });
}

/// Uploads bytes as the named entity file of the logged-in account; true on success.
inline bool UploadFile(GameHarness& game, const std::vector<std::uint8_t>& bytes, const std::string& name) {
  bool done = false, ok = false;
  auto upload =
      UploadServerPlayerData::Start(std::make_shared<UploadData>(bytes, name),
                                    [&](const std::shared_ptr<UploadData>&, const std::optional<std::string>& e) {
                                      done = true;
                                      ok = !e;
                                    });
  return WaitReal(game, [&] { return done; }) && ok;
}

}  // namespace cs::test
