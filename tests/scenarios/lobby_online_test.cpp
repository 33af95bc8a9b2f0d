// The lobby client inside the running game: ticked by the frame loop, against the room server on loopback.
#include "online/lobby.h"

#include "car/assembly/livery_requests.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/file_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "events/race/free_run.h"
#include "events/race/race_manager.h"
#include "events/replay/playback.h"
#include "online/online_dialogs.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "wire/nano_buf.h"

#include <gtest/gtest.h>

#include <utility>

namespace cs::Online {
namespace {

// Runs a full game beside a room server in the same process and tests check-in, pings, room
// creation, matchmaking and the decoding of a peer's car. The fixture starts the server before
// each test body, and a test then hands the server's actual ports to its lobby. Requests answer
// through callbacks that fill local variables, so a test runs frames until the variable is set and
// then checks it. The remote-car test needs no server: it pushes frames into a Player by hand and
// watches how the car follows them.
class OnlineInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    // Port 0 lets the system pick a free port, so tests don't collide with one in use. The ports
    // really bound are read back from the endpoints.
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
  }
  // The hook is static and would outlast the fixture, reaching into the next test.
  void TearDown() override { OnlineDialogs::hook = nullptr; }

  // Members are destroyed in reverse order, so the game goes first, while the server still exists.
  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
};

TEST_F(OnlineInGame, TheFrameLoopChecksInPingsAndMakesARoom) {
  game.Frames(2);
  Lobby& lobby = Lobby::Ins();
  lobby.SetPlayerId(0x2B3C);
  ASSERT_TRUE(lobby.SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port, 0));
  // Empty means no answer yet. A failure code also ends the wait, so the check after it reports
  // the code instead of a timeout.
  std::optional<FailCode> checked;
  lobby.RequestCheckin([&](FailCode code) { checked = code; });
  ASSERT_TRUE(game.WaitFor([&] { return checked.has_value(); }, 300));
  EXPECT_EQ(checked, FailCode::Success);
  ASSERT_TRUE(game.WaitFor([&] { return lobby.udp.avgPing() >= 0; }, 300));

  // The request takes only a callback; the room's settings travel in this shared instance. It is
  // cleared before use and again at the end, so no field leaks from or into another test.
  Cmd::RoomCreate::Ins() = {};
  Cmd::RoomCreate::Ins().mode = GameMode::Free;
  Cmd::RoomCreate::Ins().name = "Docks";
  Cmd::RoomCreate::Ins().maxPlayers = 4;
  std::shared_ptr<Room> made;
  lobby.RequestRoomCreate([&](std::shared_ptr<Room> room) { made = std::move(room); });
  ASSERT_TRUE(game.WaitFor([&] { return made != nullptr; }, 300));
  EXPECT_TRUE(made->AmIHoster());
  EXPECT_EQ(lobby.GetRoom(), made);
  Cmd::RoomCreate::Ins() = {};
}

/// The main car's payload as another member would send it, after `change`.
template <class Change>
Quarlo::Net::SplittedBytes PayloadOf(Change change) {
  // Encoding and decoding makes a separate car, so `change` cannot alter the player's own.
  auto car =
      Pelnet::NanoBuf::Decode<CarData>(Pelnet::NanoBuf::Encode(DataManager::Ins().playerData->mainCar(), 0, false), 1);
  change(*car);
  Quarlo::Net::SplittedBytes sb;
  sb.Update(Quarlo::Net::CarDataChunk{1, 1, 1, 0, FileUtils::Compress(Pelnet::NanoBuf::Encode(car, 0, false))});
  return sb;
}

