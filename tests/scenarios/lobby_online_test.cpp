// The lobby client inside the running game: ticked by the frame loop, against the room server on loopback.
#include "online/lobby.h"

#include "car/assembly/livery_requests.h"
#include "core/file_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "online/online_dialogs.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "wire/nano_buf.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

class OnlineInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override { OnlineDialogs::hook = nullptr; }

  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
};

TEST_F(OnlineInGame, TheFrameLoopChecksInPingsAndMakesARoom) {
  game.Frames(2);
  Lobby& lobby = Lobby::Ins();
  lobby.SetPlayerId(0x2B3C);
  ASSERT_TRUE(lobby.SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port, 0));
  std::optional<FailCode> checked;
  lobby.RequestCheckin([&](FailCode code) { checked = code; });
  ASSERT_TRUE(game.WaitFor([&] { return checked.has_value(); }, 300));
  EXPECT_EQ(checked, FailCode::Success);
  ASSERT_TRUE(game.WaitFor([&] { return lobby.udp.avgPing() >= 0; }, 300));

  Cmd::RoomCreate::Ins() = {};
  Cmd::RoomCreate::Ins().mode = GameMode::Free;
  Cmd::RoomCreate::Ins().name = "Docks";
  Cmd::RoomCreate::Ins().maxPlayers = 4;
  std::shared_ptr<Room> made;
  lobby.RequestRoomCreate([&](std::shared_ptr<Room> room) { made = room; });
  ASSERT_TRUE(game.WaitFor([&] { return made != nullptr; }, 300));
  EXPECT_TRUE(made->AmIHoster());
  EXPECT_EQ(lobby.GetRoom(), made);
  Cmd::RoomCreate::Ins() = {};
}

/// The main car's payload as another member would send it, after `change`.
template <class Change>
Quarlo::Net::SplittedBytes PayloadOf(Change change) {
  auto car =
      Pelnet::NanoBuf::Decode<CarData>(Pelnet::NanoBuf::Encode(DataManager::Ins().playerData->mainCar(), 0, false), 1);
  change(*car);
  Quarlo::Net::SplittedBytes sb;
  sb.Update(Quarlo::Net::CarDataChunk{1, 1, 1, 0, FileUtils::Compress(Pelnet::NanoBuf::Encode(car, 0, false))});
  return sb;
}

TEST_F(OnlineInGame, APeersCarDataAreCheckedBeforeTheCarIsBuilt) {
  ASSERT_TRUE(game.WaitFor([] {
    const auto& profile = DataManager::Ins().playerData;
    return profile && profile->mainCar() && profile->mainCar()->color;
  }));
  Player member;
  member.carSB = PayloadOf([](CarData&) {});
  EXPECT_NE(member.DecodeCarData("Bo"), nullptr);

  struct Case {
    const char* what;
    std::function<void(CarData&)> change;
  };
  const std::vector<Case> refused = {
      {"drives a car this game does not know", [](CarData& c) { c.modelName = "Hovercraft"; }},
      {"name a resource outside the game's", [](CarData& c) { c.color->matPath = "../../etc/passwd"; }},
  };
  for (const auto& c : refused) {
    test::ExpectedError guard(c.what);
    member.carSB = PayloadOf(c.change);
    EXPECT_EQ(member.DecodeCarData("Bo"), nullptr) << c.what;
  }
  {
    test::ExpectedError guard("are damaged");
    member.carSB = {};
    member.carSB.Update(Quarlo::Net::CarDataChunk{1, 2, 1, 0, {9, 0, 0, 0, 1, 2, 3}});
    EXPECT_EQ(member.DecodeCarData("Bo"), nullptr);
  }
  // A livery address off the game's file host is dropped: the car comes without a livery.
  member.carSB = PayloadOf([](CarData& c) { c.liveryUrl = "http://203.0.113.9/x.jpg"; });
  const auto decoded = member.DecodeCarData("Bo");
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->liveryUrl.empty());
}

}  // namespace
}  // namespace cs::Online
