// Online shots between real games: every player is a game of its own, started as a separate process of this
// program and drawn offscreen, against the room server running in the tour's process on loopback. The tour
// sends each game lines of commands; each game writes its own pictures beside the tour's.
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/scene_props.h"
#include "data/car_data.h"
#include "data/catalogue.h"
#include "data/color_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/player_data.h"
#include "driving.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/course/path_point.h"
#include "events/race/race_manager.h"
#include "livery/model/car_decal.h"
#include "online/chat/chat_canvas.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/player.h"
#include "online/race/battle_race_online.h"
#include "online/race/free_run_online.h"
#include "online/room.h"
#include "online/screens/net_list.h"
#include "online/screens/net_main.h"
#include "online/screens/net_room.h"
#include "server/rooms/room_server.h"
#include "support/game_processes.h"
#include "support/key_driver.h"
#include "support/member_game.h"
#include "support/udp_proxy.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/hud/ui_pit_stop.h"
#include "ui/screens/page_manager.h"

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace cs::tour {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kPeerArea = "online-live-peer";
constexpr const char* kPeerVariable = "COUNTERSTEER_TOUR_PEER";
constexpr const char* kFolderVariable = "COUNTERSTEER_TOUR_DIR";
constexpr int kPeerReadFd = 100;
constexpr int kPeerWriteFd = 101;

// --- The game of one player, in its own process ---

class Peer final : public test::MemberGame {
 public:
  Peer(test::GameHarness& game, test::ProcessLink& link) : MemberGame(link), game_(game) {
    const char* folder = std::getenv(kFolderVariable);
    folder_ = folder ? folder : ".";
  }

  void Start() {
    if (!Until([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); }, 60s)) {
      Fail("no main car");
      return;
    }
    Run(std::chrono::seconds(600));  // a slow game of another player may keep the test busy for minutes
  }

 protected:
  test::GameHarness* Game() override { return &game_; }
  void BeforeFrame() override {
    for (auto& other : others_) other->Update();
  }

  bool Do(const std::string& command, std::istringstream& words) override {
    if (command == "server") {
      int lobbyPort = 0, gamePort = 0;
      std::uint64_t id = 0;
      words >> lobbyPort >> gamePort >> id;
      Online::Lobby::Ins().SetPlayerId(id);
      Online::OnlineManager::Ins().OnRegions(
          Online::GetAvaliableRegionsResult{"tour", {"EastUs"}, {Online::Region::EastUs}});
      Online::OnlineManager::Ins().OnProbeServers(std::vector<Online::QosServer>{}, "");
      return CheckIn(lobbyPort, gamePort);
    }
    if (command == "dress") return Dress();
    if (command == "create") {
      std::string mode;
      words >> mode;
      const bool battle = mode == "battle";
      return CreateRoom(battle ? Online::GameMode::Battle : Online::GameMode::Free, battle ? "Tandem" : "Docks",
                        battle ? 2 : 4);
    }
    if (command == "join") {
      int id = 0;
      words >> id;
      return JoinRoom(static_cast<std::uint16_t>(id));
    }
    if (command == "members") {
      std::size_t count = 0;
      words >> count;
      if (!Until([&] { return Room() && Room()->players.size() == count; })) return Fail("members");
      Frames(20);
      const auto host = Room()->host();
      return Reply("members " + std::to_string(count) + " host " + std::to_string(host ? host->id : 0));
    }
    if (command == "start") return TapStart(ui_) && Reply("started");
    if (command == "racing") return Racing();
    if (command == "drive") {
      float seconds = 0;
      words >> seconds;
      Drive(seconds);
      return Reply("driven");
    }
    if (command == "park") {
      Park();
      return Reply("parked");
    }
    if (command == "see-moving") {
      const auto moved = SeeOthersMove();
      return moved ? Reply("moving " + std::to_string(*moved)) : Fail("the other cars did not move");
    }
    if (command == "rate") return Rate();
    if (command == "dent") return Dent();
    if (command == "see-dent") return SeeDent();
    if (command == "look-at-other") {
      std::uint64_t who = 0;
      words >> who;
      return LookAtOther(who);
    }
    if (command == "silent") {
      // The relay channel forgets the server: nothing goes out and nothing is taken in.
      cutRemote_ = Online::Lobby::Ins().repeater.Remote();
      Online::Lobby::Ins().repeater.ClearRemote();
      return Reply("silent");
    }
    if (command == "loud") {
      if (cutRemote_) Online::Lobby::Ins().repeater.SetRemote(*cutRemote_);
      return Reply("loud");
    }
    if (command == "see-idle") return SeeIdle();
    if (command == "see-glide") return SeeGlide();
    if (command == "quit") {
      Online::FreeRunOnline* race = FreeRace();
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
    if (command == "fill-rooms") {
      int lobbyPort = 0, gamePort = 0;
      words >> lobbyPort >> gamePort;
      return FillRooms(lobbyPort, gamePort);
    }
    if (command == "list") {
      if (!Open(Online::NetList::ScenePath)) return Fail("room list");
      return ListShown();
    }
    if (command == "next") {
      Online::NetList* list = Screen<Online::NetList>();
      if (!list || !list->nextButton.Live()) return Fail("no room list");
      if (!ui_.Tap(list->nextButton->GetNode().Name())) return Fail("next: " + ui_.LastError());
      return ListShown();
    }
    if (command == "key") {
      std::string key;
      words >> key;
      Online::NetList* list = Screen<Online::NetList>();
      if (!list) return Fail("no room list");
      list->GetKeyRoom(key);
      if (!Until([] { return Room() && !PageManager::isLoading && Room()->GetLocalPlayer(); })) return Fail("key");
      if (!Until([&] { return Screen<Online::NetRoom>() != nullptr && !PageManager::isLoading; })) {
        return Fail("no room screen");
      }
      Frames(20);
      return Reply("keyed " + Room()->name);
    }
    if (command == "listen-chat") {
      heard_.clear();
      Online::Lobby::Ins().onChatMessage.Add(
          [this](const std::string&, const std::string& message) { heard_.push_back(message); });
      return Reply("listening");
    }
    if (command == "say") {
      std::string text;
      std::getline(words >> std::ws, text);
      return Say(text);
    }
    if (command == "heard") {
      std::size_t count = 0;
      std::string prefix;
      words >> count >> prefix;
      return Heard(count, prefix);
    }
    if (command == "open-chat") return OpenChat();
    if (command == "close-chat") {
      if (!ui_.Tap("CloseChat")) return Fail("close chat: " + ui_.LastError());
      Frames(20);
      return Reply("chat closed");
    }
    if (command == "name") {
      std::string name;
      words >> name;
      DataManager::Ins().playerData->playerName = name;
      return Reply("named " + name);
    }
    if (command == "see-text") {
      std::string fragment;
      std::getline(words >> std::ws, fragment);
      return SeeText(fragment);
    }
    if (command == "forge-kick") return ForgeKick();
    if (command == "rejoin") {
      int id = 0;
      words >> id;
      Online::NetList* list = Screen<Online::NetList>();
      if (!list && !Open(Online::NetList::ScenePath)) return Fail("room list");
      list = Screen<Online::NetList>();
      if (!list) return Fail("no room list");
      list->RequestJoin(static_cast<std::uint16_t>(id), "", false);
      return Reply("asked");
    }
    if (command == "tap-ok") {
      Frames(30);
      if (!ui_.Tap("OK")) return Fail("ok: " + ui_.LastError());
      Frames(30);
      return Reply("tapped");
    }
    if (command == "to-pit") return ToPit();
    if (command == "repair") return RepairAtPit();
    if (command == "kick-other") {
      const auto room = Room();
      std::shared_ptr<Online::Player> other;
      if (room) {
        for (const auto& member : room->players) {
          if (member && member->id != room->localId) other = member;
        }
      }
      if (!other) {
        return Fail(fmt::format("nobody to kick among {} (own id {})", room ? room->players.size() : 0,
                                room ? room->localId : 0));
      }
      return Say("kick#" + std::to_string(other->id_scene));
    }
    if (command == "see-repaired") return SeeRepaired();
    if (command == "see-awake") {
      // The other car drawn from its frames, not as the stand-in of a silent one.
      const bool awake = Until([] {
        Online::FreeRunOnline* race = FreeRace();
        if (!race || race->netPlayers.empty()) return false;
        DriftCarV4* other = race->netPlayers.begin()->second->car.TryGet();
        return other && !other->IsIdle;
      });
      if (!awake) return Fail("the other car stays idle");
      Frames(10);
      return Reply("awake");
    }
    if (command == "match") return Match();
    if (command == "battle") return Battle();
    if (command == "wait") {
      float seconds = 0;
      words >> seconds;
      Wait(seconds);
      return Reply("waited");
    }
    if (command == "shot") {
      std::string name;
      words >> name;
      Frames(2);
      const auto file = folder_ / fmt::format("online-live-{}.png", name);
      if (!game_.Screenshot(file)) return Fail("shot " + name);
      return Reply("shot " + file.string());
    }
    return Fail("unknown command " + command);
  }

  /// Blue paint, other rims and a livery of many small stickers, which makes the car data span chunks.
  bool Dress() {
    const auto car = DataManager::Ins().playerData->mainCar();
    if (!car->color) car->color = std::make_shared<ColorData>();
    car->color->matType = 2;
    car->color->matPath = ColorDefine::GetMatPath(2);
    car->color->body = Color32{40, 110, 255, 255};
    for (const auto& rim : car->GetRims()) {
      if (!rim) continue;
      rim->path = "_Rims/Rim3";
      rim->colorIndex = 4;
    }
    std::mt19937 random(18);
    std::string code;
    for (int i = 0; i < 96; ++i) {
      const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
      code +=
          fmt::format("{:04X}{:04X}{:04X}{:04X}{:04X}{:04X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}\n", pick(1, 30),
                      static_cast<std::uint16_t>(pick(-900, 900)), static_cast<std::uint16_t>(pick(-500, 500)),
                      pick(40, 160), pick(40, 160), pick(0, 359), pick(0, 255), pick(0, 255), pick(0, 255), 255, 0, 1);
    }
    car->bodyDecal = std::make_shared<CarDecal>();
    car->bodyDecal->capacity = 100;
    car->bodyDecal->UpdateData(CarDecal::EncodeToBytes(CarDecal::Decode(code)));
    car->PlusLiverySyn();
    // The car on display is built again from the changed data, as the garage does after a change.
    if (!MainCar::ReloadMainCar(game_.GetWorld())) return Fail("the car was not built again");
    return Reply("dressed");
  }

 private:
  bool Racing() {
    if (!Until([] { return FreeRace() && FreeRace()->hasBegin; }, 90s)) return Fail("the race did not begin");
    Frames(30);
    const auto* own = FreeRace()->localPlayer.get();
    const auto& sent = Online::Lobby::Ins().CachedCarData();
    return Reply(
        fmt::format("racing as {} with {} bytes of car data", own ? own->id_scene : 0, sent ? sent->size() : 0));
  }

  void Drive(float seconds) {
    Online::FreeRunOnline* race = FreeRace();
    RaceManager* rm = RaceManager::instance.TryGet();
    const auto path = rm ? rm->scorerPath() : nullptr;
    if (!Driving() && race && race->car.Live() && path && path->points) {
      MemberGame::Drive(race->car.Get(), *path->points);
    }
    Wait(seconds);
  }

  /// For five seconds: the other car's frames that arrive per second of the sender's clock, and the distance.
  bool Rate() {
    Online::FreeRunOnline* race = FreeRace();
    if (!race || race->netPlayers.empty()) return Fail("nobody to measure");
    const auto other = race->netPlayers.begin()->second;
    std::set<const FrameData*> seen;
    float firstTime = -1, lastTime = -1, distance = 0;
    const auto until = Clock::now() + 5s;
    while (Clock::now() < until) {
      Step();
      const auto newest = other->f0;
      if (!newest || !seen.insert(newest.get()).second) continue;
      if (firstTime < 0) firstTime = newest->time;
      lastTime = newest->time;
      if (race->car.Live() && other->car.Live()) {
        distance = glm::length(race->car->GetNode().Position() - other->car->GetNode().Position());
      }
    }
    const float span = lastTime - firstTime;
    if (span <= 0) return Fail("no frames arrived");
    return Reply(
        fmt::format("rate {:.1f} frames/s over {:.1f} s at {:.1f} m", (seen.size() - 1) / span, span, distance));
  }

  static DamagePart* Bumper(DriftCarV4& car, PartType type) {
    CarStructure* structure = car.GetNode().Get<CarStructure>();
    Part* part = structure ? structure->GetPart(type) : nullptr;
    return part ? part->RootDamagePart() : nullptr;
  }

  /// Two hard hits on the own rear bumper, in two frames: a dent and then the bumper falls off.
  bool Dent() {
    Online::FreeRunOnline* race = FreeRace();
    DriftCarV4* own = race ? race->car.TryGet() : nullptr;
    CarStructure* structure = own ? own->GetNode().Get<CarStructure>() : nullptr;
    if (!structure) return Fail("no own car");
    const Node& node = own->GetNode();
    for (int hit = 0; hit < 2; ++hit) {
      structure->ApplyDeform([](PartType t) { return t == PartType::Rear_Bumper; },
                             node.TransformPoint(Vec3(0.8f, 0.4f, -2.2f)), node.TransformDirection(Vec3(0, 0, 1)), 0.6f,
                             0.5f, 0.5f, own->velocity());
      Step();
    }
    DamagePart* bumper = Bumper(*own, PartType::Rear_Bumper);
    Frames(30);
    return Reply(fmt::format("dented {}", bumper && bumper->IsDroped() ? "dropped" : "dented"));
  }

  /// Whether some other car's rear bumper is damaged (dropped or dented), or whole when `damaged` is false.
  bool OtherRearBumperIs(bool damaged) {
    Online::FreeRunOnline* race = FreeRace();
    if (!race) return false;
    for (const auto& [sceneId, player] : race->netPlayers) {
      DriftCarV4* other = player->car.TryGet();
      DamagePart* bumper = other ? Bumper(*other, PartType::Rear_Bumper) : nullptr;
      if (bumper && (bumper->IsDroped() || bumper->health < 100) == damaged) return true;
    }
    return false;
  }

  /// Some other car's rear bumper shows damage.
  bool SeeDent() {
    if (!Until([&] { return OtherRearBumperIs(true); })) return Fail("no damage seen on the other cars");
    return Reply("dent-seen");
  }

  /// The chase camera follows player `who`'s car (the first other one for 0), as a spectator's view does.
  bool LookAtOther(std::uint64_t who) {
    Online::FreeRunOnline* race = FreeRace();
    RaceManager* rm = RaceManager::instance.TryGet();
    if (!race || race->netPlayers.empty() || !rm || !rm->driftCamera) return Fail("nobody to look at");
    DriftCarV4* other = nullptr;
    for (const auto& [sceneId, player] : race->netPlayers) {
      if (!other && (who == 0 || player->id == who)) other = player->car.TryGet();
    }
    if (!other) return Fail("no car to look at");
    rm->driftCamera->SetMainTarget(other->GetNode());
    rm->driftCamera->SetCamera();
    Frames(20);
    return Reply("looking");
  }

  bool SeeIdle() {
    Online::FreeRunOnline* running = FreeRace();
    if (!running || running->netPlayers.empty()) return Fail("nobody");
    DriftCarV4* watched = running->netPlayers.begin()->second->car.TryGet();
    if (!watched || watched->IsIdle) return Fail("the other car is idle before its traffic stops");
    const auto silentFrom = Clock::now();
    const bool done = Until([&] {
      Online::FreeRunOnline* race = FreeRace();
      if (!race) return false;
      for (const auto& [sceneId, player] : race->netPlayers) {
        if (DriftCarV4* other = player->car.TryGet(); other && other->IsIdle) return true;
      }
      return false;
    });
    if (!done) return Fail("no car turned idle");
    const auto waited = std::chrono::duration<float>(Clock::now() - silentFrom).count();
    return Reply(fmt::format("idle after at most {:.2f} s", waited));
  }

  bool SeeGlide() {
    Online::FreeRunOnline* race = FreeRace();
    if (!race || race->netPlayers.empty()) return Fail("nobody");
    const auto other = race->netPlayers.begin()->second;
    float longest = 0;
    const bool back = Until([&] {
      longest = std::max(longest, other->SmoothPullTime());
      DriftCarV4* car = other->car.TryGet();
      return car && !car->IsIdle;
    });
    if (!back) return Fail("the car stayed idle");
    for (int i = 0; i < 60; ++i) {
      longest = std::max(longest, other->SmoothPullTime());
      Step();
    }
    return Reply(fmt::format("glide {:.2f} s", longest));
  }

  bool SeeGone(std::uint64_t who) {
    const bool done = Until([&] {
      Online::FreeRunOnline* race = FreeRace();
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

  /// Other players of this process, each checked in and making a room: seven public ones and a private one.
  bool FillRooms(int lobbyPort, int gamePort) {
    for (int i = 0; i < 8; ++i) {
      auto& other = others_.emplace_back(std::make_unique<Online::Lobby>(game_.GetGame().GetNet()));
      other->SetPlayerId(0x7600 + static_cast<std::uint64_t>(i));
      if (!other->SetServer("127.0.0.1", lobbyPort, gamePort, 0)) return Fail("server");
      std::optional<Quarlo::Net::FailCode> checked;
      other->RequestCheckin([&](Quarlo::Net::FailCode code) { checked = code; });
      if (!Until([&] { return checked.has_value(); }) || checked != Quarlo::Net::FailCode::Success) {
        return Fail("check-in");
      }
      auto& create = Online::Cmd::RoomCreate::Ins();
      create = {};
      create.mode = Online::GameMode::Free;
      create.name = i < 7 ? fmt::format("Pier {}", i + 1) : "Hidden yard";
      create.isPrivate = i == 7;
      create.key = i == 7 ? "K7Q2" : "";
      create.maxPlayers = 4;
      create.trackId = 1;
      std::shared_ptr<Online::Room> made;
      other->RequestRoomCreate([&](const std::shared_ptr<Online::Room>& room) { made = room; });
      if (!Until([&] { return made != nullptr; })) return Fail("create");
    }
    Online::Cmd::RoomCreate::Ins() = {};
    return Reply("filled");
  }

  bool ListShown() {
    Online::NetList* list = Screen<Online::NetList>();
    if (!list) return Fail("no room list");
    Frames(5);
    if (!Until([&] { return !list->waitingFreshBack; })) return Fail("the list did not come");
    Frames(10);
    return Reply("listed " + (list->pageText.Live() ? list->pageText->GetText() : std::string()));
  }

  /// Match on the entry screen, as the player presses it; answers once the battle's track has loaded.
  bool Match() {
    if (!Open(Online::NetMain::ScenePath)) return Fail("entry screen");
    Online::NetMain* page = Screen<Online::NetMain>();
    if (!page || !page->matchButton.Live()) return Fail("no match button");
    if (!Until([&] { return page->matchButton->Interactable() && page->matchButton->GetNode().ActiveInHierarchy(); })) {
      return Fail("match stays disabled");
    }
    if (!ui_.Tap(page->matchButton->GetNode().Name())) return Fail("match: " + ui_.LastError());
    const auto pressed = Clock::now();
    if (!Until([] { return Room() && Room()->players.size() == 2; }, 60s)) return Fail("no rival found");
    const auto paired = Clock::now();
    if (!Until([] { return BattleRace() && BattleRace()->room && !PageManager::isLoading; }, 60s)) {
      return Fail("the battle did not load");
    }
    const auto loaded = Clock::now();
    const auto seconds = [](auto from, auto to) { return std::chrono::duration<float>(to - from).count(); };
    return Reply(fmt::format("matched track {} paired after {:.1f} s, loaded {:.1f} s after pairing", Room()->trackId,
                             seconds(pressed, paired), seconds(paired, loaded)));
  }

  /// Waits for the handshake and the run's countdown; answers with this side's role.
  bool Battle() {
    if (!Until([] { return BattleRace() && BattleRace()->hasBegin; }, 90s)) return Fail("the handshake did not end");
    Frames(20);
    return Reply(BattleRace()->heroIsLeader ? "battle lead" : "battle chase");
  }

  /// Until with the scene's cameras resting: a software-drawn game on a busy machine may run far below sixty
  /// frames a second, and the lobby's resends and time-outs count frames.
  bool QuietUntil(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
    RestingCameras resting(game_.GetWorld());
    return Until(done, limit);
  }

  /// Types `text` into the chat and taps Send, as a player does; answers once the server has the line.
  bool Say(const std::string& text) {
    Online::ChatCanvas* chat = Online::ChatCanvas::Instance();
    if (!chat || !chat->inputField.Live()) return Fail("no chat");
    chat->inputField->SetText(text);
    if (!ui_.Tap(chat->sendButton->GetNode().Name())) return Fail("send: " + ui_.LastError());
    if (!QuietUntil([] { return Online::Lobby::Ins().udp.Udp().PendingCount() == 0; })) return Fail("not delivered");
    return Reply("said");
  }

  /// The chat lines received so far are `count` lines "PREFIX 0" to "PREFIX count-1", once each and in order,
  /// and no more come in the next half second.
  bool Heard(std::size_t count, const std::string& prefix) {
    if (!QuietUntil([&] { return heard_.size() >= count; })) {
      return Fail(fmt::format("heard {} lines", heard_.size()));
    }
    Wait(0.5f);
    if (heard_.size() != count) return Fail(fmt::format("{} lines arrived for {}", heard_.size(), count));
    for (std::size_t i = 0; i < count; ++i) {
      if (heard_[i] != fmt::format("{} {}", prefix, i)) return Fail("line " + std::to_string(i) + " is " + heard_[i]);
    }
    return Reply(fmt::format("heard {} lines once each, in order", count));
  }

  /// The chat's history, opened by its bubble and scrolled to the newest line.
  bool OpenChat() {
    Online::ChatCanvas* chat = Online::ChatCanvas::Instance();
    if (!chat || !chat->bubbleButton.Live()) return Fail("no chat");
    if (!(chat->popup.Live() && chat->popup->ActiveInHierarchy())) {
      if (!ui_.Tap(chat->bubbleButton->GetNode().Name())) return Fail("bubble: " + ui_.LastError());
    }
    Frames(20);
    return Reply("chat open");
  }

  /// A text on the screen that holds `fragment`; answers with the seconds it took to appear.
  bool SeeText(const std::string& fragment) {
    const auto from = Clock::now();
    const std::int64_t fromFrame = Online::Lobby::Ins().udp.Frame();
    const bool seen = QuietUntil(
        [&] {
          std::vector<ui::Text*> texts;
          game_.GetWorld().FindAll(texts);
          for (ui::Text* text : texts) {
            if (text->GetNode().ActiveInHierarchy() && text->GetText().find(fragment) != std::string::npos) return true;
          }
          return false;
        },
        150s);
    if (!seen) {
      const auto& udp = Online::Lobby::Ins().udp;
      Online::FreeRunOnline* race = FreeRace();
      return Fail(fmt::format("no text \"{}\" (lobby frame {}, last heard {}, enabled {}, long time-out {}, race {})",
                              fragment, udp.Frame(), 0, udp.Enabled(), udp.LongTimeOut(),
                              race ? (race->isRacing ? "racing" : "not racing") : "none"));
    }
    const std::int64_t frames = Online::Lobby::Ins().udp.Frame() - fromFrame;
    const float seconds = std::chrono::duration<float>(Clock::now() - from).count();
    Frames(60);
    // Counted a second later, so that a repeated dialog would be among them.
    std::vector<MessageBox*> boxes;
    game_.GetWorld().FindAll(boxes);
    int showing = 0;
    for (MessageBox* box : boxes) {
      if (box->text.Live() && box->GetNode().ActiveInHierarchy() &&
          box->text->GetText().find(fragment) != std::string::npos) {
        ++showing;
      }
    }
    return Reply(fmt::format("text after {:.1f} s, {} lobby frames, in {} dialog(s)", seconds, frames, showing));
  }

  /// A member who is not the host sends the host's kick anyway, past the screens that would not offer it.
  bool ForgeKick() {
    const auto room = Room();
    const auto host = room ? room->host() : nullptr;
    if (!host || !room->GetLocalPlayer() || host == room->GetLocalPlayer()) return Fail("no host to forge against");
    Online::Lobby::Ins().SendKick(host->id_scene);
    if (!Until([] { return Online::Lobby::Ins().udp.Udp().PendingCount() == 0; })) return Fail("not delivered");
    Frames(60);
    return Reply(fmt::format("forged the kick of {}", host->id_scene));
  }

  /// Pulls the car into the pit spot beside the start, until the pit pane offers a repair.
  bool ToPit() {
    Online::FreeRunOnline* race = FreeRace();
    DriftCarV4* car = race ? race->car.TryGet() : nullptr;
    std::vector<PITStop*> spots;
    game_.GetWorld().FindAll(spots);
    if (!car || spots.empty()) return Fail("no car or no pit");
    Park();
    const Node& spot = spots.front()->GetNode();
    const Vec3 pit = spot.Position();
    // Along the road to abreast of the pit first, then off the road onto the spot.
    const Vec3 onRoad = spot.TransformPoint(Vec3(-9, 0, -10));
    bool arrived = false;
    {
      RestingCameras resting(game_.GetWorld());
      arrived = DriveTo(*car, onRoad, 5) && DriveTo(*car, pit, 0);
    }
    if (!arrived) {
      const Vec3 at = car->GetNode().Position();
      return Fail(fmt::format("the car stopped {:.1f} m from the pit ({:.1f} {:.1f} {:.1f}; pit {:.1f} {:.1f} {:.1f})",
                              glm::length(at - pit), at.x, at.y, at.z, pit.x, pit.y, pit.z));
    }
    if (!Until([&] { return PitPane() != nullptr; })) return Fail("no pit stop pane with a repair");
    Frames(60);  // the pane slides in
    return Reply("in the pit");
  }

  UIPITStop* PitPane() {
    std::vector<UIPITStop*> panes;
    game_.GetWorld().FindAll(panes);
    UIPITStop* pane = panes.empty() ? nullptr : panes.front();
    return pane && pane->repairButton.Live() && pane->repairButton->GetNode().ActiveInHierarchy() ? pane : nullptr;
  }

  /// Pays for a full repair on the pit pane and confirms it.
  bool RepairAtPit() {
    Online::FreeRunOnline* race = FreeRace();
    DriftCarV4* car = race ? race->car.TryGet() : nullptr;
    UIPITStop* pane = PitPane();
    if (!car || !pane) return Fail("not in the pit");
    const auto data = car->GetNode().Get<CarStructure>()->data();
    const auto& profile = DataManager::Ins().playerData;
    const Price price = data->GetRepairPrice();
    // A fresh profile may be short of the price; the repair itself is paid as any player pays it.
    if (!profile->HasEnoughMoney(price)) profile->ChangeCoinGoldUncheck(price.cash, price.gold);
    if (!ui_.Tap(pane->repairButton->GetNode().Name())) return Fail("repair: " + ui_.LastError());
    Frames(30);
    if (!ui_.Tap("OK")) return Fail("confirm: " + ui_.LastError());
    Frames(30);
    DamagePart* bumper = Bumper(*car, PartType::Rear_Bumper);
    if (!bumper || bumper->IsDroped() || bumper->health < 100) return Fail("the own car was not repaired");
    return Reply(fmt::format("repaired for {}", UIPITStop::PriceText(price)));
  }

  /// Steers at `target` with the keys, one paced frame at a time: with `cruise` 0 it stops on the target, else it
  /// passes it at about `cruise` m/s.
  bool DriveTo(DriftCarV4& car, Vec3 target, float cruise) {
    const auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
    const auto key = [&](Key k, bool down) { down ? game_.Hold(k) : game_.Release(k); };
    bool arrived = false;
    for (int frame = 0; frame < 30 * 60 && !arrived; ++frame) {
      const Vec3 to = flat(target - car.GetNode().Position());
      const float distance = glm::length(to);
      const Vec3 forward = flat(car.GetNode().TransformDirection({0, 0, 1}));
      const float bearing = glm::degrees(std::atan2(forward.z * to.x - forward.x * to.z, glm::dot(forward, to)));
      const float wanted = cruise > 0 ? cruise : distance < 1.2f ? 0 : std::clamp(distance * 0.6f, 2.0f, 10.0f);
      key(Key::Left, distance > 2 && bearing < -4);
      key(Key::Right, distance > 2 && bearing > 4);
      key(Key::Up, car.speed < wanted - 0.5f);
      key(Key::Down, car.speed > wanted + 1 && car.speed > 0.3f);
      Step();
      arrived = cruise > 0 ? distance < 3 : distance < 1.5f && car.speed < 0.3f;
    }
    for (Key k : {Key::Left, Key::Right, Key::Down}) game_.Release(k);
    if (cruise <= 0) game_.Release(Key::Up);
    return arrived;
  }

  /// Some other car's rear bumper is whole again.
  bool SeeRepaired() {
    if (!Until([&] { return OtherRearBumperIs(false); })) return Fail("the other car still shows its damage");
    Frames(30);
    return Reply("repair-seen");
  }

  static Online::BattleRaceOnline* BattleRace() {
    RaceManager* rm = RaceManager::instance.TryGet();
    return rm ? dynamic_cast<Online::BattleRaceOnline*>(rm->currentRace.TryGet()) : nullptr;
  }

  test::GameHarness& game_;
  test::UiDriver ui_{game_};
  std::filesystem::path folder_;
  std::optional<IpEndpoint> cutRemote_;
  std::vector<std::unique_ptr<Online::Lobby>> others_;
  std::vector<std::string> heard_;
};

void PeerMain(test::GameHarness& game) {
  test::ProcessLink link(kPeerReadFd, kPeerWriteFd);
  Peer peer(game, link);
  peer.Start();
  link.Close();
}

// --- The tour's side ---

/// One player's game, started as a process of this program.
class PeerProcess {
 public:
  explicit PeerProcess(const std::string& role) : role_(role) {
    int toPeer[2], fromPeer[2];
    if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], kPeerReadFd);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], kPeerWriteFd);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.push_back(std::string(kPeerVariable) + "=1");
    environment.push_back(std::string(kFolderVariable) + "=" + OutputFolder().string());
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", folder = OutputFolder().string(), area = kPeerArea;
    std::vector<char*> argv{program.data(), folder.data(), area.data(), role_.data(), nullptr};
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    if (spawned != 0) throw std::runtime_error("the game " + role_ + " did not start");
    link_ = std::make_unique<test::ProcessLink>(fromPeer[0], toPeer[1]);
  }
  ~PeerProcess() {
    if (pid_ <= 0) return;
    link_->Send("bye");
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        break;
      }
      std::this_thread::sleep_for(100ms);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    link_->Close();
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  /// Sends `command` (unless empty) and waits for the answer that starts with `expect`; throws on failure.
  std::string Ask(const std::string& command, const std::string& expect, std::chrono::seconds limit = 120s) {
    std::string error;
    const auto answer = test::AskMember(*link_, command, expect, limit, error);
    if (!answer) throw std::runtime_error(role_ + ": " + command + ": " + error);
    std::printf("  %s: %s%s\n", role_.c_str(), expect.c_str(), answer->c_str());
    std::fflush(stdout);
    return *answer;
  }
  void Send(const std::string& command) { link_->Send(command); }
  /// Ends the game at once, as a crash or a killed app would.
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
    link_->Close();
  }

 private:
  std::string role_;
  pid_t pid_ = 0;
  std::unique_ptr<test::ProcessLink> link_;
};

