#pragma once
// The lobby protocol's vocabulary, shared by the game and the room server: command bytes, fail codes, room
// modes and states, the protocol's fixed numbers, and a reader that keeps a body's reads inside its datagram.
#include "wire/byte_stream.h"
#include "wire/packet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cs::Quarlo::Net {

/// The command byte of the packet header.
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

/// Why the server refused a request; an int32 on the wire.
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

/// Bit flags; a list request may ask for several.
enum class GameMode : std::uint8_t { Free = 1, Battle = 2, Contest = 4, All = 7 };

enum class RoomState : std::uint8_t { NA = 0, Wait = 1, Prepare = 2, Starting = 3, Running = 4 };

/// The lobby protocol version sent in every check-in.
inline constexpr std::int32_t ClientLobbyVersion = 11;
/// The most players a room holds.
inline constexpr int RoomMaxCount = 12;
/// The scene id of a spectator.
inline constexpr std::uint8_t PSID_AUDIENCE = 255;
/// A room id not yet set by the server.
inline constexpr std::uint16_t RoomIdNone = 65535;
/// Bytes of every car data chunk but the last.
inline constexpr std::int32_t CarDataChunkBytes = 1378;
/// The names of the room server's two ports in its description.
inline constexpr std::string_view PortNameLobby = "Lobby";
inline constexpr std::string_view PortNameGame = "Game";
/// The relay channel's header: byte 250, uint16 room id, the room's secret byte, the sender's scene id.
inline constexpr std::uint8_t RelayMagic = 250;
inline constexpr std::int32_t RelayHeaderLength = 5;
/// Resume codes beyond "the room is gone".
inline constexpr int ResumeInRoom = 1;
inline constexpr int ResumeMatching = 2;
inline constexpr int ResumeContestClosed = 3;
inline constexpr int ResumeKicked = -1;

/// The command's name as the game shows it ("Checkin"), or its number for a byte that names none.
std::string LobbyCmdName(std::uint8_t cmd);
inline std::string LobbyCmdName(LobbyCmd cmd) {
  return LobbyCmdName(static_cast<std::uint8_t>(cmd));
}
/// The fail code's name ("WrongPassword"), or its number.
std::string FailCodeName(FailCode code);
/// Whether the server answers this command with a reply whose body starts with the request's packet id.
bool HasReply(LobbyCmd cmd);

/// Starts an outgoing lobby packet: the acknowledged header with a new id (byte 0 = 0xF9).
void BeginCommand(Packet& packet, LobbyCmd cmd);
/// Starts a reply: the header with the request's command and a new id, then the uint32 id of the request.
void BeginReply(Packet& packet, LobbyCmd cmd, std::uint32_t requestId);

/// Reads a body at the packet's Position, never past its Length: running out throws EndOfInput and leaves the
/// packet's Position where the failing read began. Strings may hold broken UTF-8 (a writer's cut at 255 bytes).
class BodyReader {
 public:
  explicit BodyReader(Packet& packet) : packet_(packet) {}

  std::uint8_t Byte();
  bool Bool();
  std::int16_t Int16();
  std::uint16_t UInt16();
  std::int32_t Int32();
  std::uint32_t UInt32();
  std::int64_t Int64();
  std::uint64_t UInt64();
  float Float();
  std::string String();
  std::vector<std::uint8_t> Bytes(std::size_t count);
  std::vector<std::uint8_t> Rest();

  std::size_t Remaining() const;
  bool AtEnd() const { return Remaining() == 0; }
  Packet& Source() { return packet_; }

 private:
  void Need(std::size_t count, std::string_view what) const;
  Packet& packet_;
};

}  // namespace cs::Quarlo::Net
