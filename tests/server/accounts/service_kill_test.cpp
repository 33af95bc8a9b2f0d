// The service killed at random moments while a game uploads its save again and again: every save it
// acknowledged is still there after the restart (or the one after it, whose answer the kill cut off).
#include "server/accounts/service_fixture.h"

#include <httplib.h>

#include <sys/wait.h>
#include <csignal>
#include <random>
#include <thread>

namespace cs::test {
namespace {

using ServiceKills = ServiceFixture;

std::string SaveBytes(int number) {
  std::string bytes = "save " + std::to_string(number) + "\n";
  bytes.resize(std::size_t{64} * 1024,
               static_cast<char>('a' + number % 26));  // long enough for a kill to land mid-body
  return bytes;
}

int SaveNumber(const std::string& bytes) {
  if (!bytes.starts_with("save ")) return -1;
  const int number = std::atoi(bytes.c_str() + 5);
  return bytes == SaveBytes(number) ? number : -1;
}

TEST_F(ServiceKills, AHundredKillsDuringUploadsLoseNoAcknowledgedSave) {
  constexpr int kKills = 100;
  const std::string session = Login("device-kills");
  int next = 1, acknowledged = 0, midUpload = 0;
  std::mt19937 random(22);
  std::uniform_int_distribution<int> delay(0, 120);
  for (int kill = 0; kill < kKills; ++kill) {
    std::thread killer([pid = pid_, wait = delay(random)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      ::kill(pid, SIGKILL);
    });
    // Uploads as the game does until the service stops answering; at most one save is in flight then.
    int inFlight = 0;
    for (;;) {
      Answer opened = Call("files/initiate", R"({"names":["pd"]})", session);
      if (opened.Code() == 1350) {  // left open by the last kill
        if (Call("files/abort", R"({"names":["pd"]})", session).status != 200) break;
        continue;
      }
      if (opened.status != 200) break;
      const std::string url = opened.Data().Find("uploads")->Items().at(0).Find("url")->AsString();
      const int number = next++;
      httplib::Client client("127.0.0.1", port_);
      auto put = client.Put(url.substr(url.find("/upload/")).c_str(), SaveBytes(number), "application/octet-stream");
      if (!put || put->status != 200) break;
      inFlight = number;
      Answer finalized = Call("files/finalize", R"({"names":["pd"]})", session);
      if (finalized.status != 200) break;
      acknowledged = number;
      inFlight = 0;
    }
    killer.join();
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the service stopped by itself";
    pid_ = -1;
    if (inFlight) ++midUpload;

    StartService();
    const std::string url = UrlOf(session, "pd");
    const int stored = url.empty() ? 0 : SaveNumber(Fetch(url).second);
    EXPECT_TRUE(stored == acknowledged || (inFlight && stored == inFlight))
        << "kill " << kill << ": stored " << stored << ", last acknowledged " << acknowledged;
    if (stored > acknowledged) acknowledged = stored;
  }
  EXPECT_GT(acknowledged, kKills) << "too few uploads went through between the kills";
  RecordProperty("KilledMidUpload", midUpload);
}

TEST_F(ServiceKills, AStopThatComesRightAfterTheStartEndsTheService) {
  // The port file is written before the service's listening loop is up: a stop at once lands in between.
  for (int round = 0; round < 20; ++round) {
    if (round > 0) StartService();
    ::kill(pid_, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 1000 && ended == 0; ++wait) {
      ended = ::waitpid(pid_, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    ASSERT_NE(ended, 0) << "round " << round << ": the service ran on after its stop";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
  }
  StartService();
}

}  // namespace
}  // namespace cs::test
