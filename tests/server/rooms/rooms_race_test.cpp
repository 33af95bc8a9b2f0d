// Starting races, the game port's forwarding, car data for late joiners, and quick matching.
#include "server/rooms/rooms_fixture.h"

namespace cs::test {
namespace {

using rooms::RoomState;

// A relay socket of one player on the game port.
class Relay {
 public:
  // Port 0 lets the system pick a free port, so several relays can run side by side and the server
  // sees each as a separate endpoint.
  explicit Relay(IpEndpoint game) : game_(game), socket_(poller_) {
    EXPECT_TRUE(socket_.Open(IpEndpoint::Loopback(0)));
  }
  // Builds one game port datagram: the byte 250, the two-byte room id, the secret, the scene id,
  // then the body. `secretDelta` shifts the secret to make a wrong one; the cast wraps, so a
  // secret of 255 with a delta of 1 becomes 0 and still differs.
  void Send(const SeenRoom& room, std::uint8_t scene, const std::vector<std::uint8_t>& body = {}, int secretDelta = 0) {
    auto datagram = Body()
                        .Put<std::uint8_t>(250)
                        .Put(room.id)
                        .Put(static_cast<std::uint8_t>(room.secret + secretDelta))
                        .Put(scene)
                        .Take();
    // The body follows the five header bytes with no length of its own; an empty body leaves the
    // bare header that serves as a ready message.
    for (std::uint8_t b : body) datagram.push_back(b);
    (void)socket_.SendTo(datagram, game_);
  }
  // Takes one datagram, waiting up to `wait` only when none is queued yet. Nothing comes back on a
  // timeout, which is how the tests check that a frame was not forwarded.
  std::optional<std::vector<std::uint8_t>> Receive(std::chrono::milliseconds wait = std::chrono::milliseconds(500)) {
    if (socket_.Available() == 0 && !socket_.WaitReadable(wait)) return std::nullopt;
    std::vector<std::uint8_t> buffer(2048);
    UdpRead read = socket_.ReceiveFrom(buffer);
    if (!read.received) return std::nullopt;
    // Trimmed to what arrived, so that tests can compare the whole vector and its size.
    buffer.resize(read.size);
    return buffer;
  }

