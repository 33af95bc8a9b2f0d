// An online free run between real games: three game processes, each with its own data folder and player id,
// against the room server on loopback. The host makes a room, a second player joins it through the room list,
// the host starts, and both drive and see each other move; the host's dent shows on the other's copy of its
// car; a third player joins the running room, drops in and sees the damage; the host leaves and its car goes.
#include "online/race/free_run_online.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "events/course/path_point.h"
#include "events/race/race_manager.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/player.h"
#include "online/room.h"
#include "online/screens/net_list.h"
#include "online/screens/net_room.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/game_processes.h"
#include "support/key_driver.h"
#include "support/member_game.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace cs::Online {
namespace {

using namespace std::chrono_literals;
using test::GameHarness;
using test::GameProcesses;
using test::ProcessLink;

constexpr auto kStepTimeout = 40s;

/// One player's game in its own process, driven by lines from the test.
class Member final : public test::MemberGame {
 public:
  Member(ProcessLink& link, std::uint64_t playerId) : MemberGame(link), playerId_(playerId) {}

  int Start() {
    if (!Until([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); })) {
      Fail("no main car");
      return 1;
    }
    Lobby::Ins().SetPlayerId(playerId_);
    OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
    OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
    return Run() ? 0 : 1;
  }

 protected:
  GameHarness* Game() override { return &game; }

  bool Do(const std::string& command, std::istringstream& words) override {
    if (command == "server") {
      int lobbyPort = 0, gamePort = 0;
      words >> lobbyPort >> gamePort;
      return CheckIn(lobbyPort, gamePort);
    }
    if (command == "create") return CreateRoom(GameMode::Free, "Docks", 4);
    if (command == "join") {
      int id = 0;
      words >> id;
      return JoinRoom(static_cast<std::uint16_t>(id));
    }
    if (command == "start") return TapStart(ui) && Racing();
    if (command == "racing") return Racing();
    if (command == "see-moving") {
      const auto moved = SeeOthersMove();
      return moved ? Reply("moving " + std::to_string(*moved)) : Fail("the other cars did not move");
    }
    if (command == "dent") return Dent();
    if (command == "see-dent") return SeeDent();
    if (command == "quit") {
      FreeRunOnline* race = FreeRace();
      if (!race) return Fail("not racing");
      Park();
      race->ReturnGarageClick();
      return Reply("quit");
    }
    if (command == "see-gone") {
      std::uint64_t who = 0;
      words >> who;
      return SeeGone(who);
    }
    return Fail("unknown command " + command);
  }

 private:
  bool Racing() {
    if (!Until([] { return FreeRace() && FreeRace()->hasBegin; }, 90s)) return Fail("the race did not begin");
    FreeRunOnline* race = FreeRace();
    RaceManager* rm = RaceManager::instance.TryGet();
    const auto path = rm ? rm->scorerPath() : nullptr;
    if (race->car.Live() && path && path->points) {
      Drive(race->car.Get(), *path->points);
    } else if (race->car.Live()) {
      game.Hold(Key::Up);
    }
    return Reply("racing " + std::to_string(race->localPlayer ? race->localPlayer->id_scene : 0));
  }

  static DamagePart* Bumper(DriftCarV4& car) {
    CarStructure* structure = car.GetNode().Get<CarStructure>();
    Part* part = structure ? structure->GetPart(PartType::Front_Bumper) : nullptr;
    return part ? part->RootDamagePart() : nullptr;
  }

  /// Two hard hits on the own front bumper, in two frames: a dent and then the bumper falls off.
  bool Dent() {
    const std::uint32_t sentBatch = Lobby::Ins().CarDataBatchId();
    FreeRunOnline* race = FreeRace();
    DriftCarV4* own = race ? race->car.TryGet() : nullptr;
    CarStructure* structure = own ? own->GetNode().Get<CarStructure>() : nullptr;
    if (!structure) return Fail("no own car");
    const Node& node = own->GetNode();
    for (int hit = 0; hit < 2; ++hit) {
      structure->ApplyDeform([](PartType t) { return t == PartType::Front_Bumper; },
                             node.TransformPoint(Vec3(-0.8f, 0.4f, 2.2f)), node.TransformDirection(Vec3(0, 0, -1)),
                             0.6f, 0.5f, 0.5f, own->velocity());
      Step();
    }
    DamagePart* bumper = Bumper(*own);
    // The car data go out again without the lost bumper, for those who build the car later.
    if (!Until([&] { return Lobby::Ins().CarDataBatchId() != sentBatch; })) return Fail("car data not sent again");
    return Reply("dented " + std::to_string(bumper && bumper->IsDroped() ? 1 : 0));
  }

