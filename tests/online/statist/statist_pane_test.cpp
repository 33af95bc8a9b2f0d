// The statistics pane: rows and their texts, the total row, rates between replies, which datagrams count as
// replies, and when requests go out.
#include "online/statist/statist_pane.h"

#include "engine/net/udp_socket.h"
#include "engine/scene/node.h"
#include "support/game_harness.h"
#include "wire/lobby_protocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace cs::Online {
namespace {

using Quarlo::Net::Packet;

// Reply times are counted in these ticks, ten million to the second, so 100 * kSecond below is the
// hundredth second.
constexpr std::int64_t kSecond = 10'000'000;  // ticks

// Builds a reply whose counts are fixed, so a test sets just the row, the time, the load and the
// traffic. The byte count goes into two unlike counters, lobby sent and, doubled, game received,
// so a rate taken from the wrong one shows up as a wrong number.
StatistDataPacket Reply(std::int32_t index, std::int64_t ticks, std::int32_t cpu, std::int64_t sentBytes = 0) {
  StatistDataPacket reply;
  reply.index = index;
  reply.ticks = ticks;
  reply.roomCount = 4;
  reply.roomRunningCount = 3;
  reply.roomBattleCount = 1;
  reply.playersTotal = 20;
  reply.playersMatching = 2;
  reply.cpu = cpu;
  reply.ram = 64 * 1048576.0f;
  reply.splitRatio = 10;
  reply.smallMTU = 7;
  reply.LobbyNS.SentBytes = sentBytes;
  reply.GameNS.RecvBytes = 2 * sentBytes;
  return reply;
}

// Serialises the reply as the server would and then overwrites byte 0. A datagram with another
// magic therefore differs from a good one in that byte alone.
std::vector<std::uint8_t> Datagram(const StatistDataPacket& reply, std::uint8_t magic = Packet::MagicHeaderNoACK) {
  Packet packet;
  Quarlo::Net::BeginCommand(packet, Quarlo::Net::LobbyCmd::AdminStatist);
  reply.Write(packet);
  auto bytes = packet.ToBytes();
  bytes[0] = magic;
  return bytes;
}

// The first reply is just the reference and gives a rate of 0. The second comes 2 seconds later
// with 2 * 1048576 more lobby bytes, which makes 1048576 a second, shown as 1.00M. The game's
// received bytes are doubled and give 2.00M. Each text puts sent before received.
TEST(StatistRow, RatesAreMeanTrafficSinceTheFirstReply) {
  StatistData row;
  row.Update(Reply(0, 100 * kSecond, 20, 5'000'000));
  EXPECT_EQ(row.sentBpsLobby, 0);
  row.Update(Reply(0, 102 * kSecond, 20, 5'000'000 + 2 * 1048576));
  EXPECT_FLOAT_EQ(row.sentBpsLobby, 1048576);
  EXPECT_FLOAT_EQ(row.recvBpsGame, 2 * 1048576);
  EXPECT_EQ(RowTextsOf(row).lobby, "1.00M,0.00M");
  EXPECT_EQ(RowTextsOf(row).game, "0.00M,2.00M");

  // A reply no later than the reference keeps the rates; its counts are still taken.
  auto same = Reply(0, 100 * kSecond, 55, 99'000'000);
  // This reply has the same ticks as the first one, so no time has passed to divide its 99,000,000
  // bytes by.
  same.playersTotal = 33;
  row.Update(same);
  EXPECT_FLOAT_EQ(row.sentBpsLobby, 1048576);
  EXPECT_EQ(row.playersTotal, 33);
  EXPECT_EQ(row.cpu, 55);
}

// The limit is exclusive: 91 is marked and 90 is not. The load text is built from cpu, ram in
// units of 1048576 bytes, split ratio and small MTU, in that order.
TEST(StatistRow, TextsNameTheRegionAndRedIsOnlyAbove90) {
  StatistData row;
  row.region = Region::JapanEast;
  row.Update(Reply(0, kSecond, 91));
  StatistRowTexts texts = RowTextsOf(row);
  EXPECT_EQ(texts.name, "JapanEast");
  EXPECT_EQ(texts.players, "20,2");
  EXPECT_EQ(texts.rooms, "4,3,1");
  EXPECT_EQ(texts.load, "91% 64M, 10%,  7");
  EXPECT_TRUE(texts.overloaded);
  row.cpu = 90;
  // The region is still JapanEast here, so the name "Total" shows that the flag wins over the
  // region.
  row.total = true;
  texts = RowTextsOf(row);
  EXPECT_FALSE(texts.overloaded);
  EXPECT_EQ(texts.name, "Total");
}

// Shows the pane with both of its online look-ups replaced by lambdas that store the completion
// callback. Nothing is answered until a test calls Discover, so the test decides when regions and
// servers become known.
class StatistPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both sources must be in place before Show and the frame after it, because Discover expects
    // the region request to have been made by then.
    StatistPane::regionSource = [this](OnlineCalls::RegionsDone done) { regionsDone = std::move(done); };
    StatistPane::serverSource = [this](Region region, OnlineCalls::ServerDone done, const OnlineCalls::ErrorText&,
                                       const OnlineCalls::ErrorText&) { serverDone[region] = std::move(done); };
    game.Frames(2);
    pane = Ref<StatistPane>(StatistPane::Show());
    game.Frames(1);
  }
  void TearDown() override {
    // The sources are static and their lambdas capture this fixture, so leaving them set would let
    // a later pane call into a destroyed object.
    StatistPane::regionSource = nullptr;
    StatistPane::serverSource = nullptr;
  }

  /// Answers the region request with East US and Japan East, and finds both servers at `address`.
  void Discover(IpEndpoint east, IpEndpoint japan) {
    ASSERT_TRUE(regionsDone);
    // Japan East is listed first although East US is expected in the first row, so row order has
    // to come from the region values and not from the order of the reply.
    regionsDone(GetAvaliableRegionsResult{"b", {"JapanEast", "EastUs"}, {Region::JapanEast, Region::EastUs}});
    // No frame runs between the region answer and this check, so the pane must ask for both
    // servers from within that callback. A failed assertion here leaves Discover but not the
    // calling test.
    ASSERT_EQ(serverDone.size(), 2u);
    serverDone[Region::EastUs](GetServerRemoteResult{east.AddressText(), east.port, 0, Region::EastUs});
    serverDone[Region::JapanEast](GetServerRemoteResult{japan.AddressText(), japan.port, 0, Region::JapanEast});
  }

  std::vector<StatistListItem*> Rows() {
    std::vector<StatistListItem*> rows;
    pane->GetNode().GetAllInChildren(rows);
    // Rows that are not active in the hierarchy are dropped, so the count covers what a player
    // would see.
    std::erase_if(rows, [](StatistListItem* row) { return !row->GetNode().ActiveInHierarchy(); });
    return rows;
  }

  // Members are destroyed in reverse order, so the stored callbacks and the pane reference go
  // before the game they belong to.
  test::GameHarness game{test::HarnessOptions{.scene = "Scenes/UI/Main"}};
  Ref<StatistPane> pane;
  OnlineCalls::RegionsDone regionsDone;
  std::map<Region, OnlineCalls::ServerDone> serverDone;
  const IpEndpoint eastServer = IpEndpoint::Loopback(41001);
  const IpEndpoint japanServer = IpEndpoint::Loopback(41002);
};