 private:
  IpEndpoint game_;
  // Declared before `socket_`, which is constructed with it and must be destroyed first.
  NetPoller poller_;
  UdpSocket socket_;
};

// Takes the queued room updates until 300 ms pass without another and returns the newest, so
// updates from earlier joins do not hide the latest state. Pushes of other commands stay in the
// inbox. With no update at all the result is a default SeenRoom, with state 0 and no members.
SeenRoom LastUpdate(RoomsClient& client) {
  std::optional<Received> last;
  while (auto next = client.Next(LobbyCmd::RoomUpdate, std::chrono::milliseconds(300))) last = next;
  if (!last) return {};
  Fields f(last->body);
  return ReadRoomUpdate(f);
}

// Asks for the race as the given player; the server's answer is the PrepareRace push, which
// callers take with `Next`.
void Prepare(RoomsClient& host) {
  host.Send(LobbyCmd::PrepareRace, Body().Put(host.Id()).Take());
}
// Reports one player ready. The send is acknowledged, so it is repeated if lost, but only while
// that client is receiving.
void Ready(RoomsClient& player) {
  player.Send(LobbyCmd::ReadyRace, Body().Put(player.Id()).Take());
}

// Two members, readied one at a time, show that the start waits for the last of them.
TEST_F(RoomsTest, ARaceStartsWhenEveryMemberIsReady) {
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  Prepare(*host);
  // Everyone is asked to prepare, the host included.
  ASSERT_TRUE(host->Next(LobbyCmd::PrepareRace));
  ASSERT_TRUE(guest->Next(LobbyCmd::PrepareRace));
  Ready(*host);
  // One of two members is ready here, so a start within these 200 ms would mean the server did not
  // wait for the guest.
  EXPECT_FALSE(host->Gets(LobbyCmd::StartRace, std::chrono::milliseconds(200)));
  Ready(*guest);
  for (RoomsClient* player : {host.get(), guest.get()}) {
    auto start = player->Next(LobbyCmd::StartRace);
    ASSERT_TRUE(start);
    // The start push opens with the room's id.
    EXPECT_EQ(Fields(start->body).Get<std::uint16_t>(), room.id);
  }
  EXPECT_EQ(server_->Counts().running, 1);
}

// Covers two ways out of preparation: a member's timeout message, and a member leaving while the
// others wait.
TEST_F(RoomsTest, APrepareTimeoutOrADepartureReturnsTheRoomToWait) {
  auto host = Player(1);
  auto guest = Player(2);
  auto third = Player(3);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  ASSERT_EQ(third->Join(room.id), 0);
  Prepare(*host);
  ASSERT_TRUE(guest->Next(LobbyCmd::PrepareRace));
  Ready(*host);
  // The host is already ready at this point, which is what the second round below depends on.
  guest->Send(LobbyCmd::PrepareTimeout, Body().Put(guest->Id()).Take());
  EXPECT_EQ(LastUpdate(*host).state, static_cast<int>(RoomState::Wait));
  // Readiness went with it: a new preparation needs everyone again.
  Prepare(*host);
  // The first PrepareRace push was taken above, so this one can only belong to the new
  // preparation.
  ASSERT_TRUE(guest->Next(LobbyCmd::PrepareRace));
  Ready(*guest);
  Ready(*third);
  // The guest and the third player are ready and the host is not. Had the host's readiness from
  // the first round been kept, all three would count and the race would start.
  EXPECT_FALSE(guest->Gets(LobbyCmd::StartRace, std::chrono::milliseconds(200)));
  third->Quit();
  EXPECT_EQ(LastUpdate(*host).state, static_cast<int>(RoomState::Wait));
}

TEST_F(RoomsTest, PreparationEndsAfterTheServersLimit) {
  // Settings are read when the server is built, so the one made by SetUp has to be replaced. This
  // must come before any client is made, because the new server has new ports.
  settings_.prepareLimitMs = 300;
  Start();
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  // Clears the join's update, which already shows the waiting state, so that it cannot be taken
  // for the one that ends the preparation.
  LastUpdate(*host);
  Prepare(*host);
  ASSERT_TRUE(host->Next(LobbyCmd::PrepareRace));
  // Nobody reports ready, and 500 ms runs past the 300 ms limit.
  host->Pump(std::chrono::milliseconds(500));
  EXPECT_EQ(LastUpdate(*host).state, static_cast<int>(RoomState::Wait));
}

// Scene ids follow the order of entry: host 0, guest 1, third 2. The relays send with those ids,
// as the server checks them against the member's place in the room.
TEST_F(RoomsTest, TheGamePortForwardsRecordsWithSceneIdsToTheOthersOnly) {
  auto host = Player(1);
  auto guest = Player(2);
  auto third = Player(3);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  ASSERT_EQ(third->Join(room.id), 0);
  Relay hostRelay(Game()), guestRelay(Game()), thirdRelay(Game());
  // Ready messages (the header alone) tell the server where each member listens.
  hostRelay.Send(room, 0);
  // Sent after the host's own ready message, so the server already knows where to forward it.
  guestRelay.Send(room, 1);
  auto ready = hostRelay.Receive();
  ASSERT_TRUE(ready);
  // A forwarded frame is a length byte, the sender's scene id and the body. The length counts what
  // follows it, so a ready message from scene 1 becomes {1, 1}.
  EXPECT_EQ(*ready, (std::vector<std::uint8_t>{1, 1}));
  thirdRelay.Send(room, 2);
  ASSERT_TRUE(hostRelay.Receive());
  ASSERT_TRUE(guestRelay.Receive());
  // Empties both sockets of frames left from registration, so that the next one read is the data
  // frame.
  while (guestRelay.Receive(std::chrono::milliseconds(50))) {
  }
  while (hostRelay.Receive(std::chrono::milliseconds(50))) {
  }

  hostRelay.Send(room, 0, {7, 8, 9});
  for (Relay* other : {&guestRelay, &thirdRelay}) {
    auto frame = other->Receive();
    ASSERT_TRUE(frame);
    // Scene id 0 and three body bytes make four bytes after the length, hence the leading 4.
    EXPECT_EQ(*frame, (std::vector<std::uint8_t>{4, 0, 7, 8, 9}));
  }
  // The sender gets no copy of its own record.
  EXPECT_FALSE(hostRelay.Receive(std::chrono::milliseconds(100)));

  // A wrong secret, a scene id that is not the sender's room place, or an oversized body go nowhere.
  hostRelay.Send(room, 0, {1}, 1);
  // No member holds scene id 9; the secret is right, so the scene id alone is at fault.
  hostRelay.Send(room, 9, {1});
  hostRelay.Send(room, 0, std::vector<std::uint8_t>(255, 1));
  // One wait covers all three bad datagrams, since any of them forwarded would show up here.
  EXPECT_FALSE(guestRelay.Receive(std::chrono::milliseconds(200)));
  // The largest body that fits: the scene id and 254 bytes make 255, the most a length byte can
  // hold, and the frame is 256 bytes in all. One byte more, as above, would need a length of 256.
  hostRelay.Send(room, 0, std::vector<std::uint8_t>(254, 1));
  auto largest = guestRelay.Receive();
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->size(), 256u);
  EXPECT_EQ((*largest)[0], 255);
}

// Frames on the game port must count as signs of life for the lobby too, or a player whose game is
// too slow to ping would be dropped in mid-race.
TEST_F(RoomsTest, AMemberWhoseFramesComeStaysPastTheSilenceLimitWithoutPinging) {
  settings_.silenceMs = 300;
  Start();
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  Relay hostRelay(Game()), guestRelay(Game());
  // The host only drives (its game too slow to ping); the guest only pings.
  for (int i = 0; i < 8; ++i) {
    hostRelay.Send(room, 0, {7});
    // Sent without asking for acknowledgement, so each round sends exactly one ping and nothing is
    // repeated.
    guest->Send(LobbyCmd::Ping, Body().Put(guest->Id()).Put(0.f).Take(), false);
    host->Pump(std::chrono::milliseconds(50));
    guest->Pump(std::chrono::milliseconds(50));
  }
  // Eight rounds of two 50 ms pumps take about 800 ms, well past the 300 ms limit.
  EXPECT_EQ(server_->Counts().players, 2) << "nobody left";
  // Once its frames stop as well, it is gone.
  host->Silence();
  // Another 800 ms in which the host is not pumped and sends no frames, while the guest keeps
  // pinging and so stays.
  for (int i = 0; i < 8; ++i) {
    guest->Send(LobbyCmd::Ping, Body().Put(guest->Id()).Put(0.f).Take(), false);
    guest->Pump(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(server_->Counts().players, 1);
}

TEST_F(RoomsTest, SpectatorsRegisterOnTheGamePortAndAreNeverForwarded) {
  auto host = Player(1);
  const auto room = host->Create(rooms::kContest, "c", "", "", false, 4, 4);
  Prepare(*host);
  Ready(*host);
  // The start has to be seen before the watcher joins, because spectators are admitted only to a
  // running contest.
  ASSERT_TRUE(host->Next(LobbyCmd::StartRace));
  auto watcher = Player(2);
  ASSERT_EQ(watcher->Join(room.id, "", true), 0);
  Relay hostRelay(Game()), watcherRelay(Game());
  hostRelay.Send(room, 0);
  // A spectator registers with scene id 255 and his player id as the body, since he holds no place
  // among the racing members.
  watcherRelay.Send(room, 255, Body().Put(watcher->Id()).Take());
  EXPECT_FALSE(hostRelay.Receive(std::chrono::milliseconds(200)));
  hostRelay.Send(room, 0, {5});
  auto frame = watcherRelay.Receive();
  ASSERT_TRUE(frame);
  // Length 2 covers the scene id 0 and the single body byte.
  EXPECT_EQ(*frame, (std::vector<std::uint8_t>{2, 0, 5}));
}

// Builds one car data chunk. `length` is what the chunk claims and `actual` is how many bytes it
// carries, so a damaged chunk is made by letting them differ. The fill is `index + 1`, which tells
// chunk 0 (all ones) from chunk 1 (all twos).
std::vector<std::uint8_t> Chunk(std::uint64_t owner, std::uint32_t batch, std::uint8_t count, std::uint8_t index,
                                std::int16_t length, std::size_t actual) {
  Body b;
  b.Put(owner).Put(batch).Put(count).Put(index).Put(length);
  b.Bytes(std::vector<std::uint8_t>(actual, static_cast<std::uint8_t>(index + 1)));
  return b.Take();
}

TEST_F(RoomsTest, CarDataIsForwardedUnchangedAndKeptForLateJoiners) {
  auto host = Player(1);
  auto guest = Player(2);
  // The last argument allows joining during a race, which the late player below needs.
  const auto room = host->Create(rooms::kFree, "r", "", "", false, 8, 0, true);
  ASSERT_EQ(guest->Join(room.id), 0);
  // Two chunks, the first full: car data above one datagram's worth.
  const auto first = Chunk(host->Id(), 77, 2, 0, 1378, 1378);
  // The full chunk before this one has 16 bytes of fields and 1378 of data; with the six-byte
  // packet header that makes a datagram of 1400 bytes.
  const auto second = Chunk(host->Id(), 77, 2, 1, 10, 10);
  host->Send(LobbyCmd::CarData, first);
  host->Send(LobbyCmd::CarData, second);
  // Damaged chunks are dropped: a negative length, one past the datagram, an index beyond the count.
  host->Send(LobbyCmd::CarData, Chunk(host->Id(), 78, 2, 0, -1, 4));
  host->Send(LobbyCmd::CarData, Chunk(host->Id(), 78, 2, 0, 50, 4));
  host->Send(LobbyCmd::CarData, Chunk(host->Id(), 78, 2, 2, 4, 4));
  // Both pushes have the same command, so `Next` gives them in arrival order and the chunks must
  // come in the order sent.
  auto a = guest->Next(LobbyCmd::CarData);
  auto b = guest->Next(LobbyCmd::CarData);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->body, first);
  EXPECT_EQ(b->body, second);
  // None of the three damaged chunks of batch 78 came through.
  EXPECT_FALSE(guest->Gets(LobbyCmd::CarData, std::chrono::milliseconds(200)));

  Prepare(*host);
  Ready(*host);
  Ready(*guest);
  // Joining is refused while a room prepares, so the late player has to wait for the start.
  ASSERT_TRUE(host->Next(LobbyCmd::StartRace));
  auto late = Player(3);
  ASSERT_EQ(late->Join(room.id), 0);
  // The late player has not asked for anything: the kept chunks come with the join, in their first
  // order and byte for byte.
  auto c = late->Next(LobbyCmd::CarData);
  auto d = late->Next(LobbyCmd::CarData);
  ASSERT_TRUE(c && d);
  EXPECT_EQ(c->body, first);
  EXPECT_EQ(d->body, second);

  // Asking for a member's car data asks that member.
  late->Send(LobbyCmd::AskCarData, Body().Put(late->Id()).Put(guest->Id()).Take());
  EXPECT_TRUE(guest->Next(LobbyCmd::AskCarData));
}

TEST_F(RoomsTest, ChatAndBattleMessagesGoToTheOthersWithTheirSenderAndMagic) {
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kBattle, "b");
  ASSERT_EQ(guest->Join(room.id), 0);
  host->Chat("go");
  auto line = guest->Next(LobbyCmd::Chat);
  ASSERT_TRUE(line);
  // The pushed line holds the sender's id, his name and then the text.
  Fields f(line->body);
  EXPECT_EQ(f.Get<std::uint64_t>(), host->Id());
  EXPECT_EQ(f.Str(), "driver");
  EXPECT_EQ(f.Str(), "go");
  // A restart request reaches the rival, never its sender (an echo would fake the rival's consent).
  host->Send(LobbyCmd::BattleMessage, Body().Put(host->Id()).Put<std::uint8_t>(6).Take());
  // Sent without acknowledgement, unlike the restart request before it, so that the magic of both
  // kinds can be checked on the receiving side.
  host->Send(LobbyCmd::BattleMessage,
             Body().Put(host->Id()).Put<std::uint8_t>(2).Put<std::uint8_t>(0).Put<std::int16_t>(33).Take(), false);
  auto restart = guest->Next(LobbyCmd::BattleMessage);
  auto ping = guest->Next(LobbyCmd::BattleMessage);
  ASSERT_TRUE(restart && ping);
  EXPECT_EQ(restart->magic, rooms::kMagicAck);
  EXPECT_EQ(restart->body, Body().Put(host->Id()).Put<std::uint8_t>(6).Take());
  EXPECT_EQ(ping->magic, rooms::kMagicNoAck);
  EXPECT_FALSE(host->Gets(LobbyCmd::BattleMessage, std::chrono::milliseconds(200)));
  // One millisecond is enough, as the wait before it already gave an echoed chat line time to
  // arrive.
  EXPECT_FALSE(host->Gets(LobbyCmd::Chat, std::chrono::milliseconds(1)));
}

TEST_F(RoomsTest, BlocksReachTheirTarget) {
  auto host = Player(1);
  auto guest = Player(2);
  const auto room = host->Create(rooms::kFree, "r");
  ASSERT_EQ(guest->Join(room.id), 0);
  // The byte 0 is the scene id of the host, the target. It is left out of what he receives, which
  // holds just the sender's id and the flag.
  guest->Send(LobbyCmd::Block, Body().Put(guest->Id()).Put<std::uint8_t>(0).Bool(true).Take());
  auto block = host->Next(LobbyCmd::Block);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->body, Body().Put(guest->Id()).Bool(true).Take());
}

