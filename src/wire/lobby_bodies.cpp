/*
 * Turns lobby and room messages into packet bytes and back. Write appends the fields in a fixed
 * order and Read takes them in that same order; no names or tags are sent, so the two must change
 * together, on both ends of the connection. Optional parts follow a flag, lists follow a count or
 * run to the end of the body, and larger replies nest MemberRecord or RoomListEntry. A field's
 * type selects its Write overload, so changing the type also changes the layout.
 */
#include "wire/lobby_bodies.h"

#include <stdexcept>

namespace cs::Quarlo::Net {
namespace {

std::uint8_t CountByte(std::size_t count, const char* what) {
  // Throws instead of letting the count wrap: 256 would be sent as 0, and the reader would then
  // take the entries for whatever comes next.
  if (count > 255) throw std::length_error(std::string(what) + " holds more than 255 entries");
  return static_cast<std::uint8_t>(count);
}

}  // namespace

void PlayerIdBody::Write(Packet& packet) const {
  packet.Write(playerId);
}
PlayerIdBody PlayerIdBody::Read(BodyReader& in) {
  return {in.UInt64()};
}

// Returns the packet's Position just before ticks is written, so the caller can find that field
// again. The offset is not constant, because packageId before it varies in length.
std::int32_t CheckinRequest::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(lobbyVersion);
  packet.Write(std::string_view(packageId));
  const std::int32_t at = packet.Position;
  packet.Write(ticks);
  return at;
}
CheckinRequest CheckinRequest::Read(BodyReader& in) {
  CheckinRequest body;
  body.playerId = in.UInt64();
  body.lobbyVersion = in.Int32();
  body.packageId = in.String();
  body.ticks = in.Int64();
  return body;
}

void CheckinReply::Write(Packet& packet) const {
  packet.Write(ok);
  // The flag decides what follows: two 64-bit tick values on success, one 32-bit fail code
  // otherwise. A reader that ignored it would lose its place.
  if (ok) {
    packet.Write(clientTicks);
    packet.Write(serverTicks);
  } else {
    // The cast fixes the code at 32 bits on the wire, whatever type lies under the enum.
    packet.Write(static_cast<std::int32_t>(fail));
  }
}
// Fields of the branch not taken keep their defaults, so look at ok before using the ticks or the
// fail code.
CheckinReply CheckinReply::Read(BodyReader& in) {
  CheckinReply body;
  body.ok = in.Bool();
  if (body.ok) {
    body.clientTicks = in.Int64();
    body.serverTicks = in.Int64();
  } else {
    // The number is cast without a range check, so a code this build does not list arrives as an
    // unnamed enum value and callers need a fallback for it.
    body.fail = static_cast<FailCode>(in.Int32());
  }
  return body;
}

void PingBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(sentSeconds);
}
PingBody PingBody::Read(BodyReader& in) {
  PingBody body;
  body.playerId = in.UInt64();
  body.sentSeconds = in.Float();
  return body;
}

void PingEcho::Write(Packet& packet) const {
  packet.Write(sentSeconds);
  packet.Write(audiences);
}
PingEcho PingEcho::Read(BodyReader& in) {
  PingEcho body;
  body.sentSeconds = in.Float();
  body.audiences = in.Int32();
  return body;
}

void OkOrFail::Write(Packet& packet) const {
  packet.Write(ok);
  // Success carries nothing beyond the flag.
  if (!ok) packet.Write(static_cast<std::int32_t>(fail));
}
OkOrFail OkOrFail::Read(BodyReader& in) {
  OkOrFail body;
  body.ok = in.Bool();
  if (!body.ok) body.fail = static_cast<FailCode>(in.Int32());
  return body;
}

// One raw byte, without the flag and 32-bit fail code that OkOrFail uses.
void ResumeReply::Write(Packet& packet) const {
  packet.Write(code);
}
ResumeReply ResumeReply::Read(BodyReader& in) {
  return {in.Byte()};
}