// Load figures are averaged and counts are summed. Cpu 31 and 40 give 71 / 2 = 35, ram 64M and 32M
// give 48M, and players 20 + 20 give 40. Small MTU adds up to 14, while the split ratio stays at
// the mean of 10.
TEST_F(StatistPaneTest, OneRowPerRegionByValueThenTheTotalOfThem) {
  Discover(eastServer, japanServer);
  ASSERT_EQ(pane->dataList.size(), 3u);
  EXPECT_EQ(pane->dataList[0].region, Region::EastUs);
  EXPECT_EQ(pane->dataList[1].region, Region::JapanEast);
  EXPECT_TRUE(pane->dataList[2].total);

  // The index in a reply picks the row: 0 is East US and 1 is Japan East, matching the sorted
  // list.
  auto east = Reply(0, kSecond, 31);
  auto japan = Reply(1, kSecond, 40);
  japan.ram = 32 * 1048576.0f;
  pane->OnDatagram(Datagram(east), eastServer);
  pane->OnDatagram(Datagram(japan), japanServer);
  const StatistData& total = pane->dataList[2];
  EXPECT_EQ(total.cpu, 35);  // the integer mean
  EXPECT_FLOAT_EQ(total.ram, 48 * 1048576.0f);
  EXPECT_EQ(total.playersTotal, 40);
  EXPECT_EQ(total.roomCount, 8);
  EXPECT_EQ(total.smallMTU, 14);
  EXPECT_EQ(total.splitRatio, 10);

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->nameText->GetText(), "EastUs");
  EXPECT_EQ(rows[2]->nameText->GetText(), "Total");
  EXPECT_EQ(rows[2]->playersText->GetText(), "40,4");
}

