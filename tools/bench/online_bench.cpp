// The room server under the load test's full press: five hundred scripted clients in this process against the
// room server program on loopback, run at 60 frames a second. Reports how many race and fail, how long they
// took, the rooms they filled, the server's own load and traffic, and what the clients cost a frame.
#include "bench.h"
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "online/devtools/tx_server_test.h"
#include "online/statist/statist_pane.h"
#include "support/game_harness.h"
#include "support/room_server_process.h"
#include "support/statist_pane_over.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cs::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kSteadySeconds = 20;  // of racing after the last client started
// Counted from the Start press, so it ends the run even when some clients are never added. If the
// last client started at 230 s, only about 10 s of steady frames are timed.
constexpr double kMostSeconds = 240;

// Presses the load test scene's own Start button, then paces the game by hand while the clients
// race. The counts are read only after that loop and the pane's wait, so the server has to be up
// until the end: declared before the game, it is destroyed after it.
void MeasureLoad(Report& report) {
  Online::RaiseDescriptorLimit();
  const test::RoomServerProcess server;
  const std::uint16_t lobbyPort = server.Lobby().port, gamePort = server.Game().port;
  test::GameHarness game(test::HarnessOptions{.scene = "Scenes/UI/Main"});
  test::UiDriver ui(game);
  ui.Frames(2);
  // Static members, so the ports can be set before the scene and its test object exist.
  Online::TXServerTest::lobbyPort = lobbyPort;
  Online::TXServerTest::gamePort = gamePort;
  PageManager::LoadScene(Online::TXServerTest::ScenePath);
  if (!ui.WaitForScene(Online::TXServerTest::ScenePath)) throw std::runtime_error("no load test scene");
  Node* node = ui.Find("ServerTest");
  auto* test = node ? node->Get<Online::TXServerTest>() : nullptr;
  if (!test) throw std::runtime_error("no load test in its scene");
  test->ipInput->SetText("127.0.0.1");
  if (!ui.Tap("Dev/Start")) throw std::runtime_error(ui.LastError());

  const auto pressed = Clock::now();
  auto next = pressed;
  // -1 means not reached yet, and is what the report shows if the clients were never all racing in
  // the same frame.
  double allRacingAfter = -1, steadyFrom = -1;
  std::vector<double> frameMs;
  while (true) {
    const auto began = Clock::now();
    game.Frames(1);
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    // Tested before steadyFrom is set below, so the frame that adds the last client is left out.
    // The pacing sleep is not in the figure either.
    if (steadyFrom >= 0) frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    const int racing = test->CountIn(Online::MockState::Racing);
    if (allRacingAfter < 0 && racing == Online::TXServerTest::ClientsPerPress) allRacingAfter = seconds;
    if (steadyFrom < 0 && test->toBeAddedCount == 0) steadyFrom = seconds;
    if (steadyFrom >= 0 && seconds - steadyFrom > kSteadySeconds) break;
    if (seconds > kMostSeconds) break;
    // Steps from the previous deadline, not from now: after a 40 ms frame the next deadlines have
    // already passed, so the sleeps return at once until the loop has caught up.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    std::this_thread::sleep_until(next);
  }

  // The administrators' pane over the same server, as one region: what it shows once its first reply is in.
  const IpEndpoint lobby = IpEndpoint::Loopback(lobbyPort);
  Online::StatistPane& pane = test::ShowStatistPaneOver(lobby, "bench");
  // Waits at least 10 s (600 sleeps of 1/60 s) before giving up. The size test comes first, so row
  // 0 is never read from an empty list.
  for (int i = 0; i < 600 && !(pane.dataList.size() == 2 && pane.dataList[0].first); ++i) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
  }
  test::ForgetStatistPaneSources();
  const bool paneAnswered = pane.dataList.size() == 2 && pane.dataList[0].first.has_value();

  std::map<std::uint16_t, int> rooms;
  // If no client is in a room these go out as they are, a minimum of 99 above a maximum of 0.
  int smallest = 99, largest = 0;
  for (const auto& client : test->clients) {
    if (!client->Room()) continue;
    // Clients sharing a room fall on one key: rooms 4, 4 and 7 leave two entries, and the map's
    // size is the room count.
    ++rooms[client->Room()->id];
    smallest = std::min<int>(smallest, client->Room()->maxPlayers);
    largest = std::max<int>(largest, client->Room()->maxPlayers);
  }
  const Online::StatistData& stats = test->statistData;
  std::sort(frameMs.begin(), frameMs.end());
  double sum = 0;
  for (double ms : frameMs) sum += ms;
  report.Add("online-load-clients", static_cast<double>(test->clients.size()), "clients");
  report.Add("online-load-racing", test->CountIn(Online::MockState::Racing), "clients");
  report.Add("online-load-errors", test->CountIn(Online::MockState::Error), "clients");
  report.Add("online-load-all-racing-after", allRacingAfter, "s");
  report.Add("online-load-rooms", static_cast<double>(rooms.size()), "rooms");
  report.Add("online-load-room-limit-min", smallest, "players");
  report.Add("online-load-room-limit-max", largest, "players");
  report.Add("online-load-server-players", stats.playersTotal, "players");
  report.Add("online-load-server-rooms-running", stats.roomRunningCount, "rooms");
  report.Add("online-load-server-cpu", stats.cpu, "%");
  // Bytes to MiB: 52428800 becomes 50.
  report.Add("online-load-server-ram", stats.ram / 1048576.0, "MiB");
  report.Add("online-load-server-game-sent", stats.sentBpsGame / 1048576.0, "MiB/s");
  report.Add("online-load-server-game-recv", stats.recvBpsGame / 1048576.0, "MiB/s");
  report.Add("online-load-server-lobby-sent", stats.sentBpsLobby / 1048576.0, "MiB/s");
  // Without an answer the pane's lines are left out, so a missing reply can't be taken for zero
  // players.
  if (paneAnswered) {
    report.Add("online-load-pane-players", pane.dataList[0].playersTotal, "players");
    report.Add("online-load-pane-rooms", pane.dataList[0].roomCount, "rooms");
    report.Add("online-load-pane-rooms-running", pane.dataList[0].roomRunningCount, "rooms");
  }
  // Empty when the steady phase was never reached; the mean would then divide by zero.
  if (!frameMs.empty()) {
    report.Add("online-load-client-frame-mean", sum / static_cast<double>(frameMs.size()), "ms");
    // Relies on the sort above. With 1200 frames the index is 1188, which leaves 11 slower ones;
    // it stays below the size for any count.
    report.Add("online-load-client-frame-p99", frameMs[frameMs.size() * 99 / 100], "ms");
  }
}

}  // namespace

void AddOnlineGroups(std::vector<Group>& groups) {
  groups.push_back({"online-load", MeasureLoad});
}

}  // namespace cs::bench
