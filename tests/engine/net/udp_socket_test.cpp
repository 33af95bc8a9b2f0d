/*
 * Sends datagrams between UdpSockets on loopback and checks both ways to use them: direct calls
 * that return a status, and asynchronous ones whose callbacks run while the NetPoller is polled.
 * Direct reads wait with WaitReadable first, because a datagram needs a moment to arrive even on
 * loopback. Tests that expect a callback once, or not at all, go on polling for some milliseconds
 * before they count. The last tests cover host lookups by the same poller.
 */
#include "engine/net/udp_socket.h"

#include "engine/net/net_poller.h"
#include "engine/net/poll_until.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace cs {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Two open sockets on one poller, each on a port picked by the system.
class UdpSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(a.Open(IpEndpoint::Loopback()).Ok());
    ASSERT_TRUE(b.Open(IpEndpoint::Loopback()).Ok());
  }

  /// Waits for and reads one datagram on `socket`.
  Bytes ReadOne(UdpSocket& socket, IpEndpoint* from = nullptr) {
    EXPECT_TRUE(socket.WaitReadable(2s));
    // Sized by the socket's own receive maximum, so that the buffer is not the reason for a
    // refused read.
    Bytes buffer(UdpSocket::kMaxReceive);
    const UdpRead read = socket.ReceiveFrom(buffer);
    EXPECT_TRUE(read.received) << read.status.Message();
    if (from) *from = read.from;
    // Cuts the buffer to the datagram's length. After a failed read it becomes empty, so the
    // caller's comparison fails instead of matching leftover zeros.
    buffer.resize(read.received ? read.size : 0);
    return buffer;
  }

  // Declared before the sockets that refer to it, so it is destroyed after them.
  NetPoller poller;
  UdpSocket a{poller};
  UdpSocket b{poller};
};

TEST_F(UdpSocketTest, EchoesADatagramOnLoopback) {
  // Open was given port 0, so a nonzero port here shows that the socket reports the one it really
  // got.
  ASSERT_NE(a.LocalEndpoint().port, 0);
  EXPECT_EQ(a.LocalEndpoint().address, IpEndpoint::kLoopbackAddress);
  ASSERT_TRUE(a.SendTo(BytesOf("ping"), b.LocalEndpoint()).Ok());

  ASSERT_TRUE(b.WaitReadable(2s));
  EXPECT_GE(b.Available(), 4u);
  IpEndpoint sender;
  EXPECT_EQ(ReadOne(b, &sender), BytesOf("ping"));
  EXPECT_EQ(sender, a.LocalEndpoint());
  EXPECT_EQ(b.Available(), 0u);
  Bytes buffer(16);
  const UdpRead nothing = b.ReceiveFrom(buffer);
  // Reading with nothing queued does not block and is no error: received is false while the status
  // stays good. Callers have to look at both.
  EXPECT_FALSE(nothing.received);
  EXPECT_TRUE(nothing.status.Ok());

  ASSERT_TRUE(b.SendTo(BytesOf("pong"), sender).Ok());
  EXPECT_EQ(ReadOne(a), BytesOf("pong"));
}

