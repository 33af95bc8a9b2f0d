// Rooms: creation, lists and pages, key rooms, joining and its refusals, spectators, hosts and kicks.
#include "server/rooms/rooms_fixture.h"

namespace cs::test {
namespace {

using rooms::FailCode;

// One page of the room list: `total` counts the rooms that match the request, `count` those on
// this page, and `start` is the index of the page's first room.
struct Page {
  int total = 0, count = 0, start = 0;
  std::vector<std::uint16_t> ids;
};

// Requests a page and reads it in full. `mask` selects the modes and `ping` is the looker's own,
// which the server compares with each room's limit.
Page ListPage(RoomsClient& client, std::uint8_t mask, std::int16_t start, std::int16_t ping = 40) {
  auto reply = client.Reply(client.Send(LobbyCmd::ListPage, Body().Put(mask).Put(start).Put(ping).Take()));
  Page page;
  EXPECT_TRUE(reply);
  // EXPECT_TRUE lets the function go on, so without this return the missing reply would be read.
  if (!reply) return page;
  Fields f(*reply);
  page.total = f.Get<std::int16_t>();
  page.count = f.Get<std::int16_t>();
  page.start = f.Get<std::int16_t>();
  // Entries have no length, so each field has to be read in its exact order and width for the next
  // id to be found, even though the id is all that is kept.
  for (int i = 0; i < page.count; ++i) {
    page.ids.push_back(f.Get<std::uint16_t>());
    (void)f.Bool();
    (void)f.Get<std::uint8_t>();
    (void)f.Str();
    for (int skip = 0; skip < 5; ++skip) (void)f.Get<std::uint8_t>();
    (void)f.Bool();
    (void)f.Get<std::uint16_t>();
    (void)f.Get<std::uint8_t>();
    (void)f.Get<std::uint8_t>();
    (void)f.Get<std::uint16_t>();
    (void)f.Get<std::uint64_t>();
  }
  // Nothing left over shows that the entry layout read above matches what the server wrote.
  EXPECT_EQ(f.Remaining(), 0u);
  return page;
}

// Takes room updates until 300 ms pass without another and returns the newest. Having none counts
// as a failure, and the default room returned then has no members.
SeenRoom LastUpdate(RoomsClient& client) {
  std::optional<Received> last;
  while (auto next = client.Next(LobbyCmd::RoomUpdate, std::chrono::milliseconds(300))) last = next;
  EXPECT_TRUE(last) << "no room update";
  if (!last) return {};
  Fields f(last->body);
  return ReadRoomUpdate(f);
}

// The request is built by hand so that the same packet id can be sent more than once, which the
// client's own `Send` would not do.
TEST_F(RoomsTest, CreateMakesOneHostedWaitingRoomPerRequestEvenWhenResent) {
  auto host = Player(1);
  Body b;
  b.Put(host->Id()).Str("driver").Put<std::int16_t>(40).Put<std::uint8_t>(1).Put<std::uint8_t>(rooms::kFree);
  b.Put<std::uint8_t>(20).Bool(false).Bool(true).Str("room").Str("").Str("").Put<std::uint8_t>(0).Bool(true);
  b.Put<std::int16_t>(400).Put<std::uint16_t>(205).Put<std::uint8_t>(2).Put<std::uint16_t>(200).Str("S13");
  const auto body = b.Take();
  // The same packet three times, as resends after lost acknowledgements.
  std::vector<std::uint8_t> datagram =
      Body().Put<std::uint8_t>(0xF9).Put<std::uint32_t>(0x10).Put<std::uint8_t>(21).Take();
  // The header is the magic, the packet id 0x10 and the command byte; the body follows directly.
  for (std::uint8_t byte : body) datagram.push_back(byte);
  // All three copies carry id 0x10, so the server can tell that they are one request.
  for (int i = 0; i < 3; ++i) host->SendRaw(datagram);
  auto reply = host->Reply(0x10);
  ASSERT_TRUE(reply);
  Fields f(*reply);
  // A successful reply is a true flag followed by a room update in the same form as the pushed
  // ones.
  ASSERT_TRUE(f.Bool());
  const SeenRoom room = ReadRoomUpdate(f);
  EXPECT_NE(room.id, rooms::kNoRoomId);
  EXPECT_EQ(room.state, static_cast<int>(rooms::RoomState::Wait));
  ASSERT_EQ(room.members.size(), 1u);
  // The host is named by scene id, not by player id or position.
  EXPECT_EQ(room.host, room.members[0].scene);
  // Gives the repeated copies time to be handled before the rooms are counted.
  host->Pump(std::chrono::milliseconds(200));
  EXPECT_EQ(server_->Counts().rooms, 1);
}

TEST_F(RoomsTest, CreateRefusesASecondRoomAndATakenKey) {
  auto host = Player(1);
  host->Create(rooms::kFree, "one", "4242");
  // Sends a Create with the given key and returns the fail code, which follows the false flag as a
  // 32-bit number.
  auto failure = [](RoomsClient& c, const std::string& key) {
    Body b;
    b.Put(c.Id()).Str("d").Put<std::int16_t>(40).Put<std::uint8_t>(1).Put<std::uint8_t>(1).Put<std::uint8_t>(4);
    b.Bool(false).Bool(false).Str("two").Str(key).Str("").Put<std::uint8_t>(0).Bool(false).Put<std::int16_t>(400);
    b.Put<std::uint16_t>(205).Put<std::uint8_t>(2).Put<std::uint16_t>(200).Str("S13");
    auto reply = c.Reply(c.Send(LobbyCmd::Create, b.Take()));
    Fields f(*reply);
    EXPECT_FALSE(f.Bool());
    return f.Get<std::int32_t>();
  };
  // The key is empty here, so the refusal can only come from the host already having a room.
  EXPECT_EQ(failure(*host, ""), static_cast<int>(FailCode::AlreadyInRoom));
  auto other = Player(2);
  // This player is in no room, which leaves the taken key as the reason.
  EXPECT_EQ(failure(*other, "4242"), static_cast<int>(FailCode::DupplicatedKey));
}

// Seven public rooms give one full page of five and one of two. The private and the battle room
// must not change those numbers.
TEST_F(RoomsTest, PagesHoldFiveAndPrivateRoomsAreFoundOnlyByKey) {
  std::vector<std::unique_ptr<RoomsClient>> hosts;
  for (int i = 0; i < 7; ++i) {
    hosts.push_back(Player(static_cast<std::uint64_t>(i)));
    hosts.back()->Create(rooms::kFree, "public " + std::to_string(i));
  }
  hosts.push_back(Player(50));
  // Both the key and the private flag are set: the key is how the room is found, the flag keeps it
  // off the pages.
  const auto hidden = hosts.back()->Create(rooms::kFree, "private", "9911", "", true);
  hosts.push_back(Player(51));
  hosts.back()->Create(rooms::kBattle, "battle");

  auto looker = Player(60);
  const Page first = ListPage(*looker, rooms::kFree, 0);
  EXPECT_EQ(first.total, 7);
  EXPECT_EQ(first.count, 5);
  const Page second = ListPage(*looker, rooms::kFree, 5);
  EXPECT_EQ(second.count, 2);
  EXPECT_EQ(second.start, 5);
  // Stable order: the two pages together are the seven rooms once each.
  std::set<std::uint16_t> all(first.ids.begin(), first.ids.end());
  // The set drops duplicates, so five and two ids add up to seven only if the pages do not
  // overlap.
  all.insert(second.ids.begin(), second.ids.end());
  EXPECT_EQ(all.size(), 7u);
  EXPECT_FALSE(all.contains(hidden.id));
  // A start beyond the list gives the first page; the mode mask picks the battle room.
  EXPECT_EQ(ListPage(*looker, rooms::kFree, 40).start, 0);
  EXPECT_EQ(ListPage(*looker, rooms::kBattle, 0).total, 1);
  // Seven free rooms and one battle room; the private one is left out of the total as well.
  EXPECT_EQ(ListPage(*looker, rooms::kAllModes, 0).total, 8);

  auto found = looker->Reply(looker->Send(LobbyCmd::KeyRoom, Body().Str("9911").Take()));
  ASSERT_TRUE(found);
  Fields f(*found);
  ASSERT_TRUE(f.Bool());
  // The key finds the private room that the pages left out.
  EXPECT_EQ(f.Get<std::uint16_t>(), hidden.id);
  auto missing = looker->Reply(looker->Send(LobbyCmd::KeyRoom, Body().Str("0000").Take()));
  ASSERT_TRUE(missing);
  // An unknown key is answered with a false flag instead of being left without a reply.
  EXPECT_EQ((*missing)[0], 0);
}

TEST_F(RoomsTest, RoomsAboveThePlayersPingLimitAreHidden) {
  auto host = Player(1);
  Body b;
  b.Put(host->Id()).Str("d").Put<std::int16_t>(40).Put<std::uint8_t>(1).Put<std::uint8_t>(1).Put<std::uint8_t>(4);
  // The 100 near the end of this line is the room's ping limit; the lookers below report 90, which
  // is within it, and 250, which is not.
  b.Bool(false).Bool(false).Str("near").Str("").Str("").Put<std::uint8_t>(0).Bool(false).Put<std::int16_t>(100);
  b.Put<std::uint16_t>(205).Put<std::uint8_t>(2).Put<std::uint16_t>(200).Str("S13");
  ASSERT_TRUE(host->Reply(host->Send(LobbyCmd::Create, b.Take())));
  auto looker = Player(2);
  EXPECT_EQ(ListPage(*looker, rooms::kFree, 0, 90).total, 1);
  EXPECT_EQ(ListPage(*looker, rooms::kFree, 0, 250).total, 0);
}

// A refused join leaves the guest outside, so the same client can try one refusal after another.
// The order matters from the successful join on, since after it he is in a room.
TEST_F(RoomsTest, JoinRefusalsEachHaveTheirCode) {
  auto host = Player(1);
  // Two places at most, so that the host and one guest fill the room.
  const auto locked = host->Create(rooms::kContest, "locked", "", "secret", false, 2);
  auto guest = Player(2);
  EXPECT_EQ(guest->Join(999), static_cast<int>(FailCode::NoRoom));
  // With a key given, the room is looked up by it, and the code differs from that of an unknown
  // id.
  EXPECT_EQ(guest->Join(0, "", false, 205, "nokey"), static_cast<int>(FailCode::NotExistsKey));
  EXPECT_EQ(guest->Join(locked.id, "wrong"), static_cast<int>(FailCode::WrongPassword));
  // The password is right and the version is one above the default 205 that is accepted below.
  EXPECT_EQ(guest->Join(locked.id, "secret", false, 206), static_cast<int>(FailCode::VersionDiff));
  // Spectators watch only running contests.
  EXPECT_EQ(guest->Join(locked.id, "", true), static_cast<int>(FailCode::RoomNotWaiting));
  EXPECT_EQ(guest->Join(locked.id, "secret"), 0);
  EXPECT_EQ(guest->Join(locked.id, "secret"), static_cast<int>(FailCode::AlreadyInRoom));
  auto third = Player(3);
  // The host and the guest hold both places, so even the right password does not help.
  EXPECT_EQ(third->Join(locked.id, "secret"), static_cast<int>(FailCode::FullPlayers));

  // A host's block list keeps its players out.
  auto picky = Player(4);
  const auto own = picky->Create(rooms::kFree, "own");
  picky->Send(LobbyCmd::Blacklist, Body().Put(picky->Id()).Put<std::uint8_t>(1).Put(third->Id()).Take());
  // Gives the block list time to reach the server before the join it should refuse.
  picky->Pump(std::chrono::milliseconds(100));
  // The third player was refused above and is in no room, so the block list is what stops him
  // here.
  EXPECT_EQ(third->Join(own.id), static_cast<int>(FailCode::Blocked));
}

TEST_F(RoomsTest, JoiningAPreparingOrClosedRunningRoomIsRefused) {
  auto host = Player(1);
  const auto room = host->Create(rooms::kFree, "r");
  host->Send(LobbyCmd::PrepareRace, Body().Put(host->Id()).Take());
  // The push shows that the room is preparing; joining before it could still find the room
  // waiting.
  ASSERT_TRUE(host->Next(LobbyCmd::PrepareRace));
  auto guest = Player(2);
  EXPECT_EQ(guest->Join(room.id), static_cast<int>(FailCode::RoomNotWaiting));
  // The host is the only member, so his readiness alone starts the race.
  host->Send(LobbyCmd::ReadyRace, Body().Put(host->Id()).Take());
  ASSERT_TRUE(host->Next(LobbyCmd::StartRace));
  // Running without joining while racing allowed.
  EXPECT_EQ(guest->Join(room.id), static_cast<int>(FailCode::RoomNotWaiting));
}

TEST_F(RoomsTest, SpectatorsAreCountedButNeverListed) {
  auto host = Player(1);
  const auto room = host->Create(rooms::kContest, "contest", "", "pw", false, 4, 2);
  host->Send(LobbyCmd::PrepareRace, Body().Put(host->Id()).Take());
  host->Send(LobbyCmd::ReadyRace, Body().Put(host->Id()).Take());
  // The contest has to be running before the spectator asks to join.
  ASSERT_TRUE(host->Next(LobbyCmd::StartRace));
  auto watcher = Player(2);
  // No password for spectators.
  ASSERT_EQ(watcher->Join(room.id, "", true), 0);
  const SeenRoom seen = LastUpdate(*host);
  // The spectator shows up in the count alone; the member list still holds just the host.
  EXPECT_EQ(seen.audiences, 1);
  ASSERT_EQ(seen.members.size(), 1u);
  EXPECT_EQ(seen.members[0].id, host->Id());
  // The spectator gets the room's chat, and the ping echo counts him.
  host->Chat("hello");
  EXPECT_TRUE(watcher->Next(LobbyCmd::Chat));
  // A ping without acknowledgement; its echo is taken as a push below.
  host->Send(LobbyCmd::Ping, Body().Put(host->Id()).Put(0.f).Take(), false);
  auto echo = host->Next(LobbyCmd::Ping);
  ASSERT_TRUE(echo);
  Fields f(echo->body);
  (void)f.Get<float>();
  // The echo gives the number of spectators after the float.
  EXPECT_EQ(f.Get<std::int32_t>(), 1);
}

TEST_F(RoomsTest, TheHostPassesToTheFirstMemberAndAContestClosesWithItsHost) {
  auto host = Player(1);
  auto second = Player(2);
  auto third = Player(3);
  const auto free = host->Create(rooms::kFree, "free");
  ASSERT_EQ(second->Join(free.id), 0);
  ASSERT_EQ(third->Join(free.id), 0);
  host->Quit();
  // Taken from the third player, who remains in the room and so gets the update about the
  // departure.
  const SeenRoom after = LastUpdate(*third);
  ASSERT_EQ(after.members.size(), 2u);
  EXPECT_EQ(after.members[0].id, second->Id());
  // The second player is now first in the list but still has scene id 1, so the host field must be
  // compared with the scene id and not with index 0.
  EXPECT_EQ(after.host, after.members[0].scene);
  // Members keep their scene ids.
  EXPECT_EQ(after.members[1].scene, 2);

  auto contestHost = Player(4);
  auto member = Player(5);
  const auto contest = contestHost->Create(rooms::kContest, "contest");
  ASSERT_EQ(member->Join(contest.id), 0);
  contestHost->Quit();
  // Unlike the free room, the contest does not pass to its remaining member; he is told that it
  // closed.
  EXPECT_TRUE(member->Next(LobbyCmd::Closed));
  // The one room left is the free one from the first half.
  EXPECT_EQ(server_->Counts().rooms, 1);
}

TEST_F(RoomsTest, AQuitOlderThanTheJoinLeavesThePlayerInHisRoom) {
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  // A quit from before the join, resent late, with an older packet id.
  auto late = Body().Put<std::uint8_t>(0xF9).Put<std::uint32_t>(0).Put<std::uint8_t>(23).Put(guest->Id()).Take();
  // Sent raw because `Send` would give it a fresh id; with id 0 it counts as older than the join.
  guest->SendRaw(late);
  guest->Pump(std::chrono::milliseconds(200));
  // Had the old quit been obeyed, the newest update would list the host alone.
  EXPECT_EQ(LastUpdate(*host).members.size(), 2u);
  guest->Quit();
  // A quit with a newer id does work, so the check before it did not pass merely because quits
  // have no effect.
  EXPECT_EQ(LastUpdate(*host).members.size(), 1u);
}

TEST_F(RoomsTest, AClientThatTakesNoPushesIsDroppedInsteadOfQueuingWithoutEnd) {
  // A small limit lets a few pushes reach it. The server has to be started again to take it up,
  // before any client is made.
  settings_.maxQueue = 3;
  Start();
  auto host = Player(1);
  auto deaf = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(deaf->Join(room.id), 0);
  deaf->Silence();
  // Chat to it is dropped at the limit; room changes it must get pile up until it is let go.
  for (int i = 0; i < 10; ++i) host->Chat("hello " + std::to_string(i));
  // Each visitor joins and quits, so the silent client is owed six more room changes, twice the
  // limit of three. The host is pumped in between, so he keeps acknowledging his own.
  for (std::uint64_t n = 3; n < 6; ++n) {
    auto visitor = Player(n);
    ASSERT_EQ(visitor->Join(room.id), 0);
    host->Pump(std::chrono::milliseconds(50));
    visitor->Quit();
    host->Pump(std::chrono::milliseconds(50));
  }
  host->Pump(std::chrono::milliseconds(200));
  const SeenRoom seen = LastUpdate(*host);
  // The visitors have quit and the silent client has been dropped, which leaves the host.
  ASSERT_EQ(seen.members.size(), 1u);
  EXPECT_EQ(seen.members[0].id, host->Id());
}

TEST_F(RoomsTest, OnlyTheHostKicksAndAKickedPlayerCannotReturn) {
  auto host = Player(1);
  auto guest = Player(2);
  auto other = Player(3);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  ASSERT_EQ(other->Join(room.id), 0);
  // Members are listed in order of joining, so index 1 is the guest.
  const std::uint8_t guestScene = LastUpdate(*host).members[1].scene;
  // A forged kick from a member, even one naming the host's id, changes nothing.
  other->Send(LobbyCmd::Kick, Body().Put(other->Id()).Put(guestScene).Take());
  // This body is the same as the host's real kick below; what differs is the client it comes from,
  // so the server must go by the sender and not by the id in the body.
  other->Send(LobbyCmd::Kick, Body().Put(host->Id()).Put(guestScene).Take());
  EXPECT_FALSE(guest->Gets(LobbyCmd::Kick, std::chrono::milliseconds(300)));

  host->Send(LobbyCmd::Kick, Body().Put(host->Id()).Put(guestScene).Take());
  ASSERT_TRUE(guest->Next(LobbyCmd::Kick));
  // The two left are the host and the player whose forged kicks had no effect.
  EXPECT_EQ(LastUpdate(*other).members.size(), 2u);
  // The room is still waiting and has space, so the refusal is due to the kick.
  EXPECT_EQ(guest->Join(room.id), static_cast<int>(FailCode::Blocked));
}

TEST_F(RoomsTest, HostOnlyCommandsFromMembersAreIgnored) {
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kContest, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  LastUpdate(*host);
  // Drops the pushes from setting up, so that anything found in the inbox later was caused by the
  // guest's commands.
  host->Inbox().clear();
  guest->Send(LobbyCmd::Bulletin, Body().Put(guest->Id()).Put(room.id).Str("mine now").Take());
  guest->Send(LobbyCmd::AdminTransfer, Body().Put(guest->Id()).Put<std::uint8_t>(1).Take());
  guest->Send(
      LobbyCmd::ElementUpdate,
      Body().Put(guest->Id()).Put(room.id).Put<std::uint8_t>(3).Put<std::uint8_t>(1).Put<std::uint8_t>(1).Take());
  guest->Send(LobbyCmd::PrepareRace, Body().Put(guest->Id()).Take());
  // Long enough for a push to arrive if any of the four commands had been obeyed.
  host->Pump(std::chrono::milliseconds(400));
  EXPECT_TRUE(host->Inbox().empty());

  // The host's own are pushed: the bulletin to him too, the element to the others, the transfer to all.
  host->Send(LobbyCmd::Bulletin, Body().Put(host->Id()).Put(room.id).Str("rules").Take());
  EXPECT_TRUE(host->Next(LobbyCmd::Bulletin));
  EXPECT_TRUE(guest->Next(LobbyCmd::Bulletin));
  host->Send(LobbyCmd::ElementUpdate,
             Body().Put(host->Id()).Put(room.id).Put<std::uint8_t>(3).Put<std::uint8_t>(1).Put<std::uint8_t>(1).Take());
  // Taken from the guest, since the sender of an element change is not sent a copy.
  auto element = guest->Next(LobbyCmd::ElementUpdate);
  ASSERT_TRUE(element);
  Fields f(element->body);
  (void)f.Get<std::int64_t>();
  EXPECT_EQ(f.Get<std::uint16_t>(), room.id);
  EXPECT_EQ(f.Get<std::uint8_t>(), 3);
  host->Send(LobbyCmd::AdminTransfer, Body().Put(host->Id()).Put<std::uint8_t>(1).Take());
  // The transfer named scene id 1, the guest's, and the room update reports the host by that same
  // id.
  EXPECT_EQ(LastUpdate(*guest).host, 1);
}

}  // namespace
}  // namespace cs::test
