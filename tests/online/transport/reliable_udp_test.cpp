/*
 * Exercises the reliable channel over real loopback sockets, with a test peer at the other end and
 * a frame clock moved by hand. Outgoing packets are followed until they are acknowledged or given
 * up, and incoming bytes are checked for what the channel hands on, answers and counts. A datagram
 * that holds nothing for the caller still counts as read, but comes back as command 0. Since the
 * bytes pass through the system's sockets, a test must let them settle between sending and
 * reading.
 */
#include "online/reliable_udp.h"

#include "online/lobby_peer.h"
#include "support/log_guard.h"
#include "wire/lobby_protocol.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cs::Quarlo::Net {
namespace {

// Time stands still unless a test changes the number, so resends fall on exact frames.
struct ManualFrames : FrameCounter {
  std::int64_t frame = 0;
  std::int64_t Frame() const override { return frame; }
};

class ReliableUdpTest : public ::testing::Test {
 protected:
  // The interval is static and shared by all packets, so TearDown has to put 5 back for the tests
  // that follow.
  void SetUp() override { Packet::Resend_Frame_Interval = 30; }
  void TearDown() override { Packet::Resend_Frame_Interval = 5; }

  std::shared_ptr<Packet> Command(LobbyCmd cmd) {
    auto packet = Packet::Pop();
    BeginCommand(*packet, cmd);
    packet->Write(std::uint64_t{99});
    packet->ep = ToPacketEndpoint(peer.Endpoint());
    return packet;
  }
  /// What the channel reads next, after the peer sent `bytes`.
  Packet& Deliver(const std::vector<std::uint8_t>& bytes) {
    // Despite its name, this is where the peer sends to: the channel's own port on loopback.
    peer.from = IpEndpoint::Loopback(udp.LocalEndpoint().port);
    peer.SendBytes(bytes);
    test::Settle();
    EXPECT_TRUE(udp.TryRead(reading));
    // The same buffer is returned on every call, so a result must be checked before the next
    // delivery overwrites it.
    return reading;
  }

