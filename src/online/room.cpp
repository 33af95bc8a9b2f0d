/*
 * Applies the server's packets to a Room and answers questions about its members. Update rebuilds
 * settings and players from a RoomUpdate, while UpdateElement merges single elements; each keeps
 * its own last packet id and drops what IsNewCmd rejects. While the state is Starting, Update only
 * stores packets, and SetState replays them in order of arrival once the state turns Running.
 * Lookups scan the current player list, and the host is whoever has the scene id in hostPsid, so
 * their answers can change with an applied update.
 */
#include "online/room.h"

#include "data/data_manager.h"
#include "data/track_define.h"
#include "engine/base/log.h"
#include "online/udp_connector.h"

#include <exception>
#include <set>

namespace cs::Online {

using Quarlo::Net::BodyReader;
using Quarlo::Net::Packet;

// The body is parsed into a local first, so a damaged packet leaves the settings and members as
// they were.
void Room::Update(Packet& packet, bool resetPosition) {
  if (state == RoomState::Starting) {
    // The id check is left to the replay: if 5, 7 and 6 were stored, 5 and 7 are applied then and
    // 6 is ignored as older.
    startingCache.push_back(packet.Backup());
    return;
  }
  if (!packet.IsNewCmd(lastUpdateRomPkgId)) {
    Log::Info("Ignore older RoomUpdate msg {} -> {}", lastUpdateRomPkgId, packet.id);
    return;
  }
  lastUpdateRomPkgId = packet.id;
  if (resetPosition) packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  Quarlo::Net::RoomUpdateBody body;
  try {
    // Peeks at the room id, then puts the cursor back so Read sees the whole body. A room without
    // an id accepts any update and takes its id from it; one with an id accepts only its own.
    const auto start = packet.Position;
    const std::uint16_t readId = in.UInt16();
    if (id != Quarlo::Net::RoomIdNone && id != readId) {
      Log::Error("RoomUpdate diff id {} -> {}", id, readId);
      return;
    }
    packet.Position = start;
    body = Quarlo::Net::RoomUpdateBody::Read(in);
  } catch (const std::exception& e) {
    Log::Error("A damaged RoomUpdate was dropped: {}", e.what());
    return;
  }
  id = body.roomId;
  mode = static_cast<GameMode>(body.mode);
  name = body.name;
  hostPsid = body.hostSceneId;
  // The server's state is only noted here; `state` changes through SetState, which also runs
  // StateHandler.
  UpdatedServerState = static_cast<RoomState>(body.state);
  Secret = body.secret;
  key = body.key;
  trackId = body.trackId;
  isPrivate = body.isPrivate;
  maxPlayers = body.maxPlayers;
  maxAudiences = body.maxAudiences;
  audiences = body.audiences;
  freeAddin = body.freeAddin;
  collision = body.collision;
  client_version = body.clientVersion;

  // Members are matched by player id, so one who stays keeps the same object and whatever the
  // record does not carry, such as carSB. With A and B before and B and C now, B is reused and
  // erased from oldSet, C becomes a comer with index 1, and A, left in oldSet, is reported as
  // gone.
  const std::vector<std::shared_ptr<Player>> oldArray = players;
  std::set<std::shared_ptr<Player>> oldSet(players.begin(), players.end());
  players.clear();
  // Keep this room alive while listeners run: one of them may drop it from the lobby.
  const auto self = shared_from_this();
  std::vector<std::pair<std::shared_ptr<Player>, int>> comers;
  for (std::size_t i = 0; i < body.members.size(); ++i) {
    const auto& record = body.members[i];
    std::shared_ptr<Player> player;
    for (const auto& old : oldArray) {
      if (old->id == record.playerId) {
        player = old;
        break;
      }
    }
    if (!player) {
      player = std::make_shared<Player>();
      player->id = record.playerId;
    }
    player->name = record.name;
    player->id_scene = record.sceneId;
    player->ping = record.ping;
    player->carModel = record.carModel;
    player->carName = record.carName;
    player->carPower = record.carPower;
    players.push_back(player);
    if (oldSet.erase(player) == 0) comers.emplace_back(player, static_cast<int>(i));
  }
  // Listeners run only after the new list is complete, and over local containers, so they can look
  // players up or change the list.
  for (const auto& [player, index] : comers) OnPlayerComein.Invoke(player, index);
  for (const auto& gone : oldSet) OnPlayerQuit.Invoke(gone);
  if (UpdateHandler) UpdateHandler();
  if (state == RoomState::Prepare) SetState(RoomState::Wait);
  AudienceCount = audiences;
  OnRoomUpdated.Invoke(self);
}

void Room::ReadListData(Packet& packet) {
  BodyReader in(packet);
  ReadListData(Quarlo::Net::RoomListEntry::Read(in));
}

void Room::ReadListData(const Quarlo::Net::RoomListEntry& entry) {
  id = entry.roomId;
  nonPassword = entry.nonPassword;
  mode = static_cast<GameMode>(entry.mode);
  name = entry.name;
  // StateHandler may run here, before trackId and the fields below it are filled.
  SetState(static_cast<RoomState>(entry.state));
  trackId = entry.trackId;
  maxPlayers = entry.maxPlayers;
  maxAudiences = entry.maxAudiences;
  audiences = entry.audiences;
  freeAddin = entry.freeAddin;
  client_version = entry.clientVersion;
  currentPlayers = entry.currentPlayers;
  hostCarPower = entry.hostCarPower;
  hostPlayerId = entry.hostPlayerId;
}

void Room::UpdateElement(Packet& packet) {
  if (!packet.IsNewCmd(lastUpdateElePkgId)) return;
  lastUpdateElePkgId = packet.id;
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  Quarlo::Net::ElementUpdateBody body;
  try {
    // The room id follows an eight-byte field, which is skipped for the check; the cursor then
    // returns for the full read.
    in.Int64();
    const std::uint16_t readId = in.UInt16();
    if (readId != id) {
      Log::Warning("{} room id wrong coming {}", id, readId);
      return;
    }
    packet.Position = Packet::HeaderLength;
    body = Quarlo::Net::ElementUpdateBody::Read(in);
  } catch (const std::exception& e) {
    // Records read before the damage still apply; the rest of the datagram is dropped.
    Log::Warning("A damaged element update: {}", e.what());
  }
  const auto self = shared_from_this();
  for (auto& record : body.records) {
    if (!elements) elements.emplace();
    const auto element = static_cast<RoomElement>(record.element);
    auto [at, added] = elements->try_emplace(element, ElementData{element, {}});
    at->second.data = record.payload;
    if (element == RoomElement::MuteAudiences && !record.payload.empty()) MuteAudiences = record.payload[0] != 0;
    // Listeners get a copy, so one that changes `elements` cannot leave them with a dangling
    // reference.
    const ElementData copy = at->second;
    OnRoomElementUpdate.Invoke(copy);
  }
}

void Room::SetState(RoomState s) {
  if (s == state) return;
  state = s;
  if (StateHandler) StateHandler();
  if (s == RoomState::Running) {
    // A room not owned by a shared_ptr may turn Running too, as a list summary can: this lock then
    // gives null where shared_from_this would throw. `state` is already set, so the replayed
    // updates are applied and not stored again.
    const auto self = weak_from_this().lock();
    while (!startingCache.empty()) {
      auto copy = std::move(startingCache.front());
      startingCache.pop_front();
      Update(*copy, true);
    }
  }
}

void Room::SetBulletin(const std::string& text) {
  bulletin = text;
  OnBulletinChanged.Invoke(text);
}

void Room::SetLocalAudience() {
  auto audience = std::make_shared<Player>();
  audience->id = localId;
  const auto& profile = DataManager::Ins().playerData;
  if (profile) audience->name = profile->PlayerNameShort();
  audience->id_scene = PSID_AUDIENCE;
  localAudience = audience;
}

std::shared_ptr<Player> Room::GetPlayerPS(std::uint8_t sceneId) const {
  for (const auto& player : players) {
    if (player->id_scene == sceneId) return player;
  }
  return nullptr;
}

std::shared_ptr<Player> Room::GetPlayer(std::uint64_t playerId) const {
  for (const auto& player : players) {
    if (player->id == playerId) return player;
  }
  return nullptr;
}

int Room::GetLocalIndex() const {
  const auto local = localId;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i]->id == local) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<Player> Room::GetLocalPlayer() const {
  const int index = GetLocalIndex();
  return index < 0 ? nullptr : players[static_cast<std::size_t>(index)];
}

