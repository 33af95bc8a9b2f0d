#pragma once
// The room server on its two UDP ports: "Lobby" for the lobby protocol and "Game" for the relay. The lobby port
// has a thread of its own that waits for datagrams and keeps time; the game port is served by a thread a core
// (RelayPort). All hand their datagrams to the rules under one lock.
#include "engine/base/status.h"
#include "engine/net/ip_endpoint.h"
#include "server/rooms/room_rules.h"

#include <functional>
#include <memory>
#include <string>

namespace cs::rooms {

struct RoomServerOptions {
  std::string bind = "127.0.0.1";
  /// 0 lets the system choose (tests).
  int lobbyPort = 56100;
  int gamePort = 56101;
  /// Threads serving the game port; 0: one a core. Each sender's datagrams are taken in order by one thread,
  /// those of different senders by several at once.
  int gameThreads = 0;
  RoomSettings settings;
  /// Empty: every player id is admitted (load tests).
  Admission admission;
  /// Run on the lobby thread between datagrams, under the rules' lock (remote admission's questions).
  std::function<void()> poll;
  /// Alone on another host: the backend service to ask about check-ins, and the rooms key it expects.
  std::string backendUrl, backendKey;
};

/// Reads the "rooms" object of the service's JSON config file into `options`; absent fields keep their values.
/// `enabled` becomes false when the object says "enabled": false.
Status LoadRoomOptions(const std::string& configPath, RoomServerOptions& options, bool& enabled);

class RoomServer {
 public:
  explicit RoomServer(RoomServerOptions options);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// Binds both ports and starts serving on threads of its own.
  Status Start();
  /// Stops the threads and closes the ports; also done by the destructor.
  void Stop();

  IpEndpoint LobbyEndpoint() const;
  IpEndpoint GameEndpoint() const;
  RoomCounts Counts() const;
  std::int64_t Dropped() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cs::rooms