// Records carry no length of their own, so a list of them can only be read from the front, and a
// field added here shifts all the members after it.
void MemberRecord::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(std::string_view(name));
  packet.Write(sceneId);
  packet.Write(ping);
  packet.Write(carModel);
  packet.Write(std::string_view(carName));
  packet.Write(carPower);
}
MemberRecord MemberRecord::Read(BodyReader& in) {
  MemberRecord member;
  member.playerId = in.UInt64();
  member.name = in.String();
  member.sceneId = in.Byte();
  member.ping = in.Int16();
  member.carModel = in.Byte();
  member.carName = in.String();
  member.carPower = in.UInt16();
  return member;
}

// A full picture of the room: the settings first, then a count byte and that many member records.
void RoomUpdateBody::Write(Packet& packet) const {
  packet.Write(roomId);
  packet.Write(mode);
  packet.Write(std::string_view(name));
  packet.Write(hostSceneId);
  packet.Write(state);
  packet.Write(secret);
  packet.Write(std::string_view(key));
  packet.Write(trackId);
  packet.Write(isPrivate);
  packet.Write(maxPlayers);
  packet.Write(maxAudiences);
  packet.Write(audiences);
  packet.Write(freeAddin);
  packet.Write(collision);
  packet.Write(clientVersion);
  // More than 255 members throws here, after the settings are already in the packet, so a packet
  // that was being filled must be dropped.
  packet.Write(CountByte(members.size(), "a room update"));
  for (const auto& member : members) member.Write(packet);
}
RoomUpdateBody RoomUpdateBody::Read(BodyReader& in) {
  RoomUpdateBody body;
  body.roomId = in.UInt16();
  body.mode = in.Byte();
  body.name = in.String();
  body.hostSceneId = in.Byte();
  body.state = in.Byte();
  body.secret = in.Byte();
  body.key = in.String();
  body.trackId = in.Byte();
  body.isPrivate = in.Bool();
  body.maxPlayers = in.Byte();
  body.maxAudiences = in.Byte();
  body.audiences = in.Byte();
  body.freeAddin = in.Bool();
  body.collision = in.Bool();
  body.clientVersion = in.UInt16();
  const int count = in.Byte();
  // The count came from one byte, so damaged input can reserve room for 255 members at most.
  body.members.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) body.members.push_back(MemberRecord::Read(in));
  return body;
}

// The short form of a room for lists: a player count and the host's id and car power stand in for
// the member records, and the key and secret are left out. The shared fields do not come in the
// same order as in RoomUpdateBody, so neither reader can take the other's bytes.
void RoomListEntry::Write(Packet& packet) const {
  packet.Write(roomId);
  packet.Write(nonPassword);
  packet.Write(mode);
  packet.Write(std::string_view(name));
  packet.Write(state);
  packet.Write(trackId);
  packet.Write(maxPlayers);
  packet.Write(maxAudiences);
  packet.Write(audiences);
  packet.Write(freeAddin);
  packet.Write(clientVersion);
  packet.Write(currentPlayers);
  packet.Write(reserved);
  packet.Write(hostCarPower);
  packet.Write(hostPlayerId);
}
RoomListEntry RoomListEntry::Read(BodyReader& in) {
  RoomListEntry entry;
  entry.roomId = in.UInt16();
  entry.nonPassword = in.Bool();
  entry.mode = in.Byte();
  entry.name = in.String();
  entry.state = in.Byte();
  entry.trackId = in.Byte();
  entry.maxPlayers = in.Byte();
  entry.maxAudiences = in.Byte();
  entry.audiences = in.Byte();
  entry.freeAddin = in.Bool();
  entry.clientVersion = in.UInt16();
  entry.currentPlayers = in.Byte();
  entry.reserved = in.Byte();
  entry.hostCarPower = in.UInt16();
  entry.hostPlayerId = in.UInt64();
  return entry;
}

void ListRequest::Write(Packet& packet) const {
  packet.Write(mode);
}
ListRequest ListRequest::Read(BodyReader& in) {
  return {in.Byte()};
}

void ListReply::Write(Packet& packet) const {
  // A 32-bit count here, but a 16-bit one in ListPageReply, so the two replies are not
  // interchangeable.
  packet.Write(static_cast<std::int32_t>(rooms.size()));
  for (const auto& room : rooms) room.Write(packet);
}
ListReply ListReply::Read(BodyReader& in) {
  ListReply body;
  const std::int32_t count = in.Int32();
  // The list grows as entries are read; nothing is reserved from the 32-bit count, which damaged
  // input could make huge. A negative count gives an empty list.
  for (std::int32_t i = 0; i < count; ++i) body.rooms.push_back(RoomListEntry::Read(in));
  return body;
}

