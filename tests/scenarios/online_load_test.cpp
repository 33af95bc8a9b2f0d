// The room-server load test against the real room server: forty scripted clients check in, fill free-run rooms
// of eight to twelve and race, none fails, and the statistics pane reports what the server holds.
#include "engine/scene/node.h"
#include "online/devtools/tx_server_test.h"
#include "online/statist/statist_pane.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/live_service.h"
#include "support/ui_driver.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace cs::Online {
namespace {

constexpr int kClients = 40;

class OnlineLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    TXServerTest::lobbyPort = server->LobbyEndpoint().port;
    TXServerTest::gamePort = server->GameEndpoint().port;
  }
  void TearDown() override {
    TXServerTest::lobbyPort = TXServerTest::PortLobby;
    TXServerTest::gamePort = TXServerTest::PortGame;
    StatistPane::regionSource = nullptr;
    StatistPane::serverSource = nullptr;
  }

  /// Runs frames at about 500 a second until `done` or `seconds` of wall time.
  bool Run(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      game.Frames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game{test::HarnessOptions{.scene = "Scenes/UI/Main"}};
  test::UiDriver ui{game};
};

TEST_F(OnlineLoadTest, FortyClientsRaceInRoomsOfEightToTwelveAndThePaneAgrees) {
  game.Frames(2);
  PageManager::LoadScene(TXServerTest::ScenePath);
  ASSERT_TRUE(ui.WaitForScene(TXServerTest::ScenePath));
  auto* test = ui.Find("ServerTest")->Get<TXServerTest>();
  test->ipInput->SetText("127.0.0.1");
  ASSERT_TRUE(ui.Tap("Dev/Start")) << ui.LastError();
  test->toBeAddedCount = kClients;  // CI runs a tenth of the press's five hundred

  ASSERT_TRUE(Run([&] { return test->CountIn(MockState::Racing) == kClients; }, 60))
      << test->CountIn(MockState::Racing) << " racing, " << test->CountIn(MockState::Error) << " failed";
  EXPECT_EQ(test->CountIn(MockState::Error), 0);

  // Every room has room for eight to twelve, and none holds more than it takes.
  std::map<std::uint16_t, std::set<std::uint64_t>> members;
  for (const auto& client : test->clients) {
    ASSERT_TRUE(client->Room());
    EXPECT_GE(client->Room()->maxPlayers, MockClient::MinRoomPlayers);
    EXPECT_LE(client->Room()->maxPlayers, MockClient::MaxRoomPlayers);
    members[client->Room()->id].insert(client->pfID());
  }
  for (const auto& client : test->clients) EXPECT_LE(members[client->Room()->id].size(), client->Room()->maxPlayers);
  const auto counts = server->Counts();
  EXPECT_EQ(counts.players, kClients);
  EXPECT_EQ(counts.rooms, static_cast<int>(members.size()));
  EXPECT_GE(counts.rooms, 4);  // 40 players in rooms of at most 12

  // The load test's own statistics line, asked every 600 frames.
  ASSERT_TRUE(Run([&] { return test->statistData.playersTotal == kClients; }, 30)) << test->DebugText();
  EXPECT_NE(test->DebugText().find("Players 40, racing=40, error=0"), std::string::npos) << test->DebugText();

  // The administrators' pane, with one region on this server.
  const IpEndpoint lobby = server->LobbyEndpoint();
  StatistPane::regionSource = [](const OnlineCalls::RegionsDone& done) {
    done(GetAvaliableRegionsResult{"b", {"EastUs"}, {Region::EastUs}});
  };
  StatistPane::serverSource = [lobby](Region region, const OnlineCalls::ServerDone& done, const OnlineCalls::ErrorText&,
                                      const OnlineCalls::ErrorText&) {
    done(GetServerRemoteResult{lobby.AddressText(), lobby.port, 0, region});
  };
  StatistPane& pane = StatistPane::Show();
  ASSERT_TRUE(Run([&] { return pane.dataList.size() == 2 && pane.dataList[0].first.has_value(); }, 10));
  const StatistData& row = pane.dataList[0];
  EXPECT_EQ(row.playersTotal, kClients);
  EXPECT_EQ(row.roomCount, counts.rooms);
  EXPECT_EQ(row.roomRunningCount, counts.rooms);
  EXPECT_EQ(pane.dataList[1].playersTotal, kClients);

  // Five seconds on, a second reply gives the traffic rates: the fake frames keep the game port busy.
  ASSERT_TRUE(Run([&] { return pane.dataList[0].recvBpsGame > 0; }, 15));
  EXPECT_GT(pane.dataList[0].sentBpsGame, 0);
  ASSERT_TRUE(ui.Tap("Online/Close")) << ui.LastError();
  game.Frames(2);
  EXPECT_FALSE(ui.Find("StatistPane"));
}

TEST_F(OnlineLoadTest, TheAdministratorsPaneFindsItsServersThroughTheBackend) {
  const IpEndpoint lobby = server->LobbyEndpoint(), relay = server->GameEndpoint();
  test::LiveService live(fmt::format(
      R"({{"echoPort": -1, "regions": [{{"name": "JapanEast", "serverAddress": "127.0.0.1", "lobbyPort": {},
          "gamePort": {}}}, {{"name": "EastUs", "serverAddress": "none"}}]}})",
      lobby.port, relay.port));
  ASSERT_FALSE(live.Url().empty());
  auto account = test::SignIn(game, live, "statist-admin");
  ASSERT_TRUE(account);

  // East US names no IPv4 address: its row stays empty; Japan East's server answers.
  ASSERT_TRUE(ScreenHooks::showStatistics);
  ScreenHooks::showStatistics();
  StatistPane* pane = nullptr;
  ASSERT_TRUE(Run(
      [&] {
        Node* found = ui.Find("StatistPane");
        pane = found ? found->Get<StatistPane>() : nullptr;
        return pane && pane->dataList.size() == 3 && pane->dataList[1].first.has_value();
      },
      20));
  EXPECT_EQ(pane->dataList[0].region, Region::EastUs);
  EXPECT_FALSE(pane->dataList[0].first.has_value());
  EXPECT_EQ(pane->dataList[1].region, Region::JapanEast);
  EXPECT_EQ(pane->serverRemotes.size(), 1u);
  EXPECT_TRUE(pane->dataList[2].total);
  pane->__Close();  // the main screen's name prompt lies over the pane here
  game.Frames(2);
  EXPECT_FALSE(ui.Find("StatistPane"));
}

}  // namespace
}  // namespace cs::Online