// Builds a quick match request. Bit i of `bits` says whether the player can drive `tracks[i]`, so
// the bits refer to places in the list and not to track numbers. The name is 47 bytes long on
// purpose, to exercise the limit on names.
std::vector<std::uint8_t> MatchBody(std::uint64_t id, std::uint16_t power, std::int64_t bits,
                                    const std::vector<std::uint8_t>& tracks) {
  Body b;
  b.Put(id).Str("a rather long driver name over twenty-six bytes").Put<std::int16_t>(40).Put<std::uint16_t>(205);
  b.Put<std::uint8_t>(2).Put(power).Str("S13").Put(bits).Put(static_cast<std::uint8_t>(tracks.size())).Bytes(tracks);
  return b.Take();
}

TEST_F(RoomsTest, QuickMatchPairsCloseCarsOnACommonTrackWithOneRoomUpdate) {
  auto a = Player(1);
  auto b = Player(2);
  // Tracks 3, 5, 9 listed; a can drive 3 and 9, b only 9.
  a->Send(LobbyCmd::Match, MatchBody(a->Id(), 200, 0b101, {3, 5, 9}));
  b->Send(LobbyCmd::Match, MatchBody(b->Id(), 320, 0b100, {3, 5, 9}));
  // Track 9 is common to both, but the powers 200 and 320 are 120 apart, too far for the window
  // they start with.
  EXPECT_FALSE(a->Gets(LobbyCmd::RoomUpdate, std::chrono::milliseconds(200)));
  EXPECT_EQ(server_->Counts().matching, 2);
  // Widening the window pairs them.
  b->Send(LobbyCmd::TickMatch, Body().Put(b->Id()).Put<std::int16_t>(80).Take(), false);
  for (RoomsClient* player : {a.get(), b.get()}) {
    auto update = player->Next(LobbyCmd::RoomUpdate);
    ASSERT_TRUE(update);
    Fields f(update->body);
    const SeenRoom room = ReadRoomUpdate(f);
    EXPECT_EQ(room.mode, rooms::kBattle);
    // A matched room starts out preparing, so the players get no PrepareRace push and go straight
    // to reporting ready.
    EXPECT_EQ(room.state, static_cast<int>(RoomState::Prepare));
    ASSERT_EQ(room.members.size(), 2u);
    EXPECT_LE(room.members[0].name.size(), 26u);
    // The pair is announced by a single update; a second one would mean the two joins were
    // reported separately.
    EXPECT_FALSE(player->Gets(LobbyCmd::RoomUpdate, std::chrono::milliseconds(100)));
    EXPECT_FALSE(player->Gets(LobbyCmd::PrepareRace, std::chrono::milliseconds(1)));
  }
  Ready(*a);
  Ready(*b);
  EXPECT_TRUE(a->Next(LobbyCmd::StartRace));
  EXPECT_EQ(server_->Counts().matching, 0);
}

