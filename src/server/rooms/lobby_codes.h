#pragma once
// The numbers of the lobby protocol as the room server reads and writes them: commands, refusal codes, room
// modes and states, battle message kinds. docs/protocol.md describes every datagram.
#include <cstdint>

namespace cs::rooms {

enum class LobbyCmd : std::uint8_t {
  ACK = 0,
  Checkin = 1,
  Ping = 2,
  CarData = 3,
  Match = 4,
  TickMatch = 5,
  CancelMatch = 6,
  PauseToBackground = 7,
  Resume = 8,
  KickOffBecauseLogin = 9,
  List = 20,
  Create = 21,
  Join = 22,
  Quit = 23,
  RoomUpdate = 24,
  KeyRoom = 25,
  ListPage = 26,
  Closed = 27,
  PrepareRace = 30,
  ReadyRace = 31,
  StartRace = 32,
  PrepareTimeout = 33,
  Kick = 34,
  Block = 35,
  AdminTransfer = 36,
  AskCarData = 40,
  Chat = 41,
  BattleMessage = 42,
  Bulletin = 43,
  Blacklist = 44,
  ElementUpdate = 45,
  AdminStatist = 100,
  MTUPing = 222,
};

enum class FailCode : std::int32_t {
  Success = 0,
  TimeOut = 1,
  AlreadyInRoom = 2,
  NoAvailableRoom = 3,
  OutOfRoomID = 4,
  NoRoom = 5,
  RoomNotWaiting = 6,
  FullPlayers = 7,
  DupplicatedKey = 8,
  NotExistsKey = 9,
  Blocked = 10,
  VersionDiff = 11,
  Busy = 12,
  WrongPassword = 13,
  Others = 100,
};

/// Room modes; a room list request sends a mask of them.
enum GameMode : std::uint8_t { kFree = 1, kBattle = 2, kContest = 4, kAllModes = 7 };

enum class RoomState : std::uint8_t { NA = 0, Wait = 1, Prepare = 2, Starting = 3, Running = 4 };

/// The first byte of a battle message after its sender id.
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

/// Room element kinds of an element update.
enum class RoomElementKind : std::uint8_t { NA = 0, StartPoint = 1, EndPoint = 2, MuteAudiences = 3 };

/// Lobby protocol versions a check-in may name: the game's, and the older one of the load-test clients.
inline constexpr std::int32_t kLobbyVersion = 11;
inline constexpr std::int32_t kLoadTestLobbyVersion = 7;

inline constexpr std::uint8_t kMagicAck = 0xF9;
inline constexpr std::uint8_t kMagicNoAck = 0xFA;
inline constexpr std::uint8_t kRelayMagic = 250;
inline constexpr std::uint8_t kSpectatorSceneId = 255;
inline constexpr std::uint16_t kNoRoomId = 65535;
inline constexpr std::size_t kHeaderLength = 6;
inline constexpr std::size_t kMaxDatagram = 1400;
inline constexpr std::size_t kSmallMtu = 508;
/// Packet ids run below this and then wrap to 0.
inline constexpr std::uint32_t kMaxPacketId = 4294967195u;
/// Bytes of a car data chunk other than the last of its batch.
inline constexpr std::size_t kCarChunkBytes = 1378;

}  // namespace cs::rooms