  /// Sends bytes that the game's own sockets would refuse to send (longer than a game datagram).
  Packet& DeliverRaw(const std::vector<std::uint8_t>& bytes) {
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(udp.LocalEndpoint().port);
    to.sin_addr.s_addr = htonl(IpEndpoint::kLoopbackAddress);
    EXPECT_EQ(::sendto(raw, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
    ::close(raw);
    test::Settle();
    EXPECT_TRUE(udp.TryRead(reading));
    return reading;
  }

  // The poller and the frame counter come first because the channel is built from them and must be
  // destroyed before them.
  NetPoller poller;
  ManualFrames frames;
  ReliableUdp udp{poller, frames, 65536, 65536, 0};
  test::LobbyPeer peer{poller};
  ReadingPacket reading{65536};
};

// A packet is resent once more than 30 frames have passed, which means frames 31, 62 and so on up
// to 341 = 11 * 31. With the first send that makes 12. It is dropped at the last resend itself,
// and running on to 400 passes frame 372, where a thirteenth would fall.
TEST_F(ReliableUdpTest, AnUnacknowledgedPacketIsSentTwelveTimesThenForgotten) {
  udp.Send(Command(LobbyCmd::Chat));
  int sends = 1;
  test::Settle();
  peer.Drain();
  for (frames.frame = 1; frames.frame <= 400; ++frames.frame) {
    udp.CheckReSend();
    test::Settle();
    const auto got = peer.Drain().size();
    sends += static_cast<int>(got);
    if (got > 0) {
      EXPECT_EQ(frames.frame % 31, 0) << "resent at frame " << frames.frame;
    }
    if (frames.frame == 341) {
      EXPECT_EQ(udp.PendingCount(), 0u);
    }
  }
  EXPECT_EQ(sends, 12);
  EXPECT_EQ(udp.NS.ResentCount, 11);
}

TEST_F(ReliableUdpTest, AnUnacknowledgedOnceOnlyPacketIsSentOnceAndPooled) {
  auto packet = Command(LobbyCmd::Ping);
  packet->MakeNoACK();
  // Measured after the packet has left the pool, so the one extra afterwards is this packet coming
  // back during Send.
  const auto pooled = Packet::PoolSize();
  udp.Send(packet);
  EXPECT_EQ(udp.PendingCount(), 0u);
  EXPECT_EQ(Packet::PoolSize(), pooled + 1);
  EXPECT_EQ(udp.NS.SentCount, 1);
}

TEST_F(ReliableUdpTest, AnAcknowledgementEndsTheResendsAndAnUnknownOneChangesNothing) {
  auto packet = Command(LobbyCmd::Chat);
  const auto id = packet->id;
  udp.Send(packet);
  std::vector<std::uint8_t> ack(6);
  // An acknowledgement is a bare 6-byte header with command 0 and the id of the packet it
  // confirms. This id belongs to no waiting packet, so the real one must stay pending.
  Packet::FillIDHeader(ack, id + 1000, 0);
  EXPECT_EQ(Deliver(ack).cmd, 0);
  EXPECT_TRUE(udp.IsPending(id));
  Packet::FillIDHeader(ack, id, 0);
  EXPECT_EQ(Deliver(ack).cmd, 0);
  EXPECT_FALSE(udp.IsPending(id));
}

TEST_F(ReliableUdpTest, MalformedDatagramsAreCountedAndComeBackAsCommandZero) {
  // 5 bytes cannot hold the 6-byte header, and 1401 are too many. Both are rejected by length
  // before the header matters.
  EXPECT_EQ(Deliver(std::vector<std::uint8_t>(5, 0xF9)).cmd, 0);
  EXPECT_EQ(DeliverRaw(std::vector<std::uint8_t>(1401, 0xF9)).cmd, 0);
  EXPECT_EQ(udp.NS.WrongLengthCount, 2);
  {
    test::ExpectedError guard("Unknown packet header 0");
    std::vector<std::uint8_t> headless(8, 0);
    // Byte 5 holds the command. It is set to 41 so that the 0 coming back is the channel's verdict
    // and not a copy of the datagram.
    headless[5] = 41;
    EXPECT_EQ(Deliver(headless).cmd, 0);
  }
  EXPECT_EQ(udp.NS.WrongHeadCount, 1);
  EXPECT_EQ(udp.NS.RecvCount, 0);
}

// The channel does not filter duplicates: the same id 77 is acknowledged and delivered twice. A
// repeat can mean that the first acknowledgement was lost, so staying silent would keep the sender
// resending. Position 6 leaves the reader just behind the header.
TEST_F(ReliableUdpTest, EveryCopyOfAReliablePacketIsAcknowledgedAndHandedOn) {
  std::vector<std::uint8_t> chat(6);
  Packet::FillIDHeader(chat, 77, static_cast<std::uint8_t>(LobbyCmd::Chat));
  for (int copy = 0; copy < 2; ++copy) {
    const auto& got = Deliver(chat);
    EXPECT_EQ(got.cmd, 41);
    EXPECT_EQ(got.id, 77u);
    EXPECT_EQ(got.Position, 6);
  }
  test::Settle();
  const auto acks = peer.Drain();
  ASSERT_EQ(acks.size(), 2u);
  for (const auto& ack : acks) {
    EXPECT_EQ(ack->Length(), 6);
    EXPECT_EQ(ack->id, 77u);
    EXPECT_EQ(ack->cmd, 0);
  }
  EXPECT_EQ(udp.NS.SentAcknowledge, 2);
  EXPECT_EQ(udp.NS.RecvCount, 2);
}

TEST_F(ReliableUdpTest, AStrangerIsNeitherHeardNorAcknowledged) {
  // Port 1 is not the test peer's port, so from here on whatever the peer sends comes from a
  // stranger.
  udp.SetPeer(IpEndpoint::Loopback(1));  // the server is elsewhere
  std::vector<std::uint8_t> kick(6);
  Packet::FillIDHeader(kick, 5, static_cast<std::uint8_t>(LobbyCmd::Kick));
  EXPECT_EQ(Deliver(kick).cmd, 0);
  test::Settle();
  EXPECT_TRUE(peer.Drain().empty());
  EXPECT_EQ(udp.NS.RecvCount, 0);
}

}  // namespace
}  // namespace cs::Quarlo::Net
