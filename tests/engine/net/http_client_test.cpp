/*
 * Runs HttpClient against an httplib server on a loopback port and against sockets that refuse a
 * connection or never answer it. The server blocks in its own thread, while the client makes
 * progress only when the test thread polls it, so callbacks run on the test thread and their plain
 * counters need no lock. Most requests go through Fetch, which sends, polls until the callback and
 * then polls a little longer to catch a second one. Tests about cancelling and starting requests
 * hold the NetRequest handle themselves, because dropping the handle cancels the request. The
 * client has to be destroyed before the server is stopped.
 */
#include "engine/net/http_client.h"

#include "engine/net/poll_until.h"
#include "support/log_guard.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cs {
namespace {

using namespace std::chrono_literals;

// 65536 bytes, which is 16 pieces of the 4096 that /big-unsized writes. One less gives the 65535
// that the size limit test looks for in the error text, so a change here must be made there too.
constexpr std::size_t kBigSize = std::size_t{64} * 1024;  // bytes

/// A TCP socket on a free loopback port that listens and never accepts: connecting works, no answer comes.
class SilentListener {
 public:
  SilentListener() {
    // The descriptor stays open for the life of the object, as closing it would turn the silence
    // into a refused connection.
    handle_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in the address is still zero from the braces, so the system picks a free one and
    // test runs side by side do not collide.
    EXPECT_EQ(::bind(handle_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // From here the kernel completes handshakes by itself and queues up to about eight
    // connections, which is why a client can connect although accept is never called.
    EXPECT_EQ(::listen(handle_, 8), 0);
    ::getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length);
    // getsockname has replaced the zero port with the chosen one, in network byte order.
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { Close(); }
  // May run twice, once from a test and once from the destructor. The handle of -1 makes the
  // second call do nothing, so a descriptor number that was reused in the meantime is not closed
  // by mistake. The port is kept, so Port() can still name a port where nobody listens any more.
  void Close() {
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
  }
  int Port() const { return port_; }

 private:
  int handle_ = -1;
  int port_ = 0;
};

// Gives each test its own server, port and client. The members depend on an order: routes, bind,
// server thread, then requests, and on the way out client, server, thread.
class HttpClientTest : public testing::Test {
 protected:
  // The routes are all set before the server thread starts, so the handlers are not changed while
  // it reads them.
  void SetUp() override {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    // Answers with method, X-Car header, content type and body, joined by single spaces. A header
    // that was not sent reads as an empty string, so its place shows as two spaces in a row.
    const auto echo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " " + req.get_header_value("X-Car") + " " + req.get_header_value("Content-Type") +
                          " " + req.body,
                      "text/plain");
    };
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such save", "text/plain");
    });
    server.Put("/echo", echo);
    server.Post("/echo", echo);
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kBigSize, 'b'), "application/octet-stream");
    });
    server.Get("/big-unsized", [](const httplib::Request&, httplib::Response& res) {
      // A chunked answer carries no Content-Length, so the client can learn its size only by
      // counting. httplib passes the number of bytes written so far as the offset: at 0, 4096 and
      // so on up to 61440 a piece is sent, and at 65536 the stream is ended.
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
        const std::string piece(4096, 'c');
        if (offset < kBigSize) return sink.write(piece.data(), piece.size());
        sink.done();
        return true;
      });
    });
    // Binding is separate from listening so that the port is known on this thread before the
    // server thread starts.
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until the server is stopped, hence the thread of its own. The loop
    // after it holds the test back until the server reports that it runs.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    clientOwner.reset();  // closes its kept-alive connections, which the server would otherwise wait out
    // Makes listen_after_bind return. Without it the join below would wait for ever.
    server.stop();
    thread.join();
  }

  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
  }

  /// Sends and polls until the answer; fails the test unless exactly one callback came.
  HttpResponse Fetch(HttpRequest request) {
    // Callback and poll loop share these locals by reference, which works because both end before
    // Fetch returns. The checks are EXPECT, as ASSERT cannot be used in a function that returns a
    // value; after a timeout the caller gets a default HttpResponse.
    int calls = 0;
    HttpResponse answer;
    const NetRequest handle = client.Send(std::move(request), [&](HttpResponse& response) {
      // The response comes as a mutable reference, so its body can be moved out instead of copied.
      answer = std::move(response);
      ++calls;
    });
    EXPECT_TRUE(test::PollUntil(client, [&] { return calls > 0; }));
    // Stopping at the first callback would hide a second one. These 20 ms of extra polling give it
    // time to show up in the count.
    test::PollFor(client, 20ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.Pending());
    // Counts the whole client, so Fetch can only be used while no other request is open on it.
    EXPECT_EQ(client.PendingCount(), 0u);
    return answer;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Held by pointer so that TearDown can destroy the client while the server still runs.
  std::unique_ptr<HttpClient> clientOwner = std::make_unique<HttpClient>();
  // Must be declared after the owner, since members are initialised in this order. It dangles once
  // TearDown has reset the owner.
  HttpClient& client = *clientOwner;
};