TEST_F(OnlineInGame, APeersCarDataAreCheckedBeforeTheCarIsBuilt) {
  // PayloadOf encodes the main car and one case below writes through its color, so both must have
  // loaded first.
  ASSERT_TRUE(game.WaitFor([] {
    const auto& profile = DataManager::Ins().playerData;
    return profile && profile->mainCar() && profile->mainCar()->color;
  }));
  Player member;
  // The control case: an unchanged car must decode, or the refusals below would prove nothing.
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
    // The guard lives for one pass of the loop, so each case has its own expected error.
    test::ExpectedError guard(c.what);
    member.carSB = PayloadOf(c.change);
    EXPECT_EQ(member.DecodeCarData("Bo"), nullptr) << c.what;
  }
  {
    test::ExpectedError guard("are damaged");
    // Starts from an empty collector, so nothing of the last refused car is left beside the
    // damaged chunk, whose bytes never went through Compress.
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

namespace cs::Online {
namespace {

TEST(RemoteCarInGame, ASilentCarTurnsIdleAfterASecondAndGlidesBackWithinAPullOfAtMost069Seconds) {
  test::GameHarness game(test::HarnessOptions{.race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(2);
  auto* race = dynamic_cast<FreeRun*>(RaceManager::instance.Get().currentRace.TryGet());
  ASSERT_TRUE(race && race->car);
  DriftCarV4& car = race->car.Get();

  // The player's own car stands in for a remote member's: it is drawn from frames from here on.
  Player member;
  member.car = car;
  member.Begin();
  FrameData start;
  // Taken once as a template: each sent frame copies it and changes just position and time.
  Playback::Snapshoot(car, start);
  float localTime = 0;
  Vec3 sent = start.position;
  // One step is a sixtieth of a second. Clock and true position advance even when nothing is sent,
  // so a silent car falls behind `sent`. A frame is pushed before UpdateCar, which can then draw
  // it at the same time.
  auto step = [&](bool send, Vec3 move) {
    localTime += 1.0f / 60;
    sent += move;
    if (send) {
      auto frame = std::make_shared<FrameData>(start);
      frame->position = sent;
      frame->time = localTime;
      member.PushFrame(frame, localTime);
    }
    member.UpdateCar(localTime, false);
    game.Frames(1);
  };
  for (int i = 0; i < 60; ++i) step(true, {0, 0, 0.1f});
  EXPECT_FALSE(car.IsIdle);
  EXPECT_NEAR(glm::length(car.GetNode().Position() - sent), 0, 0.01f);

  // Its frames stop: idle once the newest is a second behind the drawing time.
  int silentFrames = 0;
  while (!car.IsIdle && silentFrames < 120) {
    step(false, {0, 0, 0.1f});
    ++silentFrames;
  }
  EXPECT_TRUE(car.IsIdle);
  // One second is 60 steps; the margin allows for rounding in the summed clock and for which step
  // crosses the limit.
  EXPECT_GE(silentFrames, 59);
  EXPECT_LE(silentFrames, 62);

  // Frames come back 12 m further on: the car glides there instead of jumping.
  step(true, {0, 0, 6});
  EXPECT_FALSE(car.IsIdle);
  EXPECT_GT(member.SmoothPullTime(), 0);
  EXPECT_LE(member.SmoothPullTime(), 0.69f + 1e-4f);
  EXPECT_GT(glm::length(car.GetNode().Position() - sent), 1.0f) << "not there at once";
  int pullFrames = 0;
  while (member.SmoothPullTime() > 0 && pullFrames < 60) {
    step(true, {0, 0, 0.1f});
    ++pullFrames;
  }
  // 0.69 × 60 = 41.4, rounded up to whole frames.
  EXPECT_LE(pullFrames, 42);  // 0.69 s at 60 frames a second
  step(true, {0, 0, 0.1f});
  EXPECT_NEAR(glm::length(car.GetNode().Position() - sent), 0, 0.01f);
}

}  // namespace
}  // namespace cs::Online

namespace cs::Online {
namespace {

TEST_F(OnlineInGame, TwoPlayersPressingMatchReachTheSameBattleTrackPlayableByBoth) {
  ASSERT_TRUE(game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Database(); }));
  Lobby& first = Lobby::Ins();
  first.SetPlayerId(0x3C4D);
  Lobby second(game.GetGame().GetNet());
  second.SetPlayerId(0x3C4E);
  std::optional<FailCode> checked[2];
  int index = 0;
  for (Lobby* lobby : {&first, &second}) {
    ASSERT_TRUE(lobby->SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port, 0));
    // The index is captured by value: the answers come after the loop, when `index` is already 2,
    // past the end of the array.
    lobby->RequestCheckin([&checked, i = index](FailCode code) { checked[i] = code; });
    ++index;
  }
  // Updates the second lobby by hand on each poll, before the condition is tested, so an answer
  // delivered by that update counts at once.
  auto frames = [&](const std::function<bool()>& done, int limit) {
    return game.WaitFor(
        [&] {
          second.Update();
          return done();
        },
        limit);
  };
  ASSERT_TRUE(frames([&] { return checked[0] && checked[1]; }, 300));
  ASSERT_EQ(checked[0], FailCode::Success);
  ASSERT_EQ(checked[1], FailCode::Success);

  std::shared_ptr<Room> rooms[2];
  first.RequestMatch([&](std::shared_ptr<Room> room) { rooms[0] = std::move(room); });
  second.RequestMatch([&](std::shared_ptr<Room> room) { rooms[1] = std::move(room); });
  ASSERT_TRUE(frames([&] { return rooms[0] && rooms[1]; }, 15 * 60));
  EXPECT_EQ(rooms[0]->id, rooms[1]->id);
  EXPECT_EQ(rooms[0]->mode, GameMode::Battle);
  EXPECT_EQ(rooms[0]->trackId, rooms[1]->trackId);
  const auto* track = rooms[0]->Track();
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->validBattle);
  // Both lobbies share this process's one player profile, and the track ids were compared above,
  // so one check serves for both players.
  EXPECT_TRUE(DataManager::Ins().playerData->IsTrackPlayable(track));
  EXPECT_EQ(rooms[0]->state, RoomState::Prepare);
}

}  // namespace
}  // namespace cs::Online