struct Rooms {
  explicit Rooms(std::int64_t silenceMs = 30'000) {
    // A game that ends early must not end the tour with it.
    std::signal(SIGPIPE, SIG_IGN);
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    options.settings.silenceMs = silenceMs;
    server = std::make_unique<rooms::RoomServer>(options);
    if (!server->Start()) throw std::runtime_error("the room server did not start");
  }
  std::string Address(std::uint64_t id) const {
    return fmt::format("server {} {} {}", server->LobbyEndpoint().port, server->GameEndpoint().port, id);
  }
  std::unique_ptr<rooms::RoomServer> server;
};

constexpr std::int64_t kSlowSilenceMs = 180'000;
constexpr std::uint64_t kHost = 0x7401, kGuest = 0x7402, kLate = 0x7403;

/// Both players check in, each at its own address.
void CheckInBoth(PeerProcess& host, PeerProcess& guest, const std::string& hostAddress, const std::string& guestAddress,
                 std::chrono::seconds limit = 120s) {
  host.Send(hostAddress);
  guest.Send(guestAddress);
  host.Ask("", "checked-in", limit);
  guest.Ask("", "checked-in", limit);
}

/// The host makes a free-run room and the guest joins it; answers the room's key.
std::string MeetInFreeRoom(PeerProcess& host, PeerProcess& guest) {
  std::string room = host.Ask("create free", "room ");
  guest.Ask("join " + room, "joined");
  guest.Ask("members 2", "members");
  return room;
}

