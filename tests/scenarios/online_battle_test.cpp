// A whole online battle between two game processes, each with its own data folder and lobby identity, against
// the real room server, with every datagram of both channels passing a relay on loopback that loses a tenth of
// them and holds each for 100 ms. The host makes a battle room, the guest finds and joins it, the room screen
// starts the race, and each drives its own car with the keys. Both must see the same final totals; both then
// play again and get a fresh game; when the guest quits in its first run the host is told "Rival has left!".
#include "car/dynamics/drift_car_v4.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "events/race/race_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "online/lobby.h"
#include "online/online_dialogs.h"
#include "online/online_manager.h"
#include "online/race/battle_race_online.h"
#include "online/room.h"
#include "online/screens/net_room.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/game_processes.h"
#include "support/key_driver.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

namespace cs::Online {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLoss = 0.10;
constexpr auto kDelay = 100ms;
constexpr std::uint64_t kHostId = 0xB70101;
constexpr std::uint64_t kGuestId = 0xB70102;
constexpr int kBattleTrack = 1;

/// A loopback UDP relay in front of one server port: every client gets an upstream socket of its own, and each
/// datagram either way is dropped with probability `loss` or delivered `delay` later. Bounded in clients and in
/// datagrams held; runs on its own thread until destroyed.
class LossyRelay {
 public:
  LossyRelay(std::uint16_t serverPort, double loss, std::chrono::milliseconds delay, unsigned seed)
      : server_(Loopback(serverPort)), loss_(loss), delay_(delay), random_(seed) {
    front_ = Open();
    thread_ = std::thread([this] { Run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    thread_.join();
    ::close(front_);
    for (auto& [key, client] : clients_) ::close(client.upstream);
  }

  std::uint16_t Port() const {
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(front_, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.sin_port);
  }
  int Dropped() const { return dropped_; }
  int Passed() const { return passed_; }

 private:
  static constexpr std::size_t kMaxClients = 8;
  static constexpr std::size_t kMaxHeld = 20000;

  struct Client {
    sockaddr_in address{};
    int upstream = -1;
  };
  struct Held {
    Clock::time_point due;
    int socket;
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
  };

  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  static int Open() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const sockaddr_in any = Loopback(0);
    EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    return s;
  }
  static std::uint64_t Key(const sockaddr_in& a) {
    return (static_cast<std::uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port;
  }

  void Hold(int socket, const sockaddr_in& to, const std::uint8_t* bytes, std::size_t size) {
    if (std::uniform_real_distribution<double>(0, 1)(random_) < loss_ || held_.size() >= kMaxHeld) {
      ++dropped_;
      return;
    }
    ++passed_;
    held_.push_back({Clock::now() + delay_, socket, to, std::vector<std::uint8_t>(bytes, bytes + size)});
  }

  void Run() {
    std::vector<std::uint8_t> buffer(2048);
    while (!stop_) {
      std::vector<pollfd> fds{{front_, POLLIN, 0}};
      std::vector<std::uint64_t> keys{0};
      for (auto& [key, client] : clients_) {
        fds.push_back({client.upstream, POLLIN, 0});
        keys.push_back(key);
      }
      ::poll(fds.data(), fds.size(), 2);
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        for (;;) {
          sockaddr_in from{};
          socklen_t size = sizeof from;
          const auto got =
              ::recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
          if (got < 0) break;
          if (i == 0) {
            auto found = clients_.find(Key(from));
            if (found == clients_.end()) {
              if (clients_.size() >= kMaxClients) continue;
              found = clients_.emplace(Key(from), Client{from, Open()}).first;
            }
            Hold(found->second.upstream, server_, buffer.data(), static_cast<std::size_t>(got));
          } else {
            Hold(front_, clients_[keys[i]].address, buffer.data(), static_cast<std::size_t>(got));
          }
        }
      }
      const auto now = Clock::now();
      while (!held_.empty() && held_.front().due <= now) {
        const Held& h = held_.front();
        ::sendto(h.socket, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
        held_.pop_front();
      }
    }
  }

  sockaddr_in server_;
  double loss_;
  std::chrono::milliseconds delay_;
  std::mt19937 random_;
  int front_ = -1;
  std::map<std::uint64_t, Client> clients_;
  std::deque<Held> held_;
  std::atomic<bool> stop_{false};
  std::atomic<int> dropped_{0}, passed_{0};
  std::thread thread_;
};

// ---- One racer, in its own process ----

/// Runs the racer's game at no more than 60 frames a second of wall time: time-outs count frames, and the
/// rival's game keeps real time too.
class Pacer {
 public:
  void Wait() {
    next_ += std::chrono::microseconds(16667);
    const auto now = Clock::now();
    if (next_ > now) {
      std::this_thread::sleep_until(next_);
    } else if (now - next_ > 100ms) {
      next_ = now;
    }
  }

 private:
  Clock::time_point next_ = Clock::now();
};

class Racer {
 public:
  Racer(test::ProcessLink& link, bool host) : link_(link), host_(host) {}

  int Run() {
    if (!game_.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); })) {
      return Fail("no main car");
    }
    OnlineDialogs::hook = [this](const std::string& text, bool) { link_.Send("dialog " + text); };
    Lobby& lobby = Lobby::Ins();
    lobby.SetPlayerId(host_ ? kHostId : kGuestId);
    OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
    OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
    const auto ports = link_.Expect("ports ", 60s);
    if (!ports) return Fail("no ports");
    int lobbyPort = 0, gamePort = 0;
    std::istringstream(*ports) >> lobbyPort >> gamePort;
    if (!lobby.SetServer("127.0.0.1", lobbyPort, gamePort, 0)) return Fail("no server");
    std::optional<FailCode> checked;
    lobby.RequestCheckin([&](FailCode code) { checked = code; });
    if (!Frames([&] { return checked.has_value(); }, 20s) || checked != FailCode::Success) return Fail("check-in");
    if (!(host_ ? MakeRoom() : JoinRoom())) return Fail("room");
    if (!Open(NetRoom::ScenePath)) return Fail("room screen");
    link_.Send("in-room");
    // Full, the room counts five seconds down on the host's screen and starts the race.
    if (!Frames([&] { return Race() != nullptr && Race()->room != nullptr; }, 60s)) return Fail("no battle race");
    link_.Send(std::string("race ") + (Race()->heroIsLeader ? "leads" : "chases"));
    if (!DriveBattle()) return Fail("battle");
    return PlayAgainAndLeave();
  }

