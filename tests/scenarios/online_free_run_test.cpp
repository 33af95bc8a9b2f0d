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
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace cs::Online {
namespace {

using namespace std::chrono_literals;
using test::GameHarness;
using test::GameProcesses;
using test::ProcessLink;

constexpr auto kStepTimeout = 40s;

/// One player's game in its own process, driven by lines from the test.
class Member {
 public:
  Member(ProcessLink& link, std::uint64_t playerId) : link_(link), playerId_(playerId) {}

  int Run() {
    if (!game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); })) {
      Fail("no main car");
      return 1;
    }
    Lobby::Ins().SetPlayerId(playerId_);
    OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
    OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
    for (;;) {
      const auto line = NextCommand();
      if (!line) {
        Fail("no command from the test");
        return 1;
      }
      std::istringstream words(*line);
      std::string command;
      words >> command;
      if (command == "bye") return 0;
      if (!Do(command, words)) return 1;
    }
  }

 private:
  bool Do(const std::string& command, std::istringstream& words) {
    if (command == "server") {
      int lobbyPort = 0, gamePort = 0;
      words >> lobbyPort >> gamePort;
      if (!Lobby::Ins().SetServer("127.0.0.1", lobbyPort, gamePort, 0)) return Fail("server");
      std::optional<FailCode> checked;
      Lobby::Ins().RequestCheckin([&](FailCode code) { checked = code; });
      if (!Until([&] { return checked.has_value(); }) || checked != FailCode::Success) return Fail("check-in");
      return Reply("checked-in");
    }
    if (command == "create") return Create();
    if (command == "join") {
      int id = 0;
      words >> id;
      return Join(static_cast<std::uint16_t>(id));
    }
    if (command == "start") {
      if (!Until([] { return Room() && Room()->players.size() >= 2; })) return Fail("nobody joined");
      NetRoom* screen = Screen<NetRoom>();
      if (!screen || !screen->startButton.Live()) return Fail("no room screen");
      if (!Until([&] { return screen->startButton->Interactable(); })) return Fail("start stays disabled");
      if (!ui.Tap(screen->startButton->GetNode().Name())) return Fail("start: " + ui.LastError());
      return Racing();
    }
    if (command == "racing") return Racing();
    if (command == "see-moving") return SeeMoving();
    if (command == "dent") return Dent();
    if (command == "see-dent") return SeeDent();
    if (command == "quit") {
      FreeRunOnline* race = Race();
      if (!race) return Fail("not racing");
      if (driver_) driver_->ReleaseAll();
      driver_.reset();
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

  bool Create() {
    Cmd::RoomCreate::Ins() = {};
    Cmd::RoomCreate::Ins().mode = GameMode::Free;
    Cmd::RoomCreate::Ins().name = "Docks";
    Cmd::RoomCreate::Ins().maxPlayers = 4;
    Cmd::RoomCreate::Ins().trackId = 1;
    Cmd::RoomCreate::Ins().allowNewPlayer = true;
    std::shared_ptr<Online::Room> made;
    Lobby::Ins().RequestRoomCreate([&](std::shared_ptr<Online::Room> room) { made = room; });
    if (!Until([&] { return made != nullptr; })) return Fail("create");
    if (!Open(NetRoom::ScenePath)) return Fail("room screen");
    return Reply("room " + std::to_string(made->id));
  }

  bool Join(std::uint16_t id) {
    if (!Open(NetList::ScenePath)) return Fail("room list");
    NetList* list = Screen<NetList>();
    if (!list) return Fail("no room list");
    list->RequestJoin(id, "", false);
    if (!Until([] { return Room() && Room()->GetLocalPlayer(); })) return Fail("join");
    // A running room starts its race at once; otherwise the room screen opens.
    if (!Until([&] { return !PageManager::isLoading && (Screen<NetRoom>() || Race()); })) return Fail("after join");
    return Reply("joined");
  }

  bool Racing() {
    if (!Until([] { return Race() && Race()->hasBegin; }, 1500)) return Fail("the race did not begin");
    FreeRunOnline* race = Race();
    RaceManager* rm = RaceManager::instance.TryGet();
    const auto path = rm ? rm->scorerPath() : nullptr;
    if (race->car.Live() && path && path->points) {
      driver_ = std::make_unique<test::KeyDriver>(game, race->car.Get(), *path->points, 0.2f);
    } else if (race->car.Live()) {
      game.Hold(Key::Up);
    }
    return Reply("racing " + std::to_string(Race()->localPlayer ? Race()->localPlayer->id_scene : 0));
  }

  /// Every other driver's car has come at least 3 m from where it was first drawn.
  bool SeeMoving() {
    std::map<std::uint8_t, Vec3> first;
    std::set<std::uint8_t> moved;
    const bool done = Until(
        [&] {
          FreeRunOnline* race = Race();
          if (!race || race->netPlayers.empty()) return false;
          for (const auto& [sceneId, player] : race->netPlayers) {
            DriftCarV4* other = player->car.TryGet();
            if (!other || !player->HasDataRecieved() || !other->GetNode().ActiveInHierarchy()) continue;
            const Vec3 at = other->GetNode().Position();
            const auto seen = first.emplace(sceneId, at).first;
            if (glm::length(at - seen->second) > 3) moved.insert(sceneId);
          }
          return moved.size() == race->netPlayers.size();
        },
        1500);
    if (!done) return Fail("the other cars did not move");
    return Reply("moving " + std::to_string(moved.size()));
  }

  static DamagePart* Bumper(DriftCarV4& car) {
    CarStructure* structure = car.GetNode().Get<CarStructure>();
    Part* part = structure ? structure->GetPart(PartType::Front_Bumper) : nullptr;
    return part ? part->RootDamagePart() : nullptr;
  }

  /// Two hard hits on the own front bumper, in two frames: a dent and then the bumper falls off.
  bool Dent() {
    const std::uint32_t sentBatch = Lobby::Ins().CarDataBatchId();
    FreeRunOnline* race = Race();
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
    const bool done = Until(
        [&] {
          FreeRunOnline* race = Race();
          if (!race) return false;
          for (const auto& [sceneId, player] : race->netPlayers) {
            DriftCarV4* other = player->car.TryGet();
            DamagePart* bumper = other ? Bumper(*other) : nullptr;
            if (bumper && (bumper->IsDroped() || bumper->health < 100)) return true;
          }
          return false;
        },
        1500);
    if (!done) return Fail("no damage seen on the other cars");
    return Reply("dent-seen");
  }

  bool SeeGone(std::uint64_t who) {
    const bool done = Until(
        [&] {
          FreeRunOnline* race = Race();
          if (!race) return false;
          for (const auto& player : race->offlinePlayers) {
            DriftCarV4* gone = player->car.TryGet();
            if (player->id == who && (!gone || !gone->GetNode().ActiveInHierarchy())) return true;
          }
          return false;
        },
        1500);
    if (!done) return Fail("the car of the one who left is still shown");
    return Reply("gone");
  }

  static std::shared_ptr<Online::Room> Room() { return Lobby::Exists() ? Lobby::Ins().GetRoom() : nullptr; }
  static FreeRunOnline* Race() {
    RaceManager* rm = RaceManager::instance.TryGet();
    return rm ? dynamic_cast<FreeRunOnline*>(rm->currentRace.TryGet()) : nullptr;
  }
  template <class T>
  T* Screen() {
    std::vector<T*> found;
    game.GetWorld().SceneRoot().GetAllInChildren(found);
    return found.empty() ? nullptr : found.front();
  }

  bool Open(const char* path) {
    if (!Until([] { return !PageManager::isLoading; })) return false;
    PageManager::LoadScene(path);
    if (!Until([&] { return game.GetWorld().SceneRoot().Find(path) != nullptr || !PageManager::isLoading; })) {
      return false;
    }
    return Until([] { return !PageManager::isLoading; }) && (Step(), Step(), true);
  }

  /// One frame at about the pace of a real one, so that the lobby clocks of the processes agree with game time.
  void Step() {
    const auto due = lastFrame_ + 16ms;
    if (driver_) {
      driver_->Step();
    } else {
      game.Frames(1);
    }
    std::this_thread::sleep_until(due);
    lastFrame_ = std::max(due, std::chrono::steady_clock::now() - 16ms);
  }
  bool Until(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
      // Commands the test sends meanwhile wait their turn.
      if (auto line = link_.Poll()) pending_.push_back(*line);
    }
    return done();
  }
  std::optional<std::string> NextCommand() {
    for (int i = 0; i < 60 * 60 && pending_.empty(); ++i) {
      if (auto line = link_.Poll()) pending_.push_back(*line);
      if (pending_.empty()) Step();
    }
    if (pending_.empty()) return std::nullopt;
    std::string line = pending_.front();
    pending_.erase(pending_.begin());
    return line;
  }
  bool Reply(const std::string& line) {
    link_.Send(line);
    return true;
  }
  bool Fail(const std::string& why) {
    link_.Send("fail " + why);
    return false;
  }

  ProcessLink& link_;
  std::uint64_t playerId_;
  GameHarness game{test::HarnessOptions{}};
  test::UiDriver ui{game};
  std::unique_ptr<test::KeyDriver> driver_;
  std::vector<std::string> pending_;
  std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
};

int RunMember(ProcessLink& link, std::uint64_t playerId) {
  Member member(link, playerId);
  return member.Run();
}

/// Sends a command and waits for the reply that starts with `expect`; a child's failure ends the test.
std::string Ask(ProcessLink& link, const std::string& command, const std::string& expect) {
  if (!command.empty()) link.Send(command);
  const auto until = std::chrono::steady_clock::now() + kStepTimeout;
  while (std::chrono::steady_clock::now() < until) {
    const auto line = link.Receive(1s);
    if (!line) continue;
    if (line->rfind("fail", 0) == 0) {
      ADD_FAILURE() << command << ": " << *line;
      return {};
    }
    if (line->rfind(expect, 0) == 0) return line->substr(expect.size());
  }
  ADD_FAILURE() << command << ": no answer";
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