void ListPageRequest::Write(Packet& packet) const {
  packet.Write(mode);
  packet.Write(startIndex);
  packet.Write(pingLimit);
}
ListPageRequest ListPageRequest::Read(BodyReader& in) {
  ListPageRequest body;
  body.mode = in.Byte();
  body.startIndex = in.Int16();
  body.pingLimit = in.Int16();
  return body;
}

void ListPageReply::Write(Packet& packet) const {
  packet.Write(total);
  // The number of entries in this page sits between total and startIndex: 20 rooms from 40 on, out
  // of 95, are sent as 95, 20, 40. A page must hold no more than 32767 rooms to fit the 16 bits.
  packet.Write(static_cast<std::int16_t>(rooms.size()));
  packet.Write(startIndex);
  for (const auto& room : rooms) room.Write(packet);
}
ListPageReply ListPageReply::Read(BodyReader& in) {
  ListPageReply body;
  body.total = in.Int16();
  const std::int16_t count = in.Int16();
  body.startIndex = in.Int16();
  for (std::int16_t i = 0; i < count; ++i) body.rooms.push_back(RoomListEntry::Read(in));
  return body;
}

void KeyRoomRequest::Write(Packet& packet) const {
  packet.Write(std::string_view(key));
}
KeyRoomRequest KeyRoomRequest::Read(BodyReader& in) {
  return {in.String()};
}

void KeyRoomReply::Write(Packet& packet) const {
  // The flag alone tells that no room was found; unlike CreateReply, no reason follows.
  packet.Write(room.has_value());
  if (room) room->Write(packet);
}
KeyRoomReply KeyRoomReply::Read(BodyReader& in) {
  KeyRoomReply body;
  if (in.Bool()) body.room = RoomListEntry::Read(in);
  return body;
}

// Neighbouring fields often share a type, such as trackId, mode and maxPlayers, or name, key and
// password. Swapping two of them in just one of Write and Read still decodes without an error and
// merely mixes up the values.
void CreateRequest::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(std::string_view(playerName));
  packet.Write(avgPing);
  packet.Write(trackId);
  packet.Write(mode);
  packet.Write(maxPlayers);
  packet.Write(isPrivate);
  packet.Write(allowNewPlayer);
  packet.Write(std::string_view(name));
  packet.Write(std::string_view(key));
  packet.Write(std::string_view(password));
  packet.Write(maxAudiences);
  packet.Write(collision);
  packet.Write(pingLimit);
  packet.Write(clientVersion);
  packet.Write(carModel);
  packet.Write(carPower);
  packet.Write(std::string_view(carName));
}
CreateRequest CreateRequest::Read(BodyReader& in) {
  CreateRequest body;
  body.playerId = in.UInt64();
  body.playerName = in.String();
  body.avgPing = in.Int16();
  body.trackId = in.Byte();
  body.mode = in.Byte();
  body.maxPlayers = in.Byte();
  body.isPrivate = in.Bool();
  body.allowNewPlayer = in.Bool();
  body.name = in.String();
  body.key = in.String();
  body.password = in.String();
  body.maxAudiences = in.Byte();
  body.collision = in.Bool();
  body.pingLimit = in.Int16();
  body.clientVersion = in.UInt16();
  body.carModel = in.Byte();
  body.carPower = in.UInt16();
  body.carName = in.String();
  return body;
}

void CreateReply::Write(Packet& packet) const {
  // Whether a room is present doubles as the success flag: the whole room with its members
  // follows, or else a 32-bit fail code.
  packet.Write(room.has_value());
  if (room) {
    room->Write(packet);
  } else {
    packet.Write(static_cast<std::int32_t>(fail));
  }
}
CreateReply CreateReply::Read(BodyReader& in) {
  CreateReply body;
  if (in.Bool()) {
    body.room = RoomUpdateBody::Read(in);
  } else {
    body.fail = static_cast<FailCode>(in.Int32());
  }
  return body;
}