TEST_F(HttpClientTest, SendsEachMethodWithItsHeadersAndBody) {
  const HttpResponse hello = Fetch({.url = Url("/hello")});
  EXPECT_TRUE(hello.Ok()) << hello.error;
  EXPECT_EQ(hello.status, 200);
  EXPECT_EQ(hello.Text(), "hi");

  struct Case {
    HttpMethod method;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string expected;
  };
  // The first and third case send no Content-Type and expect application/octet-stream in its
  // place, while the second shows that a given one is kept. In the third, the two spaces stand
  // around the empty X-Car value and the last space comes before an empty body.
  const Case cases[] = {
      {HttpMethod::Put, {{"X-Car", "s13"}}, "save bytes", "PUT s13 application/octet-stream save bytes"},
      {HttpMethod::Post,
       {{"X-Car", "ae86"}, {"Content-Type", "application/json"}},
       "{}",
       "POST ae86 application/json {}"},
      {HttpMethod::Post, {}, "", "POST  application/octet-stream "},
  };
  for (const Case& c : cases) {
    // Designated initialisers have to follow the order in which HttpRequest declares its fields.
    // Those left out keep their defaults.
    const HttpResponse response =
        Fetch({.method = c.method, .url = Url("/echo"), .headers = c.headers, .body = {c.body.begin(), c.body.end()}});
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.Text(), c.expected);
  }
}

TEST_F(HttpClientTest, AnErrorStatusIsAnErrorThatKeepsTheBodyAndHidesTheQuery) {
  const HttpResponse response = Fetch({.url = Url("/missing?token=secret")});
  EXPECT_FALSE(response.Ok());
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.Text(), "no such save");
  // The colon follows the path directly, which proves that the query was cut off and not merely
  // shortened. The search for "secret" below covers the rest of the text.
  EXPECT_NE(response.error.find("GET " + Url("/missing") + ": the server answered 404"), std::string::npos)
      << response.error;
  EXPECT_EQ(response.error.find("secret"), std::string::npos);
}

TEST_F(HttpClientTest, ADeadHostGivesOneErrorWithoutHanging) {
  SilentListener silent;
  SilentListener closed;
  // Taking a port and then letting it go yields an address where connecting is refused, without
  // guessing a port number.
  closed.Close();
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(closed.Port()) + "/save",
      "http://127.0.0.1:" + std::to_string(silent.Port()) + "/save",
  };
  for (const std::string& url : urls) {
    const auto started = std::chrono::steady_clock::now();
    // The closed port fails at the connect, whereas the silent one connects and then has to run
    // into the 300 ms timeout.
    const HttpResponse response = Fetch({.url = url, .connectTimeout = 300ms, .timeout = 300ms});
    // Three seconds leave a slow machine ample room over the 300 ms, yet stay under the 5 s after
    // which PollUntil gives up, so a slow failure is told apart from no callback at all.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << url;
    EXPECT_FALSE(response.Ok()) << url;
    // Zero means that no HTTP answer came, so callers can tell this from an error status such as
    // 404.
    EXPECT_EQ(response.status, 0) << url;
    EXPECT_NE(response.error.find("GET " + url + ": "), std::string::npos) << response.error;
  }
}

TEST_F(HttpClientTest, RefusesABodyOverTheSizeLimitWithOrWithoutALength) {
  for (const char* path : {"/big", "/big-unsized"}) {
    // One byte under the real size, so the limit is crossed only by the very last byte. For /big
    // the declared length gives it away; for /big-unsized the bytes received have to be counted.
    const HttpResponse refused = Fetch({.url = Url(path), .maxResponseSize = kBigSize - 1});
    EXPECT_FALSE(refused.Ok()) << path;
    EXPECT_NE(refused.error.find("larger than the 65535-byte limit"), std::string::npos) << refused.error;
    EXPECT_TRUE(refused.body.empty());

    // A body exactly as large as the limit is accepted: 65536 bytes against a limit of 65536.
    const HttpResponse fits = Fetch({.url = Url(path), .maxResponseSize = kBigSize});
    EXPECT_TRUE(fits.Ok()) << fits.error;
    EXPECT_EQ(fits.body.size(), kBigSize);
  }
}

