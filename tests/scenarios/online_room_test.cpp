// The room screen and the quick-match pane in the running game, against the room server on loopback. A second
// lobby client, ticked by the test, plays the other member.
#include "online/screens/net_room.h"

#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/room.h"
#include "online/screens/match_pane.h"
#include "online/screens/net_main.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace cs::Online {
namespace {

std::vector<MessageBox*> OpenBoxes(World& world) {
  std::vector<MessageBox*> boxes;
  world.SceneRoot().GetAllInChildren(boxes);
  world.KeptRoot().GetAllInChildren(boxes);
  std::vector<MessageBox*> open;
  for (auto* box : boxes) {
    if (!box->closed) open.push_back(box);
  }
  return open;
}

class OnlineRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    // The members send their main cars on joining and matching.
    ASSERT_TRUE(game.WaitFor([] {
      const auto& profile = DataManager::Ins().playerData;
      return profile && profile->mainCar();
    }));
    Lobby::Ins().SetPlayerId(0x7101);
    // The entry screen finds its region list already fetched, with no probe to wait for.
    OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
    OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
    rival = std::make_unique<Lobby>(game.GetGame().GetNet());
    rival->SetPlayerId(0x7102);
    ASSERT_TRUE(CheckIn(Lobby::Ins()));
    ASSERT_TRUE(CheckIn(*rival));
  }
  void TearDown() override {
    Cmd::RoomCreate::Ins() = {};
    rival.reset();
  }

  bool CheckIn(Lobby& lobby) {
    if (!lobby.SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port, 0)) return false;
    std::optional<FailCode> checked;
    lobby.RequestCheckin([&](FailCode code) { checked = code; });
    return Frames([&] { return checked.has_value(); }) && checked == FailCode::Success;
  }

  /// Opens `path` once the scene before it has finished loading.
  bool Open(const char* path) {
    if (!Frames([] { return !PageManager::isLoading; })) return false;
    PageManager::LoadScene(path);
    if (!ui.WaitForScene(path)) return false;
    if (!Frames([] { return !PageManager::isLoading; })) return false;
    game.Frames(2);
    return true;
  }

  /// Runs frames, ticking the other member's client too, until `done`; gives up after `maxFrames` once five
  /// seconds of wall time have passed as well (a busy machine answers late).
  bool Frames(const std::function<bool()>& done, int maxFrames = 600) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
      if (done()) return true;
      if (i >= maxFrames && (maxFrames < 100 || std::chrono::steady_clock::now() - start > std::chrono::seconds(5))) {
        return false;
      }
      if (rival) rival->Update();
      game.Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  /// The local player makes a room of `maxPlayers` and the room screen opens on it.
  std::shared_ptr<Room> MakeRoom(std::uint8_t maxPlayers, bool freeAddin = false) {
    Cmd::RoomCreate::Ins() = {};
    Cmd::RoomCreate::Ins().mode = GameMode::Free;
    Cmd::RoomCreate::Ins().name = "Docks";
    Cmd::RoomCreate::Ins().key = "K7Q2";
    Cmd::RoomCreate::Ins().maxPlayers = maxPlayers;
    Cmd::RoomCreate::Ins().allowNewPlayer = freeAddin;
    std::shared_ptr<Room> made;
    Lobby::Ins().RequestRoomCreate([&](const std::shared_ptr<Room>& room) { made = room; });
    if (!Frames([&] { return made != nullptr; })) return nullptr;
    if (!Open(NetRoom::ScenePath) || !Screen()) return nullptr;
    return made;
  }

  void RivalJoins(const Room& room) {
    std::shared_ptr<Room> joined;
    rival->RequestRoomJoin(room.id, room.key, "", false, [&](const std::shared_ptr<Room>& r) { joined = r; });
    ASSERT_TRUE(Frames([&] { return joined && room.players.size() == 2; }));
  }

  NetRoom* Screen() {
    Node* node = ui.Find("NetRoom");
    return node ? node->Get<NetRoom>() : nullptr;
  }

  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
  test::UiDriver ui{game};
  std::unique_ptr<Lobby> rival;
};

