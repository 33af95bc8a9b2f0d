/*
 * Checks how the client finds regions and servers, at three levels: the parsers fed with literal
 * JSON, the manager and calls against a live backend process, and the ping counter against a
 * loopback peer. Nothing arrives by itself: network work advances only while a test polls, so each
 * wait goes through PollUntil. The fixture logs in before it hands the backend to the static
 * calls, and takes its hooks back afterwards because they point into the fixture.
 */
#include "online/online_calls.h"
#include "online/online_manager.h"
#include "online/qos_counter.h"

#include "backend/backend_service.h"
#include "data/setting_data.h"
#include "engine/net/net_poller.h"
#include "online/lobby_peer.h"
#include "online/online_dialogs.h"
#include "support/live_service.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

// A parse failure is reported with the text but does not stop the test; the caller still gets a
// value.
JsonValue Parse(std::string_view text) {
  JsonValue value;
  EXPECT_TRUE(JsonValue::Parse(text, value).Ok()) << text;
  return value;
}

// Polls on the calling thread until done() holds, for at most 20 seconds. The condition is asked
// once more at the end, so one that comes true in the last poll still counts.
template <class Done>
bool PollUntil(NetPoller& net, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < end) {
    net.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

TEST(OnlineCalls, ServerDescriptionsAreReadByTheirNames) {
  GetServerRemoteResult result;
  // Names match whatever their case, as "LOBBY" and "game" show, and the unknown "x" is passed
  // over.
  OnlineCalls::ReadPorts(Parse(R"([{"Name":"LOBBY","Num":56100},{"Name":"game","Num":56101},{"Name":"x","Num":1}])"),
                         result);
  EXPECT_EQ(result.PortLobby, 56100);
  EXPECT_EQ(result.PortGame, 56101);

  std::vector<std::string> regionErrors;
  std::optional<GetServerRemoteResult> got;
  auto onResult = [&](const GetServerRemoteResult& r) { got = r; };
  auto onRegionError = [&](const std::string& text) { regionErrors.push_back(text); };
  // An address without ports is no usable server: the region error is called and the result
  // callback is not.
  OnlineCalls::ReadServerDetails(Region::JapanEast, Parse(R"({"IPV4Address":"10.0.0.1"})"), onResult, onRegionError);
  EXPECT_FALSE(got);
  ASSERT_EQ(regionErrors.size(), 1u);
  EXPECT_NE(regionErrors[0].find("Server not ready tip"), std::string::npos);
  OnlineCalls::ReadServerDetails(Region::JapanEast,
                                 Parse(R"({"IPV4Address":"10.0.0.1","Ports":[{"Name":"Lobby","Num":7}]})"), onResult,
                                 onRegionError);
  ASSERT_TRUE(got);
  // A lobby port alone is enough for a result; the port that was not described stays 0.
  EXPECT_EQ(got->PortGame, 0);
  EXPECT_EQ(got->region, Region::JapanEast);

  // Each part takes two decimal digits: 10203 is 1 * 10000 + 2 * 100 + 3.
  EXPECT_EQ(OnlineCalls::GetVersionString(10203), "1.2.3");
  // A region name the client does not know stays in the list of strings but is left out of the
  // set. Reading the regions also stores the build id in the static BuildId.
  const auto regions = OnlineCalls::ReadRegions(Parse(R"({"BuildId":"b7","regions":["EastUs","Atlantis"]})"));
  ASSERT_TRUE(regions);
  EXPECT_EQ(regions->regionStrings.size(), 2u);
  EXPECT_EQ(regions->regionSet, (std::set<Region>{Region::EastUs}));
  EXPECT_EQ(OnlineCalls::BuildId, "b7");
}

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(live.Url().empty()) << "the service did not start";
    OnlineDialogs::hook = [this](const std::string& text, bool) { dialogs.push_back(text); };
    bool in = false;
    service.LoginWithDevice("custom", "online-device", true,
                            [&](const std::optional<BackendError>& error, const JsonValue&) { in = !error; });
    // A dialog ends the wait early, and the added test of `in` then makes it a failure instead of
    // a 20 second stall.
    ASSERT_TRUE(PollUntil(net, [&] { return in || !dialogs.empty(); }) && in);
    OnlineCalls::backend = [this] { return &service; };
    OnlineManager::Attach(net);
    OnlineManager::Reset();
  }
  void TearDown() override {
    SettingData::Instance().ChoosedRegion.clear();
    // Both functions capture the fixture and are static, so they must not outlive it.
    OnlineCalls::backend = nullptr;
    OnlineDialogs::hook = nullptr;
    OnlineManager::Reset();
  }

  // Declared first and so destroyed last: the service and its poller are gone before the process
  // they talk to is stopped.
  test::LiveService live{R"({"echoPort": -1, "buildId": "cs-11",
    "regions": [{"name": "EastUs", "lobbyPort": 56100, "gamePort": 56101},
                {"name": "JapanEast", "lobbyPort": 56200, "gamePort": 56201}]})"};
  NetPoller net;
  BackendService service{net.Http(), live.Url(), "C5D1"};
  std::vector<std::string> dialogs;
};

