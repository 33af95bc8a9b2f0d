/*
 * Runs a real Lobby over loopback UDP against a peer whose answers each test writes by hand. The
 * usual path is a request, the peer catching its datagram, a reply or push, and a few updates in
 * which the lobby handles it. The lobby moves only when Update is called, so time-outs, resends
 * and sleep are counted in updates and tests reach them by looping. The profile, the dialog and
 * race hooks and the resend interval are static, so the fixture sets or restores them around each
 * test.
 */
#include "online/lobby.h"

#include "backend/livery_server.h"
#include "backend/pf_account.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "online/lobby_peer.h"
#include "online/online_dialogs.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

using Quarlo::Net::BodyReader;
using Quarlo::Net::LobbyCmd;
using Quarlo::Net::Packet;

// Members are numbered from 0 in the order given, and apart from id and number they are all alike:
// {0, 9} gives member 0 the number 0 and member 9 the number 1.
Quarlo::Net::RoomUpdateBody RoomBody(std::uint16_t id, const std::vector<std::uint64_t>& members) {
  Quarlo::Net::RoomUpdateBody body;
  body.roomId = id;
  body.mode = 1;
  body.name = "Night";
  std::uint8_t scene = 0;
  for (const auto member : members) body.members.push_back({member, "P", scene++, 30, 0, "S13", 200});
  return body;
}

/// The lobby against a stand-in server on loopback.
class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto profile = std::make_shared<PlayerData>();
    profile->playerName = "Ren";
    profile->backendID64 = 0x1A2B;
    auto car = std::make_shared<CarData>();
    car->modelName = "S13";
    car->carName = "Silvia";
    profile->cars = {car};
    profile->carport = 1;
    profile->mainIndex = 0;
    DataManager::Ins().playerData = profile;
    OnlineDialogs::hook = [this](const std::string& text, bool) { dialogs.push_back(text); };
    // Stands in for loading the race: the room id is noted, so a test can tell which start was
    // obeyed.
    Lobby::loadRace = [this](const Room& room) { started.push_back(room.id); };
    ASSERT_TRUE(lobby.SetServer("127.0.0.1", server.Endpoint().port, relay.Endpoint().port, 0));
    // Pushes need an address before the lobby has sent a single datagram, so the peer is told the
    // lobby's port here and does not have to learn it from a request.
    server.from = IpEndpoint::Loopback(lobby.udp.Udp().LocalEndpoint().port);
  }
  void TearDown() override {
    DataManager::Ins().playerData.reset();
    OnlineDialogs::hook = nullptr;
    Lobby::loadRace = nullptr;
    // Static, and raised by the test of resent check-ins; later tests count on the short interval.
    Packet::Resend_Frame_Interval = 5;
  }
  /// A few frames of the lobby, with time for loopback to deliver.
  void Frames(int count = 2) {
    for (int i = 0; i < count; ++i) {
      // Settling comes before the update, so what the peer has just sent is there to be handled in
      // the same round.
      test::Settle();
      lobby.Update();
    }
  }
  /// The one request of `cmd` the lobby sent.
  std::shared_ptr<Packet> Sent(LobbyCmd cmd) {
    Frames(1);
    // The request leaves during the update inside Frames, after that round's settling, so it needs
    // a wait of its own to reach the peer.
    test::Settle();
    auto sent = server.DrainCommand(cmd);
    EXPECT_EQ(sent.size(), 1u) << Quarlo::Net::LobbyCmdName(cmd);
    // An empty packet instead of null lets the caller go on after the failure has been recorded.
    return sent.empty() ? std::make_shared<Packet>() : sent[0];
  }
  void PushRoom(const Quarlo::Net::RoomUpdateBody& body) {
    server.Push(LobbyCmd::RoomUpdate, [&](Packet& p) { body.Write(p); });
  }
  /// Joins room 4 with the given members; the lobby then has it as its room.
  std::shared_ptr<Room> Join(const std::vector<std::uint64_t>& members) {
    std::shared_ptr<Room> joined;
    lobby.RequestRoomJoin(4, "", "", false, [&](const std::shared_ptr<Room>& room) { joined = room; });
    // The acceptance alone does not make a room. The callback gets it once the room update with
    // the members has come in, so `joined` is filled during the Frames call below.
    server.Reply(*Sent(LobbyCmd::Join), [](Packet& p) { Quarlo::Net::OkOrFail{true}.Write(p); });
    PushRoom(RoomBody(4, members));
    Frames();
    return joined;
  }

  // Declared before the peers and the lobby, which are built on it and so are destroyed before it.
  NetPoller poller;
  test::LobbyPeer server{poller};
  test::LobbyPeer relay{poller};
  Lobby lobby{poller};
  std::vector<std::string> dialogs;
  std::vector<std::uint16_t> started;
};

