#pragma once
// The room server's rules, apart from its sockets: sessions bound to their address, rooms with their members
// and spectators, race start, forwarding within a room, quick matching and the statistics reply. Datagrams come
// in through OnLobby and OnGame with the time of arrival; everything the rules send leaves through RoomWire.
// Not thread-safe: one loop owns an instance.
#include "engine/net/ip_endpoint.h"
#include "server/rooms/lobby_codes.h"
#include "wire/net_statist.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace cs::rooms {

/// Where the rules send. Each call sends one datagram, or queues it for sending, and says whether it was taken; a
/// queued game datagram that is lost after all is reported back through RoomRules::CountLostGameSends.
class RoomWire {
 public:
  virtual ~RoomWire() = default;
  virtual bool SendLobby(std::span<const std::uint8_t> datagram, IpEndpoint to) = 0;
  virtual bool SendGame(std::span<const std::uint8_t> datagram, IpEndpoint to) = 0;
};

/// Whether a player id may check in from an address (IPv4, host order). Asking: not known yet; the check-in is
/// dropped unanswered and the client's resend finds the answer.
enum class Admit : std::uint8_t { Yes, No, Asking };
using Admission = std::function<Admit(std::uint64_t playerId, std::uint32_t address)>;

struct RoomSettings {
  std::size_t maxPlayers = 2000;
  std::size_t maxRooms = 500;
  std::int64_t silenceMs = 30'000;
  std::int64_t backgroundGraceMs = 120'000;
  std::int64_t prepareLimitMs = 20'000;
  std::int64_t resendMs = 500;
  /// Starting power window of a quick match; TickMatch widens it.
  int matchWindow = 50;
  std::string statisticsWord = "quaddrive";
  /// Chunks of one member's car data the server keeps for late joiners.
  std::size_t maxStoredCarChunks = 64;
  /// Pushes waiting for one client beyond which forwarded traffic to it is dropped; at twice this the client
  /// is considered gone.
  std::size_t maxQueue = 1024;
  std::size_t maxBlacklist = 1000;
  std::size_t maxBans = 256;
};

/// What the statistics reply reports beside the counters.
struct RoomCounts {
  int rooms = 0, running = 0, battles = 0, players = 0, matching = 0;
};

class RoomRules {
 public:
  RoomRules(RoomSettings settings, RoomWire& wire, Admission admission);
  ~RoomRules();
  RoomRules(const RoomRules&) = delete;
  RoomRules& operator=(const RoomRules&) = delete;

  void OnLobby(std::span<const std::uint8_t> datagram, IpEndpoint from, std::int64_t nowMs);
  void OnGame(std::span<const std::uint8_t> datagram, IpEndpoint from, std::int64_t nowMs);
  /// Game datagrams that the wire had taken but could not send after all.
  void CountLostGameSends(std::int64_t datagrams, std::int64_t bytes) {
    gameNs_.SentFails += datagrams;
    gameNs_.SentBytes -= bytes;
  }
  /// Resends, silence limits, preparation limits; call every few milliseconds.
  void Tick(std::int64_t nowMs);

  RoomCounts Counts() const;
  const Quarlo::Net::NetStatist& LobbyStatist() const { return lobbyNs_; }
  const Quarlo::Net::NetStatist& GameStatist() const { return gameNs_; }
  /// Lobby datagrams dropped as malformed, from unknown senders or refused at the game port.
  std::int64_t Dropped() const { return dropped_; }
  /// Process figures for the statistics reply: bytes of memory, processor percent.
  void SetLoad(float ramBytes, int cpuPercent) {
    ramBytes_ = ramBytes;
    cpuPercent_ = cpuPercent;
  }

 private:
  struct Session;
  struct Room;
  struct Outgoing {
    std::vector<std::uint8_t> bytes;
    std::uint32_t id = 0;
    bool ack = true;
  };
  class Reader;
  class Writer;

