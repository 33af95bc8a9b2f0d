// The lobby protocol through a link that loses, repeats and reorders a fifth of its datagrams.
#include "server/rooms/rooms_fixture.h"
#include "support/udp_proxy.h"

namespace cs::test {
namespace {

using namespace std::chrono_literals;

TEST_F(RoomsTest, ThroughALossyLinkOneRoomIsMadeChatArrivesOnceInOrderAndTheRaceStarts) {
  LossyProxy proxy(Lobby(), LinkFaults{});
  RoomsClient host(proxy.Endpoint(), 0xA1), guest(proxy.Endpoint(), 0xA2);
  ASSERT_TRUE(host.Checkin());
  ASSERT_TRUE(guest.Checkin());
  const SeenRoom room = host.Create(rooms::kFree, "through the storm");
  host.Pump(300ms);
  EXPECT_EQ(server_->Counts().rooms, 1);
  ASSERT_EQ(guest.Join(room.id), 0);

  // Lines typed one after another: each is sent once the server has the previous one.
  for (int i = 0; i < 30; ++i) {
    host.Chat("line " + std::to_string(i));
    host.Settle(5s);
  }
  std::vector<std::string> lines;
  std::uint32_t newest = 0;
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (lines.size() < 30 && std::chrono::steady_clock::now() < until) {
    auto line = guest.Next(LobbyCmd::Chat, 200ms);
    if (!line) continue;
    // The game keeps only a push newer than the last one taken.
    if (!lines.empty() && line->id <= newest) continue;
    newest = line->id;
    Fields f(line->body);
    (void)f.Get<std::uint64_t>();
    (void)f.Str();
    lines.push_back(f.Str());
  }
  ASSERT_EQ(lines.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "line " + std::to_string(i));
  guest.Pump(500ms);
  EXPECT_FALSE(guest.Next(LobbyCmd::Chat, 1ms)) << "a line came twice";

  // Each side resends only while it runs, so each settles its request before waiting for the other.
  host.Send(LobbyCmd::PrepareRace, Body().Put(host.Id()).Take());
  host.Settle(5s);
  ASSERT_TRUE(guest.Next(LobbyCmd::PrepareRace, 10s));
  ASSERT_TRUE(host.Next(LobbyCmd::PrepareRace, 10s));
  host.Send(LobbyCmd::ReadyRace, Body().Put(host.Id()).Take());
  guest.Send(LobbyCmd::ReadyRace, Body().Put(guest.Id()).Take());
  host.Settle(5s);
  guest.Settle(5s);
  EXPECT_TRUE(host.Next(LobbyCmd::StartRace, 10s));
  EXPECT_TRUE(guest.Next(LobbyCmd::StartRace, 10s));
  EXPECT_EQ(server_->Counts().rooms, 1);
}

}  // namespace
}  // namespace cs::test