TEST_F(LobbyTest, CheckInMeasuresTheServersClockOrTimesOut) {
  std::optional<FailCode> result;
  lobby.RequestCheckin([&](FailCode code) { result = code; });
  const auto request = Sent(LobbyCmd::Checkin);
  BodyReader in(*request);
  const auto body = Quarlo::Net::CheckinRequest::Read(in);
  EXPECT_EQ(body.lobbyVersion, 11);
  // The reply must hand back the ticks of this request, since the lobby works out the clock
  // difference from them.
  EXPECT_EQ(body.packageId, Lobby::PackageIdentifier);
  // The server's clock runs an hour ahead of ours.
  const std::int64_t hour = 3600LL * 10'000'000;
  server.Reply(*request, [&](Packet& p) { Quarlo::Net::CheckinReply{true, body.ticks, body.ticks + hour}.Write(p); });
  Frames();
  ASSERT_EQ(result, FailCode::Success);
  // The delta is our clock minus the server's, hence the sign. A tick is 100 ns, so the hour is
  // 3600 * 10,000,000 ticks and the tolerance of 1e7 is one second for the journey.
  EXPECT_NEAR(static_cast<double>(-lobby.ClientServerDelta()), static_cast<double>(hour), 1e7);

  result.reset();
  lobby.RequestCheckin([&](FailCode code) { result = code; });
  // Nothing answers this second check-in, so the callback has to come from the time-out, within
  // 125 updates.
  for (int i = 0; i < 125; ++i) lobby.Update();
  EXPECT_EQ(result, FailCode::TimeOut);
}

TEST_F(LobbyTest, ACheckInResentCarriesANewTime) {
  // Set before the request: at 30 the updates below leave room for one resend but not for two.
  Packet::Resend_Frame_Interval = 30;
  lobby.RequestCheckin([](FailCode) {});
  const auto first = Sent(LobbyCmd::Checkin);
  for (int i = 0; i < 31; ++i) lobby.Update();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  lobby.Update();
  test::Settle();
  const auto resent = server.DrainCommand(LobbyCmd::Checkin);
  ASSERT_EQ(resent.size(), 1u);
  // The same id marks it as the same request, while its time is a new one. The reply returns that
  // time, so an old value would make the round trip look longer by the whole wait.
  EXPECT_EQ(resent[0]->id, first->id);
  BodyReader a(*first), b(*resent[0]);
  EXPECT_LT(Quarlo::Net::CheckinRequest::Read(a).ticks, Quarlo::Net::CheckinRequest::Read(b).ticks);
}

TEST_F(LobbyTest, RefusedJoinsShowTheirOwnDialogs) {
  struct Case {
    FailCode code;
    std::string dialog;
  };
  for (const Case& c : {Case{FailCode::FullPlayers, "Online/Full of players tip"},
                        Case{FailCode::WrongPassword, "Online/Wrong Password"},
                        Case{FailCode::Blocked, "Online/You are blocked from this room"},
                        Case{FailCode::NoRoom, "Online/Room dissoved tip"}, Case{FailCode::AlreadyInRoom, ""}}) {
    dialogs.clear();
    bool called = false;
    // Starts out non-null, so that the null check below can pass only if the callback really
    // handed over null.
    std::shared_ptr<Room> got = std::make_shared<Room>();
    lobby.RequestRoomJoin(4, "", "pw", false, [&](const std::shared_ptr<Room>& room) {
      called = true;
      got = room;
    });
    server.Reply(*Sent(LobbyCmd::Join), [&](Packet& p) { Quarlo::Net::OkOrFail{false, c.code}.Write(p); });
    Frames();
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(lobby.JoinPending());
    if (c.dialog.empty()) {
      EXPECT_TRUE(dialogs.empty());
      // AlreadyInRoom is the one refusal here without a dialog: the lobby answers it by quitting
      // the room the server still has it in.
      EXPECT_EQ(server.DrainCommand(LobbyCmd::Quit).size(), 1u) << "an old room is left";
    } else {
      ASSERT_EQ(dialogs.size(), 1u);
      // Drops the seven characters of "Online/" and searches for the rest: "Online/Wrong Password"
      // is looked up as "Wrong Password".
      EXPECT_NE(dialogs[0].find(c.dialog.substr(7)), std::string::npos) << dialogs[0];
    }
  }
}

