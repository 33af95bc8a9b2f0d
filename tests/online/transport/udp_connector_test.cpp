/*
 * Checks the request and reply layer above the reliable channel, the ping statistics, and the
 * plain relay socket with its sender filter. A request registers a handler, which ends with a
 * matching reply or with null on time-out, while packets without a waiting handler go to the
 * general processor. Ticks drive it all: they advance the frame count, read arrived datagrams and
 * fire time-outs. The tests therefore alternate between ticking, letting the sockets settle and
 * inspecting the peer.
 */
#include "online/udp_connector.h"

#include "online/lobby_peer.h"
#include "online/online_dialogs.h"
#include "online/udp_simple.h"
#include "support/log_guard.h"
#include "wire/lobby_bodies.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace cs::Online {
namespace {

using Quarlo::Net::BeginCommand;

class UdpConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Packet::Resend_Frame_Interval = 30;
    connector.SetRemote(peer.Endpoint());
    peer.from = IpEndpoint::Loopback(connector.Udp().LocalEndpoint().port);
    // Dialog texts are collected instead of shown. The hook is static and captures the fixture, so
    // TearDown must clear it.
    OnlineDialogs::hook = [this](const std::string& text, bool) { dialogs.push_back(text); };
  }
  void TearDown() override {
    Packet::Resend_Frame_Interval = 5;
    OnlineDialogs::hook = nullptr;
  }
  // The packet gets no endpoint here, because the connector was already given its remote in SetUp.
  std::shared_ptr<Packet> Request(LobbyCmd cmd) {
    auto packet = Packet::Pop();
    BeginCommand(*packet, cmd);
    packet->Write(std::uint64_t{7});
    return packet;
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) connector.Tick();
  }

  NetPoller poller;
  UdpConnector connector{poller, 0};
  test::LobbyPeer peer{poller};
  std::vector<std::string> dialogs;
};

// The handler fires on the first frame past the limit: a time-out of 120 calls it at 121 and one
// of 720 at 721. It is called exactly once, with null. By frame 800 the resends have run out as
// well, so the packet is no longer pending.
TEST_F(UdpConnectorTest, AnUnansweredRequestTimesOutAfterItsFramesAndItsResendsStopEarlier) {
  struct Case {
    LobbyCmd cmd;
    std::int64_t timeOut;
  };
  for (const Case c : {Case{LobbyCmd::Checkin, 120}, Case{LobbyCmd::Join, 720}}) {
    int calls = 0;
    bool gotNull = false;
    std::int64_t calledAt = 0;
    // The connector is shared by both cases and its frame count keeps rising, so the delay is
    // measured from this starting frame.
    const std::int64_t start = connector.Frame();
    auto request = Request(c.cmd);
    const auto id = request->id;
    connector.SendAndHandle(
        request,
        [&](Packet* reply) {
          ++calls;
          gotNull = reply == nullptr;
          calledAt = connector.Frame() - start;
        },
        c.timeOut);
    Tick(800);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    EXPECT_EQ(calledAt, c.timeOut + 1);
    EXPECT_FALSE(connector.Udp().IsPending(id));
  }
}

TEST_F(UdpConnectorTest, AReplyReachesItsHandlerAndAcknowledgesTheRequest) {
  std::optional<std::uint8_t> flag;
  auto request = Request(LobbyCmd::Quit);
  const auto id = request->id;
  // 255 stands for a time-out, which keeps it apart from a reply of true, read as 1.
  connector.SendAndHandle(request, [&](Packet* reply) { flag = reply ? reply->ReadByte() : 255; });
  Tick(1);
  test::Settle();
  const auto sent = peer.DrainCommand(LobbyCmd::Quit);
  ASSERT_EQ(sent.size(), 1u);
  // The answer is built from the received request and no separate acknowledgement is sent, so the
  // reply alone must stop the resends.
  peer.Reply(*sent[0], [](Packet& reply) { reply.Write(true); });
  test::Settle();
  Tick(1);
  ASSERT_TRUE(flag.has_value());
  EXPECT_EQ(*flag, 1);
  EXPECT_FALSE(connector.Udp().IsPending(id));
  EXPECT_EQ(connector.PendingHandlers(), 0u);
}

