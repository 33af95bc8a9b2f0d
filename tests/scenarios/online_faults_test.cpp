// The room server stopped, or stopped and started again with nothing of the game's, at each stage of online
// play in the running game: the player is told what the game says for that case, and its OK leads on; no wait
// overlay stays up. (Start-up and the cloud with the backend stopped: accounts_start_test, accounts_faults_test.)
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "events/race/race_manager.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/race/free_run_online.h"
#include "online/room.h"
#include "online/screens/net_main.h"
#include "online/screens/net_room.h"
#include "online/udp_connector.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cs::Online {
namespace {

using Quarlo::Net::FailCode;
using Quarlo::Net::GameMode;

/// One game checked in at a room server on loopback, which the test can stop or start again empty.
class Online {
 public:
  explicit Online(bool draw) : game(test::HarnessOptions{.draw = draw}) {
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    server_ = std::make_unique<rooms::RoomServer>(options);
    if (!server_->Start()) throw std::runtime_error("the room server did not start");
    lobbyPort_ = server_->LobbyEndpoint().port;
    gamePort_ = server_->GameEndpoint().port;
    if (!ui.WaitForScene("Scenes/UI/Main", 1200)) throw std::runtime_error("no main screen");
    if (!game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); }))
      throw std::runtime_error("no main car");
    Lobby::Ins().SetPlayerId(0x7401);
    OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
    OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
    if (!Lobby::Ins().SetServer("127.0.0.1", lobbyPort_, gamePort_, 0)) throw std::runtime_error("no server address");
    std::optional<FailCode> checked;
    Lobby::Ins().RequestCheckin([&](FailCode code) { checked = code; });
    if (!Frames([&] { return checked.has_value(); }) || checked != FailCode::Success)
      throw std::runtime_error("no check-in");
  }
  ~Online() {
    Cmd::RoomCreate::Ins() = {};
    RaceManager::Paused = false;
  }

  /// The server goes; with `restart` a new one takes its ports, knowing nothing of this game.
  void Fault(bool restart) {
    server_.reset();
    if (!restart) return;
    rooms::RoomServerOptions options;
    options.lobbyPort = lobbyPort_;
    options.gamePort = gamePort_;
    server_ = std::make_unique<rooms::RoomServer>(options);
    if (!server_->Start()) throw std::runtime_error("the room server did not start again");
  }

  /// Runs frames at about a real frame's pace until `done`, at most `maxFrames`.
  bool Frames(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      game.Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }

  /// A free-run room that lets players in while it runs, made through the lobby; its room screen open.
  std::shared_ptr<Room> MakeRoom() {
    Cmd::RoomCreate::Ins() = {};
    Cmd::RoomCreate::Ins().mode = GameMode::Free;
    Cmd::RoomCreate::Ins().name = "Quay";
    Cmd::RoomCreate::Ins().key = "Q4Y7";
    Cmd::RoomCreate::Ins().maxPlayers = 4;
    Cmd::RoomCreate::Ins().allowNewPlayer = true;
    std::shared_ptr<Room> made;
    Lobby::Ins().RequestRoomCreate([&](std::shared_ptr<Room> room) { made = std::move(room); });
    if (!Frames([&] { return made != nullptr; })) return nullptr;
    if (!Frames([] { return !PageManager::isLoading; })) return nullptr;
    PageManager::LoadScene(NetRoom::ScenePath);
    if (!ui.WaitForScene(NetRoom::ScenePath) || !Frames([] { return !PageManager::isLoading; })) return nullptr;
    game.Frames(2);
    return made;
  }

  NetRoom* RoomScreen() {
    Node* node = ui.Find("NetRoom");
    return node ? node->Get<NetRoom>() : nullptr;
  }

  /// The message box standing open, if any.
  MessageBox* OpenBox() {
    std::vector<MessageBox*> boxes;
    game.GetWorld().SceneRoot().GetAllInChildren(boxes);
    game.GetWorld().KeptRoot().GetAllInChildren(boxes);
    for (MessageBox* box : boxes)
      if (!box->closed && box->GetNode().ActiveInHierarchy()) return box;
    return nullptr;
  }
  std::string BoxText() {
    MessageBox* box = OpenBox();
    return box && box->text.Live() ? box->text->GetText() : std::string();
  }

  test::GameHarness game;
  test::UiDriver ui{game};

 private:
  std::unique_ptr<rooms::RoomServer> server_;
  int lobbyPort_ = 0, gamePort_ = 0;
};

struct Stage {
  const char* name;
  /// Brings the game to the stage with the server up; false when it could not.
  std::function<bool(Online&)> reach;
  /// What the player does next, with the server down (or new).
  std::function<void(Online&)> act;
  /// The message each case shows; none for a restart that the stage rides out.
  std::string stopped, restarted;
  /// The scene the message's OK leaves the player in; empty: the one the message came up in.
  std::string after;
  /// Frames the message may take to come (the time-outs count frames).
  int within = 900;
  /// For a restart that the stage rides out: empty when the player can go on, else what stands in the way.
  std::function<std::string(Online&)> onward = nullptr;
};

/// Stands for the translated term, which is read once the game has loaded its tables.
constexpr const char* kPreparingTimeOut = "Online/Preparing time out";

bool Nothing(Online&) {
  return true;
}