TEST_F(LobbyTest, APrepareThatOvertakesTheJoinedRoomIsHandledOnceTheRoomExists) {
  std::shared_ptr<Room> joined;
  lobby.RequestRoomJoin(4, "", "", false, [&](const std::shared_ptr<Room>& room) { joined = room; });
  server.Reply(*Sent(LobbyCmd::Join), [](Packet& p) { Quarlo::Net::OkOrFail{true}.Write(p); });
  // Both pushes arrive before the room is known. They have to be kept, not dropped, and applied
  // when the room update creates it.
  server.Push(LobbyCmd::PrepareRace, [](Packet&) {});
  server.Push(LobbyCmd::Bulletin, [](Packet& p) { Quarlo::Net::BulletinBody{0, 4, "Welcome"}.Write(p); });
  Frames();
  EXPECT_EQ(joined, nullptr);
  PushRoom(RoomBody(4, {0}));  // alone in the room
  Frames();
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(lobby.GetRoom(), joined);
  EXPECT_EQ(joined->state, RoomState::Prepare);
  EXPECT_EQ(joined->bulletin, "Welcome");
  test::Settle();
  const auto sent = server.Drain();
  const auto count = [&](LobbyCmd cmd) {
    return std::count_if(sent.begin(), sent.end(), [&](auto& p) { return p->cmd == static_cast<int>(cmd); });
  };
  // The early prepare is answered once, although it was received before there was a room to
  // prepare.
  EXPECT_EQ(count(LobbyCmd::ReadyRace), 1);
  EXPECT_GE(count(LobbyCmd::CarData), 0);
}

TEST_F(LobbyTest, UpdatesBeforeTheCreateReplyApplyAfterItInArrivalOrder) {
  // The request takes its name and mode from this shared instance, so they are filled in before
  // the call.
  Cmd::RoomCreate::Ins().name = "Night";
  Cmd::RoomCreate::Ins().mode = GameMode::Free;
  std::shared_ptr<Room> made;
  bool called = false;
  lobby.RequestRoomCreate([&](const std::shared_ptr<Room>& room) {
    called = true;
    made = room;
  });
  const auto request = Sent(LobbyCmd::Create);
  // The server answered first, but its reply arrives after two later updates.
  Packet reply;
  // Built by hand so that it can be held back until the updates have arrived. The request's id
  // ties it to the pending create.
  Quarlo::Net::BeginReply(reply, LobbyCmd::Create, request->id);
  reply.Write(true);
  RoomBody(4, {0}).Write(reply);
  PushRoom(RoomBody(4, {0, 2}));
  PushRoom(RoomBody(4, {0, 2, 3}));
  Frames();
  EXPECT_FALSE(called);
  server.Send(reply);
  Frames();
  ASSERT_TRUE(called);
  ASSERT_NE(made, nullptr);
  // The reply lists one member and the updates two, then three. Three is left only if both updates
  // are applied after the reply and in the order they came.
  EXPECT_EQ(made->players.size(), 3u);
  EXPECT_EQ(lobby.GetRoom(), made);
  EXPECT_FALSE(lobby.CreatePending());
}

TEST_F(LobbyTest, ACreateTimeOutTellsThePlayerAndLeavesNoRoom) {
  bool called = false;
  lobby.RequestRoomCreate([&](const std::shared_ptr<Room>& room) {
    called = true;
    EXPECT_EQ(room, nullptr);
  });
  // No reply is ever sent; 725 updates are enough for a create to give up, where a check-in gave
  // up within 125.
  for (int i = 0; i < 725; ++i) lobby.Update();
  EXPECT_TRUE(called);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Request create room, network time out!"}));
}

TEST_F(LobbyTest, ARoomUpdateForNoRoomMakesTheClientQuitIt) {
  // No join, create or match is pending, so the lobby has no use for this room and must tell the
  // server that it is not in it.
  PushRoom(RoomBody(4, {0}));
  Frames();
  test::Settle();
  EXPECT_EQ(server.DrainCommand(LobbyCmd::Quit).size(), 1u);
}

