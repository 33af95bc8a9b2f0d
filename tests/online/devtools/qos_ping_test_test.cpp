// The loss test's scene against an echo on loopback: both probe sizes go out at their frames and come back.
#include "online/devtools/qos_ping_test.h"

#include "engine/net/udp_socket.h"
#include "engine/scene/node.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace cs::Online {
namespace {

TEST(LossTestScene, BothProbeSizesAreEchoedAndCounted) {
  test::GameHarness game{test::HarnessOptions{.scene = "Scenes/UI/Main"}};
  test::UiDriver ui(game);
  UdpSocket echo(game.GetGame().GetNet());
  ASSERT_TRUE(echo.Open(IpEndpoint::Loopback()).Ok());
  // One AsyncReceive delivers one datagram, so the handler sends it back and then listens again.
  // It captures itself by reference and must therefore live as long as the socket. A failed
  // receive ends the chain.
  std::function<void()> listen = [&] {
    echo.AsyncReceive([&](const Status& status, std::span<const std::uint8_t> datagram, IpEndpoint from) {
      if (!status) return;
      echo.AsyncSendTo(datagram, from);
      listen();
    });
  };
  listen();
  // A static shared with other tests: set before the scene loads, and put back ahead of the
  // assertion below, which could leave the test early.
  QosPingTest::probePort = echo.LocalEndpoint().port;
  game.Frames(2);
  PageManager::LoadScene(QosPingTest::ScenePath);
  ASSERT_TRUE(ui.WaitForScene(QosPingTest::ScenePath));
  auto* test = ui.Find("QosPingTest")->Get<QosPingTest>();
  // Two seconds of frames, then until the last probes are back.
  auto echoed = [&] {
    // Everything sent must be back, and the scene's total must equal both counters together.
    return test->counter500.Sent() >= 2 && test->counter1472.Sent() >= 2 && test->counter500.Pending() == 0 &&
           test->counter1472.Pending() == 0 && test->sendCount == test->counter500.Sent() + test->counter1472.Sent();
  };
  // Runs at least 120 frames so that both sizes get their turns, then up to 600 while echoes are
  // outstanding.
  for (int i = 0; i < 600 && (i < 120 || !echoed()); ++i) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QosPingTest::probePort = QosPingTest::ProbePort;
  ASSERT_TRUE(echoed()) << test->ResultText();

  EXPECT_EQ(test->recvCount, test->sendCount);
  EXPECT_NE(test->ResultText().find("- 0.00%\nN500: 0 / "), std::string::npos) << test->ResultText();
}

}  // namespace
}  // namespace cs::Online
