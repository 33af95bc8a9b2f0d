// The lobby client against the game's own room server, run in this process on free loopback ports.
#include "online/lobby.h"

#include "data/car_data.h"
#include "data/data_manager.h"
#include "engine/net/net_poller.h"
#include "livery/model/car_decal.h"
#include "online/online_dialogs.h"
#include "server/rooms/room_server.h"
#include "support/udp_proxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <utility>

namespace cs::Online {
namespace {

// Fixture holding one room server and the lobbies a test asks for. Pump polls the shared NetPoller
// and updates the lobbies but does not step the server, so after Start the server has to make
// progress by itself. The profile, dialog hook, race loader and room settings are process-wide, so
// SetUp installs what the tests rely on and TearDown puts it back.
class RoomServerClients : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    // Port 0 lets the system choose a free port; the numbers really bound are read back through
    // LobbyEndpoint and GameEndpoint.
    options.lobbyPort = 0;
    options.gamePort = 0;
    options.settings.resendMs = 100;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    auto profile = std::make_shared<PlayerData>();
    profile->playerName = "Ren";
    auto car = std::make_shared<CarData>();
    car->modelName = "S13";
    car->carName = "Silvia";
    profile->cars = {car};
    // All lobbies of a test read this one profile, so they share the name "Ren" and the same car.
    DataManager::Ins().playerData = profile;
    // Both hooks capture the fixture, which is why TearDown has to clear them before it goes away.
    // They are shared by the lobbies as well: two members starting a race give two entries in
    // `started`.
    OnlineDialogs::hook = [this](const std::string& text, bool) { dialogs.push_back(text); };
    Lobby::loadRace = [this](const Room& room) { started.push_back(room.id); };
  }
  void TearDown() override {
    // The clients go first, while the server, the profile and the hooks they may still use exist.
    clients.clear();
    server.reset();
    DataManager::Ins().playerData.reset();
    OnlineDialogs::hook = nullptr;
    Lobby::loadRace = nullptr;
    // These outlive a test. Without the reset, the last room's settings and the longer resend
    // interval of the lossy-link test would carry over into whatever runs next.
    Cmd::RoomCreate::Ins() = {};
    Packet::Resend_Frame_Interval = 5;
  }

  /// A checked-in client with its own player id, talking to `via` (the server itself by default).
  Lobby& Client(std::optional<IpEndpoint> via = std::nullopt) {
    auto lobby = std::make_unique<Lobby>(net);
    // The size is read before the new lobby is added, so the ids run 0x1000, 0x1001 and so on, and
    // differ within a test.
    lobby->SetPlayerId(0x1000 + clients.size());
    const IpEndpoint lobbyPort = via.value_or(server->LobbyEndpoint());
    // Only the lobby port can be redirected through `via`; the game port is the server's own even
    // when a proxy is in use.
    EXPECT_TRUE(lobby->SetServer("127.0.0.1", lobbyPort.port, server->GameEndpoint().port, 0));
    // The lobby must be in the list before it checks in, because Pump updates only listed lobbies.
    // The list holds pointers, so references returned earlier stay valid when it grows.
    clients.push_back(std::move(lobby));
    // Over a bad link a check-in can time out: the player tries again, as on the connection screen.
    std::optional<FailCode> checked;
    // An empty optional compares unequal to Success, so the first attempt runs. Each attempt
    // starts by emptying it, so Pump waits for the new answer and not for the old one.
    for (int attempt = 0; attempt < 3 && checked != FailCode::Success; ++attempt) {
      checked.reset();
      clients.back()->RequestCheckin([&](FailCode code) { checked = code; });
      EXPECT_TRUE(Pump([&] { return checked.has_value(); }));
    }
    EXPECT_EQ(checked, FailCode::Success);
    return *clients.back();
  }

