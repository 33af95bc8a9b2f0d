#pragma once
// The room server program (built beside the tests and tools) in a process of its own on free loopback ports,
// admitting every player id, so that the load and memory it reports are its own. Stopped when destroyed.
#include "engine/net/ip_endpoint.h"

#include <sys/types.h>

#include <cstdint>

namespace cs::test {

/// A UDP port on loopback that nothing holds at the moment of asking.
std::uint16_t FreeUdpPort();

class RoomServerProcess {
 public:
  /// Starts "countersteer-server --rooms-only --open-admission" from the folder of the running program; throws
  /// when it cannot be started.
  RoomServerProcess();
  ~RoomServerProcess();
  RoomServerProcess(const RoomServerProcess&) = delete;
  RoomServerProcess& operator=(const RoomServerProcess&) = delete;

  IpEndpoint Lobby() const { return IpEndpoint::Loopback(lobby_); }
  IpEndpoint Game() const { return IpEndpoint::Loopback(game_); }
  /// The server program's process, to read its own use of memory and processor.
  pid_t Pid() const { return pid_; }
  /// The server's resident memory as the system counts it, in bytes; 0 when it cannot be read.
  std::int64_t ResidentBytes() const;

 private:
  std::uint16_t lobby_, game_;
  pid_t pid_ = 0;
};

}  // namespace cs::test
