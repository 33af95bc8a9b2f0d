#pragma once
// The bodies of the lobby protocol's requests, replies and pushes, byte for byte. Each record writes only its
// body, at the packet's cursor: the caller starts the packet with BeginCommand, or BeginReply for a reply (whose
// body follows the request's uint32 packet id). Each Read takes the body from the packet's Position and never
// reads past its Length (a short body throws EndOfInput). Strings are one length byte and at most 255 bytes of
// UTF-8; players are named by their uint64 id.
#include "wire/lobby_protocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cs::Quarlo::Net {

/// The body of commands that carry only the sender's player id: CancelMatch, PauseToBackground, Resume, Quit,
/// PrepareRace, ReadyRace, PrepareTimeout.
struct PlayerIdBody {
  std::uint64_t playerId = 0;
  void Write(Packet& packet) const;
  static PlayerIdBody Read(BodyReader& in);
};

/// Checkin request. The tick field is rewritten before every resend; TicksPosition gives where it lies.
struct CheckinRequest {
  std::uint64_t playerId = 0;
  std::int32_t lobbyVersion = ClientLobbyVersion;
  std::string packageId;
  /// UTC wall-clock time in 100-nanosecond ticks when the packet was sent.
  std::int64_t ticks = 0;
  /// Writes the body and returns the packet position of the tick field.
  std::int32_t Write(Packet& packet) const;
  static CheckinRequest Read(BodyReader& in);
};

/// Checkin reply, after the request id: ok, then the echoed client ticks and the server's ticks; else a code.
struct CheckinReply {
  bool ok = false;
  std::int64_t clientTicks = 0;
  std::int64_t serverTicks = 0;
  FailCode fail = FailCode::Success;
  void Write(Packet& packet) const;
  static CheckinReply Read(BodyReader& in);
};

/// Ping, sent once (magic 0xFA): the player's id and the sender's stopwatch in seconds.
struct PingBody {
  std::uint64_t playerId = 0;
  float sentSeconds = 0;
  void Write(Packet& packet) const;
  static PingBody Read(BodyReader& in);
};

/// The server's echo of a ping: the float that was sent and the spectators in the player's room.
struct PingEcho {
  float sentSeconds = 0;
  std::int32_t audiences = 0;
  void Write(Packet& packet) const;
  static PingEcho Read(BodyReader& in);
};

/// A reply that is either ok or carries a fail code (Join, Quit).
struct OkOrFail {
  bool ok = false;
  FailCode fail = FailCode::Success;
  void Write(Packet& packet) const;
  static OkOrFail Read(BodyReader& in);
};

/// Resume reply, after the request id: the player's place in the lobby (1 in the room, 2 matching, else gone).
struct ResumeReply {
  std::uint8_t code = 0;
  void Write(Packet& packet) const;
  static ResumeReply Read(BodyReader& in);
};

/// One member in a RoomUpdate.
struct MemberRecord {
  std::uint64_t playerId = 0;
  std::string name;
  std::uint8_t sceneId = 0;
  std::int16_t ping = 0;
  std::uint8_t carModel = 0;
  std::string carName;
  std::uint16_t carPower = 0;
  void Write(Packet& packet) const;
  static MemberRecord Read(BodyReader& in);
};

/// The body of a RoomUpdate push, also inside a successful Create reply.
struct RoomUpdateBody {
  std::uint16_t roomId = RoomIdNone;
  std::uint8_t mode = 0;
  std::string name;
  std::uint8_t hostSceneId = 0;
  std::uint8_t state = 0;
  std::uint8_t secret = 0;
  std::string key;
  std::uint8_t trackId = 0;
  bool isPrivate = false;
  std::uint8_t maxPlayers = 0;
  std::uint8_t maxAudiences = 0;
  std::uint8_t audiences = 0;
  bool freeAddin = false;
  bool collision = false;
  std::uint16_t clientVersion = 0;
  /// At most 255 (one count byte).
  std::vector<MemberRecord> members;
  void Write(Packet& packet) const;
  static RoomUpdateBody Read(BodyReader& in);
};