TEST_F(RoomsTest, QuickMatchSkipsBlockedPlayersAndThoseWithoutACommonTrack) {
  auto a = Player(1);
  auto b = Player(2);
  auto c = Player(3);
  // The body is the sender's id, a count and that many blocked ids. It goes ahead of the match
  // requests so that the list is in force when b's request arrives.
  a->Send(LobbyCmd::Blacklist, Body().Put(a->Id()).Put<std::uint8_t>(1).Put(b->Id()).Take());
  a->Send(LobbyCmd::Match, MatchBody(a->Id(), 200, 0b1, {3}));
  b->Send(LobbyCmd::Match, MatchBody(b->Id(), 200, 0b1, {3}));
  // The power is the same as that of the others, so the track list alone keeps c unmatched.
  c->Send(LobbyCmd::Match, MatchBody(c->Id(), 200, 0b1, {4}));
  EXPECT_FALSE(a->Gets(LobbyCmd::RoomUpdate, std::chrono::milliseconds(300)));
  c->Send(LobbyCmd::CancelMatch, Body().Put(c->Id()).Take());
  c->Pump(std::chrono::milliseconds(100));
  // Three were waiting; the cancel takes c out, and a and b stay unmatched because of the block.
  EXPECT_EQ(server_->Counts().matching, 2);
}