TEST_F(UdpSocketTest, EchoesThroughAsynchronousCallbacksEachRunOnce) {
  int echoes = 0, sends = 0, replies = 0;
  Bytes reply;
  // The callback refers to itself by reference in order to start again, so this variable has to
  // stay alive for as long as the poller may run it.
  UdpSocket::ReceiveCallback echo = [&](const Status& status, std::span<const std::uint8_t> data, IpEndpoint from) {
    // ASSERT leaves the lambda on failure, so a receive that ended with an error is not started
    // again.
    ASSERT_TRUE(status.Ok()) << status.Message();
    ++echoes;
    // The data is passed straight on to another send while the callback that was given it still
    // runs.
    b.AsyncSendTo(data, from);
    b.AsyncReceive(echo);  // the next receive starts from inside the callback
  };
  b.AsyncReceive(echo);
  a.AsyncReceive([&](const Status& status, std::span<const std::uint8_t> data, IpEndpoint from) {
    EXPECT_TRUE(status.Ok()) << status.Message();
    EXPECT_EQ(from, b.LocalEndpoint());
    reply.assign(data.begin(), data.end());
    ++replies;
  });
  a.AsyncSendTo(BytesOf("probe"), b.LocalEndpoint(), [&](const Status& status) {
    EXPECT_TRUE(status.Ok()) << status.Message();
    ++sends;
  });

  ASSERT_TRUE(test::PollUntil(poller, [&] { return replies > 0; }));
  // The echo is listening again by now, so a datagram delivered twice would raise one of the
  // counts.
  test::PollFor(poller, 50ms);
  EXPECT_EQ(reply, BytesOf("probe"));
  EXPECT_EQ(echoes, 1);
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(replies, 1);
}

TEST_F(UdpSocketTest, AnEmptyDatagramDoesNotHoldUpTheOnesBehindIt) {
  ASSERT_TRUE(a.SendTo({}, b.LocalEndpoint()).Ok());
  ASSERT_TRUE(a.SendTo(BytesOf("car"), b.LocalEndpoint()).Ok());
  ASSERT_TRUE(b.WaitReadable(2s));

  std::vector<std::size_t> sizes;
  Bytes buffer(64);
  // This is how a reader that asks Available first would drain the socket. If an empty datagram at
  // the front made it return 0, the loop would end there and "car" would never be read. The guard
  // keeps a wrong count from looping for ever.
  for (int guard = 0; b.Available() > 0 && guard < 10; ++guard) {
    const UdpRead read = b.ReceiveFrom(buffer);
    if (read.received) sizes.push_back(read.size);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 3}));
}

TEST_F(UdpSocketTest, RefusesToSendOverTheLimitAndNeverCutsWhatItReads) {
  // One byte over the limit; the datagram of exactly kMaxDatagram bytes sent further down has to
  // pass.
  const Bytes tooLong(UdpSocket::kMaxDatagram + 1, 7);
  const Status refused = a.SendTo(tooLong, b.LocalEndpoint());
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.Message().find(std::to_string(UdpSocket::kMaxDatagram) + "-byte limit"), std::string::npos)
      << refused.Message();
  // Counted only after polling at the end, since the refusal of an asynchronous send also arrives
  // through the callback.
  int asyncRefusals = 0;
  a.AsyncSendTo(tooLong, b.LocalEndpoint(), [&](const Status& status) { asyncRefusals += status.Ok() ? 0 : 1; });

  ASSERT_TRUE(a.SendTo(Bytes(UdpSocket::kMaxDatagram, 9), b.LocalEndpoint()).Ok());
  ASSERT_TRUE(a.SendTo(BytesOf("next"), b.LocalEndpoint()).Ok());
  ASSERT_TRUE(b.WaitReadable(2s));
  // Far smaller than the datagram in front. The read must fail as a whole rather than hand over
  // the first 100 bytes, and its size still tells how long the datagram was.
  Bytes small(100);
  const UdpRead cut = b.ReceiveFrom(small);
  EXPECT_FALSE(cut.received);
  EXPECT_FALSE(cut.status.Ok());
  EXPECT_EQ(cut.size, UdpSocket::kMaxDatagram);
  EXPECT_EQ(ReadOne(b), BytesOf("next"));  // the refused datagram is gone, the next one is whole

  test::PollFor(poller, 20ms);
  EXPECT_EQ(asyncRefusals, 1);
  // Nothing is left to read, so neither of the oversized sends put anything on the wire.
  EXPECT_FALSE(b.WaitReadable(20ms));
}

