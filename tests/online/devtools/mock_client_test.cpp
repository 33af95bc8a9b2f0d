// The load test's scripted clients: against the real room server they create, join and race; against a
// stand-in they page through full rooms and stop for good when a creation fails.
#include "online/devtools/mock_client.h"

#include "engine/net/net_poller.h"
#include "online/devtools/tx_server_test.h"
#include "online/lobby_peer.h"
#include "server/rooms/room_server.h"
#include "support/log_guard.h"
#include "wire/lobby_bodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace cs::Online {
namespace {

using Quarlo::Net::LobbyCmd;
using Quarlo::Net::Packet;

// Drives clients by hand: nothing moves unless Run polls the network and updates them. The two
// fixtures below differ in who answers, a real room server or a scripted peer.
class MockClientTest : public ::testing::Test {
 protected:
  void SetUp() override { TXServerTest::FillRoomCreate(); }

  /// Steps the clients (and the stand-in's answers) until `done`, at most `frames` frames of about a millisecond.
  bool Run(const std::vector<MockClient*>& clients, const std::function<bool()>& done, int frames = 3000,
           const std::function<void()>& serve = {}) {
    // Polling comes first so that datagrams which have arrived are handled before the clients'
    // step, and `serve` answers requests before the clients look again. `done` is called after
    // every step and once more when the frames run out, so it may do work of its own, as the
    // frame-counting test does.
    for (int i = 0; i < frames; ++i) {
      net.Poll();
      if (serve) serve();
      for (auto* client : clients) client->Update();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }

  NetPoller net;
};

class MockClientOnServer : public MockClientTest {
 protected:
  void SetUp() override {
    MockClientTest::SetUp();
    rooms::RoomServerOptions options;
    // Port 0 lets the system pick free ports, so tests can run side by side; the real ones are
    // read back from the server's endpoints after Start.
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
  }
  std::unique_ptr<rooms::RoomServer> server;
};

TEST_F(MockClientOnServer, TheFirstCreatesAndRacesTheNextJoinsItsRoom) {
  UdpSocket relay(net);  // stands in for the game port, to see the frames
  ASSERT_TRUE(relay.Open(IpEndpoint::Loopback()).Ok());
  // The host is given the test's own socket as its game port, so its race frames land here and not
  // at the server. The lobby traffic still goes to the real server.
  MockClient host(net, 1000000, server->LobbyEndpoint(), IpEndpoint::Loopback(relay.LocalEndpoint().port));
  ASSERT_TRUE(Run({&host}, [&] { return host.state() == MockState::Racing; })) << MockStateName(host.state());
  MockClient guest(net, 1000001, server->LobbyEndpoint(), server->GameEndpoint());
  // The host is stepped along with the guest, so its room stays in play while the guest looks for
  // one to join.
  ASSERT_TRUE(Run({&host, &guest}, [&] { return guest.state() == MockState::Racing; })) << MockStateName(guest.state());

  ASSERT_TRUE(host.Room() && guest.Room());
  EXPECT_EQ(guest.Room()->id, host.Room()->id);
  EXPECT_NE(guest.id_scene(), host.id_scene());
  EXPECT_GE(host.Room()->maxPlayers, MockClient::MinRoomPlayers);
  EXPECT_LE(host.Room()->maxPlayers, MockClient::MaxRoomPlayers);
  EXPECT_EQ(server->Counts().rooms, 1);
  EXPECT_EQ(server->Counts().players, 2);

  // Frames go out on every second step: 76 bytes (rarely 220) behind the relay header.
  std::vector<std::uint8_t> buffer(2048);
  int frames = 0;
  // The condition does the reading: it empties the relay at each step and counts what came. Run's
  // result is not used because the count is checked below.
  Run(
      {&host},
      [&] {
        while (relay.Available() > 0) {
          const UdpRead read = relay.ReceiveFrom(buffer);
          if (!read.received) break;
          ++frames;
          EXPECT_TRUE(read.size == 76 || read.size == 220) << read.size;
          EXPECT_EQ(buffer[0], 250);
          // The relay header is five bytes: a marker, the room id with its low byte first, the
          // room's secret and the sender's scene id. A room id of 300 would arrive as 44, 1.
          EXPECT_EQ(buffer[1] | (buffer[2] << 8), host.Room()->id);
          EXPECT_EQ(buffer[3], host.Room()->Secret);
          EXPECT_EQ(buffer[4], host.id_scene());
        }
        return frames >= 5;
      },
      40);
  EXPECT_GE(frames, 5);
}

TEST_F(MockClientOnServer, TheServersStatisticsReachTheHandler) {
  MockClient client(net, 1000000, server->LobbyEndpoint(), server->GameEndpoint());
  ASSERT_TRUE(Run({&client}, [&] { return client.state() == MockState::Racing; }));
  std::optional<StatistDataPacket> reply;
  client.statistsHandler = [&](Packet& packet) {
    // A fatal check inside a lambda leaves only the lambda. A short packet would therefore leave
    // `reply` empty, and the wait below would fail as well.
    ASSERT_GE(packet.Length(), StatistDataPacket::Length);
    reply = StatistDataPacket::Read(packet);
  };
  client.RequestStatists();
  ASSERT_TRUE(Run({&client}, [&] { return reply.has_value(); }));
  EXPECT_EQ(reply->playersTotal, 1);
  EXPECT_EQ(reply->roomCount, 1);
}

/// A stand-in lobby: checks everyone in and answers each request as the test says.
class MockClientOnPeer : public MockClientTest {
 protected:
  // Run calls this on each step, between polling and updating the clients. It reads all waiting
  // datagrams, rebuilds each packet's header fields from the raw bytes and answers from the
  // callbacks. A request whose callback is unset is still recorded but gets no reply, which is how
  // a test plays a silent server.
  void Serve() {
    std::vector<std::uint8_t> buffer(2048);
    while (peer.Socket().Available() > 0) {
      const UdpRead read = peer.Socket().ReceiveFrom(buffer);
      if (!read.received) break;
      if (read.size < 6 || buffer[0] != Packet::MagicHeaderACK) continue;
      peer.from = read.from;  // answers go back to this datagram's sender
      auto packet = std::make_shared<Packet>(std::span<const std::uint8_t>(buffer.data(), read.size));
      packet->id = Packet::GetIDFromBytes(packet->data, 1);
      packet->cmd = packet->data[5];
      // The header is a marker byte, a four-byte id and the command at offset 5, so the body
      // starts at 6.
      packet->Position = 6;
      if (packet->cmd == 0) continue;
      const auto cmd = static_cast<LobbyCmd>(packet->cmd);
      // Recorded before any answer, so Count includes requests that were left unanswered, from all
      // clients of the test.
      seen.push_back(cmd);
      if (cmd == LobbyCmd::Checkin) peer.Reply(*packet, [](Packet& p) { p.Write(true); });
      if (cmd == LobbyCmd::ListPage && onPage) {
        Quarlo::Net::BodyReader in(*packet);
        (void)in.Byte();
        const std::int16_t start = in.Int16();
        peer.Reply(*packet, [&](Packet& p) { onPage(p, start); });
      }
      if (cmd == LobbyCmd::Create && onCreate) peer.Reply(*packet, onCreate);
    }
  }
  int Count(LobbyCmd cmd) const { return static_cast<int>(std::count(seen.begin(), seen.end(), cmd)); }