  /// Some other car's front bumper shows damage.
  bool SeeDent() {
    const bool done = Until([&] {
      FreeRunOnline* race = FreeRace();
      if (!race) return false;
      for (const auto& [sceneId, player] : race->netPlayers) {
        DriftCarV4* other = player->car.TryGet();
        DamagePart* bumper = other ? Bumper(*other) : nullptr;
        if (bumper && (bumper->IsDroped() || bumper->health < 100)) return true;
      }
      return false;
    });
    if (!done) return Fail("no damage seen on the other cars");
    return Reply("dent-seen");
  }

  bool SeeGone(std::uint64_t who) {
    const bool done = Until([&] {
      FreeRunOnline* race = FreeRace();
      if (!race) return false;
      for (const auto& player : race->offlinePlayers) {
        DriftCarV4* gone = player->car.TryGet();
        if (player->id == who && (!gone || !gone->GetNode().ActiveInHierarchy())) return true;
      }
      return false;
    });
    if (!done) return Fail("the car of the one who left is still shown");
    return Reply("gone");
  }

  std::uint64_t playerId_;
  GameHarness game{test::HarnessOptions{}};
  test::UiDriver ui{game};
};

int RunMember(ProcessLink& link, std::uint64_t playerId) {
  Member member(link, playerId);
  return member.Start();
}

/// Sends a command and waits for the reply that starts with `expect`; a child's failure ends the test.
std::string Ask(ProcessLink& link, const std::string& command, const std::string& expect) {
  std::string error;
  if (auto answer = test::AskMember(link, command, expect, kStepTimeout, error)) return *answer;
  ADD_FAILURE() << command << ": " << error;
  return {};
}

TEST(OnlineFreeRun, DriversSeeEachOtherMoveAndDentALateJoinerDropsInAndALeaverIsHidden) {
  constexpr std::uint64_t kHost = 0x7301, kGuest = 0x7302, kLate = 0x7303;
  // The games fork before this process starts any thread of its own.
  GameProcesses games(180s);
  const int host = games.Spawn([](ProcessLink& link) { return RunMember(link, kHost); });
  const int guest = games.Spawn([](ProcessLink& link) { return RunMember(link, kGuest); });
  const int late = games.Spawn([](ProcessLink& link) { return RunMember(link, kLate); });
  ASSERT_GE(late, 0);

  rooms::RoomServerOptions options;
  options.lobbyPort = 0;
  options.gamePort = 0;
  rooms::RoomServer server(options);
  ASSERT_TRUE(server.Start());
  const std::string ports =
      "server " + std::to_string(server.LobbyEndpoint().port) + " " + std::to_string(server.GameEndpoint().port);
  for (int i = 0; i < games.Count(); ++i) games.Link(i).Send(ports);
  for (int i = 0; i < games.Count(); ++i) Ask(games.Link(i), "", "checked-in");
  ASSERT_FALSE(::testing::Test::HasFailure());

  const std::string roomId = Ask(games.Link(host), "create", "room ");
  ASSERT_FALSE(HasFailure());
  ASSERT_FALSE(roomId.empty());
  Ask(games.Link(guest), "join " + roomId, "joined");
  ASSERT_FALSE(HasFailure());
  games.Link(guest).Send("racing");
  Ask(games.Link(host), "start", "racing ");
  ASSERT_FALSE(HasFailure());
  Ask(games.Link(guest), "", "racing ");
  ASSERT_FALSE(HasFailure());

  games.Link(guest).Send("see-moving");
  EXPECT_EQ(Ask(games.Link(host), "see-moving", "moving "), "1");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Ask(games.Link(guest), "", "moving "), "1");
  ASSERT_FALSE(HasFailure());

  EXPECT_EQ(Ask(games.Link(host), "dent", "dented "), "1") << "the bumper fell off";
  ASSERT_FALSE(HasFailure());
  Ask(games.Link(guest), "see-dent", "dent-seen");
  ASSERT_FALSE(HasFailure());

  Ask(games.Link(late), "join " + roomId, "joined");
  ASSERT_FALSE(HasFailure());
  Ask(games.Link(late), "racing", "racing ");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Ask(games.Link(late), "see-moving", "moving "), "2");
  ASSERT_FALSE(HasFailure());
  Ask(games.Link(late), "see-dent", "dent-seen");
  ASSERT_FALSE(HasFailure());

  Ask(games.Link(host), "quit", "quit");
  ASSERT_FALSE(HasFailure());
  games.Link(late).Send("see-gone " + std::to_string(kHost));
  Ask(games.Link(guest), "see-gone " + std::to_string(kHost), "gone");
  ASSERT_FALSE(HasFailure());
  Ask(games.Link(late), "", "gone");
  ASSERT_FALSE(HasFailure());

  for (int i = 0; i < games.Count(); ++i) games.Link(i).Send("bye");
  const auto codes = games.WaitAll(20s);
  server.Stop();
  for (int code : codes) EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace cs::Online