TEST_F(OnlineRoom, AFullRoomCountsDownFromFiveForItsHostAndThenPreparesTheRace) {
  auto room = MakeRoom(2);
  ASSERT_NE(room, nullptr);
  NetRoom& screen = *Screen();
  EXPECT_EQ(screen.titleText->GetText(), "Docks");
  EXPECT_TRUE(screen.inviteButton->GetNode().Active());
  EXPECT_TRUE(screen.startButton->GetNode().Active());
  EXPECT_FALSE(screen.startButton->Interactable());  // alone in a room that lets nobody in while running
  EXPECT_FALSE(screen.countdownText->GetNode().Active());
  EXPECT_NE(screen.playercountText->GetText().find("1/2"), std::string::npos) << screen.playercountText->GetText();

  RivalJoins(*room);
  EXPECT_TRUE(screen.startButton->Interactable());
  EXPECT_NE(screen.playercountText->GetText().find("2/2"), std::string::npos);
  ASSERT_TRUE(screen.countdownText->GetNode().Active());
  EXPECT_GT(screen.countdownTime, 4.0f);
  ASSERT_EQ(screen.listView.Count(), 2);
  EXPECT_EQ(screen.listView.GetItem(1)->Data()->id, 0x7102u);

  // A RoomUpdate while full starts the count again.
  screen.countdownTime = 1.0f;
  screen.UpdatePlayers();
  EXPECT_FLOAT_EQ(screen.countdownTime, NetRoom::AutoStartSeconds);

  // Left alone, the countdown runs out and the server puts the room into preparation.
  ASSERT_TRUE(Frames([&] { return room->state == RoomState::Prepare; }, 1200));
  EXPECT_FALSE(screen.countdownText->GetNode().Active());
  ASSERT_TRUE(screen.uWait.Live());
  EXPECT_EQ(screen.preparingTime >= 0, true);

  // Exactly at the limit nothing happens; the first frame past it times out once and returns to Wait.
  screen.preparingTime = NetRoom::PrepareLimit - 1e-4f;
  game.Frames(1);
  ASSERT_EQ(screen.preparingTime, -1.0f);
  EXPECT_EQ(room->state, RoomState::Wait);
  EXPECT_FALSE(screen.uWait.Live());
  game.Frames(5);
  EXPECT_EQ(OpenBoxes(game.GetWorld()).size(), 1u);
}

TEST_F(OnlineRoom, AMemberWhoIsNotTheHostSeesNeitherStartNorTheCountdown) {
  // The rival makes the room; the local player joins it and opens the room screen.
  Cmd::RoomCreate::Ins() = {};
  Cmd::RoomCreate::Ins().mode = GameMode::Free;
  Cmd::RoomCreate::Ins().name = "Pier";
  Cmd::RoomCreate::Ins().maxPlayers = 2;
  std::shared_ptr<Room> theirs;
  rival->RequestRoomCreate([&](const std::shared_ptr<Room>& r) { theirs = r; });
  ASSERT_TRUE(Frames([&] { return theirs != nullptr; }));
  std::shared_ptr<Room> mine;
  Lobby::Ins().RequestRoomJoin(theirs->id, "", "", false, [&](const std::shared_ptr<Room>& r) { mine = r; });
  ASSERT_TRUE(Frames([&] { return mine && mine->players.size() == 2; }));
  ASSERT_TRUE(Open(NetRoom::ScenePath));
  NetRoom& screen = *Screen();
  game.Frames(3);
  EXPECT_FALSE(screen.startButton->GetNode().Active());
  EXPECT_FALSE(screen.countdownText->GetNode().Active());
  EXPECT_FALSE(screen.inviteButton->GetNode().Active());  // the room has no key
}

TEST_F(OnlineRoom, ATrackTheGameLacksAndAPingNotYetMeasuredAreShownAsUnknown) {
  auto room = MakeRoom(4);  // made without a track: id 0 is none of the game's
  ASSERT_NE(room, nullptr);
  NetRoom& screen = *Screen();
  EXPECT_EQ(screen.trackText->GetText(), "Unknown Track - Free");
  for (const auto& [ping, shown] : {std::pair{-1, "..."}, {0, "0"}, {57, "57"}}) {
    room->players.at(0)->ping = static_cast<std::int16_t>(ping);
    screen.UpdatePlayers();
    game.Frames(1);
    EXPECT_EQ(screen.listView.GetItem(0)->pingText->GetText(), shown) << ping;
  }
}

TEST_F(OnlineRoom, AHostAloneMayStartARoomThatLetsPlayersInWhileRunning) {
  ASSERT_NE(MakeRoom(4, true), nullptr);
  EXPECT_TRUE(Screen()->startButton->Interactable());
}

TEST_F(OnlineRoom, ARaceStartedWhileAnotherSceneLoadsBeginsOnceThatLoadHasEnded) {
  auto room = MakeRoom(4, true);
  ASSERT_NE(room, nullptr);
  room->trackId = 1;
  // The room screen opens again (as after joining) when the start comes.
  PageManager::LoadScene(NetRoom::ScenePath);
  ASSERT_TRUE(PageManager::isLoading);
  Lobby::StartRaceScene(room);
  ASSERT_TRUE(Frames([] { return RaceManager::instance.Live(); }, 900)) << "the race never loaded";
  EXPECT_EQ(RaceManager::instance->raceData->type, RaceType::Online_Free);

  // A room left before the load ends starts nothing.
  ASSERT_TRUE(Open(NetRoom::ScenePath));
  PageManager::LoadScene(NetRoom::ScenePath);
  Lobby::StartRaceScene(room);
  Lobby::Ins().SetRoom(nullptr);
  ASSERT_TRUE(Frames([] { return !PageManager::isLoading; }));
  game.Frames(5);
  EXPECT_FALSE(RaceManager::instance.Live());
}