// The car goes out as model, power, name, as in CreateRequest and MatchRequest; MemberRecord puts
// the name before the power.
void JoinRequest::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(std::string_view(playerName));
  packet.Write(audience);
  packet.Write(avgPing);
  packet.Write(roomId);
  packet.Write(std::string_view(key));
  packet.Write(std::string_view(password));
  packet.Write(clientVersion);
  packet.Write(carModel);
  packet.Write(carPower);
  packet.Write(std::string_view(carName));
}
JoinRequest JoinRequest::Read(BodyReader& in) {
  JoinRequest body;
  body.playerId = in.UInt64();
  body.playerName = in.String();
  body.audience = in.Bool();
  body.avgPing = in.Int16();
  body.roomId = in.UInt16();
  body.key = in.String();
  body.password = in.String();
  body.clientVersion = in.UInt16();
  body.carModel = in.Byte();
  body.carPower = in.UInt16();
  body.carName = in.String();
  return body;
}

void MatchRequest::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(std::string_view(playerName));
  packet.Write(avgPing);
  packet.Write(clientVersion);
  packet.Write(carModel);
  packet.Write(carPower);
  packet.Write(std::string_view(carName));
  // trackBits and the id list are sent side by side; neither is worked out from the other here.
  packet.Write(trackBits);
  packet.Write(CountByte(trackIds.size(), "a match request"));
  for (const auto id : trackIds) packet.Write(id);
}
MatchRequest MatchRequest::Read(BodyReader& in) {
  MatchRequest body;
  body.playerId = in.UInt64();
  body.playerName = in.String();
  body.avgPing = in.Int16();
  body.clientVersion = in.UInt16();
  body.carModel = in.Byte();
  body.carPower = in.UInt16();
  body.carName = in.String();
  body.trackBits = in.Int64();
  const std::size_t count = in.Byte();
  // The ids are one byte each, so those written one at a time can be read back as a single block.
  body.trackIds = in.Bytes(count);
  return body;
}

void TickMatchBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(increaseDelta);
}
TickMatchBody TickMatchBody::Read(BodyReader& in) {
  TickMatchBody body;
  body.playerId = in.UInt64();
  body.increaseDelta = in.Int16();
  return body;
}

void StartRaceBody::Write(Packet& packet) const {
  packet.Write(roomId);
}
StartRaceBody StartRaceBody::Read(BodyReader& in) {
  return {in.UInt16()};
}

void TargetBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(targetSceneId);
}
TargetBody TargetBody::Read(BodyReader& in) {
  TargetBody body;
  body.playerId = in.UInt64();
  body.targetSceneId = in.Byte();
  return body;
}

// The player to block is named by a one-byte scene id, whereas BlockPush names the blocker by the
// full 64-bit player id.
void BlockRequest::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(targetSceneId);
  packet.Write(record);
}
BlockRequest BlockRequest::Read(BodyReader& in) {
  BlockRequest body;
  body.playerId = in.UInt64();
  body.targetSceneId = in.Byte();
  body.record = in.Bool();
  return body;
}

void BlockPush::Write(Packet& packet) const {
  packet.Write(blockerId);
  packet.Write(record);
}
BlockPush BlockPush::Read(BodyReader& in) {
  BlockPush body;
  body.blockerId = in.UInt64();
  body.record = in.Bool();
  return body;
}

// Two ids of the same type, the asking player first; reversed, they would still decode.
void AskCarDataBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(wantedPlayerId);
}
AskCarDataBody AskCarDataBody::Read(BodyReader& in) {
  AskCarDataBody body;
  body.playerId = in.UInt64();
  body.wantedPlayerId = in.UInt64();
  return body;
}

void ChatBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(std::string_view(name));
  packet.Write(std::string_view(message));
}
ChatBody ChatBody::Read(BodyReader& in) {
  ChatBody body;
  body.playerId = in.UInt64();
  body.name = in.String();
  body.message = in.String();
  return body;
}

void BulletinBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(roomId);
  packet.Write(std::string_view(text));
}
BulletinBody BulletinBody::Read(BodyReader& in) {
  BulletinBody body;
  body.playerId = in.UInt64();
  body.roomId = in.UInt16();
  body.text = in.String();
  return body;
}

