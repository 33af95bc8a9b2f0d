// Check-in, pings, admission, bad datagrams, log-in elsewhere, resume and the statistics reply.
#include "server/rooms/rooms_fixture.h"

#include <thread>

namespace cs::test {
namespace {

using rooms::FailCode;

// Folds the outcome of one check-in into a number: -1 when no reply came, 0 when the server
// accepted, otherwise the fail code that follows the false flag. The id travels in the body, so it
// may differ from the one the client was built with, as in the version test below.
std::int32_t CheckinFailure(RoomsClient& client, std::int32_t version, std::uint64_t id) {
  auto reply =
      client.Reply(client.Send(LobbyCmd::Checkin, Body().Put(id).Put(version).Str("pkg").Put<std::int64_t>(7).Take()));
  if (!reply) return -1;
  Fields f(*reply);
  return f.Bool() ? 0 : f.Get<std::int32_t>();
}

TEST_F(RoomsTest, CheckinEchoesTheClientTicksAndAddsTheServerClock) {
  RoomsClient client(Lobby(), 0xABC);
  auto reply = client.Reply(
      client.Send(LobbyCmd::Checkin,
                  Body().Put<std::uint64_t>(0xABC).Put<std::int32_t>(11).Str("pkg").Put<std::int64_t>(99).Take()));
  ASSERT_TRUE(reply);
  Fields f(*reply);
  EXPECT_TRUE(f.Bool());
  EXPECT_EQ(f.Get<std::int64_t>(), 99);
  // The reply is read front to back, so the echoed 99 has to be taken before the server's own
  // ticks.
  const auto serverTicks = f.Get<std::int64_t>();
  // Ticks of 100 ns from the year 1: 2020 lies past 6.37e17.
  EXPECT_GT(serverTicks, 637'000'000'000'000'000);
}

TEST_F(RoomsTest, CheckinRefusesOtherVersionsAndPlayerIdZero) {
  RoomsClient client(Lobby(), 1);
  EXPECT_EQ(CheckinFailure(client, 10, 5), static_cast<int>(FailCode::Others));
  // Version 11 is accepted elsewhere in these tests, so the zero id alone causes this refusal.
  EXPECT_EQ(CheckinFailure(client, 11, 0), static_cast<int>(FailCode::Others));
  // The load-test clients' older protocol is accepted, with its shorter body.
  RoomsClient mock(Lobby(), 0x77, 7);
  EXPECT_TRUE(mock.Checkin());
}

TEST_F(RoomsTest, AFullServerAnswersBusy) {
  // One seat, taken by the first player. The second sends an accepted version and a non-zero id,
  // so only the full server can refuse it, and it does so with Busy rather than Others.
  settings_.maxPlayers = 1;
  Start();
  auto first = Player(1);
  RoomsClient second(Lobby(), 0x2002);
  EXPECT_EQ(CheckinFailure(second, 11, 0x2002), static_cast<int>(FailCode::Busy));
}

TEST_F(RoomsTest, AdmitsAPlayerOnlyFromWhereHisAccountLoggedIn) {
  // The two ids differ by one in the last digit and both clients send from loopback, so the id
  // alone decides here. At this size, above 2^53, such neighbours would become equal if an id ever
  // passed through a double.
  const std::uint64_t loggedIn = 0x1A2B3C4D5E6F7081;
  Start([&](std::uint64_t player, std::uint32_t address) {
    return player == loggedIn && address == IpEndpoint::kLoopbackAddress ? rooms::Admit::Yes : rooms::Admit::No;
  });
  RoomsClient impostor(Lobby(), 0x1A2B3C4D5E6F7082);
  EXPECT_EQ(CheckinFailure(impostor, 11, 0x1A2B3C4D5E6F7082), static_cast<int>(FailCode::Others));
  RoomsClient owner(Lobby(), loggedIn);
  EXPECT_TRUE(owner.Checkin());
}

TEST_F(RoomsTest, PingsAreEchoedEvenBeforeCheckinWithTheAudienceCount) {
  RoomsClient client(Lobby(), 0x55);
  client.Send(LobbyCmd::Ping, Body().Put<std::uint64_t>(0x55).Put(1.25f).Take(), false);
  auto echo = client.Next(LobbyCmd::Ping);
  ASSERT_TRUE(echo);
  Fields f(echo->body);
  // 1.25 has an exact binary form, so the float can be compared for equality after the round trip.
  EXPECT_EQ(f.Get<float>(), 1.25f);
  // Nobody has checked in yet, so the count behind the echoed float is 0.
  EXPECT_EQ(f.Get<std::int32_t>(), 0);
  EXPECT_EQ(echo->magic, rooms::kMagicNoAck);
}

TEST_F(RoomsTest, BadDatagramsAndUnknownSendersAreDroppedAndCounted) {
  RoomsClient stranger(Lobby(), 0x66);
  stranger.SendRaw({0xF9, 1, 0, 0});                        // too short
  stranger.SendRaw({0x00, 1, 0, 0, 0, 21, 1, 2, 3});        // unknown magic
  stranger.SendRaw(std::vector<std::uint8_t>(1401, 0xF9));  // too long
  // A command from an address that never checked in gets no acknowledgement and no reply.
  const auto id = stranger.Send(LobbyCmd::ListPage, Body().Put<std::uint8_t>(7).Put<std::int16_t>(0).Take());
  EXPECT_FALSE(stranger.Reply(id, std::chrono::milliseconds(300)));
  // A checked-in player's short body is acknowledged and ignored.
  auto player = Player(1);
  const auto cut = player->Send(LobbyCmd::Create, Body().Put(player->Id()).Str("x").Take());
  EXPECT_FALSE(player->Reply(cut, std::chrono::milliseconds(300)));
  // Three raw datagrams, the stranger's ListPage and the cut Create make five. The check is a
  // lower bound, so further drops do not fail it. The raw datagrams have no reply to wait for; the
  // two 300 ms waits above give the server time to count them.
  EXPECT_GE(server_->Dropped(), 5);
  EXPECT_EQ(server_->Counts().rooms, 0);
}

TEST_F(RoomsTest, LoggingInElsewhereEjectsTheFirstDeviceOnly) {
  auto first = Player(1);
  first->Create(rooms::kFree, "mine");
  // Reusing the first client's id is what makes this the same player on another device.
  RoomsClient second(Lobby(), first->Id());
  ASSERT_TRUE(second.Checkin());
  EXPECT_TRUE(first->Next(LobbyCmd::KickOffBecauseLogin));
  // The room goes with the ejected device and is not handed over to the new one.
  EXPECT_EQ(server_->Counts().rooms, 0);
  // The same device checking in again (a restart) is not told to leave.
  ASSERT_TRUE(second.Checkin());
  EXPECT_FALSE(second.Gets(LobbyCmd::KickOffBecauseLogin, std::chrono::milliseconds(200)));
  EXPECT_EQ(server_->Counts().players, 1);
}

TEST_F(RoomsTest, ResumeSaysWhereThePlayerIsAndRepushesHisRoom) {
  auto host = Player(1);
  const auto room = host->Create(rooms::kFree, "r");
  host->Send(LobbyCmd::Bulletin, Body().Put(host->Id()).Put(room.id).Str("welcome").Take());
  // This first push has to be consumed here, or the check after Resume could be met by it instead
  // of by the repeated one.
  ASSERT_TRUE(host->Next(LobbyCmd::Bulletin));
  host->Send(LobbyCmd::PauseToBackground, Body().Put(host->Id()).Take(), false);
  auto reply = host->Reply(host->Send(LobbyCmd::Resume, Body().Put(host->Id()).Take()));
  ASSERT_TRUE(reply);
  // The first byte tells whether the player is in a room: 1 for the host here, 0 for the loner
  // below.
  EXPECT_EQ((*reply)[0], 1);
  EXPECT_TRUE(host->Next(LobbyCmd::RoomUpdate));
  EXPECT_TRUE(host->Next(LobbyCmd::Bulletin));

  auto loner = Player(2);
  reply = loner->Reply(loner->Send(LobbyCmd::Resume, Body().Put(loner->Id()).Take()));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], 0);
}

TEST_F(RoomsTest, SilentClientsLeaveTheirRooms) {
  settings_.silenceMs = 300;
  Start();
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  ASSERT_TRUE(host->Next(LobbyCmd::RoomUpdate));
  // The host goes silent; the guest keeps pinging and becomes host.
  host->Silence();
  // Eight rounds of 100 ms make about 800 ms, well past the 300 ms limit for the silent host,
  // while the guest's pings come often enough to stay under it.
  for (int i = 0; i < 8; ++i) {
    guest->Send(LobbyCmd::Ping, Body().Put(guest->Id()).Put(0.f).Take(), false);
    guest->Pump(std::chrono::milliseconds(100));
  }
  // Updates queue up, and earlier ones may still list both members. The loop drains them until 100
  // ms pass without one and keeps the last.
  std::optional<Received> update;
  while (auto next = guest->Next(LobbyCmd::RoomUpdate, std::chrono::milliseconds(100))) update = next;
  ASSERT_TRUE(update);
  Fields f(update->body);
  const auto seen = ReadRoomUpdate(f);
  ASSERT_EQ(seen.members.size(), 1u);
  EXPECT_EQ(seen.members[0].id, guest->Id());
  // The update names the host by scene id, not by player id, so it is compared with the member's
  // scene.
  EXPECT_EQ(seen.host, seen.members[0].scene);
}

TEST_F(RoomsTest, ABackgroundedClientKeepsItsRoomLongerThanASilentOne) {
  settings_.silenceMs = 300;
  settings_.backgroundGraceMs = 3000;
  Start();
  auto paused = Player(1);
  auto silent = Player(2);
  paused->Create(rooms::kFree, "kept");
  silent->Create(rooms::kFree, "lost");
  paused->Send(LobbyCmd::PauseToBackground, Body().Put(paused->Id()).Take(), false);
  // 800 ms lies between the two limits: past the 300 ms of silence, well within the 3000 ms of
  // background grace.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  auto back = paused->Reply(paused->Send(LobbyCmd::Resume, Body().Put(paused->Id()).Take()));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)[0], 1);
  // Counted at once: waiting longer than the silence limit would let the resumed one lapse too.
  EXPECT_EQ(server_->Counts().rooms, 1);
  // The other one is gone with its room: the server no longer knows its address.
  EXPECT_FALSE(
      silent->Reply(silent->Send(LobbyCmd::Resume, Body().Put(silent->Id()).Take()), std::chrono::milliseconds(300)));
}

TEST_F(RoomsTest, StatisticsAnswerOnlyTheAccessWord) {
  auto host = Player(1);
  host->Create(rooms::kBattle, "b");
  RoomsClient admin(Lobby(), 0x99);
  admin.Send(LobbyCmd::AdminStatist, Body().Put<std::int32_t>(3).Str("guess").Take(), false);
  // A wrong word gets silence, not an error reply.
  EXPECT_FALSE(admin.Gets(LobbyCmd::AdminStatist, std::chrono::milliseconds(200)));
  admin.Send(LobbyCmd::AdminStatist, Body().Put<std::int32_t>(3).Str("quaddrive").Take(), false);
  auto reply = admin.Next(LobbyCmd::AdminStatist);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->magic, rooms::kMagicNoAck);
  // The size is fixed at 224 bytes, of which the reads below cover the first 40: 4 + 8 + five
  // times 4 + 8.
  ASSERT_EQ(reply->body.size(), 224u);
  Fields f(reply->body);
  // The request's number comes back first. The 64-bit value after it is read only to move on to
  // the counters.
  EXPECT_EQ(f.Get<std::int32_t>(), 3);
  (void)f.Get<std::int64_t>();
  EXPECT_EQ(f.Get<std::int32_t>(), 1);  // rooms
  EXPECT_EQ(f.Get<std::int32_t>(), 0);  // running
  EXPECT_EQ(f.Get<std::int32_t>(), 1);  // battles
  EXPECT_EQ(f.Get<std::int32_t>(), 1);  // players
  EXPECT_EQ(f.Get<std::int32_t>(), 0);  // matching
  EXPECT_GT(f.Get<std::int64_t>(), 0);  // lobby bytes sent
}

}  // namespace
}  // namespace cs::test
