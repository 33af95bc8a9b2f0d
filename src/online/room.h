#pragma once
// The client's picture of one room on the room server: a summary from a room list, or the current room filled
// from the server's RoomUpdate pushes, with its members, host, state, settings, elements and bulletin.
// Main thread only; members are shared, so a handler may drop the room while its events run.
#include "engine/base/event.h"
#include "online/player.h"
#include "online/udp_connector.h"
#include "wire/lobby_bodies.h"
#include "wire/net_statist.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {
class TrackDefine;
}

namespace cs::Online {

using Quarlo::Net::ElementData;
using Quarlo::Net::GameMode;
using Quarlo::Net::RoomElement;
using Quarlo::Net::RoomState;

/// A kick vote notice, as the chat would show one.
struct KickData {
  bool enough = false;
  std::uint8_t kicker = 0;
  std::uint8_t target = 0;
  std::uint8_t total = 0;
  std::uint8_t roomPlayers = 0;
};

using KickEvent = Event<const KickData&>;

class Room : public std::enable_shared_from_this<Room> {
 public:
  static constexpr int MAX_COUNT = Quarlo::Net::RoomMaxCount;
  static constexpr std::uint8_t PSID_AUDIENCE = Quarlo::Net::PSID_AUDIENCE;

  /// The player this client speaks for, by which the room knows its local member.
  std::uint64_t localId = LocalPlayerId();
  std::uint16_t id = Quarlo::Net::RoomIdNone;
  bool nonPassword = true;
  GameMode mode = GameMode::Free;
  std::string name;
  std::string key;
  std::uint8_t hostPsid = 0;
  std::uint8_t trackId = 0;
  bool isPrivate = false;
  std::uint8_t maxPlayers = 0;
  std::uint8_t maxAudiences = 0;
  bool freeAddin = false;
  bool collision = false;
  std::uint16_t client_version = 0;
  std::uint8_t currentPlayers = 0;
  std::uint16_t hostCarPower = 0;
  std::uint64_t hostPlayerId = 0;
  std::uint8_t audiences = 0;
  std::uint8_t Secret = 0;
  std::vector<std::shared_ptr<Player>> players;
  std::uint32_t lastUpdateRomPkgId = Quarlo::Net::Packet::PID_NA;
  std::uint32_t lastUpdateElePkgId = Quarlo::Net::Packet::PID_NA;
  RoomState state = RoomState::Wait;
  std::optional<std::string> bulletin;
  bool MuteAudiences = false;
  std::function<void()> UpdateHandler;
  std::function<void()> StateHandler;
  Event<std::shared_ptr<Room>> OnRoomUpdated;
  Event<std::shared_ptr<Player>, int> OnPlayerComein;
  Event<std::shared_ptr<Player>> OnPlayerQuit;
  Event<std::string> OnBulletinChanged;
  Event<const ElementData&> OnRoomElementUpdate;
  std::shared_ptr<Player> localAudience;
  RoomState UpdatedServerState = RoomState::NA;
  std::deque<std::shared_ptr<Quarlo::Net::Packet>> startingCache;
  std::optional<std::map<RoomElement, ElementData>> elements;

  /// Applies a RoomUpdate; with `resetPosition` the body is read from offset 6, else from the packet's cursor.
  void Update(Quarlo::Net::Packet& packet, bool resetPosition);
  void ReadListData(Quarlo::Net::Packet& packet);
  void ReadListData(const Quarlo::Net::RoomListEntry& entry);
  void UpdateElement(Quarlo::Net::Packet& packet);
  void SetState(RoomState s);
  void SetBulletin(const std::string& text);
  void SetMuteAudiences(bool flag) { MuteAudiences = flag; }
  void SetLocalAudience();
  bool IsAudience() const { return localAudience != nullptr; }

  std::shared_ptr<Player> host() const { return GetPlayerPS(hostPsid); }
  std::shared_ptr<Player> GetPlayerPS(std::uint8_t sceneId) const;
  std::shared_ptr<Player> GetPlayer(std::uint64_t playerId) const;
  int GetLocalIndex() const;
  std::shared_ptr<Player> GetLocalPlayer() const;
  std::shared_ptr<Player> GetClientPlayer() const;
  bool AmIHoster() const;
  bool IsHost(std::uint64_t playerId) const;
  bool IsAllCarDataReady() const;
  const ElementData* GetRoomElement(RoomElement element) const;
  void FireElementsUpdate();
  const TrackDefine* Track() const;

  /// The spectator count is also kept here for the room chat.
  static inline int AudienceCount = 0;
};

}  // namespace cs::Online