  /// Frames of every client until `done`, at most `limit`.
  template <class Done>
  bool Pump(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      net.Poll();
      for (auto& lobby : clients) lobby->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
    }
    return true;
  }

  // Fills the shared settings object from scratch, sends the request and runs frames until the
  // callback has come. A non-empty key makes the room private. The result is null when the
  // callback brings no room or the wait times out; the latter also fails the test.
  std::shared_ptr<Room> Create(Lobby& lobby, GameMode mode, const std::string& name, std::uint8_t maxPlayers = 8,
                               const std::string& key = {}, const std::string& password = {}) {
    auto& settings = Cmd::RoomCreate::Ins();
    settings = {};
    settings.mode = mode;
    settings.name = name;
    settings.maxPlayers = maxPlayers;
    settings.isPrivate = !key.empty();
    settings.key = key;
    settings.password = password;
    settings.ping = 999;
    settings.trackId = 1;
    bool done = false;
    std::shared_ptr<Room> made;
    lobby.RequestRoomCreate([&](std::shared_ptr<Room> room) {
      made = std::move(room);
      done = true;
    });
    EXPECT_TRUE(Pump([&] { return done; }));
    return made;
  }

  // Waits for the answer as Create does. A refused join still calls back, with a null room, so
  // tests of refusals check for null and then look at `dialogs`.
  std::shared_ptr<Room> Join(Lobby& lobby, std::uint16_t id, const std::string& password = {}) {
    bool done = false;
    std::shared_ptr<Room> joined;
    lobby.RequestRoomJoin(id, "", password, false, [&](std::shared_ptr<Room> room) {
      joined = std::move(room);
      done = true;
    });
    EXPECT_TRUE(Pump([&] { return done; }));
    return joined;
  }

  /// Real time a frame takes; the lossy link's delays need frames nearer the game's own.
  int frameMs = 1;
  // Declared before the clients, which are constructed with it: members are destroyed in reverse
  // order, so the poller outlives them.
  NetPoller net;
  std::unique_ptr<rooms::RoomServer> server;
  std::vector<std::unique_ptr<Lobby>> clients;
  std::vector<std::string> dialogs;
  std::vector<std::uint16_t> started;
};

// The timeout is counted in calls of Update, not in time, so the loops run without sleeping or
// polling. 1195 calls stay below the limit of 1200, and ten more, 1205 in all, pass it. The few
// frames of slack allow for those already counted since the server was last heard.
TEST_F(RoomServerClients, PingsAreMeasuredAndASilentServerIsNoticedAfterTwelveHundredFrames) {
  Lobby& lobby = Client();
  ASSERT_TRUE(Pump([&] { return lobby.udp.avgPing() >= 0; }));
  server.reset();
  for (int i = 0; i < 1195; ++i) lobby.Update();
  EXPECT_FALSE(lobby.IsLongTimeout());
  for (int i = 0; i < 10; ++i) lobby.Update();
  EXPECT_TRUE(lobby.IsLongTimeout());
}

TEST_F(RoomServerClients, PagesHoldFiveAndTwoAndAPrivateRoomIsFoundOnlyByKey) {
  // Client() is evaluated on each turn, so every room has a creator of its own.
  for (int i = 0; i < 7; ++i) ASSERT_NE(Create(Client(), GameMode::Free, "Room " + std::to_string(i)), nullptr);
  ASSERT_NE(Create(Client(), GameMode::Free, "Hidden", 8, "K7"), nullptr);
  Lobby& lister = Client();
  std::vector<std::size_t> pages;
  std::vector<int> totals;
  // The start is an offset into the list, not a page number: with seven listed rooms, 0 gives five
  // of them and 5 gives the remaining two. The total is 7 both times, as the private room is not
  // counted either.
  for (const std::int16_t start : {std::int16_t{0}, std::int16_t{5}}) {
    bool done = false;
    lister.RequestRoomPageList(GameMode::All, start,
                               [&](const std::vector<std::shared_ptr<Room>>& rooms, int total, int) {
                                 pages.push_back(rooms.size());
                                 totals.push_back(total);
                                 for (const auto& room : rooms) EXPECT_NE(room->name, "Hidden");
                                 done = true;
                               });
    // The callback writes to `done` by reference, so the answer must be in before this turn of the
    // loop ends.
    ASSERT_TRUE(Pump([&] { return done; }));
  }
  EXPECT_EQ(pages, (std::vector<std::size_t>{5, 2}));
  EXPECT_EQ(totals, (std::vector<int>{7, 7}));

  std::shared_ptr<Room> found;
  bool done = false;
  lister.RequestKeyRoomInfo("K7", [&](std::shared_ptr<Room> room) {
    found = std::move(room);
    done = true;
  });
  ASSERT_TRUE(Pump([&] { return done; }));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "Hidden");
}