TEST_F(OnlineRoom, AResumeResultKeepsTheScreenOnlyWhenStillInTheRoom) {
  const std::vector<std::pair<int, const char*>> cases = {
      {1, NetRoom::ScenePath}, {0, NetMain::ScenePath}, {2, NetMain::ScenePath}, {-1, "Scenes/UI/Main"}};
  for (const auto& [result, scene] : cases) {
    ASSERT_NE(MakeRoom(4), nullptr) << result;
    Lobby::Ins().onResumeMessage.Invoke(result);
    EXPECT_TRUE(ui.WaitForScene(scene, 60)) << result;
    Lobby::Ins().RequestRoomQuit(nullptr);
    Frames([] { return false; }, 10);
  }
}

TEST_F(OnlineRoom, BackAsksFirstAndThenLeavesTheRoomForTheEntryScreen) {
  auto room = MakeRoom(4);
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(ui.Tap(Screen()->backButton->GetNode().Name())) << ui.LastError();
  ASSERT_EQ(OpenBoxes(game.GetWorld()).size(), 1u);
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  ASSERT_TRUE(ui.WaitForScene(NetMain::ScenePath));
  EXPECT_TRUE(Frames([] { return Lobby::Ins().GetRoom() == nullptr; }));
}

class QuickMatch : public OnlineRoom {
 protected:
  MatchPane& OpenPane() {
    EXPECT_TRUE(Open(NetMain::ScenePath));
    Node* node = ui.Find("NetMain");
    if (!node || !node->Get<NetMain>()->matchPane.Live()) throw std::runtime_error("no match pane");
    auto* pane = node->Get<NetMain>()->matchPane->Get<MatchPane>();
    // The entry screen checks in again on opening; the match is asked for once it has.
    EXPECT_TRUE(Frames([] { return Lobby::Ins().IsSignin; }, 3000));
    listenersBefore = Lobby::Ins().onResumeMessage.ListenerCount();
    pane->StartMatch(Lobby::Ins());
    return *pane;
  }
  std::size_t listenersBefore = 0;
};

TEST_F(QuickMatch, CancelTellsTheServerAndTheClosedPaneNoLongerHearsResumes) {
  MatchPane& pane = OpenPane();
  EXPECT_TRUE(pane.GetNode().Active());
  EXPECT_TRUE(Lobby::Ins().MatchPending());
  EXPECT_EQ(Lobby::Ins().onResumeMessage.ListenerCount(), listenersBefore + 1);
  game.Frames(60);
  EXPECT_FALSE(pane.startIncrease);  // no tick in the first three seconds
  pane.__Cancel();
  EXPECT_FALSE(pane.GetNode().Active());
  EXPECT_FALSE(Lobby::Ins().MatchPending());
  EXPECT_EQ(Lobby::Ins().onResumeMessage.ListenerCount(), listenersBefore);
  // A resume after closing leaves the screen where it is.
  Lobby::Ins().onResumeMessage.Invoke(-1);
  game.Frames(3);
  EXPECT_TRUE(ui.WaitForScene(NetMain::ScenePath, 5));
}

TEST_F(QuickMatch, TwoPlayersAreMatchedAndTheRivalLeavingClosesThePaneWithItsName) {
  MatchPane& pane = OpenPane();
  std::shared_ptr<Room> theirs;
  rival->RequestMatch([&](const std::shared_ptr<Room>& r) { theirs = r; });
  ASSERT_TRUE(Frames([&] { return pane.room != nullptr && theirs != nullptr; }, 900));
  EXPECT_TRUE(pane.clientInfo->GetNode().Active());
  EXPECT_FALSE(pane.cancelButton->GetNode().Active());
  EXPECT_TRUE(pane.tipText->GetNode().Active());
  EXPECT_GT(pane.waitStartCountdown, 14.0f);
  EXPECT_EQ(Lobby::Ins().onResumeMessage.ListenerCount(), listenersBefore);

  // The rival takes the player's car data before it leaves.
  Frames([] { return false; }, 60);
  rival->RequestRoomQuit(nullptr);
  ASSERT_TRUE(Frames([&] { return !pane.GetNode().Active(); }));
  const auto boxes = OpenBoxes(game.GetWorld());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(pane.waitStartCountdown, 0.0f);
}

}  // namespace
}  // namespace cs::Online