/// One room of a list: 25 bytes plus the name's.
struct RoomListEntry {
  std::uint16_t roomId = RoomIdNone;
  bool nonPassword = true;
  std::uint8_t mode = 0;
  std::string name;
  std::uint8_t state = 0;
  std::uint8_t trackId = 0;
  std::uint8_t maxPlayers = 0;
  std::uint8_t maxAudiences = 0;
  std::uint8_t audiences = 0;
  bool freeAddin = false;
  std::uint16_t clientVersion = 0;
  std::uint8_t currentPlayers = 0;
  /// Sent and read back, never used.
  std::uint8_t reserved = 0;
  std::uint16_t hostCarPower = 0;
  std::uint64_t hostPlayerId = 0;
  void Write(Packet& packet) const;
  static RoomListEntry Read(BodyReader& in);
};

/// List request: the modes wanted.
struct ListRequest {
  std::uint8_t mode = static_cast<std::uint8_t>(GameMode::All);
  void Write(Packet& packet) const;
  static ListRequest Read(BodyReader& in);
};

/// List reply, after the request id: int32 count, then the entries.
struct ListReply {
  std::vector<RoomListEntry> rooms;
  void Write(Packet& packet) const;
  static ListReply Read(BodyReader& in);
};

/// ListPage request: modes, first index wanted and the player's ping limit.
struct ListPageRequest {
  std::uint8_t mode = static_cast<std::uint8_t>(GameMode::All);
  std::int16_t startIndex = 0;
  std::int16_t pingLimit = 400;
  void Write(Packet& packet) const;
  static ListPageRequest Read(BodyReader& in);
};

/// ListPage reply, after the request id: int16 total, int16 count, int16 start index, then the entries.
struct ListPageReply {
  std::int16_t total = 0;
  std::int16_t startIndex = 0;
  std::vector<RoomListEntry> rooms;
  void Write(Packet& packet) const;
  static ListPageReply Read(BodyReader& in);
};

/// KeyRoom request: the key of a private room.
struct KeyRoomRequest {
  std::string key;
  void Write(Packet& packet) const;
  static KeyRoomRequest Read(BodyReader& in);
};

/// KeyRoom reply, after the request id: found, then one list entry.
struct KeyRoomReply {
  std::optional<RoomListEntry> room;
  void Write(Packet& packet) const;
  static KeyRoomReply Read(BodyReader& in);
};

/// Create request: the creator, then the room's settings, then the creator's client version and car.
struct CreateRequest {
  std::uint64_t playerId = 0;
  std::string playerName;
  std::int16_t avgPing = 0;
  std::uint8_t trackId = 0;
  std::uint8_t mode = 0;
  std::uint8_t maxPlayers = 0;
  bool isPrivate = false;
  bool allowNewPlayer = false;
  std::string name;
  std::string key;
  std::string password;
  std::uint8_t maxAudiences = 0;
  bool collision = false;
  /// The creator's ping limit for those who list the room.
  std::int16_t pingLimit = 0;
  std::uint16_t clientVersion = 0;
  std::uint8_t carModel = 0;
  std::uint16_t carPower = 0;
  std::string carName;
  void Write(Packet& packet) const;
  static CreateRequest Read(BodyReader& in);
};

/// Create reply, after the request id: ok, then a RoomUpdate body; else a fail code.
struct CreateReply {
  std::optional<RoomUpdateBody> room;
  FailCode fail = FailCode::Success;
  void Write(Packet& packet) const;
  static CreateReply Read(BodyReader& in);
};

/// Join request.
struct JoinRequest {
  std::uint64_t playerId = 0;
  std::string playerName;
  bool audience = false;
  std::int16_t avgPing = 0;
  std::uint16_t roomId = RoomIdNone;
  std::string key;
  std::string password;
  std::uint16_t clientVersion = 0;
  std::uint8_t carModel = 0;
  std::uint16_t carPower = 0;
  std::string carName;
  void Write(Packet& packet) const;
  static JoinRequest Read(BodyReader& in);
};

/// Match request (no reply: the matched room arrives as a RoomUpdate). Names are sent in full.
struct MatchRequest {
  std::uint64_t playerId = 0;
  std::string playerName;
  std::int16_t avgPing = 0;
  std::uint16_t clientVersion = 0;
  std::uint8_t carModel = 0;
  std::uint16_t carPower = 0;
  std::string carName;
  /// Bit i set: the i-th of trackIds is playable for the player.
  std::int64_t trackBits = 0;
  /// Every battle track's id in database order; at most 255.
  std::vector<std::uint8_t> trackIds;
  void Write(Packet& packet) const;
  static MatchRequest Read(BodyReader& in);
};