TEST_F(RoomServerClients, AWrongPasswordAndAFullRoomEachHaveTheirOwnDialog) {
  // The key is empty and only the password is set, so the room is not private but still asks for a
  // password.
  auto contest = Create(Client(), GameMode::Contest, "Cup", 8, "", "pw");
  ASSERT_NE(contest, nullptr);
  EXPECT_EQ(Join(Client(), contest->id, "nope"), nullptr);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(dialogs[0].find("Wrong Password"), std::string::npos) << dialogs[0];

  // The creator takes one of the two places: the first Join fills the room and the second is
  // refused.
  auto pair = Create(Client(), GameMode::Free, "Pair", 2);
  ASSERT_NE(pair, nullptr);
  ASSERT_NE(Join(Client(), pair->id), nullptr);
  EXPECT_EQ(Join(Client(), pair->id), nullptr);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_NE(dialogs[1].find("Full of players tip"), std::string::npos) << dialogs[1];
}

TEST_F(RoomServerClients, CarDataOfManyChunksReachTheOtherMemberAndTheRaceStarts) {
  // A livery of random bytes does not compress: the car data need three chunks.
  auto car = DataManager::Ins().playerData->mainCar();
  // The decal is set before the clients exist, and both of them use this one car, so host and
  // guest have equal car data to send.
  car->bodyDecal = std::make_shared<CarDecal>();
  std::vector<std::uint8_t> layers(3000);
  // The fixed seed gives the same bytes, and so the same number of chunks, on each run.
  std::mt19937 random(3);
  for (auto& byte : layers) byte = static_cast<std::uint8_t>(random());
  car->bodyDecal->binary = layers;

  Lobby& host = Client();
  Lobby& guest = Client();
  auto room = Create(host, GameMode::Free, "Run");
  ASSERT_NE(room, nullptr);
  auto joined = Join(guest, room->id);
  ASSERT_NE(joined, nullptr);
  // Both sides must know of two members before the host asks for the race; otherwise it could
  // prepare without the guest.
  ASSERT_TRUE(Pump([&] { return host.GetRoom()->players.size() == 2 && joined->players.size() == 2; }));
  host.RequestPrepareRace();
  ASSERT_TRUE(Pump([&] { return started.size() == 2; }));
  EXPECT_GT(host.CachedCarData()->size(), 2u * Quarlo::Net::CarDataChunkBytes);
  for (Lobby* lobby : {&host, &guest}) {
    const auto other = lobby->GetRoom()->GetClientPlayer();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->carSB.Valid);
    // Comparing the other member's data with the lobby's own works because both were built from
    // the same profile.
    EXPECT_EQ(other->carSB.data, *lobby->CachedCarData());
  }
}

TEST_F(RoomServerClients, ThroughALossyLinkOneRoomIsMadeAndThirtyLinesArriveOnceInOrder) {
  // 30 frames of at least 4 ms leave about 120 ms between resends, where 5 frames of 1 ms would
  // leave about 5 ms and flood the delayed link with repeats.
  Packet::Resend_Frame_Interval = 30;
  frameMs = 4;
  // 20% lost, 20% repeated, and delays that let datagrams overtake each other, both ways.
  test::LossyProxy link(server->LobbyEndpoint(), test::LinkFaults{});
  Lobby& host = Client(link.Endpoint());
  Lobby& guest = Client(link.Endpoint());
  auto room = Create(host, GameMode::Free, "Storm");
  ASSERT_NE(room, nullptr);
  ASSERT_NE(Join(guest, room->id), nullptr);

  // The lister connects directly, so its count comes from the server without the link's losses. A
  // total of 1 shows that repeated create requests did not make a second room.
  Lobby& lister = Client();
  int total = -1;
  lister.RequestRoomPageList(GameMode::All, 0,
                             [&](const std::vector<std::shared_ptr<Room>>&, int t, int) { total = t; });
  ASSERT_TRUE(Pump([&] { return total >= 0; }));
  EXPECT_EQ(total, 1);

  std::vector<std::string> lines;
  guest.onChatMessage.Add([&](const std::string&, const std::string& message) { lines.push_back(message); });
  // As a person types: each line once the previous one has reached the server.
  for (int i = 0; i < 30; ++i) {
    host.SendChat("line " + std::to_string(i));
    ASSERT_TRUE(Pump([&] { return host.udp.Udp().PendingCount() == 0; }));
  }
  // The result is left unchecked because the size assertion below reports a shortage together with
  // the count. The wait ends at 30 lines, so a late duplicate could be seen only during the extra
  // 300 ms, as a 31st line.
  Pump([&] { return lines.size() >= 30; }, std::chrono::seconds(20));
  Pump([] { return false; }, std::chrono::milliseconds(300));  // and no more after
  ASSERT_EQ(lines.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "line " + std::to_string(i));
}

}  // namespace
}  // namespace cs::Online