 private:
  int Fail(const std::string& what) {
    link_.Send("failed " + what);
    return 1;
  }

  BattleRaceOnline* Race() {
    RaceManager* rm = RaceManager::instance.TryGet();
    return rm ? dynamic_cast<BattleRaceOnline*>(rm->currentRace.TryGet()) : nullptr;
  }

  bool Frames(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (done()) return true;
      game_.Frames(1);
      pacer_.Wait();
    }
    return done();
  }

  bool Open(const char* path) {
    if (!Frames([] { return !PageManager::isLoading; }, 10s)) return false;
    PageManager::LoadScene(path);
    return Frames([] { return !PageManager::isLoading; }, 10s);
  }

  bool MakeRoom() {
    Cmd::RoomCreate::Ins() = {};
    Cmd::RoomCreate::Ins().mode = GameMode::Battle;
    Cmd::RoomCreate::Ins().name = "Tandem";
    Cmd::RoomCreate::Ins().maxPlayers = 2;
    Cmd::RoomCreate::Ins().trackId = kBattleTrack;
    std::shared_ptr<Room> made;
    Lobby::Ins().RequestRoomCreate([&](std::shared_ptr<Room> room) { made = std::move(room); });
    return Frames([&] { return made != nullptr; }, 20s);
  }

  bool JoinRoom() {
    std::shared_ptr<Room> joined;
    const auto end = Clock::now() + 40s;
    while (!joined && Clock::now() < end) {
      std::optional<std::vector<std::shared_ptr<Room>>> rooms;
      Lobby::Ins().RequestRoomList(GameMode::Battle,
                                   [&](const std::vector<std::shared_ptr<Room>>& list) { rooms = list; });
      if (!Frames([&] { return rooms.has_value(); }, 10s)) continue;
      if (rooms->empty()) {
        Frames([] { return false; }, 1s);
        continue;
      }
      bool answered = false;
      Lobby::Ins().RequestRoomJoin(rooms->front()->id, "", "", false, [&](const std::shared_ptr<Room>& room) {
        joined = room;
        answered = true;
      });
      Frames([&] { return answered; }, 15s);
    }
    return joined != nullptr;
  }

  /// Both runs: the keys drive while a run is on; the turn pane of run 1 closes itself, run 2's is tapped
  /// through. Ends with the final pane open and the totals sent to the test.
  bool DriveBattle() {
    std::unique_ptr<test::KeyDriver> driver;
    int drivenRun = 0;
    std::array<int, 2> rivalLive{};
    const auto end = Clock::now() + 420s;
    while (Clock::now() < end) {
      BattleRaceOnline* race = Race();
      if (!race) return false;
      if (race->finalScorePane) break;
      const bool driving =
          race->state == BattleRaceOnline::State::InTrack && race->heroCar && race->heroCar->inputModifier == nullptr;
      if (driving && drivenRun != race->lapIndex) {
        RaceManager& rm = RaceManager::instance.Get();
        auto path = rm.scorerPath();
        if (!path) return false;
        driver = std::make_unique<test::KeyDriver>(game_, race->heroCar.Get(), *path->points, 0.2f);
        drivenRun = race->lapIndex;
        link_.Send("run " + std::to_string(drivenRun) + (race->heroIsLeader ? " LEAD RUN" : " CHASE RUN"));
      }
      if (race->lapIndex >= 1 && race->lapIndex <= 2 && race->state == BattleRaceOnline::State::InTrack) {
        auto& seen = rivalLive[static_cast<std::size_t>(race->lapIndex - 1)];
        seen = std::max(seen, static_cast<int>(race->battleFrameRc.score));
      }
      if (!driving && driver) {
        link_.Send("ended " + std::to_string(drivenRun) + " fail " +
                   std::to_string(static_cast<int>(race->battleFrameSt.bigFail)) + " score " +
                   std::to_string(race->battleFrameSt.score) + " rival " + std::to_string(race->battleFrameRc.score) +
                   " rival-fail " + std::to_string(static_cast<int>(race->battleFrameRc.bigFail)));
      }
      if (driving && driver) {
        driver->Step();
      } else {
        if (driver) driver->ReleaseAll();
        if (!driving) driver.reset();
        CloseTurnPaneOfRunTwo(*race);
        game_.Frames(1);
      }
      pacer_.Wait();
    }
    BattleRaceOnline* race = Race();
    if (!race || !race->finalScorePane) return false;
    const auto total = [&](int side) {
      // The left column is run 1's leader: its lead of run 1 and its chase of run 2.
      const auto& lead = race->leadScoreForms[static_cast<std::size_t>(side)];
      const auto& chase = race->chaseScoreForms[static_cast<std::size_t>(1 - side)];
      return (lead ? lead->finalScore : -1000.0f) + (chase ? chase->finalScore : -1000.0f);
    };
    char line[200];
    std::snprintf(line, sizeof line, "totals %a %a %d rival-live %d %d", static_cast<double>(total(0)),
                  static_cast<double>(total(1)), !race->heroIsLeader, rivalLive[0], rivalLive[1]);
    link_.Send(line);
    return true;
  }

  void CloseTurnPaneOfRunTwo(BattleRaceOnline& race) {
    if (race.lapIndex != 2 || ++tapCount_ % 30 != 0) return;
    std::vector<BattleTurnScorePane*> panes;
    game_.GetWorld().SceneRoot().GetAllInChildren(panes);
    for (BattleTurnScorePane* pane : panes) pane->ClickBG();
  }

  int PlayAgainAndLeave() {
    // The game keeps running while the test decides: a frozen client would fall silent to the server.
    if (!Frames([&] { return link_.Poll() == std::optional<std::string>("restart"); }, 120s)) {
      return Fail("no restart");
    }
    BattleRaceOnline* race = Race();
    if (!race || !race->finalScorePane) return Fail("no final pane");
    const bool ledRunTwo = race->heroIsLeader;
    race->finalScorePane->Restart();
    if (!Frames([&] { return Race() && Race()->restartedTimes == 1 && Race()->lapIndex == 1; }, 40s)) {
      return Fail("no second game");
    }
    race = Race();
    const bool cleared = !race->leadScoreForms[1] && !race->chaseScoreForms[1];
    link_.Send(std::string("fresh ") + (cleared ? "cleared" : "kept") +
               (race->heroIsLeader == ledRunTwo ? " same-roles" : " swapped-roles"));
    if (!host_) {
      if (!Frames([&] { return Race() && Race()->state == BattleRaceOnline::State::InTrack; }, 30s)) {
        return Fail("second game never went");
      }
      link_.Send("quitting");
      Race()->ReturnGarageClick();
      Frames([] { return false; }, 3s);
      return 0;
    }
    if (!Frames([] { return RaceManager::instance.TryGet() == nullptr; }, 60s)) return Fail("still racing");
    Frames([] { return false; }, 1s);
    return 0;
  }

  test::ProcessLink& link_;
  bool host_;
  test::GameHarness game_;
  Pacer pacer_;
  int tapCount_ = 0;
};