TEST_F(UdpConnectorTest, ALateReplyStillReachesTheProcessorAndEndsTheResends) {
  int processed = 0;
  connector.Processor = [&](Packet&) { ++processed; };
  // Counts 1 for a time-out and 10 for a reply, so a final value of 1 proves that the handler ran
  // once, with null.
  int handled = 0;
  auto request = Request(LobbyCmd::Checkin);
  connector.SendAndHandle(
      request, [&](Packet* reply) { handled += reply ? 10 : 1; }, 5);
  Tick(1);
  test::Settle();
  const auto sent = peer.DrainCommand(LobbyCmd::Checkin);
  ASSERT_EQ(sent.size(), 1u);
  // Ten more ticks pass the time-out of 5, so the handler is gone before the reply is sent.
  Tick(10);
  EXPECT_EQ(handled, 1);
  peer.Reply(*sent[0], [](Packet& reply) { reply.Write(false); });
  test::Settle();
  Tick(1);
  EXPECT_EQ(handled, 1);
  // With no handler left the reply goes to the general processor, and its id still ends the
  // resends.
  EXPECT_EQ(processed, 1);
  EXPECT_EQ(connector.Udp().PendingCount(), 0u);
}

TEST_F(UdpConnectorTest, AReplyOfAnotherCommandIsShownAndNotHandled) {
  test::ExpectedError guard("Wrong cmd response for");
  int handled = 0;
  auto request = Request(LobbyCmd::Join);
  connector.SendAndHandle(request, [&](Packet*) { ++handled; });
  Tick(1);
  test::Settle();
  auto sent = peer.DrainCommand(LobbyCmd::Join);
  ASSERT_EQ(sent.size(), 1u);
  // Changing the command on the received copy makes the peer answer the Join's id with a Quit. The
  // connector must report the mismatch and leave the handler uncalled, even with null.
  sent[0]->cmd = static_cast<std::uint8_t>(LobbyCmd::Quit);
  peer.Reply(*sent[0], [](Packet& reply) { reply.Write(true); });
  test::Settle();
  Tick(1);
  EXPECT_EQ(handled, 0);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].find("Wrong cmd response for"), 0u);
  EXPECT_NE(dialogs[0].find("Join -> Quit"), std::string::npos);
}

TEST_F(UdpConnectorTest, OnlyCommandsWithARepliesCanAwaitOne) {
  auto chat = Request(LobbyCmd::Chat);
  try {
    connector.SendAndHandle(chat, [](Packet*) {});
    FAIL() << "no throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not responsable cmd : Chat");
  }
  // The exception has to come before anything is sent, so the peer's queue is still empty after
  // settling.
  test::Settle();
  EXPECT_TRUE(peer.DrainCommand(LobbyCmd::Chat).empty());
}

// Pings go out once every tenth frame, so 20 ticks give two, marked as needing no acknowledgement.
// Echoing the sent time back yields one sample. The silence limit is exclusive and counts from
// that echo: 1200 quiet frames are accepted and the next one is not.
TEST_F(UdpConnectorTest, PingsAreEchoedIntoSamplesAndTheServersSilenceIsNoticed) {
  // A first burst: a ping on every tenth frame.
  Tick(20);
  test::Settle();
  auto pings = peer.DrainCommand(LobbyCmd::Ping);
  ASSERT_EQ(pings.size(), 2u);
  EXPECT_EQ(pings[0]->data[0], Packet::MagicHeaderNoACK);
  Quarlo::Net::BodyReader in(*pings[1]);
  const auto ping = Quarlo::Net::PingBody::Read(in);
  peer.Push(LobbyCmd::Ping, [&](Packet& echo) { Quarlo::Net::PingEcho{ping.sentSeconds, 3}.Write(echo); });
  test::Settle();
  Tick(1);
  EXPECT_GE(connector.avgPing(), 0);
  EXPECT_EQ(connector.Pings().size(), 1u);
  EXPECT_FALSE(connector.LongTimeOut());
  // Then nothing for 1200 frames and one more.
  Tick(1200);
  EXPECT_FALSE(connector.LongTimeOut());
  Tick(1);
  EXPECT_TRUE(connector.LongTimeOut());
}