TEST_F(DiscoveryTest, TheRegionsAndARunningServerComeFromTheBackend) {
  SettingData::Instance().ChoosedRegion = "Atlantis";  // no longer offered: not chosen again
  auto& manager = OnlineManager::Ins();
  manager.Init();
  ASSERT_TRUE(PollUntil(net, [&] { return manager.IsInited(); }));
  EXPECT_EQ(manager.Regions(), (std::set<Region>{Region::EastUs, Region::JapanEast}));
  EXPECT_EQ(manager.BuildId(), "cs-11");
  EXPECT_FALSE(manager.IsRegionChoosed());
  ASSERT_NE(manager.Qos(), nullptr);
  EXPECT_EQ(manager.Qos()->Servers().size(), 2u);
  // -1 stands for no measurement; this region is not among those the backend offers.
  EXPECT_EQ(manager.GetPing(Region::NorthEurope), -1);

  std::optional<GetServerRemoteResult> found;
  OnlineCalls::GetServerRemote(
      Region::JapanEast, [&](const GetServerRemoteResult& r) { found = r; },
      [&](const std::string& text) { dialogs.push_back(text); },
      [&](const std::string& text) { dialogs.push_back(text); });
  ASSERT_TRUE(PollUntil(net, [&] { return found.has_value() || !dialogs.empty(); }));
  ASSERT_TRUE(found) << dialogs[0];
  EXPECT_EQ(found->IPV4Address, "127.0.0.1");
  EXPECT_EQ(found->PortLobby, 56200);
  EXPECT_EQ(found->PortGame, 56201);
}

TEST_F(DiscoveryTest, TheFirstStandingByOrActiveSummaryDecides) {
  // The summaries are read directly here, without the region query that would have set the build
  // id.
  OnlineCalls::BuildId = "cs-11";
  std::optional<GetServerRemoteResult> found;
  // A running session of that name does not exist: only a new server request can answer.
  OnlineCalls::ReadServerSummaries(
      Region::EastUs, Parse(R"({"MultiplayerServerSummaries":[{"State":"Stopped","SessionId":"a"},
               {"State":"StandingBy","SessionId":"b"},{"State":"Active","SessionId":"c"}]})"),
      [&](const GetServerRemoteResult& r) { found = r; }, [&](const std::string& text) { dialogs.push_back(text); },
      [&](const std::string& text) { dialogs.push_back(text); });
  ASSERT_TRUE(PollUntil(net, [&] { return found.has_value() || !dialogs.empty(); }));
  ASSERT_TRUE(found) << dialogs[0];
  EXPECT_EQ(found->PortLobby, 56100);
}

TEST(QosCounter, ProbesGoToResolvedServersAndOnlyTheirOwnEchoesCount) {
  NetPoller net;
  test::LobbyPeer echo(net);
  // Names under .invalid never resolve, so only the middle server can be probed. Its index, 1, is
  // what the probe has to carry.
  QosCounter qos(net, {{"EastUs", "unresolvable.invalid", 1},
                       {"JapanEast", "127.0.0.1", echo.Endpoint().port},
                       {"NorthEurope", "unresolvable.invalid", 1}});
  ASSERT_TRUE(PollUntil(net, [&] { return qos.EndPoints()[1].has_value(); }));
  EXPECT_TRUE(qos.TryPing());
  // A second try straight after the first is refused, which is why exactly one probe arrives
  // below.
  EXPECT_FALSE(qos.TryPing());
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> probes;
  ASSERT_TRUE(PollUntil(net, [&] {
    for (auto& p : echo.Drain()) probes.push_back(p);
    return !probes.empty();
  }));
  ASSERT_EQ(probes.size(), 1u);
  const auto probe = probes[0]->ToBytes();
  // After two 0xFF bytes come the server's index and the order number of the probe.
  EXPECT_EQ(probe, (std::vector<std::uint8_t>{0xFF, 0xFF, 1, 1}));
  // An echo naming no server, a short one, and a stale order are ignored; receiving goes on.
  echo.SendBytes({0xFF, 0xFF, 9, 1});
  echo.SendBytes({0xFF, 0xFF, 1});
  echo.SendBytes({0xFF, 0xFF, 1, 0});
  echo.SendBytes(probe);
  const QosQuality* quality = qos.GetQuality("JapanEast");
  ASSERT_NE(quality, nullptr);
  ASSERT_TRUE(PollUntil(net, [&] { return quality->AvgPing() >= 0; }));
  // The valid echo was sent last, so a single sample shows that the three before it added nothing.
  EXPECT_EQ(quality->Pings().size(), 1u);
  EXPECT_EQ(qos.GetQuality("WestUs"), nullptr);
}

TEST(QosQuality, TheMeanCoversTheLastTenSamples) {
  QosQuality quality;
  EXPECT_EQ(quality.AvgPing(), -1);
  for (int i = 1; i <= 12; ++i) quality.AddPing(static_cast<float>(i));
  // Of the samples 1 to 12 the last ten are 3 to 12, which add up to 75; all twelve would give
  // 6.5.
  EXPECT_FLOAT_EQ(quality.AvgPing(), 7.5f);
}

}  // namespace
}  // namespace cs::Online
