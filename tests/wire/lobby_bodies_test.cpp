/*
 * Checks the byte layout of lobby messages and that their readers undo their writers. Each test
 * begins a packet with a command or reply header, lets a body write itself after it, then moves
 * the position back behind the header and reads. Reaching the exact end of the body shows that no
 * field was skipped or read twice. Damaged bodies must raise EndOfInput instead of yielding stale
 * bytes.
 */
#include "wire/lobby_bodies.h"

#include <gtest/gtest.h>

#include <vector>

namespace cs::Quarlo::Net {
namespace {

// Returns a copy of the bytes after the header. The packet must already hold a complete header, as
// the start is taken without a check.
std::vector<std::uint8_t> BodyOf(const Packet& packet) {
  auto bytes = packet.ToBytes();
  return {bytes.begin() + Packet::HeaderLength, bytes.end()};
}

TEST(LobbyBodies, CommandsAndRepliesStartWithTheirHeaderAndRequestId) {
  Packet packet;
  BeginReply(packet, LobbyCmd::Join, 0x01020304u);
  OkOrFail{false, FailCode::WrongPassword}.Write(packet);
  EXPECT_EQ(packet.data[0], Packet::MagicHeaderACK);
  EXPECT_EQ(packet.data[5], 22);
  // The request id comes first, low byte first, then a zero byte for not ok, then the fail code as
  // four bytes: 13, 0, 0, 0.
  EXPECT_EQ(BodyOf(packet), (std::vector<std::uint8_t>{4, 3, 2, 1, 0, 13, 0, 0, 0}));

  // Writing leaves the position behind the last byte, so it has to be set back before a reader is
  // made.
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  EXPECT_EQ(in.UInt32(), 0x01020304u);
  const auto reply = OkOrFail::Read(in);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.fail, FailCode::WrongPassword);
  EXPECT_TRUE(in.AtEnd());
}

TEST(LobbyBodies, ListEntryIsTwentyFiveBytesAndTheName) {
  RoomListEntry entry;
  entry.roomId = 7;
  entry.nonPassword = false;
  entry.mode = 4;
  entry.name = "Dock";
  entry.state = 1;
  entry.trackId = 3;
  entry.maxPlayers = 8;
  entry.maxAudiences = 4;
  entry.audiences = 2;
  entry.freeAddin = true;
  entry.clientVersion = 10203;
  entry.currentPlayers = 5;
  entry.hostCarPower = 410;
  entry.hostPlayerId = 0x1A2B3C4D5E6F7081ull;
  Packet packet;
  BeginCommand(packet, LobbyCmd::KeyRoom);
  entry.Write(packet);
  const auto body = BodyOf(packet);
  // A text costs one length byte, counted among the 25, plus its characters, here four.
  ASSERT_EQ(body.size(), 25u + 4u);
  EXPECT_EQ(body[0], 7);                   // room id, low byte first
  EXPECT_EQ(body[3], 4);                   // name length
  // Counted from the end, since the offsets behind the name shift with its length while the id
  // fills the last eight bytes.
  EXPECT_EQ(body[body.size() - 8], 0x81);  // host id, little-endian

  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  const auto back = RoomListEntry::Read(in);
  EXPECT_EQ(back.name, "Dock");
  EXPECT_EQ(back.clientVersion, 10203);
  EXPECT_EQ(back.hostCarPower, 410);
  EXPECT_EQ(back.hostPlayerId, entry.hostPlayerId);
  EXPECT_FALSE(back.nonPassword);
  EXPECT_TRUE(in.AtEnd());
}

TEST(LobbyBodies, RequestsRoundTripFieldForField) {
  CreateRequest create;
  create.playerId = 42;
  create.playerName = "Ren";
  create.avgPing = 35;
  create.trackId = 2;
  create.mode = 2;
  create.maxPlayers = 6;
  create.isPrivate = true;
  create.name = "Night";
  create.key = "K1";
  create.password = "pw";
  create.maxAudiences = 3;
  create.collision = true;
  create.pingLimit = 150;
  create.clientVersion = 10000;
  create.carModel = 5;
  create.carPower = 300;
  create.carName = "S13";
  Packet packet;
  BeginCommand(packet, LobbyCmd::Create);
  create.Write(packet);
  // id8, name, ping, track, mode, players, private, new players, name, key, password, audiences, collision,
  // ping limit, version, model, power, car name.
  EXPECT_EQ(packet.Length(), 6 + 8 + 4 + 2 + 5 + 6 + 3 + 3 + 1 + 1 + 2 + 2 + 1 + 2 + 4);
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  const auto back = CreateRequest::Read(in);
  EXPECT_EQ(back.password, "pw");
  EXPECT_EQ(back.pingLimit, 150);
  EXPECT_EQ(back.carName, "S13");
  EXPECT_TRUE(back.isPrivate);
  EXPECT_TRUE(in.AtEnd());

  CheckinRequest checkin{0x99, ClientLobbyVersion, "com.countersteer", 1234567};
  Packet hello;
  BeginCommand(hello, LobbyCmd::Checkin);
  const auto ticksAt = checkin.Write(hello);
  // Write returns the offset at which the ticks begin: header 6, id 8, version 4, and a length
  // byte with 16 characters, so 35.
  EXPECT_EQ(ticksAt, 6 + 8 + 4 + 1 + 16);
  hello.Position = Packet::HeaderLength;
  BodyReader helloIn(hello);
  EXPECT_EQ(CheckinRequest::Read(helloIn).ticks, 1234567);
}

TEST(LobbyBodies, RoomUpdateCarriesItsMembersInOrder) {
  RoomUpdateBody room;
  room.roomId = 12;
  room.mode = 1;
  room.name = "Free";
  room.hostSceneId = 1;
  room.secret = 0xA5;
  room.members = {{1, "Aki", 0, 30, 2, "S13", 250}, {2, "Bo", 1, 80, 3, "AE", 130}};
  Packet packet;
  BeginCommand(packet, LobbyCmd::RoomUpdate);
  room.Write(packet);
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  const auto back = RoomUpdateBody::Read(in);
  ASSERT_EQ(back.members.size(), 2u);
  // The second member is the telling one: it reads correctly only if the first, with its two texts
  // of varying length, was consumed to the exact byte.
  EXPECT_EQ(back.members[1].name, "Bo");
  EXPECT_EQ(back.members[1].sceneId, 1);
  EXPECT_EQ(back.members[1].carPower, 130);
  EXPECT_EQ(back.secret, 0xA5);
  EXPECT_TRUE(in.AtEnd());
}

TEST(LobbyBodies, ShortOrLyingBodiesAreRefusedNotReadPastTheDatagram) {
  // A member count that promises more than the datagram holds.
  RoomUpdateBody room;
  room.members = {{1, "Aki", 0, 30, 2, "S13", 250}};
  Packet packet;
  BeginCommand(packet, LobbyCmd::RoomUpdate);
  room.Write(packet);
  // Shortens the datagram by one byte, so the last value read would have to run past its end.
  packet.SetLength(packet.Length() - 1);
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  EXPECT_THROW(RoomUpdateBody::Read(in), EndOfInput);

  // Car data chunks whose length is negative, or runs past the end, even with old bytes in the buffer.
  for (const std::int16_t length : {std::int16_t{-1}, std::int16_t{40}}) {
    Packet chunk;
    BeginCommand(chunk, LobbyCmd::CarData);
    chunk.Write(std::uint64_t{7});
    chunk.Write(std::uint32_t{1});
    chunk.Write(std::uint8_t{1});
    chunk.Write(std::uint8_t{0});
    chunk.Write(length);
    // Ten bytes really follow, so a length of 40 claims thirty too many, while -1 must not be
    // taken for a size.
    chunk.Write(std::vector<std::uint8_t>(10, 0xEE));
    chunk.Position = Packet::HeaderLength;
    BodyReader chunkIn(chunk);
    EXPECT_THROW(CarDataChunk::Read(chunkIn), EndOfInput) << length;
  }
}

TEST(LobbyBodies, ElementUpdateReadsRecordsToTheEnd) {
  ElementUpdateBody update;
  update.roomId = 9;
  // Payloads of different lengths, so that a misjudged boundary in the first record would spoil
  // the second.
  update.records = {{1, {1, 2, 3}}, {3, {1}}};
  Packet packet;
  BeginCommand(packet, LobbyCmd::ElementUpdate);
  update.Write(packet);
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  const auto back = ElementUpdateBody::Read(in);
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[0].payload, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(back.records[1].element, 3);
}

TEST(LobbyBodies, NamesOfCommandsAndFailCodes) {
  EXPECT_EQ(LobbyCmdName(LobbyCmd::Chat), "Chat");
  // A number without a name is given as its decimal text instead of failing.
  EXPECT_EQ(LobbyCmdName(std::uint8_t{77}), "77");
  EXPECT_EQ(FailCodeName(FailCode::DupplicatedKey), "DupplicatedKey");
  EXPECT_TRUE(HasReply(LobbyCmd::ListPage));
  EXPECT_FALSE(HasReply(LobbyCmd::Chat));
}

}  // namespace
}  // namespace cs::Quarlo::Net
