// The online entry screen in the running game: region choice by probe ping, and check-in against the room
// server on loopback (or against nothing at all).
#include "online/screens/net_main.h"

#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "engine/scene/node.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/screens/region_chooser.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

namespace cs::Online {
namespace {

using Clock = std::chrono::steady_clock;

/// A latency probe server that answers each probe after `delay`.
class SlowEcho {
 public:
  SlowEcho(NetPoller& net, std::chrono::milliseconds delay) : socket_(net), delay_(delay) {
    EXPECT_TRUE(socket_.Open(IpEndpoint::Loopback()).Ok());
    Listen();
  }
  std::uint16_t Port() const { return socket_.LocalEndpoint().port; }
  /// Sends the echoes that are due.
  void Flush() {
    while (!due_.empty() && due_.front().at <= Clock::now()) {
      socket_.AsyncSendTo(due_.front().bytes, due_.front().to);
      due_.pop_front();
    }
  }

 private:
  struct Echo {
    Clock::time_point at;
    std::vector<std::uint8_t> bytes;
    IpEndpoint to;
  };
  void Listen() {
    socket_.AsyncReceive([this](const Status& status, std::span<const std::uint8_t> datagram, IpEndpoint from) {
      if (status.Ok()) due_.push_back({Clock::now() + delay_, {datagram.begin(), datagram.end()}, from});
      Listen();
    });
  }
  UdpSocket socket_;
  std::chrono::milliseconds delay_;
  std::deque<Echo> due_;
};

int OpenDialogs(World& world) {
  std::vector<MessageBox*> boxes;
  world.SceneRoot().GetAllInChildren(boxes);
  world.KeptRoot().GetAllInChildren(boxes);
  int open = 0;
  for (auto* box : boxes) open += box->closed ? 0 : 1;
  return open;
}

class OnlineEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    game.Frames(2);
    Lobby::Ins().SetPlayerId(0x51A7);
  }

  NetMain* Screen() {
    Node* node = ui.Find("NetMain");
    return node ? node->Get<NetMain>() : nullptr;
  }

  /// Runs frames until `done` or `seconds` of wall time, flushing the probe servers' echoes.
  bool Run(const std::function<bool()>& done, double seconds, const std::vector<SlowEcho*>& echoes = {}) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      for (auto* echo : echoes) echo->Flush();
      game.Frames(1);
      if (done()) return true;
    }
    return done();
  }

  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
  test::UiDriver ui{game};
};

TEST_F(OnlineEntry, TheFastestRegionIsChosenByItselfAndItsServerChecksIn) {
  SlowEcho nearer(game.GetGame().GetNet(), std::chrono::milliseconds(30));
  SlowEcho farther(game.GetGame().GetNet(), std::chrono::milliseconds(120));
  OnlineManager& manager = OnlineManager::Ins();
  manager.OnRegions(GetAvaliableRegionsResult{
      "b1", {"EastUs", "JapanEast", "NorthEurope"}, {Region::EastUs, Region::JapanEast, Region::NorthEurope}});
  manager.OnProbeServers(
      std::vector<QosServer>{{"EastUs", "127.0.0.1", farther.Port()}, {"JapanEast", "127.0.0.1", nearer.Port()}}, "");
  ASSERT_TRUE(manager.IsInited());
  PageManager::LoadScene(NetMain::ScenePath);
  ASSERT_TRUE(ui.WaitForScene(NetMain::ScenePath));

  // No region was ever chosen, so the chooser opens; North Europe has no probe and stays unclickable.
  ASSERT_TRUE(Run([&] { return ui.Find("RegionChooser") != nullptr; }, 5));
  auto* chooser = ui.Find("RegionChooser")->Get<RegionChooser>();
  ASSERT_EQ(chooser->regions.size(), 3u);
  ASSERT_TRUE(
      Run([&] { return chooser->selection.Live() && chooser->selection->ping > 0 && chooser->regions[0]->ping > 0; },
          20, {&nearer, &farther}));
  EXPECT_EQ(chooser->selection->RegionName(), "JapanEast");
  EXPECT_TRUE(chooser->autoToggle->IsOn());
  for (auto& dot : chooser->regions) {
    if (dot->RegionName() == "NorthEurope") {
      EXPECT_FALSE(dot->toggle->Interactable());
    }
  }

  // Confirming on a region whose server the lobby already holds checks in there without asking discovery.
  ASSERT_TRUE(Lobby::Ins().SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port,
                                     static_cast<int>(Region::JapanEast)));
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  EXPECT_EQ(manager.ChoosedRegion(), Region::JapanEast);
  ASSERT_TRUE(Run([&] { return Lobby::Ins().IsSignin; }, 10, {&nearer, &farther}));
  EXPECT_FALSE(Screen()->tip->Active());
  EXPECT_TRUE(ui.Reachable("Online/Join").empty()) << ui.Reachable("Online/Join");
  EXPECT_EQ(OpenDialogs(game.GetWorld()), 0);
}

TEST_F(OnlineEntry, FourUnansweredCheckInsGiveOneTimeOutDialogAndDropTheServer) {
  // A room server that is down: its port is taken by a socket that never answers.
  UdpSocket deaf(game.GetGame().GetNet());
  ASSERT_TRUE(deaf.Open(IpEndpoint::Loopback()).Ok());
  ASSERT_TRUE(Lobby::Ins().SetServer("127.0.0.1", deaf.LocalEndpoint().port, deaf.LocalEndpoint().port, 0));
  OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
  OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
  PageManager::LoadScene(NetMain::ScenePath);
  ASSERT_TRUE(ui.WaitForScene(NetMain::ScenePath));
  ASSERT_NE(Screen(), nullptr);

  ASSERT_TRUE(Run([&] { return OpenDialogs(game.GetWorld()) > 0; }, 60));
  EXPECT_EQ(Screen()->retryCheckTimes, NetMain::MaxCheckinTries);
  game.Frames(200);  // no further request goes out, so no second dialog
  EXPECT_EQ(OpenDialogs(game.GetWorld()), 1);
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Play"));
  EXPECT_FALSE(Lobby::Ins().IsBuilded());
}

}  // namespace
}  // namespace cs::Online
