#pragma once
// The room server's names for the lobby protocol's numbers. The commands, fail codes, states and fixed
// values are the wire's, shared with the game; the rest is what only the server needs. docs/protocol.md
// describes every datagram.
#include "wire/lobby_protocol.h"
#include "wire/net_statist.h"

#include <cstddef>
#include <cstdint>

namespace cs::rooms {

using Quarlo::Net::FailCode;
using Quarlo::Net::LobbyCmd;
using Quarlo::Net::RoomElement;
using Quarlo::Net::RoomState;

/// Room modes as the bit flags that a list request masks with.
inline constexpr std::uint8_t kFree = static_cast<std::uint8_t>(Quarlo::Net::GameMode::Free);
inline constexpr std::uint8_t kBattle = static_cast<std::uint8_t>(Quarlo::Net::GameMode::Battle);
inline constexpr std::uint8_t kContest = static_cast<std::uint8_t>(Quarlo::Net::GameMode::Contest);
inline constexpr std::uint8_t kAllModes = static_cast<std::uint8_t>(Quarlo::Net::GameMode::All);

/// The first byte of a battle message after its sender id; the server looks only at the contest start signal.
enum class BattleMessageType : std::uint8_t {
  LeaderScore = 0,
  ChaserScore = 1,
  UpdatePing = 2,
  TireRepair = 3,
  TapRepair = 4,
  Repair = 5,
  RestartBattle = 6,
  ContestStartSignal = 7,
};

/// Lobby protocol versions a check-in may name: the game's, and the older one of the load-test clients.
inline constexpr std::int32_t kLobbyVersion = Quarlo::Net::ClientLobbyVersion;
inline constexpr std::int32_t kLoadTestLobbyVersion = 7;

inline constexpr std::uint8_t kMagicAck = Quarlo::Net::Packet::MagicHeaderACK;
inline constexpr std::uint8_t kMagicNoAck = Quarlo::Net::Packet::MagicHeaderNoACK;
inline constexpr std::uint8_t kRelayMagic = Quarlo::Net::RelayMagic;
inline constexpr std::uint8_t kSpectatorSceneId = Quarlo::Net::PSID_AUDIENCE;
inline constexpr std::uint16_t kNoRoomId = Quarlo::Net::RoomIdNone;
inline constexpr std::size_t kHeaderLength = Quarlo::Net::Packet::HeaderLength;
inline constexpr std::size_t kMaxDatagram = Quarlo::Net::Packet::MAX_LENGTH;
inline constexpr std::size_t kSmallMtu = Quarlo::Net::Packet::SMALL_MTU;
/// Packet ids run below this and then wrap to 0.
inline constexpr std::uint32_t kMaxPacketId = Quarlo::Net::Packet::MAX_PID;
/// Bytes of a car data chunk other than the last of its batch.
inline constexpr std::size_t kCarChunkBytes = Quarlo::Net::CarDataChunkBytes;
inline constexpr std::size_t kMaxMembers = Quarlo::Net::RoomMaxCount;

}  // namespace cs::rooms