void BattleMessageBody::Write(Packet& packet) const {
  packet.Write(playerId);
  // Written without a length, since the reader takes everything that is left. It must therefore
  // stay the last field.
  packet.Write(std::span<const std::uint8_t>(message));
}
BattleMessageBody BattleMessageBody::Read(BodyReader& in) {
  BattleMessageBody body;
  body.playerId = in.UInt64();
  body.message = in.Rest();
  return body;
}

void BlacklistBody::Write(Packet& packet) const {
  packet.Write(playerId);
  // One packet holds up to 255 ids, 2040 bytes of them; a longer list throws, so the caller has to
  // split it.
  packet.Write(CountByte(blocked.size(), "a block list packet"));
  for (const auto id : blocked) packet.Write(id);
}
BlacklistBody BlacklistBody::Read(BodyReader& in) {
  BlacklistBody body;
  body.playerId = in.UInt64();
  const int count = in.Byte();
  for (int i = 0; i < count; ++i) body.blocked.push_back(in.UInt64());
  return body;
}

void ElementUpdateBody::Write(Packet& packet) const {
  packet.Write(playerId);
  packet.Write(roomId);
  // No record count is sent; the records run to the end of the body, so nothing may follow them.
  // Each is an element byte, a length byte and the payload: 3 bytes of payload take 5. An empty
  // list leaves just the two ids.
  for (const auto& record : records) {
    packet.Write(record.element);
    packet.Write(CountByte(record.payload.size(), "an element payload"));
    packet.Write(std::span<const std::uint8_t>(record.payload));
  }
}
ElementUpdateBody ElementUpdateBody::Read(BodyReader& in) {
  ElementUpdateBody body;
  body.playerId = in.UInt64();
  body.roomId = in.UInt16();
  // Each pass takes at least the element and length bytes, so the loop moves forward even when
  // payloads are empty.
  while (!in.AtEnd()) {
    ElementRecord record;
    record.element = in.Byte();
    const std::size_t length = in.Byte();
    record.payload = in.Bytes(length);
    body.records.push_back(std::move(record));
  }
  return body;
}

void CarDataChunk::Write(Packet& packet) const {
  packet.Write(ownerId);
  packet.Write(batchId);
  packet.Write(count);
  packet.Write(index);
  // The length has to fit a signed 16-bit number, so a chunk may hold up to 32767 bytes; 40000
  // would be sent as -25536 and refused by Read.
  packet.Write(static_cast<std::int16_t>(bytes.size()));
  packet.Write(std::span<const std::uint8_t>(bytes));
}
CarDataChunk CarDataChunk::Read(BodyReader& in) {
  CarDataChunk chunk;
  chunk.ownerId = in.UInt64();
  chunk.batchId = in.UInt32();
  chunk.count = in.Byte();
  chunk.index = in.Byte();
  const std::int16_t length = in.Int16();
  // Checked before the cast, which would turn -1 into the largest size_t. It throws the type that
  // ByteReader uses for short input, so one handler can catch both.
  if (length < 0) throw EndOfInput("car data chunk of negative length " + std::to_string(length));
  chunk.bytes = in.Bytes(static_cast<std::size_t>(length));
  return chunk;
}

// Five bytes when the marker is one byte, as Read takes it: marker, two for roomId, then secret
// and sceneId. RelayHeaderLength has to match this sum.
void RelayHeader::Write(Packet& packet) const {
  packet.Write(RelayMagic);
  packet.Write(roomId);
  packet.Write(secret);
  packet.Write(sceneId);
}
// Reports a packet that is not a relay one by returning false instead of throwing, and leaves
// `header` as it was.
bool RelayHeader::Read(BodyReader& in, RelayHeader& header) {
  // Tested first, so the reads below have enough bytes and a short packet is turned down before
  // anything is consumed.
  if (in.Remaining() < static_cast<std::size_t>(RelayHeaderLength)) return false;
  // The marker byte is consumed even when it does not match, so a caller that goes on to try
  // another format must start again from the beginning of the packet.
  if (in.Byte() != RelayMagic) return false;
  header.roomId = in.UInt16();
  header.secret = in.Byte();
  header.sceneId = in.Byte();
  return true;
}

}  // namespace cs::Quarlo::Net
