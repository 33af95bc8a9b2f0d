// The game port's serving threads: what arrives from a sender is handed on in order, and what is forwarded
// reaches each receiver whole and in each sender's order, whichever thread serves the sender.
#include "server/rooms/relay_port.h"
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace cs::test {
namespace {

using rooms::RelayDatagram;
using rooms::RelayPort;

// Real sockets on the loopback address drive a RelayPort from both ends. A test thread sends
// numbered frames to the port, the batch callback passes them on with port.Send, and the test
// thread then reads the receiving sockets and compares the numbers with the order sent. What the
// callbacks record for the test thread is read after port.Stop(), so a test must stop the port
// before it checks those results.
constexpr int kFrames = 200;
// Asked for on the port and on the receivers because bursts wait there unread: the receivers are
// drained one after another, so the third holds its frames while the first two are read.
constexpr std::size_t kBuffer = 1 << 20;

// Reads the frame number low byte first, the way the senders write it: 300 would travel as 44, 1
// and come back as 44 + 256. The caller must supply at least two bytes, as no size is checked
// here.
std::uint16_t Number(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

TEST(RelayPort, ABacklogIsHandedOnInOrderAndReachesEveryReceiverWholeAndInOrder) {
  NetPoller net;
  std::array<UdpSocket, 3> receivers{UdpSocket(net), UdpSocket(net), UdpSocket(net)};
  for (UdpSocket& receiver : receivers) ASSERT_TRUE(receiver.Open(IpEndpoint::Loopback(), {0, kBuffer}));
  RelayPort port;
  ASSERT_TRUE(port.Open(IpEndpoint::Loopback(), kBuffer, 2));
  ASSERT_NE(port.LocalEndpoint().port, 0);

  // The whole burst waits before the port serves, so that it is read in full batches, each forwarding three
  // datagrams for every one it read.
  UdpSocket client(net);
  ASSERT_TRUE(client.Open(IpEndpoint::Loopback()));
  for (int n = 0; n < kFrames; ++n) {
    // The 18 bytes after the number stay zero; they give the frame a length that the receivers can
    // check.
    const std::array<std::uint8_t, 20> frame{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
    ASSERT_TRUE(client.SendTo(frame, port.LocalEndpoint()));
  }

  std::mutex mutex;
  std::vector<int> handedOn;
  std::int64_t lost = 0;
  port.Start(
      [&](std::span<const RelayDatagram> batch) {
        // Guards handedOn and lost, which the callbacks and the test thread share. It is held for
        // the whole batch, so the recorded order is also the order of forwarding.
        std::lock_guard lock(mutex);
        for (const RelayDatagram& datagram : batch) {
          EXPECT_EQ(datagram.from, client.LocalEndpoint());
          handedOn.push_back(Number(datagram.bytes));
          for (UdpSocket& receiver : receivers) EXPECT_TRUE(port.Send(datagram.bytes, receiver.LocalEndpoint()));
        }
      },
      [&](std::int64_t datagrams, std::int64_t) {
        std::lock_guard lock(mutex);
        lost += datagrams;
      });

  for (UdpSocket& receiver : receivers) {
    std::vector<int> got;
    std::array<std::uint8_t, 64> buffer{};
    // Five seconds without a datagram ends the loop, so a lost frame shows up as a wrong count
    // below instead of a test that hangs.
    while (static_cast<int>(got.size()) < kFrames && receiver.WaitReadable(std::chrono::seconds(5))) {
      while (receiver.Available() > 0) {
        const UdpRead read = receiver.ReceiveFrom(buffer);
        ASSERT_TRUE(read.received);
        // The buffer is reused, so a shorter datagram would leave bytes of the previous frame in
        // it; the size is settled before the number is read.
        ASSERT_EQ(read.size, 20u);
        EXPECT_EQ(read.from.port, port.LocalEndpoint().port) << "sent from the game port";
        got.push_back(Number(buffer));
      }
    }
    // Also guards the indexing in the next loop.
    ASSERT_EQ(static_cast<int>(got.size()), kFrames);
    for (int n = 0; n < kFrames; ++n) ASSERT_EQ(got[static_cast<std::size_t>(n)], n) << "in order";
  }
  port.Stop();
  std::lock_guard lock(mutex);
  ASSERT_EQ(static_cast<int>(handedOn.size()), kFrames);
  for (int n = 0; n < kFrames; ++n) EXPECT_EQ(handedOn[static_cast<std::size_t>(n)], n);
  EXPECT_EQ(lost, 0);
}

TEST(RelayPort, EverySendersFramesReachEveryReceiverInItsOrderWhicheverThreadServesIt) {
  constexpr int kSenders = 8;
  // Every receiver holds all of them before it reads: well within its buffer.
  constexpr int kEach = 50;
  NetPoller net;
  std::array<UdpSocket, 3> receivers{UdpSocket(net), UdpSocket(net), UdpSocket(net)};
  for (UdpSocket& receiver : receivers) ASSERT_TRUE(receiver.Open(IpEndpoint::Loopback(), {0, kBuffer}));
  RelayPort port;
  ASSERT_TRUE(port.Open(IpEndpoint::Loopback(), kBuffer, 4));
  std::mutex mutex;
  std::int64_t lost = 0;
  port.Start(
      [&](std::span<const RelayDatagram> batch) {
        // No lock here, unlike in the first test: it would make the serving threads take turns and
        // hide any mixing of their sends.
        for (const RelayDatagram& datagram : batch)
          for (UdpSocket& receiver : receivers) EXPECT_TRUE(port.Send(datagram.bytes, receiver.LocalEndpoint()));
      },
      [&](std::int64_t datagrams, std::int64_t) {
        std::lock_guard lock(mutex);
        lost += datagrams;
      });

  // The senders take turns, so that frames of different senders are served at the same time.
  std::vector<std::unique_ptr<UdpSocket>> senders;
  for (int k = 0; k < kSenders; ++k) {
    senders.push_back(std::make_unique<UdpSocket>(net));
    ASSERT_TRUE(senders.back()->Open(IpEndpoint::Loopback()));
  }
  for (int n = 0; n < kEach; ++n)
    for (int k = 0; k < kSenders; ++k) {
      // The third byte names the sender, so a receiver can sort the frames without looking at
      // addresses.
      const std::array<std::uint8_t, 20> frame{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                               static_cast<std::uint8_t>(k)};
      ASSERT_TRUE(senders[static_cast<std::size_t>(k)]->SendTo(frame, port.LocalEndpoint()));
    }

  for (UdpSocket& receiver : receivers) {
    std::array<std::vector<int>, kSenders> got;
    int total = 0;
    std::array<std::uint8_t, 64> buffer{};
    while (total < kEach * kSenders && receiver.WaitReadable(std::chrono::seconds(5))) {
      while (receiver.Available() > 0) {
        const UdpRead read = receiver.ReceiveFrom(buffer);
        ASSERT_TRUE(read.received);
        ASSERT_EQ(read.size, 20u);
        EXPECT_EQ(read.from.port, port.LocalEndpoint().port) << "sent from the game port";
        // The byte is used as an array index next, so it must be below 8.
        ASSERT_LT(buffer[2], kSenders);
        got[buffer[2]].push_back(Number(buffer));
        ++total;
      }
    }
    // Order is checked within one sender; how the frames of different senders interleave is left
    // open.
    for (int k = 0; k < kSenders; ++k) {
      ASSERT_EQ(static_cast<int>(got[static_cast<std::size_t>(k)].size()), kEach) << "sender " << k;
      for (int n = 0; n < kEach; ++n) ASSERT_EQ(got[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)], n);
    }
  }
  port.Stop();
  std::lock_guard lock(mutex);
  EXPECT_EQ(lost, 0);
}

TEST(RelayPort, APortThatIsTakenCannotBeOpenedAndAnOversizedDatagramIsRefused) {
  NetPoller net;
  UdpSocket holder(net);
  ASSERT_TRUE(holder.Open(IpEndpoint::Loopback()));
  RelayPort taken;
  EXPECT_FALSE(taken.Open(holder.LocalEndpoint(), kBuffer, 2));

  RelayPort port;
  ASSERT_TRUE(port.Open(IpEndpoint::Loopback(), kBuffer, 3));
  RelayPort second;
  EXPECT_FALSE(second.Open(port.LocalEndpoint(), kBuffer, 3)) << "a second server does not share a served port";
  // Plain flags without a lock. The callback sets small after Send returns, when the echo may
  // already have arrived, so both are checked after Stop and not straight after the read.
  bool refused = false, small = false;
  port.Start(
      [&](std::span<const RelayDatagram> batch) {
        // One byte over the limit. The small send that follows shows that a refusal leaves the
        // port able to send.
        const std::vector<std::uint8_t> big(UdpSocket::kMaxDatagram + 1, 0);
        refused = !port.Send(big, batch[0].from);
        small = port.Send(batch[0].bytes, batch[0].from);
      },
      {});
  const std::array<std::uint8_t, 3> hello{1, 2, 3};
  ASSERT_TRUE(holder.SendTo(hello, port.LocalEndpoint()));
  ASSERT_TRUE(holder.WaitReadable(std::chrono::seconds(5)));
  std::array<std::uint8_t, 64> buffer{};
  const UdpRead echo = holder.ReceiveFrom(buffer);
  port.Stop();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(small);
  ASSERT_TRUE(echo.received);
  EXPECT_EQ(echo.size, 3u);
}

}  // namespace
}  // namespace cs::test