FreeRunOnline* FreeRace() {
  RaceManager* manager = RaceManager::instance.TryGet();
  return manager ? dynamic_cast<FreeRunOnline*>(manager->currentRace.TryGet()) : nullptr;
}

TEST(OnlineFaults, EachStageWithTheRoomServerStoppedOrRestartedTellsThePlayerAndLeadsOn) {
  const std::vector<Stage> stages = {
      // The online screen checks in at the server the game already knows; each unanswered try waits out the
      // channel's time-out.
      {"checking in", Nothing, [](Online&) { PageManager::LoadScene(NetMain::ScenePath); },
       "The network is not answering. Please try again later.", "", "Scenes/UI/Play",
       static_cast<int>(NetMain::MaxCheckinTries * UdpConnector::TimeOutFrames + 300),
       [](Online& o) -> std::string {
         if (!Lobby::Ins().IsSignin) return "not checked in";
         return o.ui.Reachable("Online/Join");
       }},
      {"creating a room", Nothing, [](Online&) { Lobby::Ins().RequestRoomCreate([](const std::shared_ptr<Room>&) {}); },
       "Request create room, network time out!", "Request create room, network time out!"},
      {"looking up a room's key", Nothing,
       [](Online&) { Lobby::Ins().RequestKeyRoomInfo("Q4Y7", [](const std::shared_ptr<Room>&) {}); },
       "Request key room, network time out.", "Request key room, network time out."},
      {"joining a room from the list", Nothing,
       [](Online&) { Lobby::Ins().RequestRoomJoin(1, "", "", false, [](const std::shared_ptr<Room>&) {}); },
       "Request join room, network time out.", "Request join room, network time out."},
      {"starting the room's race", [](Online& o) { return o.MakeRoom() != nullptr && o.RoomScreen(); },
       [](Online& o) { o.ui.Tap(o.RoomScreen()->startButton->GetNode()); }, kPreparingTimeOut, kPreparingTimeOut, "",
       static_cast<int>((NetRoom::PrepareLimit + 2) * 60)},
      {"racing",
       [](Online& o) {
         auto room = o.MakeRoom();
         if (!room) return false;
         room->trackId = 1;
         Lobby::StartRaceScene(room);
         return o.Frames([] { return FreeRace() != nullptr; }, 900) &&
                o.Frames([] { return !PageManager::isLoading; }, 900);
       },
       // A new server answers the lobby channel's pings, so the channel is not lost: the run goes on alone, and
       // its pause pane leads home as ever.
       [](Online&) {}, "Multiplayer connection time out!", "", "Scenes/UI/Garage", 1500,
       [](Online&) -> std::string { return FreeRace() ? "" : "the run ended"; }},
  };
  // With CS_FAULT_SHOTS=DIR the game draws, and each message (or the screen a restart left) is written as a
  // picture there.
  const char* shots = std::getenv("CS_FAULT_SHOTS");
  const auto shoot = [shots](Online& online, const Stage& stage, bool restart) {
    if (!shots) return;
    std::string name = std::string("online-") + stage.name + (restart ? "-restarted" : "-stopped") + ".png";
    std::replace(name.begin(), name.end(), ' ', '-');
    std::erase(name, '\'');
    online.game.Screenshot(std::filesystem::path(shots) / name);
  };
  for (const Stage& stage : stages) {
    for (const bool restart : {false, true}) {
      SCOPED_TRACE(std::string(stage.name) + (restart ? ", the server restarted" : ", the server stopped"));
      DataManager::Reset();
      PageManager::isLoading = false;
      Online online(shots != nullptr);
      ASSERT_TRUE(stage.reach(online)) << "the stage was not reached";
      const std::string scene = online.game.GetWorld().ScenePath();
      online.Fault(restart);
      stage.act(online);
      const bool told = online.Frames([&] { return online.OpenBox() != nullptr; }, stage.within);
      if (restart && stage.restarted.empty()) {
        EXPECT_FALSE(told) << online.BoxText();
        EXPECT_EQ(test::FindShown<UIPleaseWait>(online.game.GetWorld()), nullptr) << "a wait overlay stands";
        if (stage.onward) {
          EXPECT_EQ(stage.onward(online), "");
        }
        shoot(online, stage, restart);
        continue;
      }
      std::printf("%s, %s: %s\n", stage.name, restart ? "restarted" : "stopped",
                  told ? online.BoxText().c_str() : "(no message)");
      ASSERT_TRUE(told) << "no message";
      online.game.Frames(30);  // the box has come in
      shoot(online, stage, restart);
      const std::string expected = restart ? stage.restarted : stage.stopped;
      EXPECT_EQ(online.BoxText(),
                expected == kPreparingTimeOut ? ScriptLocalization::Online::Preparing_time_out() : expected);
      MessageBox& box = *online.OpenBox();
      ASSERT_TRUE(box.okButton.Live() && online.ui.Tap(box.okButton->GetNode())) << online.ui.LastError();
      const std::string after = stage.after.empty() ? scene : stage.after;
      EXPECT_TRUE(online.ui.WaitForScene(after, 600)) << "in " << online.game.GetWorld().ScenePath();
      online.game.Frames(30);
      EXPECT_EQ(test::FindShown<UIPleaseWait>(online.game.GetWorld()), nullptr) << "a wait overlay stays";
      EXPECT_EQ(online.OpenBox(), nullptr) << online.BoxText();
    }
  }
}

}  // namespace
}  // namespace cs::Online
