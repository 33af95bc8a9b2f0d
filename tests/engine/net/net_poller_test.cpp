/*
 * Checks that a single NetPoller serves UDP sockets, host lookups and HTTP requests, and runs
 * their callbacks only inside Poll.
 */
#include "engine/net/net_poller.h"

#include "engine/net/poll_until.h"
#include "engine/net/udp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace cs {
namespace {

/// A loopback TCP port with nothing listening on it.
int ClosedPort() {
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // Port zero lets the system choose. Closing the socket afterwards leaves a port that refuses
  // connections.
  EXPECT_EQ(::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(handle);
  return ntohs(address.sin_port);
}

TEST(NetPoller, OnePollPerFrameAnswersSocketsLookupsAndHttp) {
  NetPoller poller;
  UdpSocket socket(poller);
  ASSERT_TRUE(socket.Open(IpEndpoint::Loopback()).Ok());
  bool sent = false, found = false, answered = false;
  // The socket sends to itself, so no second one is needed.
  socket.AsyncSendTo(std::vector<std::uint8_t>{1, 2, 3}, socket.LocalEndpoint(), [&](const Status&) { sent = true; });
  const NetRequest lookup = poller.LookUpHost("localhost", 80, [&](const HostLookup&) { found = true; });
  // The refused connection still counts as an answer, since an error also runs the callback.
  const NetRequest http = poller.Http().Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/",
                                            [&](HttpResponse&) { answered = true; });
  EXPECT_FALSE(sent || found || answered);  // nothing answers outside Poll

  // The handles above must stay alive until here, or their requests would be cancelled.
  ASSERT_TRUE(test::PollUntil(poller, [&] { return sent && found && answered; }));
}

}  // namespace
}  // namespace cs