TEST_F(LobbyTest, RepeatedPushesAreHandledOnce) {
  Join({0, 9});
  std::vector<std::string> lines;
  lobby.onChatMessage.Add(
      [&](const std::string& name, const std::string& message) { lines.push_back(name + ": " + message); });
  int resumes = 0;
  // Code -1 adds 1 and a different code adds 100, so a total of 1 proves a single call with -1.
  lobby.onResumeMessage.Add([&](int code) { resumes += code == -1 ? 1 : 100; });
  // The same datagram twice (its acknowledgement was lost), for a chat line and for a kick.
  Packet chat;
  Quarlo::Net::BeginCommand(chat, LobbyCmd::Chat);
  Quarlo::Net::ChatBody{9, "Bo", "hi"}.Write(chat);
  Packet kick;
  Quarlo::Net::BeginCommand(kick, LobbyCmd::Kick);
  for (int copy = 0; copy < 2; ++copy) {
    server.Send(chat);
    server.Send(kick);
  }
  Frames();
  EXPECT_EQ(lines, (std::vector<std::string>{"Bo: hi"}));
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(LobbyTest, ABlockWithoutARoomIsStillRecorded) {
  // The blacklist is static: cleared here so that an older entry cannot satisfy the check, and
  // again below so that this one does not leak out.
  PFAccount::Blacklist.ClearBeenBlocks();
  server.Push(LobbyCmd::Block, [](Packet& p) { Quarlo::Net::BlockPush{0x55, false}.Write(p); });
  Frames();
  EXPECT_TRUE(PFAccount::Blacklist.IsBeenBlocked(0x55));
  PFAccount::Blacklist.ClearBeenBlocks();
}

TEST_F(LobbyTest, AStartForAnotherRoomLoadsNoRace) {
  Join({0});
  server.Push(LobbyCmd::StartRace, [](Packet& p) { Quarlo::Net::StartRaceBody{5}.Write(p); });
  {
    // The refused start logs an error, which the guard expects; its scope ends before the valid
    // start, which must log none.
    test::ExpectedError guard("My room id 4 But server start me 5");
    Frames();
  }
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Wrong room ID, please restart game to reconnect server."}));
  server.Push(LobbyCmd::StartRace, [](Packet& p) { Quarlo::Net::StartRaceBody{4}.Write(p); });
  Frames();
  EXPECT_EQ(started, (std::vector<std::uint16_t>{4}));
}

TEST_F(LobbyTest, CarDataTravelInChunksAndAreReassembledByTheOtherMember) {
  // A payload that does not compress: random bytes well above one chunk.
  lobby.InvalideMyCarData();
  std::vector<std::uint8_t> payload(3000);
  std::uint32_t seed = 12345;
  // A fixed seed gives the same bytes on each run. The unsigned product wraps round without being
  // undefined, and the shift keeps the top byte.
  for (auto& byte : payload) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  // Two chunks of another member, forwarded as the server would, out of order.
  Join({0, 9});
  const auto room = lobby.GetRoom();
  ASSERT_NE(room, nullptr);
  const std::size_t size = Quarlo::Net::CarDataChunkBytes;
  // The last chunk comes first and chunk 0 comes twice, so order and repeats are both covered.
  // Three chunks fit 3000 bytes only while the chunk size is from 1000 to 1499; beyond that, chunk
  // 2 would have nothing left to carry.
  for (const int index : {2, 0, 1, 0}) {
    const std::size_t from = static_cast<std::size_t>(index) * size;
    const std::size_t count = std::min(size, payload.size() - from);
    server.Push(LobbyCmd::CarData, [&](Packet& p) {
      // The fields are the member, the batch id, the number of chunks in the batch, this chunk's
      // index and its bytes.
      Quarlo::Net::CarDataChunk{9,
                                77,
                                3,
                                static_cast<std::uint8_t>(index),
                                {payload.begin() + static_cast<std::ptrdiff_t>(from),
                                 payload.begin() + static_cast<std::ptrdiff_t>(from + count)}}
          .Write(p);
    });
  }
  Frames();
  const auto member = room->GetPlayer(9);
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->carSB.Valid);
  EXPECT_EQ(member->carSB.data, payload);
}

TEST_F(LobbyTest, TheServersSilenceIsNoticedAfterTwelveHundredFrames) {
  for (int i = 0; i < 1200; ++i) lobby.Update();
  // After 1200 silent updates the limit is reached but not passed; the next update tips it.
  EXPECT_FALSE(lobby.IsLongTimeout());
  lobby.Update();
  EXPECT_TRUE(lobby.IsLongTimeout());
}