std::shared_ptr<Player> Room::GetClientPlayer() const {
  const auto local = localId;
  for (const auto& player : players) {
    if (player->id != local) return player;
  }
  return nullptr;
}

bool Room::AmIHoster() const {
  if (players.empty()) return false;
  const auto hostPlayer = host();
  return hostPlayer && hostPlayer->id == localId;
}

bool Room::IsHost(std::uint64_t playerId) const {
  const auto hostPlayer = host();
  return hostPlayer && hostPlayer->id == playerId;
}

// The local player's own car data is not checked, so a room with nobody else in it counts as
// ready.
bool Room::IsAllCarDataReady() const {
  const auto local = localId;
  for (const auto& player : players) {
    if (player->id != local && !player->carSB.Valid) return false;
  }
  return true;
}

// The pointer leads into the map: later updates of the element show through it, and it dies with
// the entry.
const ElementData* Room::GetRoomElement(RoomElement element) const {
  if (!elements) return nullptr;
  const auto found = elements->find(element);
  return found == elements->end() ? nullptr : &found->second;
}

void Room::FireElementsUpdate() {
  if (!elements) return;
  const auto snapshot = *elements;
  for (const auto& [element, data] : snapshot) OnRoomElementUpdate.Invoke(data);
}

const TrackDefine* Room::Track() const {
  const auto* database = DataManager::Database();
  return database ? database->dBTracks.GetTrack(trackId) : nullptr;
}

}  // namespace cs::Online