TEST(OnlineBattle, TwoPlayersThroughALossyRelayFinishTwoRunsWithTheSameTotalsPlayAgainAndOneLeaving) {
  // The children are forked before the room server or the relays start any thread.
  test::GameProcesses processes(600s);
  const int host = processes.Spawn([](test::ProcessLink& link) { return Racer(link, true).Run(); });
  const int guest = processes.Spawn([](test::ProcessLink& link) { return Racer(link, false).Run(); });

  rooms::RoomServerOptions options;
  options.lobbyPort = 0;
  options.gamePort = 0;
  rooms::RoomServer server(options);
  ASSERT_TRUE(server.Start());
  LossyRelay lobbyRelay(server.LobbyEndpoint().port, kLoss, kDelay, 17);
  LossyRelay gameRelay(server.GameEndpoint().port, kLoss, kDelay, 71);
  for (int i : {host, guest}) {
    processes.Link(i).Send("ports " + std::to_string(lobbyRelay.Port()) + " " + std::to_string(gameRelay.Port()));
  }

  // Every line a racer sends until it reports its totals, for the failure message.
  std::map<int, std::vector<std::string>> heard;
  const auto expect = [&](int who, const std::string& prefix, std::chrono::seconds limit) -> std::string {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      const auto line = processes.Link(who).Receive(1s);
      if (!line) continue;
      heard[who].push_back(*line);
      if (line->rfind("failed", 0) == 0) return *line;
      if (line->rfind(prefix, 0) == 0) return line->substr(prefix.size());
    }
    return "timed out";
  };
  EXPECT_EQ(expect(host, "race ", 120s), "leads");
  EXPECT_EQ(expect(guest, "race ", 60s), "chases");
  const std::string hostTotals = expect(host, "totals ", 480s);
  const std::string guestTotals = expect(guest, "totals ", 120s);
  const auto joined = [&](int who) {
    std::string all;
    for (const auto& line : heard[who]) all += line + " | ";
    return all;
  };
  ASSERT_EQ(hostTotals.rfind("0x", 0), 0u) << joined(host);
  ASSERT_EQ(guestTotals.rfind("0x", 0), 0u) << joined(guest);
  std::istringstream hostLine(hostTotals), guestLine(guestTotals);
  std::string hostLeft, hostRight, guestLeft, guestRight, word;
  int hostLedFirst = -1, guestLedFirst = -1, hostRival1 = 0, hostRival2 = 0, guestRival1 = 0, guestRival2 = 0;
  hostLine >> hostLeft >> hostRight >> hostLedFirst >> word >> hostRival1 >> hostRival2;
  guestLine >> guestLeft >> guestRight >> guestLedFirst >> word >> guestRival1 >> guestRival2;
  EXPECT_EQ(hostLeft, guestLeft) << joined(host) << "\n" << joined(guest);
  EXPECT_EQ(hostRight, guestRight) << joined(host) << "\n" << joined(guest);
  EXPECT_EQ(hostLedFirst, 1);
  EXPECT_EQ(guestLedFirst, 0);
  // Each saw the other's live score move in both runs.
  EXPECT_GT(hostRival1 + hostRival2, 0) << hostTotals;
  EXPECT_GT(guestRival1 + guestRival2, 0) << guestTotals;
  const auto runLines = [&](int who) {
    std::vector<std::string> runs;
    for (const auto& line : heard[who]) {
      if (line.rfind("run ", 0) == 0) runs.push_back(line);
    }
    return runs;
  };
  EXPECT_EQ(runLines(host), (std::vector<std::string>{"run 1 LEAD RUN", "run 2 CHASE RUN"}));
  EXPECT_EQ(runLines(guest), (std::vector<std::string>{"run 1 CHASE RUN", "run 2 LEAD RUN"}));

  // Both ask to play again: a fresh game with the roles of run 2, whose results are gone.
  processes.Link(guest).Send("restart");
  std::this_thread::sleep_for(1s);
  processes.Link(host).Send("restart");
  EXPECT_EQ(expect(host, "fresh ", 60s), "cleared same-roles");
  EXPECT_EQ(expect(guest, "fresh ", 60s), "cleared same-roles");

  // The guest quits in run 1 of the new game: the host is told and leaves for the garage.
  EXPECT_EQ(expect(guest, "quitting", 60s), "");
  EXPECT_EQ(expect(host, "dialog ", 60s), BattleRaceOnline::kRivalLeft);
  EXPECT_EQ(processes.WaitAll(60s), (std::vector<int>{0, 0}));
  EXPECT_GT(gameRelay.Dropped(), 0);
  EXPECT_GT(lobbyRelay.Dropped(), 0);
}

}  // namespace
}  // namespace cs::Online
