// The load test's scene: its address field, and the pace at which it starts clients.
#include "online/devtools/tx_server_test.h"

#include "car/presentation/fps_counter.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "online/lobby_peer.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

class ServerTestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Frames(2);
    PageManager::LoadScene(TXServerTest::ScenePath);
    ASSERT_TRUE(ui.WaitForScene(TXServerTest::ScenePath));
    // The component is reached through its node's name, so renaming the node in the scene stops
    // each of these tests here.
    Node* node = ui.Find("ServerTest");
    ASSERT_TRUE(node);
    test = node->Get<TXServerTest>();
  }
  void TearDown() override {
    // Both ports are static and outlive the scene; without this, a port set by one test would
    // carry over into the next.
    TXServerTest::lobbyPort = TXServerTest::PortLobby;
    TXServerTest::gamePort = TXServerTest::PortGame;
  }

  test::GameHarness game{test::HarnessOptions{.scene = "Scenes/UI/Main"}};
  test::UiDriver ui{game};
  // Borrowed from the loaded scene, which owns the component.
  TXServerTest* test = nullptr;
};

TEST_F(ServerTestScene, StartWithoutAnAddressSaysSoAndStartsNothing) {
  test->ipInput->SetText("quaddrive");
  ASSERT_TRUE(ui.Tap("Dev/Start")) << ui.LastError();
  // At one client every ten frames, thirty frames would have started several, so an empty list
  // means the start was refused and not merely slow.
  game.Frames(30);
  EXPECT_EQ(test->DebugText(), "\"quaddrive\" is not an IPv4 address");
  EXPECT_EQ(test->toBeAddedCount, 0);
  EXPECT_TRUE(test->clients.empty());
  EXPECT_TRUE(test->startButton->Interactable());
}

TEST_F(ServerTestScene, StartBringsFiveHundredOneEveryTenFrames) {
  test::LobbyPeer peer(game.GetGame().GetNet());  // hears the check-ins and answers none
  // Set before the tap, so that the clients started by it send their check-ins to the peer.
  TXServerTest::lobbyPort = peer.Endpoint().port;
  test->ipInput->SetText("127.0.0.1");
  ASSERT_TRUE(ui.Tap("Dev/Start")) << ui.LastError();
  EXPECT_FALSE(test->startButton->Interactable());
  // Read straight after the tap, before a frame has run: the whole batch is still waiting to be
  // added.
  EXPECT_EQ(test->toBeAddedCount, 500);
  game.Frames(100);
  // 100 frames at one client every ten make 10 clients, which leaves 500 - 10 = 490 to add. Their
  // ids count up from FirstPlayerId, so the tenth has + 9.
  EXPECT_EQ(test->clients.size(), 10u);
  EXPECT_EQ(test->clients.front()->pfID(), TXServerTest::FirstPlayerId);
  EXPECT_EQ(test->clients.front()->name(), "mock1000000");
  EXPECT_EQ(test->clients.back()->pfID(), TXServerTest::FirstPlayerId + 9);
  EXPECT_EQ(test->toBeAddedCount, 490);
  EXPECT_EQ(test->CountIn(MockState::Wait), 10);  // waiting for their check-in replies
}

TEST_F(ServerTestScene, TheFrameRateCounterStaysClearOfTheTitle) {
  game.Frames(2);
  // The corners read below come from the layout, so it is brought up to date first.
  game.GetGame().GetUi().LayoutNow();
  ASSERT_TRUE(FPSCounter::ins.Live() && FPSCounter::ins->ActiveInHierarchy()) << "the load test shows the counter";
  auto* counter = FPSCounter::ins->GetInChildren<FPSCounter>();
  Node* heading = ui.Find("Heading");  // the screen's title
  ASSERT_TRUE(counter && heading);
  // Left, right, bottom and top of an element, in screen pixels.
  auto box = [](Node& node) {
    // Corners 0 and 2 lie diagonally opposite, which is enough to give all four sides.
    const auto corners = ui::ElementOf(node).WorldCorners();
    return Vec4(corners[0].x, corners[2].x, corners[0].y, corners[2].y);
  };
  const Vec4 a = box(counter->GetNode()), b = box(*heading);
  // Two boxes are apart when one ends before the other begins on either axis. Touching counts as
  // apart: a right side at 100 and a left side at 100 pass.
  const bool apart = a.y <= b.x || b.y <= a.x || a.w <= b.z || b.w <= a.z;
  EXPECT_TRUE(apart) << "counter " << a.x << ".." << a.y << " x " << a.z << ".." << a.w << ", title " << b.x << ".."
                     << b.y << " x " << b.z << ".." << b.w;
}

}  // namespace
}  // namespace cs::Online