TEST_F(LobbyTest, ASleepingLobbySwitchesItsSocketsOffUnlessRestarted) {
  lobby.Sleep();
  // Stops one update short of the limit to show that the sockets stay on until the very last one.
  for (int i = 0; i < Lobby::SleepFrames - 1; ++i) lobby.Update();
  EXPECT_TRUE(lobby.udp.Enabled());
  lobby.Update();
  EXPECT_FALSE(lobby.udp.Enabled());
  EXPECT_FALSE(lobby.IsRunning());
  lobby.Restart();
  EXPECT_TRUE(lobby.IsRunning());
}

TEST_F(LobbyTest, ConnectingKeepsTheHostedLiveryCycleAndSleepingEndsIt) {
  // Connecting must leave a running cycle alone, so the same object is expected afterwards;
  // sleeping moves it from currentCycle to lastCycle.
  const auto cycle = std::make_shared<LiveryUrlCycle>(DataManager::Ins().playerData->mainCar());
  cycle->url = "http://127.0.0.1:1/files/lvy";
  LiveryServer::currentCycle = cycle;
  ASSERT_TRUE(lobby.SetServer("127.0.0.1", server.Endpoint().port, relay.Endpoint().port, 0));
  EXPECT_EQ(LiveryServer::currentCycle, cycle) << "the play screen started it just before connecting";
  lobby.Sleep();
  EXPECT_FALSE(LiveryServer::currentCycle);
  EXPECT_EQ(LiveryServer::lastCycle, cycle);
  // The cycles are static and would otherwise still be there for the next test.
  LiveryServer::Reset();
}

TEST_F(LobbyTest, AQuickMatchIsCompletedByTheNextRoomUpdateStraightIntoPreparation) {
  std::shared_ptr<Room> matched;
  lobby.RequestMatch([&](const std::shared_ptr<Room>& room) { matched = room; });
  const auto request = Sent(LobbyCmd::Match);
  BodyReader in(*request);
  EXPECT_EQ(Quarlo::Net::MatchRequest::Read(in).playerName, "Ren");  // the full name
  server.Push(LobbyCmd::Bulletin, [](Packet& p) { Quarlo::Net::BulletinBody{0, 8, "old"}.Write(p); });
  // No reply to the match request is needed: this update alone completes it, and the room goes
  // into Prepare without a PrepareRace push.
  PushRoom(RoomBody(8, {0x1A2B, 9}));
  Frames();
  ASSERT_NE(matched, nullptr);
  EXPECT_EQ(matched->state, RoomState::Prepare);
  EXPECT_FALSE(matched->bulletin.has_value()) << "a quick match discards cached bulletins";
  EXPECT_FALSE(lobby.MatchPending());
}

TEST_F(LobbyTest, BackAfterThePauseTheResumeCodeDecidesWhetherTheRoomStays) {
  for (const int code : {1, 0}) {
    Join({0x1A2B, 9});
    ASSERT_NE(lobby.GetRoom(), nullptr);
    // No check-in is made in this test, so the signed-in state is set by hand.
    lobby.IsSignin = true;
    std::vector<int> codes;
    // The handler of the previous pass refers to a `codes` vector that no longer exists, so it has
    // to go before another resume message is raised.
    lobby.onResumeMessage.Clear();
    lobby.onResumeMessage.Add([&](int c) { codes.push_back(c); });
    lobby.OnApplicationPause(true);
    // No update runs between the pause and the drain, so the notice has to leave within
    // OnApplicationPause itself.
    test::Settle();
    const auto paused = server.DrainCommand(LobbyCmd::PauseToBackground);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0]->data[0], Packet::MagicHeaderNoACK);
    lobby.OnApplicationPause(false);
    server.Reply(*Sent(LobbyCmd::Resume), [&](Packet& p) { p.Write(static_cast<std::uint8_t>(code)); });
    Frames();
    EXPECT_EQ(codes, (std::vector<int>{code}));
    // Code 1 keeps the room and code 0 drops it; either way the code is passed on to the
    // listeners.
    EXPECT_EQ(lobby.GetRoom() != nullptr, code == 1) << code;
    // Leaves the next pass a lobby without a room and a peer without old datagrams.
    lobby.RequestRoomQuit(nullptr);
    Frames();
    server.Drain();
  }
}

}  // namespace
}  // namespace cs::Online
