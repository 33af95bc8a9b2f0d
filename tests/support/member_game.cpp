/*
 * Carries out a test's commands inside a player's own process. Run takes a line, splits off its
 * first word and hands it to the derived class's Do, whose helpers wait for game state by running
 * frames. Those waits come down to Step, which paces the frame, moves the key driver or the game
 * on, and then polls the link once. Lines that arrive during a wait queue in pending_, so commands
 * run in the order they came. AskMember is the other end of the link, used by the test.
 */
#include "support/member_game.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "online/lobby.h"
#include "online/player.h"
#include "online/race/free_run_online.h"
#include "online/room.h"
#include "online/screens/net_list.h"
#include "online/screens/net_room.h"
#include "support/game_harness.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <map>
#include <set>
#include <thread>

namespace cs::test {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

MemberGame::MemberGame(ProcessLink& link) : link_(link), lastFrame_(Clock::now()) {}

MemberGame::~MemberGame() = default;

bool MemberGame::Run(std::chrono::seconds idle) {
  for (;;) {
    const auto line = NextCommand(idle);
    if (!line) return Fail("no command from the test");
    std::istringstream words(*line);
    std::string command;
    words >> command;
    if (command == "bye") return true;
    if (!Do(command, words)) return false;
  }
}

void MemberGame::Step() {
  BeforeFrame();
  const auto due = lastFrame_ + 16ms;
  if (driver_) {
    driver_->Step();
  } else if (GameHarness* game = Game()) {
    game->Frames(1);
  }
  std::this_thread::sleep_until(due);
  // A slow frame is not made up for by a burst: after one of 500 ms, lastFrame_ becomes now minus
  // 16 ms, so the next frame is due at once and the one after it 16 ms later.
  lastFrame_ = std::max(due, Clock::now() - 16ms);
  if (auto line = link_.Poll()) pending_.push_back(*line);
}

void MemberGame::Frames(int count) {
  for (int i = 0; i < count; ++i) Step();
}

void MemberGame::Wait(float seconds) {
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
  while (Clock::now() < until) Step();
}

bool MemberGame::Until(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (done()) return true;
    Step();
  }
  // A last look after the deadline, since the final Step may have brought the condition about;
  // with a limit of zero this is the one check made.
  return done();
}

// Returns true, as Fail returns false, so that a command can end with `return Reply(...)` and pass
// Run its verdict.
bool MemberGame::Reply(const std::string& line) {
  link_.Send(line);
  return true;
}

bool MemberGame::Fail(const std::string& why) {
  link_.Send("fail " + why);
  return false;
}

void MemberGame::Drive(DriftCarV4& car, const PathPoints& points) {
  if (GameHarness* game = Game()) driver_ = std::make_unique<KeyDriver>(*game, car, points, 0.2f);
}

void MemberGame::Park() {
  if (driver_) driver_->ReleaseAll();
  driver_.reset();
  // Up is released even when no driver was set, so a key held by other means does not stay down.
  if (GameHarness* game = Game()) game->Release(Key::Up);
}

// A load already under way must end first. Afterwards the path and the loading flag are both
// tested, so neither the old scene nor a half-finished load passes for the new one.
bool MemberGame::Open(const char* path) {
  if (!Until([] { return !PageManager::isLoading; })) return false;
  PageManager::LoadScene(path);
  if (!Until([&] { return Game() && Game()->GetWorld().ScenePath() == path && !PageManager::isLoading; })) {
    return false;
  }
  Frames(10);
  return true;
}

std::optional<std::size_t> MemberGame::SeeOthersMove(std::chrono::seconds limit) {
  std::map<std::uint8_t, Vec3> first;
  std::set<std::uint8_t> moved;
  const bool done = Until(
      [&] {
        Online::FreeRunOnline* race = FreeRace();
        if (!race || race->netPlayers.empty()) return false;
        for (const auto& [sceneId, player] : race->netPlayers) {
          DriftCarV4* other = player->car.TryGet();
          if (!other || !player->HasDataRecieved() || !other->GetNode().ActiveInHierarchy()) continue;
          const Vec3 at = other->GetNode().Position();
          // emplace leaves an existing entry alone, so `seen` stays the first position: a car
          // first seen at x = 10 and driving along x counts once it is beyond 13. It then stays in
          // `moved` even if it drives back.
          const auto seen = first.emplace(sceneId, at).first;
          if (glm::length(at - seen->second) > 3) moved.insert(sceneId);
        }
        return moved.size() == race->netPlayers.size();
      },
      limit);
  if (!done) return std::nullopt;
  return moved.size();
}