/// The host starts the race, and both wait until they are racing.
void StartBoth(PeerProcess& host, PeerProcess& guest) {
  host.Ask("start", "started");
  guest.Send("racing");
  host.Ask("racing", "racing");
  guest.Ask("", "racing");
}

/// Two drivers, then a third who joins the running room; dents, a silent car, and the host leaving.
void FreeRun(test::GameHarness&) {
  Rooms rooms;
  PeerProcess host("host"), guest("guest");
  CheckInBoth(host, guest, rooms.Address(kHost), rooms.Address(kGuest));
  guest.Ask("dress", "dressed");
  const std::string room = MeetInFreeRoom(host, guest);
  guest.Ask("shot free-room-of-two", "shot");
  StartBoth(host, guest);
  guest.Ask("shot free-guest-sees-host", "shot");

  // Both drive from here on. The host's car is dented; the guest's camera follows it.
  host.Ask("drive 1", "driven");
  guest.Ask("drive 1", "driven");
  host.Ask("see-moving", "moving");
  guest.Ask("see-moving", "moving");
  host.Ask("look-at-other", "looking");
  host.Ask("shot free-host-sees-guest", "shot");
  host.Ask("dent", "dented");
  guest.Ask("see-dent", "dent-seen");
  guest.Ask("look-at-other " + std::to_string(kHost), "looking");
  guest.Ask("shot free-guest-sees-host-dent", "shot");

  // The guest's relay traffic is cut for a while.
  guest.Ask("silent", "silent");
  host.Ask("see-idle", "idle");
  host.Ask("shot free-host-sees-idle-guest", "shot");
  guest.Ask("loud", "loud");
  host.Ask("see-glide", "glide");
  host.Send("rate");
  guest.Ask("rate", "rate");
  host.Ask("", "rate");

  PeerProcess late("late");
  late.Ask(rooms.Address(kLate), "checked-in");
  late.Ask("join " + room, "joined");
  late.Ask("racing", "racing");
  late.Ask("see-dent", "dent-seen");
  late.Ask("look-at-other " + std::to_string(kHost), "looking");
  late.Ask("shot free-late-joiner-sees-host-dent", "shot");

  host.Ask("park", "parked");
  guest.Ask("shot free-guest-before-host-left", "shot");
  host.Ask("quit", "quit");
  late.Send("see-gone " + std::to_string(kHost));
  guest.Ask("see-gone " + std::to_string(kHost), "gone");
  late.Ask("", "gone");
  guest.Ask("shot free-guest-after-host-left", "shot");
}