TEST_F(HttpClientTest, DroppingTheHandleOrTheClientCancelsWithoutACallback) {
  SilentListener silent;
  const std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/save";
  int calls = 0;
  NetRequest request = client.Get(url, [&](HttpResponse&) { ++calls; });
  test::PollFor(client, 20ms);  // connected and waiting
  ASSERT_TRUE(request.Pending());
  // Assigning an empty handle drops the old one, and that alone has to cancel the request at once,
  // without a poll in between.
  request = NetRequest();
  EXPECT_EQ(client.PendingCount(), 0u);

  // Lives outside the block so that it is still there after its client has been destroyed. It must
  // then report that nothing is pending instead of reaching into the dead client.
  NetRequest outlives;
  {
    HttpClient shortLived;
    outlives = shortLived.Send({.url = url, .timeout = 100ms}, [&](HttpResponse&) { ++calls; });
    test::PollFor(shortLived, 20ms);
  }
  EXPECT_FALSE(outlives.Pending());
  outlives.Cancel();  // harmless once the client is gone

  // Longer than the 100 ms timeout given above, so a late timeout report would have had time to be
  // counted.
  test::PollFor(client, 200ms);
  EXPECT_EQ(calls, 0);

  // A callback may own the handles of other requests, which cancel them as it goes: when its own handle is
  // dropped, and when the client drops every request.
  for (const bool dropTheClient : {false, true}) {
    // Declared before the owner, so it is destroyed after it. In the round that drops the client,
    // these handles therefore outlive it.
    std::vector<NetRequest> kept;
    auto owner = std::make_unique<HttpClient>();
    for (int i = 0; i < 8; ++i) {
      // The callback shares the handles through a pointer, so it can be copied although it owns
      // them. Once this loop body ends, the callback is their only owner, and destroying it
      // cancels three more requests.
      auto others = std::make_shared<std::vector<NetRequest>>();
      for (int j = 0; j < 3; ++j) others->push_back(owner->Get(url, [&](HttpResponse&) { ++calls; }));
      kept.push_back(owner->Get(url, [&calls, others](HttpResponse&) { ++calls; }));
    }
    // Eight rounds of three inner requests and one outer one: 8 * 4 = 32.
    EXPECT_EQ(owner->PendingCount(), 32u);
    if (dropTheClient) {
      // The client destroys its requests while the callbacks among them cancel others in the same
      // client, so its own bookkeeping is changed in the middle of the clean-up.
      owner.reset();
    } else {
      // Only the eight outer handles are dropped here. The count reaches zero because each
      // callback that goes takes its three inner requests along.
      kept.clear();
      EXPECT_EQ(owner->PendingCount(), 0u);
    }
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, RefusesUrlsThatAreNotHttpInALaterPoll) {
  // Two well-formed URLs with other schemes and one text with no scheme at all; they have to fail
  // with the same message.
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "no scheme"}) {
    int calls = 0;
    HttpResponse answer;
    const NetRequest request = client.Get(url, [&](HttpResponse& response) {
      answer = std::move(response);
      ++calls;
    });
    EXPECT_EQ(calls, 0);  // never inside the call that started it
    ASSERT_TRUE(test::PollUntil(client, [&] { return calls > 0; }));
    EXPECT_NE(answer.error.find("only http and https"), std::string::npos) << answer.error;
  }
}

TEST_F(HttpClientTest, ACallbackMayStartTheNextRequest) {
  int calls = 0;
  // Declared outside the callback, because a handle local to it would cancel the second request as
  // soon as the callback returned.
  NetRequest second;
  const NetRequest first = client.Get(Url("/hello"), [&](HttpResponse&) {
    ++calls;
    // Adds a request to the client while its Poll is still delivering the first answer, so Poll
    // must cope with its set of requests growing under it.
    second = client.Get(Url("/hello"), [&](HttpResponse& response) {
      EXPECT_EQ(response.Text(), "hi");
      ++calls;
    });
  });
  ASSERT_TRUE(test::PollUntil(client, [&] { return calls == 2; }));
}

}  // namespace
}  // namespace cs
