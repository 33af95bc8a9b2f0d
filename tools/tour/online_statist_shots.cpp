// The administrators' statistics pane over live room servers (the room server program, run beside the tour), the
// room-server load test with its clients racing, the datagram loss test against a lossy echo, and the scratch test.
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "online/devtools/qos_ping_test.h"
#include "online/devtools/scratch_test.h"
#include "online/devtools/tx_server_test.h"
#include "online/statist/statist_pane.h"
#include "support/room_server_process.h"
#include "support/statist_pane_over.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/screens/page_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cs::tour {
namespace {

constexpr int kClients = 30;

// Servers are added and never removed, so they run on after the shot that started them. Holding
// them by pointer keeps the references from StartServer valid when the vector grows.
std::vector<std::unique_ptr<test::RoomServerProcess>> g_servers;

test::RoomServerProcess& StartServer() {
  g_servers.push_back(std::make_unique<test::RoomServerProcess>());
  return *g_servers.back();
}

template <class T>
T* Find(World& world) {
  // Gives the first match, or null when the world holds no such object.
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// Frames at a steady pace, so that the servers' replies arrive between them.
void RunFor(test::GameHarness& game, const std::function<bool()>& done, double seconds) {
  // The limit is wall-clock time, not frames. Running out of it is not reported, so a caller that
  // must know tests its condition again.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end && !done()) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

/// The load test's scene against `server`, its Start pressed.
Online::TXServerTest* PressStart(test::GameHarness& game, test::RoomServerProcess& server) {
  test::UiDriver driver(game);
  driver.Frames(2);
  // The ports are static and set before the scene loads; the address goes into the scene's own
  // input field, so it has to wait until the scene is there, but must precede the tap.
  Online::TXServerTest::lobbyPort = server.Lobby().port;
  Online::TXServerTest::gamePort = server.Game().port;
  PageManager::LoadScene(Online::TXServerTest::ScenePath);
  driver.WaitForScene(Online::TXServerTest::ScenePath);
  auto* test = Find<Online::TXServerTest>(game.GetWorld());
  if (!test) throw std::runtime_error("no load test in its scene");
  test->ipInput->SetText("127.0.0.1");
  if (!driver.Tap("Dev/Start")) throw std::runtime_error(driver.LastError());
  return test;
}

/// The load test with its clients racing against `server`.
Online::TXServerTest* RaceClients(test::GameHarness& game, test::RoomServerProcess& server, int clients) {
  Online::TXServerTest* test = PressStart(game, server);
  // Replaces whatever count the press left, so that the exact match awaited below can be reached.
  test->toBeAddedCount = clients;
  // Returns after 60 seconds even if some clients are not racing yet.
  RunFor(
      game, [&] { return test->CountIn(Online::MockState::Racing) == clients; }, 60);
  return test;
}

void LoadTest(test::GameHarness& game) {
  auto* test = RaceClients(game, StartServer(), kClients);
  // Waits until the server's statistics have arrived and show game traffic, so that the picture
  // does not have an empty rate.
  RunFor(
      game, [&] { return test->statistData.sentBpsGame > 0; }, 30);
  game.Frames(61);
}

void Pane(test::GameHarness& game) {
  test::RoomServerProcess& busy = StartServer();
  test::RoomServerProcess& idle = StartServer();
  RaceClients(game, busy, kClients);
  // Copied out here because the source below is stored in a static and captures them by value,
  // leaving it free of this function's locals.
  const IpEndpoint busyAt = busy.Lobby(), idleAt = idle.Lobby();
  Online::StatistPane::regionSource = [](const Online::OnlineCalls::RegionsDone& done) {
    done(Online::GetAvaliableRegionsResult{
        "tour", {"EastUs", "JapanEast"}, {Online::Region::EastUs, Online::Region::JapanEast}});
  };
  Online::StatistPane::serverSource =
      [busyAt, idleAt](Online::Region region, const Online::OnlineCalls::ServerDone& done,
                       const Online::OnlineCalls::ErrorText&, const Online::OnlineCalls::ErrorText&) {
        // EastUs leads to the server with the racing clients and any other region to the idle one,
        // so the pane shows both cases side by side.
        const IpEndpoint at = region == Online::Region::EastUs ? busyAt : idleAt;
        done(Online::GetServerRemoteResult{at.AddressText(), at.port, 0, region});
      };
  Online::StatistPane& pane = Online::StatistPane::Show();
  // Two regions make three rows here, as one server makes two in FullPress. The size is tested
  // first, so that row 0 exists when it is read.
  RunFor(
      game, [&] { return pane.dataList.size() == 3 && pane.dataList[0].sentBpsGame > 0; }, 30);
  game.Frames(5);
  // The sources are static and would otherwise still answer for a pane opened by a later shot.
  Online::StatistPane::regionSource = nullptr;
  Online::StatistPane::serverSource = nullptr;
}

/// A probe server that echoes six datagrams in seven, so that the loss test has something to count.
class LossyEcho {
 public:
  // The port is read back from the open socket, so Port() is meaningful only after this succeeds.
  explicit LossyEcho(NetPoller& net) : socket_(net) {
    if (!socket_.Open(IpEndpoint::Loopback()).Ok()) throw std::runtime_error("the echo did not open");
    Listen();
  }
  std::uint16_t Port() const { return socket_.LocalEndpoint().port; }

 private:
  // Each receive handles one datagram and then arms the next. A failed status ends the chain, and
  // the echo stays silent from then on. The callback holds this, so the object must stay at its
  // address while a receive is pending.
  void Listen() {
    socket_.AsyncReceive([this](const Status& status, std::span<const std::uint8_t> datagram, IpEndpoint from) {
      if (!status) return;
      // Drops the 3rd, 10th, 17th datagram and so on: of the first 14, numbers 3 and 10 get no
      // answer and 12 come back.
      if (++count_ % 7 != 3) socket_.AsyncSendTo(datagram, from);
      Listen();
    });
  }
  UdpSocket socket_;
  int count_ = 0;
};

void LossTest(test::GameHarness& game) {
  // Static, so the echo still answers in the frames that run after this function returns; a second
  // run replaces it.
  static std::unique_ptr<LossyEcho> echo;
  echo = std::make_unique<LossyEcho>(game.GetGame().GetNet());
  Online::QosPingTest::probePort = echo->Port();
  test::UiDriver driver(game);
  driver.Frames(2);
  PageManager::LoadScene(Online::QosPingTest::ScenePath);
  driver.WaitForScene(Online::QosPingTest::ScenePath);
  // The condition is never true, so the test gets the full 12 seconds.
  RunFor(
      game, [] { return false; }, 12);
  // Puts the usual port back for whatever uses the probe next.
  Online::QosPingTest::probePort = Online::QosPingTest::ProbePort;
}

void Scratch(test::GameHarness& game) {
  test::UiDriver driver(game);
  driver.Frames(2);
  PageManager::LoadScene(Online::ScratchTest::ScenePath);
  driver.WaitForScene(Online::ScratchTest::ScenePath);
  driver.Frames(5);
  // A failed tap ends the shot with the driver's own message instead of picturing a scene where
  // nothing was pressed.
  if (!driver.Tap("Dev/Front right")) throw std::runtime_error(driver.LastError());
  if (!driver.Tap("Dev/Soft outline")) throw std::runtime_error(driver.LastError());
  driver.Frames(5);
}

/// The load test's full press, five hundred clients, at sixty frames a second against the room server program;
/// then the administrators' pane over that server, pictured at its first reply and again after its next refresh.
void FullPress(test::GameHarness& game) {
  using SteadyClock = std::chrono::steady_clock;
  test::RoomServerProcess& server = StartServer();
  Online::TXServerTest* test = PressStart(game, server);

  // Paced as the game runs: one client starts every ten frames, so the last about 83 s after the press.
  const auto pressed = SteadyClock::now();
  // The due time of the next frame, shared by all the paced runs below. It moves on by a fixed
  // step whatever a frame cost: after a 50 ms frame it lies about 33 ms in the past, and the
  // following frames run without sleeping until they have caught up.
  auto next = pressed;
  const auto paced = [&](const std::function<bool()>& done, double seconds) {
    const auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (SteadyClock::now() < end && !done()) {
      game.Frames(1);
      next += std::chrono::microseconds(16'667);
      std::this_thread::sleep_until(std::max(next, SteadyClock::now()));
    }
    // Asked once more, so a condition met by the very last frame still counts as met.
    return done();
  };
  const int press = Online::TXServerTest::ClientsPerPress;
  // A miss does not stop the shot; it is kept for the printed line, which then also tells how many
  // clients failed.
  const bool raced = paced([&] { return test->CountIn(Online::MockState::Racing) == press; }, 150);
  const double racingAfter = std::chrono::duration<double>(SteadyClock::now() - pressed).count();
  // The load test asks for the statistics every 600 frames: wait for the answer that counts them all.
  paced([&] { return test->statistData.playersTotal == press && test->statistData.sentBpsGame > 0; }, 25);
  game.Frames(61);
  Picture(game, "clients");
  std::printf("  %s after %.0f s: %d racing, %d failed; server says %d players, %d rooms (%d running)\n",
              raced ? "all racing" : "NOT all racing", racingAfter, test->CountIn(Online::MockState::Racing),
              test->CountIn(Online::MockState::Error), test->statistData.playersTotal, test->statistData.roomCount,
              test->statistData.roomRunningCount);
  // Keyed by room id, so its size is the number of distinct rooms however many clients share one.
  std::map<std::uint16_t, int> rooms;
  // Starting values beyond the expected range, so the first room replaces both. If no client has a
  // room they are printed as they stand, 99 and 0.
  int smallest = 99, largest = 0;
  for (const auto& client : test->clients) {
    if (!client->Room()) continue;
    ++rooms[client->Room()->id];
    smallest = std::min<int>(smallest, client->Room()->maxPlayers);
    largest = std::max<int>(largest, client->Room()->maxPlayers);
  }
  std::printf("  %zu rooms limited to %d to %d players; server resident memory %.1f MiB\n", rooms.size(), smallest,
              largest, static_cast<double>(server.ResidentBytes()) / 1048576.0);

  Online::StatistPane& pane = test::ShowStatistPaneOver(server.Lobby(), "tour");
  // Each reply moves the reference-based rates; two changes of them are two refreshes.
  std::vector<double> replies;
  // No real rate is negative, so the first reply always counts as a change.
  float lastRate = -1;
  const auto watch = [&] {
    // A reply is noticed only through a changed rate; one that brings exactly the same rate goes
    // uncounted.
    if (pane.dataList.size() == 2 && pane.dataList[0].first && pane.dataList[0].recvBpsLobby != lastRate) {
      lastRate = pane.dataList[0].recvBpsLobby;
      replies.push_back(std::chrono::duration<double>(SteadyClock::now() - pressed).count());
    }
    // Three replies are the first one and two refreshes, which give two gaps to print.
    return replies.size() >= 3;
  };
  paced(watch, 20);
  // Called only once the watching is over, since the pane gets its replies through these sources.
  test::ForgetStatistPaneSources();
  // Starts at the second reply, as each line needs the one before: replies at 90 s and 95 s print
  // 5.0. With fewer than two, nothing is printed.
  for (std::size_t i = 1; i < replies.size(); ++i)
    std::printf("  pane refreshed %.1f s after the one before\n", replies[i] - replies[i - 1]);
  // The choice between a temporary and a list element yields a copy, which the reference keeps
  // alive, so the row holds still while it is printed. An empty list gives a default row instead
  // of a read past the end.
  const Online::StatistData& row = pane.dataList.empty() ? Online::StatistData{} : pane.dataList[0];
  std::printf("  pane: %d players, rooms %d,%d,%d, ram %.1f MiB; server resident memory %.1f MiB\n", row.playersTotal,
              row.roomCount, row.roomRunningCount, row.roomBattleCount, row.ram / 1048576.0,
              static_cast<double>(server.ResidentBytes()) / 1048576.0);
  game.Frames(2);
}

}  // namespace

void AddOnlineStatistShots(std::vector<Shot>& shots) {
  test::HarnessOptions options;
  options.draw = true;
  options.scene = "Scenes/UI/Main";
  shots.push_back({"online-statist", "pane", options, Pane});
  shots.push_back({"online-statist", "load-test", options, LoadTest});
  shots.push_back({"online-statist", "loss-test", options, LossTest});
  shots.push_back({"online-statist", "scratch-test", options, Scratch});
  // Copied after the scene and drawing are set, so the full press differs from the other shots
  // only in its smaller picture.
  test::HarnessOptions small = options;
  small.width = 853;
  small.height = 480;
  shots.push_back({"online-seen", "full-press", small, FullPress});
}

}  // namespace cs::tour
