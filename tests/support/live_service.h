#pragma once
// The real backend service for a test: its own process on a free loopback port with a data folder of its own,
// and a game signed in to it the way the start-up does.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {
class BackendService;
}

namespace cs::test {

class GameHarness;

/// Loopback UDP ports, free when chosen, for the service's own room server and its latency echo.
struct RoomPorts {
  int lobby = 0;
  int game = 0;
  int echo = 0;
  static RoomPorts Free();
  /// The service config that runs the room server and the echo on these ports and hands them out as the one
  /// region `region`.
  std::string Config(const std::string& region = "EastUs") const;
};

class LiveService {
 public:
  /// `configJson` becomes the service's config file; by default it runs without the UDP echo.
  explicit LiveService(const std::string& configJson = R"({"echoPort": -1})");
  /// With its room server on `rooms`, handed out to the games as the server of their one region; it admits a
  /// player only from where his account logged in.
  explicit LiveService(const RoomPorts& rooms);
  ~LiveService();
  LiveService(const LiveService&) = delete;
  LiveService& operator=(const LiveService&) = delete;

  /// Empty when the service did not start.
  const std::string& Url() const { return url_; }
  /// Runs an operator subcommand on the service's data, such as "grant ID products gold60"; its exit status.
  int Operator(const std::string& args) const;
  /// The same with the arguments one by one (no shell between); true when it succeeded.
  bool Operator(const std::vector<std::string>& args) const;
  /// The service's data folder (accounts.db, files/, content/).
  std::filesystem::path DataDir() const { return dir_ / "data"; }
  /// Stops it cleanly (SIGTERM), or at once as a crash would (SIGKILL); its data stays.
  void Stop(bool kill = false);
  /// Starts it again on the same data and port; false when it did not come up.
  bool Restart();

 private:
  void Begin(const std::string& configJson);
  bool Spawn(int port);

  RoomPorts rooms_;
  std::filesystem::path dir_;
  pid_t pid_ = 0;
  int port_ = 0;
  std::string url_;
};

/// Runs frames until `done` holds or `seconds` of wall time passed (replies take real time, headless frames
/// almost none); whether it came to hold. Without `done`, simply runs frames for that long.
bool RunUntil(GameHarness& game, const std::function<bool()>& done, double seconds = 20);

/// A game's login; disconnects the account's services again when it goes (before its game does).
struct SignedIn {
  std::unique_ptr<BackendService> service;
  std::string accountId;
  ~SignedIn();
};

/// Logs the harness's game in to the service by this device id (made on first use) and connects the account's
/// storage, block list and livery downloads to it, as the start-up does. Null when the login failed.
std::unique_ptr<SignedIn> SignIn(GameHarness& game, const LiveService& service, const std::string& device);
/// The same against the service at `url`, for a game in another process than the service's owner.
std::unique_ptr<SignedIn> SignIn(GameHarness& game, const std::string& url, const std::string& device);

}  // namespace cs::test