/// TickMatch (sent once): widens the power window of a pending match.
struct TickMatchBody {
  std::uint64_t playerId = 0;
  std::int16_t increaseDelta = 0;
  void Write(Packet& packet) const;
  static TickMatchBody Read(BodyReader& in);
};

/// StartRace push: the room id.
struct StartRaceBody {
  std::uint16_t roomId = RoomIdNone;
  void Write(Packet& packet) const;
  static StartRaceBody Read(BodyReader& in);
};

/// Kick and AdminTransfer requests: the sender and the target's scene id.
struct TargetBody {
  std::uint64_t playerId = 0;
  std::uint8_t targetSceneId = 0;
  void Write(Packet& packet) const;
  static TargetBody Read(BodyReader& in);
};

/// Block request: the sender, the target's scene id and whether to count it on the target's record.
struct BlockRequest {
  std::uint64_t playerId = 0;
  std::uint8_t targetSceneId = 0;
  bool record = false;
  void Write(Packet& packet) const;
  static BlockRequest Read(BodyReader& in);
};

/// Block push to the target: who blocked, and whether it counts.
struct BlockPush {
  std::uint64_t blockerId = 0;
  bool record = false;
  void Write(Packet& packet) const;
  static BlockPush Read(BodyReader& in);
};

/// AskCarData, both ways: the asker and the player whose car data are wanted.
struct AskCarDataBody {
  std::uint64_t playerId = 0;
  std::uint64_t wantedPlayerId = 0;
  void Write(Packet& packet) const;
  static AskCarDataBody Read(BodyReader& in);
};

/// Chat, both ways: the client sends its id, name and line; the server pushes the sender's id, name and line.
struct ChatBody {
  std::uint64_t playerId = 0;
  std::string name;
  std::string message;
  void Write(Packet& packet) const;
  static ChatBody Read(BodyReader& in);
};

/// Bulletin, both ways: a player id (ignored in pushes), the room id and the text.
struct BulletinBody {
  std::uint64_t playerId = 0;
  std::uint16_t roomId = RoomIdNone;
  std::string text;
  void Write(Packet& packet) const;
  static BulletinBody Read(BodyReader& in);
};

/// BattleMessage, both ways: the sender's id, then the battle message as it was written.
struct BattleMessageBody {
  std::uint64_t playerId = 0;
  std::vector<std::uint8_t> message;
  void Write(Packet& packet) const;
  static BattleMessageBody Read(BodyReader& in);
};

/// Blacklist: the sender, then a count byte and that many uint64 ids (at most 60 a packet).
struct BlacklistBody {
  std::uint64_t playerId = 0;
  std::vector<std::uint64_t> blocked;
  void Write(Packet& packet) const;
  static BlacklistBody Read(BodyReader& in);
};

/// One room element record: kind, a length byte, the payload.
struct ElementRecord {
  std::uint8_t element = 0;
  std::vector<std::uint8_t> payload;
};

/// ElementUpdate, both ways: a player id (ignored in pushes), the room id, then records to the end of the
/// datagram. A client sends one record; a push may carry several.
struct ElementUpdateBody {
  std::uint64_t playerId = 0;
  std::uint16_t roomId = RoomIdNone;
  std::vector<ElementRecord> records;
  void Write(Packet& packet) const;
  static ElementUpdateBody Read(BodyReader& in);
};

/// One car data chunk, both ways (the server forwards it unchanged). Every chunk but the last carries
/// CarDataChunkBytes bytes.
struct CarDataChunk {
  std::uint64_t ownerId = 0;
  std::uint32_t batchId = 0;
  std::uint8_t count = 0;
  std::uint8_t index = 0;
  std::vector<std::uint8_t> bytes;
  void Write(Packet& packet) const;
  /// A length that is negative or runs past the datagram throws EndOfInput.
  static CarDataChunk Read(BodyReader& in);
};

/// The relay header that starts every datagram sent to the Game port.
struct RelayHeader {
  std::uint16_t roomId = RoomIdNone;
  std::uint8_t secret = 0;
  std::uint8_t sceneId = 0;
  /// Writes the 5 bytes at the packet's cursor.
  void Write(Packet& packet) const;
  /// False when the datagram is shorter than 5 bytes or does not start with 250.
  static bool Read(BodyReader& in, RelayHeader& header);
};

}  // namespace cs::Quarlo::Net