TEST_F(RoomsTest, LoadTestClientsOfTheOlderProtocolCreateJoinAndRace) {
  auto creator = Player(1, rooms::kLoadTestLobbyVersion);
  const auto room = creator->Create(rooms::kFree, "mockroom", "", "", false, 10, 0, true);
  // The load test's clients prepare at once, alone, and never send car data.
  Prepare(*creator);
  ASSERT_TRUE(creator->Next(LobbyCmd::PrepareRace));
  Ready(*creator);
  ASSERT_TRUE(creator->Next(LobbyCmd::StartRace));

  auto joiner = Player(2, rooms::kLoadTestLobbyVersion);
  // At this version the request is just the mode mask and the start, with no ping after them.
  auto page = joiner->Reply(joiner->Send(LobbyCmd::ListPage, Body().Put<std::uint8_t>(1).Put<std::int16_t>(0).Take()));
  ASSERT_TRUE(page);
  // The room is listed although its race is running.
  EXPECT_EQ(Fields(*page).Get<std::int16_t>(), 1);
  ASSERT_EQ(joiner->Join(room.id), 0);
  Relay relay(Game()), creatorRelay(Game());
  // The creator registers first; otherwise the server would have nowhere to forward the joiner's
  // record.
  creatorRelay.Send(room, 0);
  relay.Send(room, 1, std::vector<std::uint8_t>(71, 0));
  auto frame = creatorRelay.Receive();
  ASSERT_TRUE(frame);
  // The 71 body bytes plus the length byte and the scene id.
  EXPECT_EQ(frame->size(), 73u);
}

}  // namespace
}  // namespace cs::test
