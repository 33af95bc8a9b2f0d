#pragma once
// Hosting a car's large livery for online play: the livery is baked once into image bytes and stored as the
// account's file "lvy", and the car data that other players receive carries a download URL in its place.
// A url cycle keeps that URL fresh while the player is online.
#include "core/updater.h"
#include "data/server_livery_info.h"
#include "engine/base/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cs {

class AccountStorage;
class CarData;
class CarStructure;
class HttpClient;

/// One car's hosted livery URL, fetched again shortly before it expires. Times are real time in seconds since
/// start-up, not slowed by the game's time scale.
class LiveryUrlCycle : public std::enable_shared_from_this<LiveryUrlCycle> {
 public:
  static constexpr float kUrlLifetime = 540;  // s a fetched URL is used
  static constexpr float kRetryDelay = 3;     // s before a missing or failed URL is asked for again

  explicit LiveryUrlCycle(std::shared_ptr<CarData> car) : cd(std::move(car)) {}

  std::shared_ptr<CarData> cd;
  /// Empty while unknown.
  std::string url;
  float expireTime = 0;
  bool updating = false;
  std::shared_ptr<UpdaterCall> looper;
  Event<> OnUrlChanged;

  /// Fetches the URL now, then checks every frame for its expiry.
  void Start(std::function<void()> callback);
  void Restart();
  /// Removes every listener and ends the per-frame check.
  void Stop();
  bool IsValid() const;
  void GetUrl(std::function<void()> callback);
  void __CheckUpdateUrl();

 private:
  void StartLooper();
};

class LiveryServer {
 public:
  /// Body and window layer bytes of this many or more go online as a hosted picture.
  static constexpr std::size_t kHostedSize = 900;
  static constexpr const char* kFileName = "lvy";
  static constexpr const char* kInfoKey = "lv";

  static inline bool serverFileChecked = false;
  static inline std::shared_ptr<LiveryUrlCycle> currentCycle;
  static inline std::shared_ptr<LiveryUrlCycle> lastCycle;

  static bool IsNeeded(const CarData& car);
  /// Once per run, when authenticated: which livery the account holds.
  static void CheckServerFileInfo();
  /// Prepares the car's hosted livery before online play; `callback` runs when the car may go online, also when
  /// the upload failed (the car then goes with its layer bytes).
  static void StartCycle(CarStructure& car, std::function<void()> callback);
  static void EndCycle();
  /// Parsed from the profile's cache; none when it is empty.
  static std::optional<ServerLiveryInfo> GetUploadedLiveryInfo();
  static void RecordServerFileInfo(const ServerLiveryInfo& info);

  /// Lets cars fetch hosted liveries with this client, from the file host of the backend at `backendUrl` only.
  static void InstallDownloads(HttpClient& http, const std::string& backendUrl);
  /// Forgets the run's state (a new game in the same process).
  static void Reset();

  /// Real time in seconds since start-up.
  static float Now();
};

}  // namespace cs