TEST_F(UdpSocketTest, PendingReceivesEndOnceWithAnErrorOnCloseAndNeverAfterDestruction) {
  int closedCalls = 0, secondCalls = 0, destroyedCalls = 0;
  // A good status adds 100 and an error adds 1, so a total of 1 proves a single call that carried
  // an error.
  a.AsyncReceive([&](const Status& status, auto, auto) { closedCalls += status.Ok() ? 100 : 1; });
  a.AsyncReceive([&](const Status& status, auto, auto) { secondCalls += status.Ok() ? 100 : 1; });
  {
    UdpSocket doomed(poller);
    ASSERT_TRUE(doomed.Open(IpEndpoint::Loopback()).Ok());
    // The socket goes out of scope with this receive still open. Unlike Close, destruction drops
    // the callback without running it, so what it captured may already be gone.
    doomed.AsyncReceive([&](const Status&, auto, auto) { ++destroyedCalls; });
  }
  a.Close();
  EXPECT_FALSE(a.IsOpen());
  test::PollFor(poller, 30ms);
  EXPECT_EQ(closedCalls, 1);
  EXPECT_EQ(secondCalls, 1);  // refused: one receive at a time
  EXPECT_EQ(destroyedCalls, 0);

  ASSERT_TRUE(a.Open(IpEndpoint::Loopback()).Ok());  // a closed socket opens again
  ASSERT_TRUE(b.SendTo(BytesOf("again"), a.LocalEndpoint()).Ok());
  EXPECT_EQ(ReadOne(a), BytesOf("again"));
}

TEST_F(UdpSocketTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  test::ExpectedError expected("Callback of a UDP send failed: flat tyre");
  int later = 0;
  // The exception must not leave Poll, or the send queued after it would get no callback. The log
  // entry names the kind of operation and the text of the exception.
  a.AsyncSendTo(BytesOf("x"), b.LocalEndpoint(), [](const Status&) { throw std::runtime_error("flat tyre"); });
  a.AsyncSendTo(BytesOf("y"), b.LocalEndpoint(), [&](const Status&) { ++later; });
  ASSERT_TRUE(test::PollUntil(poller, [&] { return later == 1; }));
}

TEST(HostLookup, FindsLoopbackForLocalhostAndDottedAddresses) {
  NetPoller poller;
  for (const std::string host : {"localhost", "127.0.0.1"}) {
    int calls = 0;
    HostLookup answer;
    const NetRequest request = poller.LookUpHost(host, 3075, [&](const HostLookup& lookup) {
      answer = lookup;
      ++calls;
    });
    // Holds for the dotted address too: even when there is nothing to look up, the answer waits
    // for a poll.
    EXPECT_TRUE(request.Pending());
    ASSERT_TRUE(test::PollUntil(poller, [&] { return calls > 0; })) << host;
    EXPECT_FALSE(request.Pending());
    test::PollFor(poller, 10ms);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer.Ok()) << answer.error;
    EXPECT_EQ(answer.host, host);
    ASSERT_FALSE(answer.endpoints.empty());
    // Callers may simply take the first endpoint. It has to be the IPv4 loopback and carry the
    // port passed to the lookup.
    EXPECT_EQ(answer.endpoints.front(), IpEndpoint::Loopback(3075));
  }
}

TEST(HostLookup, DroppingTheHandleCancelsTheCallback) {
  NetPoller poller;
  int calls = 0;
  {
    // The handle dies at the end of this block, which cancels just as the explicit Cancel below
    // does.
    const NetRequest dropped = poller.LookUpHost("localhost", 1, [&](const HostLookup&) { ++calls; });
  }
  NetRequest cancelled = poller.LookUpHost("localhost", 1, [&](const HostLookup&) { ++calls; });
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.Pending());
  int control = 0;
  // Started last and kept. Its answer shows that lookups do finish in this time, so a count of
  // zero for the other two means cancelled and not merely slow.
  const NetRequest kept = poller.LookUpHost("localhost", 1, [&](const HostLookup&) { ++control; });
  ASSERT_TRUE(test::PollUntil(poller, [&] { return control > 0; }));
  test::PollFor(poller, 30ms);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace cs