  // Sessions and sending.
  Session* SessionAt(IpEndpoint from);
  Session* SessionOf(std::uint64_t playerId);
  std::uint32_t NextId();
  void Push(Session& s, LobbyCmd cmd, const std::vector<std::uint8_t>& body, bool ack = true, bool optional = false);
  void Reply(Session& s, LobbyCmd cmd, std::uint32_t requestId, const std::vector<std::uint8_t>& body);
  void SendDirect(IpEndpoint to, LobbyCmd cmd, const std::vector<std::uint8_t>& body, std::uint8_t magic);
  void Pump(Session& s, std::int64_t nowMs);
  void DropSession(IpEndpoint at);

  // Commands.
  void Dispatch(Session& s, LobbyCmd cmd, std::uint32_t id, std::span<const std::uint8_t> body, bool ack);
  /// False while the player's admission is not known yet.
  bool OnCheckin(std::uint32_t id, Reader& r, IpEndpoint from);
  void OnPing(Reader& r, IpEndpoint from);
  void OnStatistics(Reader& r, IpEndpoint from);
  void OnCreate(Session& s, std::uint32_t id, std::span<const std::uint8_t> body);
  void OnJoin(Session& s, std::uint32_t id, std::span<const std::uint8_t> body);
  void OnQuit(Session& s, std::uint32_t id);
  void OnListPage(Session& s, std::uint32_t id, Reader& r);
  void OnList(Session& s, std::uint32_t id, Reader& r);
  void OnKeyRoom(Session& s, std::uint32_t id, Reader& r);
  void OnResume(Session& s, std::uint32_t id);
  void OnMatch(Session& s, std::span<const std::uint8_t> body);
  void OnTickMatch(Session& s, Reader& r);
  void OnPrepareRace(Session& s);
  void OnReadyRace(Session& s);
  void OnPrepareTimeout(Session& s);
  void OnKick(Session& s, Reader& r);
  void OnBlock(Session& s, Reader& r);
  void OnAdminTransfer(Session& s, Reader& r);
  void OnCarData(Session& s, std::span<const std::uint8_t> body);
  void OnAskCarData(Session& s, Reader& r);
  void OnChat(Session& s, Reader& r);
  void OnBattleMessage(Session& s, std::span<const std::uint8_t> body, bool ack);
  void OnBulletin(Session& s, Reader& r);
  void OnElementUpdate(Session& s, Reader& r);
  void OnBlacklist(Session& s, Reader& r);

  // Rooms.
  Room* RoomOf(const Session& s);
  Room* FindRoom(std::uint16_t id);
  bool IsHost(const Session& s, const Room& room) const;
  std::uint16_t FreeRoomId();
  std::uint8_t FreeSceneId(const Room& room) const;
  std::vector<std::uint8_t> RoomUpdateBody(const Room& room) const;
  std::vector<std::uint8_t> ListEntry(const Room& room) const;
  void PushRoomUpdate(Room& room);
  void PushToRoom(Room& room, LobbyCmd cmd, const std::vector<std::uint8_t>& body, const Session* except, bool ack,
                  bool optional, bool spectatorsToo);
  void SendRoomContents(Session& s, Room& room, bool withCarData);
  void Leave(Session& s, bool kicked = false);
  void AbortPrepare(Room& room);
  void TryMatch(Session& s);
  void StartMatch(Session& a, Session& b, std::uint8_t track);
  bool Blocks(const Session& a, const Session& b) const;
  void ForgetMatch(Session& s);

  RoomSettings settings_;
  RoomWire& wire_;
  Admission admission_;
  std::map<IpEndpoint, std::unique_ptr<Session>> sessions_;
  std::map<std::uint64_t, IpEndpoint> byPlayer_;
  std::map<std::uint16_t, std::unique_ptr<Room>> rooms_;
  std::vector<IpEndpoint> matching_;
  std::uint32_t idCounter_ = 0;
  std::uint16_t nextRoomId_ = 0;
  std::int64_t now_ = 0;
  Quarlo::Net::NetStatist lobbyNs_, gameNs_;
  std::int64_t dropped_ = 0;
  std::int64_t bigSends_ = 0;
  std::vector<Session*> memberSessions_;  // OnGame's, kept for its capacity
  float ramBytes_ = 0;
  int cpuPercent_ = 0;
};

}  // namespace cs::rooms
