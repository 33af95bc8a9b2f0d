#pragma once
// A lobby client for the room server's tests: real UDP on loopback, acknowledging what it receives, resending
// what it sends until acknowledged, and keeping the server's pushes in arrival order.
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "server/rooms/lobby_codes.h"
#include "wire/byte_stream.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs::test {

using rooms::LobbyCmd;

/// Builds a body in the protocol's forms.
class Body {
 public:
  template <class T>
  Body& Put(T value) {
    w_.Write(value);
    return *this;
  }
  Body& Bool(bool value) { return Put<std::uint8_t>(value ? 1 : 0); }
  Body& Str(const std::string& text);
  Body& Bytes(const std::vector<std::uint8_t>& bytes) {
    w_.WriteBytes(bytes);
    return *this;
  }
  std::vector<std::uint8_t> Take() { return w_.Take(); }

 private:
  ByteWriter w_;
};

/// Reads a received body.
class Fields {
 public:
  explicit Fields(const std::vector<std::uint8_t>& bytes) : bytes_(bytes), r_(bytes_) {}
  template <class T>
  T Get() {
    return r_.Read<T>();
  }
  bool Bool() { return Get<std::uint8_t>() != 0; }
  std::string Str();
  std::size_t Remaining() const { return r_.Remaining(); }

 private:
  std::vector<std::uint8_t> bytes_;
  ByteReader r_;
};

struct Received {
  std::uint8_t magic = 0;
  std::uint32_t id = 0;
  LobbyCmd cmd = LobbyCmd::ACK;
  std::vector<std::uint8_t> body;
};

/// A room as a RoomUpdate describes it.
struct SeenRoom {
  struct Member {
    std::uint64_t id = 0;
    std::string name;
    std::uint8_t scene = 0;
  };
  std::uint16_t id = 0;
  std::uint8_t mode = 0, host = 0, state = 0, secret = 0, audiences = 0;
  std::string name, key;
  std::vector<Member> members;
};
SeenRoom ReadRoomUpdate(Fields& f);

class RoomsClient {
 public:
  RoomsClient(IpEndpoint server, std::uint64_t playerId, int version = rooms::kLobbyVersion);

  std::uint64_t Id() const { return id_; }
  IpEndpoint Local() const { return socket_.LocalEndpoint(); }
  /// Sends a command whose body starts after the header; returns its packet id. Acknowledged commands are
  /// resent every 100 ms until the server acknowledges or answers them.
  std::uint32_t Send(LobbyCmd cmd, const std::vector<std::uint8_t>& body, bool ack = true);
  /// Sends raw bytes to the lobby port, as they are.
  void SendRaw(const std::vector<std::uint8_t>& datagram);
  /// The body of the reply to request `id`, after the echoed id; nothing when none came in time.
  std::optional<std::vector<std::uint8_t>> Reply(std::uint32_t id, std::chrono::milliseconds wait = Default());
  /// The next push of `cmd` in arrival order (older ones of other commands stay queued).
  std::optional<Received> Next(LobbyCmd cmd, std::chrono::milliseconds wait = Default());
  /// Receives for `wait` and says whether any push of `cmd` came.
  bool Gets(LobbyCmd cmd, std::chrono::milliseconds wait);
  /// Pushes received so far and not taken.
  std::deque<Received>& Inbox() { return inbox_; }
  /// Receives, acknowledges and resends for `wait`.
  void Pump(std::chrono::milliseconds wait);
  /// Receives until every sent command is acknowledged or `wait` has passed.
  void Settle(std::chrono::milliseconds wait);
  /// Stops acknowledging (a client gone silent).
  void Silence() { silent_ = true; }

  // The game's requests, with the bodies of the current protocol (or the load-test one at version 7).
  bool Checkin();
  SeenRoom Create(std::uint8_t mode, const std::string& name, const std::string& key = "",
                  const std::string& password = "", bool isPrivate = false, std::uint8_t maxPlayers = 8,
                  std::uint8_t maxAudiences = 4, bool allowNew = false);
  /// The fail code of a refused join, or 0 once joined (the join's room update taken).
  std::int32_t Join(std::uint16_t room, const std::string& password = "", bool audience = false,
                    std::uint16_t version = 205, const std::string& key = "");
  void Quit();
  void Chat(const std::string& text);

  static std::chrono::milliseconds Default() { return std::chrono::milliseconds(3000); }

 private:
  bool Receive(std::chrono::milliseconds wait);

  IpEndpoint server_;
  std::uint64_t id_;
  int version_;
  NetPoller poller_;
  UdpSocket socket_;
  std::uint32_t nextId_ = 0;
  bool silent_ = false;
  struct Pending {
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point sent;
  };
  std::map<std::uint32_t, Pending> pending_;
  std::map<std::uint32_t, std::vector<std::uint8_t>> replies_;
  std::deque<Received> inbox_;
  std::set<std::uint32_t> seen_;
};

}  // namespace cs::test