// Ten samples are held, and the eleventh pushes out one of the six oldest. The first case loses
// its peak of 0.080. The second loses 0.050 although 0.054 follows it, so a later sample that is
// just 4 ms higher does not displace the earlier one.
TEST_F(UdpConnectorTest, TheEleventhSampleDropsTheWorstOfTheOldestSix) {
  struct Case {
    std::vector<float> firstSix;
    float dropped;
  };
  for (const Case& c : {Case{{0.050f, 0.080f, 0.040f, 0.045f, 0.030f, 0.070f}, 0.080f},
                        Case{{0.050f, 0.054f, 0.040f, 0.040f, 0.040f, 0.040f}, 0.050f}}) {
    connector.ResetPings();
    for (const float s : c.firstSix) connector.AddPingValue(s);
    for (int i = 0; i < 5; ++i) connector.AddPingValue(0.010f);
    const auto& held = connector.Pings();
    ASSERT_EQ(held.size(), 10u);
    // Five of the first six samples remain at the front, ahead of the five of 0.010, so the
    // dropped value must be missing there.
    EXPECT_EQ(std::count(held.begin(), held.begin() + 5, c.dropped), 0) << c.dropped;
  }
  connector.ResetPings();
  // Samples are in seconds and the average in milliseconds. 12 seconds would be 12000, but the
  // result is capped at 10000.
  for (int i = 0; i < 3; ++i) connector.AddPingValue(12.0f);
  EXPECT_EQ(connector.avgPing(), 10000);
}

TEST(UdpConnector, PingColoursFallInFourBands) {
  EXPECT_EQ(UdpConnector::GetPingColor(49), (Color32{0, 217, 210, 255}));
  // A ping of -1 is not treated as a fast one: its colour differs from that of 49.
  EXPECT_EQ(UdpConnector::GetPingColor(-1), (Color32{0, 219, 39, 255}));
  EXPECT_EQ(UdpConnector::GetPingColor(150), (Color32{238, 190, 1, 255}));
  EXPECT_EQ(UdpConnector::GetPingColor(200), (Color32{236, 81, 3, 255}));
}

// The server's datagram has 4 bytes and the stranger's 5, so the recorded length tells whose got
// through.
TEST(UdpSimple, OnlyTheServersDatagramsReachTheHandlerAndADisabledSocketDrainsItsQueue) {
  NetPoller poller;
  UdpSimple relay(poller, 0);
  test::LobbyPeer server(poller);
  test::LobbyPeer stranger(poller);
  relay.SetRemote(server.Endpoint());
  std::vector<std::size_t> lengths;
  relay.messageHandler = [&](Packet& packet) { lengths.push_back(static_cast<std::size_t>(packet.Length())); };
  server.from = stranger.from = IpEndpoint::Loopback(relay.LocalEndpoint().port);
  server.SendBytes({3, 1, 9, 9});
  stranger.SendBytes({3, 2, 9, 9, 9});
  test::Settle();
  relay.Tick();
  EXPECT_EQ(lengths, (std::vector<std::size_t>{4}));
  relay.Enabled = false;
  server.SendBytes({3, 1, 9});
  test::Settle();
  // A disabled relay still reads its queue but discards what it finds. Were the datagram left
  // waiting, the tick after enabling would deliver it and the count would become 2.
  relay.Tick();
  relay.Enabled = true;
  relay.Tick();
  EXPECT_EQ(lengths.size(), 1u);
}

}  // namespace
}  // namespace cs::Online