/// The host's game is killed in the room: after the silence limit the guest sees him gone and itself host.
void HostKilled(test::GameHarness&) {
  Rooms rooms(5'000);
  PeerProcess host("host"), guest("guest");
  CheckInBoth(host, guest, rooms.Address(kHost), rooms.Address(kGuest));
  const std::string room = MeetInFreeRoom(host, guest);
  guest.Ask("shot room-before-host-killed", "shot");
  host.Kill();
  const auto killed = Clock::now();
  const std::string after = guest.Ask("members 1", "members ", 60s);
  std::printf("  the guest saw the host leave %.1f s after the kill (%s)\n",
              std::chrono::duration<float>(Clock::now() - killed).count(), after.c_str());
  guest.Ask("shot room-after-host-killed", "shot");
}

/// Seven public rooms and a private one: the list's two pages, and the private room found by its key.
void RoomList(test::GameHarness&) {
  Rooms rooms;
  PeerProcess viewer("viewer");
  viewer.Ask(rooms.Address(kGuest), "checked-in");
  viewer.Ask(fmt::format("fill-rooms {} {}", rooms.server->LobbyEndpoint().port, rooms.server->GameEndpoint().port),
             "filled");
  viewer.Ask("list", "listed");
  viewer.Ask("shot list-page-1", "shot");
  viewer.Ask("next", "listed");
  viewer.Ask("shot list-page-2", "shot");
  viewer.Ask("key K7Q2", "keyed");
  viewer.Ask("shot list-private-room-by-key", "shot");
}

/// Two players press Match: the battle track for both, then each its run's title.
void Match(test::GameHarness&) {
  Rooms rooms;
  PeerProcess first("first"), second("second");
  CheckInBoth(first, second, rooms.Address(kHost), rooms.Address(kGuest));
  first.Send("match");
  second.Ask("match", "matched");
  first.Ask("", "matched");
  first.Send("battle");
  second.Ask("battle", "battle");
  first.Ask("", "battle");
  first.Send("shot match-first");
  second.Ask("shot match-second", "shot");
  first.Ask("", "shot");
}

/// Two drivers in a free run, then the room server stops: after the lobby's long silence each gets the
/// time-out dialog and is sent back.
void ServerStopped(test::GameHarness&) {
  Rooms rooms;
  PeerProcess host("host"), guest("guest");
  CheckInBoth(host, guest, rooms.Address(kHost), rooms.Address(kGuest));
  const std::string room = MeetInFreeRoom(host, guest);
  StartBoth(host, guest);
  host.Ask("shot stopped-before", "shot");
  rooms.server->Stop();
  const auto stopped = Clock::now();
  guest.Send("see-text Multiplayer connection time out!");
  host.Ask("see-text Multiplayer connection time out!", "text after", 150s);
  std::printf("  the host's time-out dialog came %.1f s after the server stopped\n",
              std::chrono::duration<float>(Clock::now() - stopped).count());
  guest.Ask("", "text after", 150s);
  host.Send("shot stopped-host-dialog");
  guest.Ask("shot stopped-guest-dialog", "shot");
  host.Ask("", "shot");
}

/// Both games reach the server only through a link that loses a fifth of all datagrams, repeats a fifth and
/// reorders them, on both ports: one room per create, thirty chat lines arrive once and in order, the race starts.
void ThroughLossyLink(test::GameHarness&) {
  Rooms rooms;
  test::LossyProxy lobby(rooms.server->LobbyEndpoint(), test::LinkFaults{});
  test::LossyProxy relay(rooms.server->GameEndpoint(), test::LinkFaults{});
  const std::string address = fmt::format("server {} {} ", lobby.Endpoint().port, relay.Endpoint().port);
  PeerProcess host("host"), guest("guest");
  host.Ask("name Kai", "named");
  guest.Ask("name Mara", "named");
  CheckInBoth(host, guest, address + std::to_string(kHost), address + std::to_string(kGuest), 60s);
  const std::string room = host.Ask("create free", "room ");
  std::printf("  rooms on the server after one create: %d\n", rooms.server->Counts().rooms);
  if (rooms.server->Counts().rooms != 1) throw std::runtime_error("a lossy create made more than one room");
  guest.Ask("join " + room, "joined");
  guest.Ask("members 2", "members");
  guest.Ask("listen-chat", "listening");
  host.Ask("open-chat", "chat open");
  for (int i = 0; i < 30; ++i) host.Ask(fmt::format("say line {}", i), "said");
  guest.Ask("heard 30 line", "heard");
  guest.Ask("open-chat", "chat open");
  guest.Ask("shot lossy-guest-chat", "shot");
  host.Ask("close-chat", "chat closed");
  guest.Ask("close-chat", "chat closed");
  StartBoth(host, guest);
  guest.Ask("drive 2", "driven");
  host.Ask("drive 2", "driven");
  guest.Ask("look-at-other", "looking");
  guest.Ask("shot lossy-guest-racing", "shot");
  std::printf("  rooms %d; datagrams lost on purpose: lobby %d, relay %d\n", rooms.server->Counts().rooms,
              lobby.Dropped(), relay.Dropped());
}

/// A member forges the host's kick: nothing happens. The host's own kick throws him out with one dialog, and he
/// may not come back. Then the host's account checks in from another device, which ejects the first.
void Kicks(test::GameHarness& game) {
  // Software-drawn games on a shared machine may fall to a few frames a second, and they ping the server
  // every 300 frames: a longer silence limit keeps them in.
  Rooms rooms(kSlowSilenceMs);
  PeerProcess host("host"), guest("guest");
  host.Ask("name Kai", "named");
  guest.Ask("name Mara", "named");
  CheckInBoth(host, guest, rooms.Address(kHost), rooms.Address(kGuest));
  const std::string room = MeetInFreeRoom(host, guest);
  host.Ask("members 2", "members");
  guest.Ask("forge-kick", "forged");
  host.Ask("members 2", "members");
  guest.Ask("members 2", "members");
  host.Ask("shot kick-forged-host", "shot");
  guest.Ask("shot kick-forged-guest", "shot");
  host.Ask("open-chat", "chat open");
  host.Ask("kick-other", "said");
  guest.Ask("see-text You have been removed from the room.", "text after", 170s);
  guest.Ask("shot kick-guest-dialog", "shot");
  host.Ask("members 1", "members");
  host.Ask("shot kick-host-after", "shot");
  guest.Ask("tap-ok", "tapped");
  guest.Ask("rejoin " + room, "asked");
  guest.Ask("see-text You can't join this room.", "text after");
  guest.Ask("shot kick-guest-rejoin-refused", "shot");

  // The host's account, from another address: the first device is told and leaves.
  Online::Lobby elsewhere(game.GetGame().GetNet());
  elsewhere.SetPlayerId(kHost);
  if (!elsewhere.SetServer("127.0.0.1", rooms.server->LobbyEndpoint().port, rooms.server->GameEndpoint().port, 0)) {
    throw std::runtime_error("no second device");
  }
  std::optional<Quarlo::Net::FailCode> checked;
  elsewhere.RequestCheckin([&](Quarlo::Net::FailCode code) { checked = code; });
  host.Send("see-text Your account has signed in on another device.");
  for (int i = 0; i < 600 && !checked; ++i) {
    elsewhere.Update();
    game.Frames(1);
    std::this_thread::sleep_for(16ms);
  }
  if (checked != Quarlo::Net::FailCode::Success) throw std::runtime_error("the second device did not check in");
  host.Ask("", "text after");
  host.Ask("shot kick-host-elsewhere", "shot");
}

/// The host dents his car, then pulls into the pit and pays for a repair: the guest watches the car whole, dented
/// and whole again.
void PitRepair(test::GameHarness&) {
  // Software-drawn games on a shared machine may fall to a few frames a second, and they ping the server
  // every 300 frames: a longer silence limit keeps them in.
  Rooms rooms(kSlowSilenceMs);
  PeerProcess host("host"), guest("guest");
  host.Ask("name Kai", "named");
  guest.Ask("name Mara", "named");
  CheckInBoth(host, guest, rooms.Address(kHost), rooms.Address(kGuest));
  const std::string room = MeetInFreeRoom(host, guest);
  StartBoth(host, guest);
  host.Ask("dent", "dented");
  guest.Ask("see-dent", "dent-seen");
  guest.Ask("look-at-other " + std::to_string(kHost), "looking");
  guest.Ask("see-awake", "awake");
  guest.Ask("shot pit-guest-before-repair", "shot");
  host.Ask("to-pit", "in the pit", 540s);
  host.Ask("shot pit-host-pane", "shot");
  host.Ask("repair", "repaired");
  guest.Ask("see-repaired", "repair-seen");
  guest.Ask("shot pit-guest-after-repair", "shot");
}

}  // namespace

void AddOnlineLiveShots(std::vector<Shot>& shots) {
  test::HarnessOptions options;
  options.width = 853;
  options.height = 480;
  if (std::getenv(kPeerVariable)) {
    for (const char* role : {"host", "guest", "late", "first", "second", "viewer"}) {
      shots.push_back({kPeerArea, role, options, PeerMain});
    }
    return;
  }
  // The tour's own game only waits; its picture is the menu behind the players' games.
  test::HarnessOptions idle = options;
  idle.width = 320;
  idle.height = 180;
  shots.push_back({"online-live", "free-run", idle, FreeRun});
  shots.push_back({"online-live", "host-killed", idle, HostKilled});
  shots.push_back({"online-live", "match", idle, Match});
  shots.push_back({"online-live", "room-list", idle, RoomList});
  shots.push_back({"online-seen", "server-stopped", idle, ServerStopped});
  shots.push_back({"online-seen", "lossy-link", idle, ThroughLossyLink});
  shots.push_back({"online-seen", "kicks", idle, Kicks});
  shots.push_back({"online-seen", "pit-repair", idle, PitRepair});
}

}  // namespace cs::tour