  test::LobbyPeer peer{net};
  std::vector<LobbyCmd> seen;
  std::function<void(Packet&, std::int16_t start)> onPage;
  std::function<void(Packet&)> onCreate;
};

TEST_F(MockClientOnPeer, OnlyFullRoomsOnEveryPageMakeItCreateOne) {
  // Seven rooms, all full, in pages of five.
  onPage = [](Packet& p, std::int16_t start) {
    Quarlo::Net::ListPageReply page;
    page.total = 7;
    page.startIndex = start;
    // Start 0 lists rooms 0 to 4 and start 5 lists rooms 5 and 6; the min keeps the last page from
    // running past the total.
    for (int i = start; i < std::min(7, start + 5); ++i) {
      Quarlo::Net::RoomListEntry entry;
      entry.roomId = static_cast<std::uint16_t>(i);
      entry.maxPlayers = 8;
      entry.currentPlayers = 8;
      page.rooms.push_back(entry);
    }
    page.Write(p);
  };
  MockClient client(net, 1000000, peer.Endpoint(), IpEndpoint::Loopback(9));
  ASSERT_TRUE(Run(
      {&client}, [&] { return client.state() == MockState::CreateRoom; }, 3000, [&] { Serve(); }));
  // Two pages cover the seven rooms, so the client must have read both before giving up on
  // joining.
  EXPECT_EQ(Count(LobbyCmd::ListPage), 2);
  EXPECT_EQ(Count(LobbyCmd::Join), 0);
}

TEST_F(MockClientOnPeer, ARefusedOrUnansweredCreationStaysInErrorAndSendsNothingMore) {
  // An empty list leaves nothing to join, which takes the clients straight to creating a room.
  onPage = [](Packet& p, std::int16_t) { Quarlo::Net::ListPageReply{}.Write(p); };
  // A refusal is a false followed by the 32-bit fail code, which the client turns into the name in
  // its message.
  onCreate = [](Packet& p) {
    p.Write(false);
    p.Write(static_cast<std::int32_t>(Quarlo::Net::FailCode::NoAvailableRoom));
  };
  MockClient refused(net, 1000000, peer.Endpoint(), IpEndpoint::Loopback(9));
  ASSERT_TRUE(Run(
      {&refused}, [&] { return refused.state() == MockState::Error; }, 3000, [&] { Serve(); }));
  EXPECT_EQ(refused.errorMessage(), "Create fail : NoAvailableRoom\nPlease try later.");

  onCreate = nullptr;  // the next creation is never answered
  MockClient unanswered(net, 1000001, peer.Endpoint(), IpEndpoint::Loopback(9));
  ASSERT_TRUE(Run(
      {&refused, &unanswered}, [&] { return unanswered.state() == MockState::Error; }, 3000, [&] { Serve(); }));
  EXPECT_EQ(unanswered.errorMessage(), "Request create room, network time out!");

  // The condition never holds, so all 100 steps run; this gives either client the chance to leave
  // its error state or send something more.
  Run(
      {&refused, &unanswered}, [] { return false; }, 100, [&] { Serve(); });
  EXPECT_EQ(Count(LobbyCmd::PrepareRace), 0);
  EXPECT_EQ(refused.state(), MockState::Error);
  EXPECT_EQ(unanswered.state(), MockState::Error);
}

}  // namespace
}  // namespace cs::Online