// Every case spoils a good datagram in one way. All of these replies carry 20 players, so a row
// still at 0 proves that nothing was taken from them.
TEST_F(StatistPaneTest, OnlyWholeRepliesFromTheRowsOwnServerCount) {
  Discover(eastServer, japanServer);
  const auto good = Datagram(Reply(0, kSecond, 12));
  auto shortOne = good;
  shortOne.pop_back();
  auto elsewhere = Datagram(Reply(1, kSecond, 12));  // Japan's row, but sent from the East server
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    IpEndpoint from;
  } ignored[] = {
      {"acknowledged magic", Datagram(Reply(0, kSecond, 12), Packet::MagicHeaderACK), eastServer},
      {"229 bytes", shortOne, eastServer},
      {"a stranger", good, IpEndpoint::Loopback(41009)},
      {"another row's server", elsewhere, eastServer},
      {"no such row", Datagram(Reply(7, kSecond, 12)), eastServer},
  };
  for (const auto& datagram : ignored) {
    pane->OnDatagram(datagram.bytes, datagram.from);
    for (const auto& row : pane->dataList) EXPECT_EQ(row.playersTotal, 0) << datagram.what;
  }
  // The unspoiled datagram is accepted last, which shows that the earlier ones were refused for
  // their single flaw and not because the pane was deaf.
  pane->OnDatagram(good, eastServer);
  EXPECT_EQ(pane->dataList[0].playersTotal, 20);
}

TEST_F(StatistPaneTest, AsksAboutASecondAfterTheServerIsFoundThenEveryFiveSeconds) {
  UdpSocket server(game.GetGame().GetNet());
  ASSERT_TRUE(server.Open(IpEndpoint::Loopback()).Ok());
  // The port is read back from the open socket, so the pane can be pointed at a server that really
  // receives.
  const IpEndpoint at = IpEndpoint::Loopback(server.LocalEndpoint().port);
  Discover(at, IpEndpoint::Loopback(41002));
  std::vector<std::uint8_t> buffer(2048);
  // Returns how many requests came since the previous call, because it empties the queue. The
  // short real sleep gives the loopback datagrams time to arrive, as game frames do not wait for
  // the network.
  auto requests = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int count = 0;
    while (server.Available() > 0) {
      const UdpRead read = server.ReceiveFrom(buffer);
      if (!read.received) break;
      if (read.size > 0 && read.from.port == pane->LocalEndpoint().port) ++count;
      if (count == 1) {
        // 0xFA, an id, command 100, the row index and the access word.
        EXPECT_EQ(buffer[0], Packet::MagicHeaderNoACK);
        EXPECT_EQ(buffer[5], 100);
        // Six header bytes, four for the index, one before the word and nine for the word make 20,
        // so the word fills bytes 11 to 19.
        EXPECT_EQ(read.size, 6u + 4u + 1u + 9u);
        EXPECT_EQ(std::string(buffer.begin() + 11, buffer.begin() + 20), "quaddrive");
      }
    }
    return count;
  };
  // Five seconds are 300 frames at 60 a second. The first request falls in frames 56 to 65, and
  // the second in 356 to 365, after the 290 quiet frames.
  game.Frames(55);
  EXPECT_EQ(requests(), 0);
  game.Frames(10);
  EXPECT_EQ(requests(), 1);
  game.Frames(290);
  EXPECT_EQ(requests(), 0);
  game.Frames(10);
  EXPECT_EQ(requests(), 1);

  // Closed, it asks no more.
  pane->__Close();
  // 400 frames are longer than the 300 between requests, so a pane that was still asking would be
  // caught.
  game.Frames(400);
  EXPECT_EQ(requests(), 0);
}

}  // namespace
}  // namespace cs::Online
