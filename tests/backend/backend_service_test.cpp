/*
 * Runs the backend client against a real server process, to prove that accounts stay apart and
 * that failures come back with their codes. LiveService starts the server and learns its port from
 * a file; each test then builds BackendService objects on that address over one shared HttpClient.
 * Requests only make progress while PollUntil polls that client, so every call is followed by a
 * wait on a flag its callback sets. Login must come before calls that need an account.
 */
#include "backend/backend_service.h"

#include "backend/blacklist.h"
#include "engine/net/http_client.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

// POSIX leaves this declaration to the program; the child process is given the same environment as
// the test.
extern char** environ;

namespace cs {
namespace {

namespace fs = std::filesystem;

// The real service on a free loopback port with a data folder of its own, stopped with SIGTERM.
class LiveService {
 public:
  // Port 0 lets the system choose a free port, which the server writes to the port file. The loop
  // looks for it up to 200 times, 50 ms apart, so about 10 seconds; after that the address stays
  // empty and SetUp fails the test.
  LiveService() {
    dir_ = fs::temp_directory_path() /
           ("cs-backend-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    // The server is expected in the same folder as the game binary.
    const std::string binary = (fs::path(CS_GAME_BINARY).parent_path() / "countersteer-server").string();
    const std::string data = dir_.string(), ports = (dir_ / "ports").string();
    std::vector<std::string> args{binary, "--data-dir", data, "--http-port", "0", "--port-file", ports};
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A pid of 0 means there is no child. The destructor relies on it, since kill with pid 0 would
    // signal the test's own process group.
    if (::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    for (int i = 0; i < 200 && pid_ != 0; ++i) {
      std::ifstream in(ports);
      // A file that is missing or still empty fails the read, and the loop tries again.
      if (int port = 0; in >> port && port > 0) {
        url_ = "http://127.0.0.1:" + std::to_string(port);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~LiveService() {
    // Waiting for the child reaps it and makes sure it no longer writes to the folder removed
    // next.
    if (pid_ != 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const std::string& Url() const { return url_; }

 private:
  fs::path dir_;
  pid_t pid_ = 0;
  std::string url_;
};

// Callers capture flags of their own stack in the callbacks, and those are set from within Poll.
// The condition is checked once more after the deadline of 20 seconds. A failed ASSERT here leaves
// only this helper; the calling test goes on.
template <class Done>
void PollUntil(HttpClient& http, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < end) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(done());
}

std::string Login(HttpClient& http, BackendService& service, const std::string& device) {
  bool answered = false;
  service.LoginWithDevice("custom", device, true, [&](const std::optional<BackendError>& error, const JsonValue&) {
    EXPECT_FALSE(error.has_value()) << (error ? error->message : "");
    answered = true;
  });
  PollUntil(http, [&] { return answered; });
  return service.AccountId();
}

class BackendServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(live.Url().empty()) << "the service did not start"; }
  // Declared before the client, so the client is destroyed while the server still runs.
  LiveService live;
  HttpClient http;
};

TEST_F(BackendServiceTest, BlockListAndCountersReachOnlyTheCallersOwnAccount) {
  // Both services share one client, so a single wait drives the requests of both accounts.
  BackendService a(http, live.Url(), "C5D1"), b(http, live.Url(), "C5D1");
  const std::string idA = Login(http, a, "device-a"), idB = Login(http, b, "device-b");
  ASSERT_EQ(idA.size(), 16u);
  ASSERT_NE(idA, idB);

  bool added = false;
  a.Call("friends/add", "{\"friendId\":\"" + idB + "\"}",
         [&](const std::optional<BackendError>& error, const JsonValue&) { added = !error; });
  PollUntil(http, [&] { return added; });

  Blacklist listA(&a), listB(&b);
  int fetched = 0;
  listA.Retrieve([&] { ++fetched; });
  listB.Retrieve([&] { ++fetched; });
  PollUntil(http, [&] { return fetched == 2; });
  ASSERT_EQ(listA.Count(), 1);
  EXPECT_TRUE(listA.IsBlocking(ParseAccountId(idB)));
  EXPECT_EQ(listB.Count(), 0);  // friends are one-directional

  // B removing that id from its own list leaves A's entry where it is.
  bool removed = false;
  // This callback ignores the error, as only the effect on A's list matters here.
  b.RemoveFriend(idB, [&](const std::optional<BackendError>&) { removed = true; });
  PollUntil(http, [&] { return removed; });

  IncreseStatists kickedA("_kicked", &a), kickedB("_kicked", &b);
  // The three increments may share uploads, so the test waits for both counters to become idle
  // rather than for a number of requests.
  for (int i = 0; i < 3; ++i) kickedA.Increse();
  kickedB.Increse();
  PollUntil(http, [&] { return !kickedA.updating && !kickedB.updating; });
  EXPECT_EQ(kickedA.current, 3);
  EXPECT_EQ(kickedB.current, 1);

  // Read back from the server, since kickedA.current is only the local count.
  std::optional<std::int32_t> stored;
  bool got = false;
  a.GetStatistic("_kicked", [&](const std::optional<BackendError>&, std::optional<std::int32_t> v) {
    stored = v;
    got = true;
  });
  PollUntil(http, [&] { return got; });
  EXPECT_EQ(stored, 3);

  fetched = 0;
  listA.Retrieve([&] { ++fetched; });
  PollUntil(http, [&] { return fetched == 1; });
  EXPECT_EQ(listA.Count(), 1);
  removed = false;
  // Here an error leaves the flag false and the wait runs into its deadline, so the removal has to
  // succeed.
  a.RemoveFriend(idB, [&](const std::optional<BackendError>& error) { removed = !error; });
  PollUntil(http, [&] { return removed; });
  // A fetch does not empty the set of blocked ids, so the list is reset before it is filled from
  // the server again.
  listA.Reset();
  listA.Retrieve([&] { ++fetched; });
  PollUntil(http, [&] { return fetched == 2; });
  EXPECT_EQ(listA.Count(), 0);
}

TEST_F(BackendServiceTest, CallsWithoutASessionAndToAStoppedServiceAnswerWithTheirCodes) {
  // Never logged in, so it has no session to send.
  BackendService anonymous(http, live.Url(), "C5D1");
  std::optional<BackendError> error;
  anonymous.ListFriends([&](const std::optional<BackendError>& e, const std::vector<FriendEntry>&) { error = e; });
  PollUntil(http, [&] { return error.has_value(); });
  EXPECT_EQ(error->code, 1402);

  // Nothing listens on port 9 of loopback: the call fails as the service being unavailable.
  BackendService down(http, "http://127.0.0.1:9", "C5D1");
  Blacklist list(&down);
  bool called = false;
  test::ExpectedError guard("Get friend list error code = ServiceUnavailable");
  // The callback runs on failure too; IsRetrieved is what tells the two outcomes apart.
  list.Retrieve([&] { called = true; });
  PollUntil(http, [&] { return called; });
  EXPECT_FALSE(list.IsRetrieved);
}

}  // namespace
}  // namespace cs