bool MemberGame::CheckIn(int lobbyPort, int gamePort) {
  if (!Online::Lobby::Ins().SetServer("127.0.0.1", lobbyPort, gamePort, 0)) return Fail("server");
  std::optional<Quarlo::Net::FailCode> checked;
  Online::Lobby::Ins().RequestCheckin([&](Quarlo::Net::FailCode code) { checked = code; });
  if (!Until([&] { return checked.has_value(); }) || checked != Quarlo::Net::FailCode::Success) {
    return Fail("check-in");
  }
  return Reply("checked-in");
}

bool MemberGame::CreateRoom(Online::GameMode mode, const std::string& name, int maxPlayers) {
  auto& create = Online::Cmd::RoomCreate::Ins();
  // The request object is shared, so values from an earlier room are cleared first.
  create = {};
  create.mode = mode;
  create.name = name;
  create.maxPlayers = maxPlayers;
  create.trackId = 1;
  create.allowNewPlayer = true;
  std::shared_ptr<Online::Room> made;
  Online::Lobby::Ins().RequestRoomCreate([&](const std::shared_ptr<Online::Room>& room) { made = room; });
  if (!Until([&] { return made != nullptr; })) return Fail("create");
  if (!Open(Online::NetRoom::ScenePath)) return Fail("room screen");
  return Reply("room " + std::to_string(made->id));
}

bool MemberGame::JoinRoom(std::uint16_t id) {
  if (!Open(Online::NetList::ScenePath)) return Fail("room list");
  Online::NetList* list = Screen<Online::NetList>();
  if (!list) return Fail("no room list");
  list->RequestJoin(id, "", false);
  if (!Until([] { return Room() && Room()->GetLocalPlayer(); })) return Fail("join");
  if (!Until([&] { return !PageManager::isLoading && (Screen<Online::NetRoom>() || FreeRace()); })) {
    return Fail("after join");
  }
  Frames(10);
  return Reply("joined");
}

bool MemberGame::TapStart(UiDriver& ui) {
  if (!Until([] { return Room() && Room()->players.size() >= 2; })) return Fail("nobody joined");
  Online::NetRoom* screen = Screen<Online::NetRoom>();
  if (!screen || !screen->startButton.Live()) return Fail("no room screen");
  if (!Until([&] { return screen->startButton->Interactable(); })) return Fail("start stays disabled");
  if (!ui.Tap(screen->startButton->GetNode().Name())) return Fail("start: " + ui.LastError());
  return true;
}

std::shared_ptr<Online::Room> MemberGame::Room() {
  return Online::Lobby::Exists() ? Online::Lobby::Ins().GetRoom() : nullptr;
}

Online::FreeRunOnline* MemberGame::FreeRace() {
  RaceManager* rm = RaceManager::instance.TryGet();
  return rm ? dynamic_cast<Online::FreeRunOnline*>(rm->currentRace.TryGet()) : nullptr;
}

std::optional<std::string> MemberGame::NextCommand(std::chrono::seconds idle) {
  const auto until = Clock::now() + idle;
  while (pending_.empty() && Clock::now() < until) Step();
  if (pending_.empty()) return std::nullopt;
  std::string line = pending_.front();
  pending_.erase(pending_.begin());
  return line;
}

std::optional<std::string> AskMember(ProcessLink& link, const std::string& command, const std::string& expect,
                                     std::chrono::seconds limit, std::string& error) {
  if (!command.empty()) link.Send(command);
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    // Waiting in slices of 1 s lets the deadline be checked between them; the whole wait can pass
    // `limit` by up to about a second.
    const auto line = link.Receive(1s);
    if (!line) continue;
    // Failure is tested first, so it ends the wait whatever was expected. With `expect` "room ",
    // the line "room 12" gives back "12".
    if (line->rfind("fail", 0) == 0) {
      error = *line;
      return std::nullopt;
    }
    if (line->rfind(expect, 0) == 0) return line->substr(expect.size());
  }
  error = "no answer";
  return std::nullopt;
}

}  // namespace cs::test
