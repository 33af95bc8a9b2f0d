// Room chat and room creation in the running game, against the room server on loopback. A second lobby
// client, ticked by the test, plays the other member.
#include "online/chat/chat_canvas.h"

#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/node.h"
#include "online/lobby.h"
#include "online/online_dialogs.h"
#include "online/online_manager.h"
#include "online/room.h"
#include "online/screens/net_create.h"
#include "online/screens/net_list.h"
#include "online/screens/net_room.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_track.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace cs::Online {
namespace {

// Differs from the 0x7201 that SetUp gives the game's own lobby, so a test can look the rival up
// in a room by this id.
constexpr std::uint64_t kRival = 0x7202;

// Gives each test its own room server, running game and second lobby client. In this fixture only
// Frames() calls the rival's Update(), so a wait for something the rival sends or receives has to
// go through Frames(), not game.Frames().
class OnlineChat : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both resets are static calls on state that outlives a fixture, so what an earlier test in
    // this process chose or typed would otherwise leak into this one.
    NetCreate::ResetRemembered();
    ChatCanvas::ResetRun();
    rooms::RoomServerOptions options;
    // Port 0 leaves the choice of a free port to the system; CheckIn reads the real numbers back
    // from the server's endpoints.
    options.lobbyPort = 0;
    options.gamePort = 0;
    // The game pings every few hundred frames, and the server forgets a player it has not heard from for half a
    // minute. A slowed build can take that long to build the creation and track screens in a handful of frames;
    // here the player must stay known.
    options.settings.silenceMs = 10 * 60 * 1000;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    ASSERT_TRUE(game.WaitFor([] {
      const auto& profile = DataManager::Ins().playerData;
      return profile && profile->mainCar();
    }));
    Lobby::Ins().SetPlayerId(0x7201);
    // The region answer and an empty probe result are handed in directly, since the address in use
    // comes from CheckIn through SetServer.
    OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
    OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
    // Both clients live in this process: the rival's dialogs must not cover this player's screen.
    OnlineDialogs::hook = [this](const std::string& text, bool) { dialogs.push_back(text); };
    rival = std::make_unique<Lobby>(game.GetGame().GetNet());
    rival->SetPlayerId(kRival);
    // An entry is the sender's name, a colon and the text, so tests search inside it instead of
    // comparing the whole string.
    rival->onChatMessage.Add(
        [this](const std::string& name, const std::string& text) { heard.push_back(name + ":" + text); });
    ASSERT_TRUE(CheckIn(Lobby::Ins()));
    ASSERT_TRUE(CheckIn(*rival));
  }
  // gtest runs this even after a failed ASSERT in SetUp, so rival may still be null here.
  void TearDown() override {
    ChatCanvas::DestroyChatCanvas();
    Cmd::RoomCreate::Ins() = {};
    NetCreate::ResetRemembered();
    // The hook holds a pointer to this fixture and must not outlive it.
    OnlineDialogs::hook = nullptr;
    // The rival's chat callback writes to heard, which is declared after rival and so destroyed
    // before it. Resetting here ends the rival while heard still exists.
    rival.reset();
  }

  // Serves both lobbies, because Frames() ticks the game and the rival alike while the answer is
  // on its way. A refused address, no answer in time and any code but Success all give false.
  bool CheckIn(Lobby& lobby) {
    if (!lobby.SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port, 0)) return false;
    std::optional<FailCode> checked;
    lobby.RequestCheckin([&](FailCode code) { checked = code; });
    return Frames([&] { return checked.has_value(); }) && checked == FailCode::Success;
  }

  // Gives up only when both limits are passed: at least maxFrames frames run and more than five
  // seconds gone. With maxFrames 5 and quick frames it still waits over five seconds; with 600
  // frames of 20 ms each it waits about twelve. The condition is tested before each step, so one
  // that already holds costs no frame.
  bool Frames(const std::function<bool()>& done, int maxFrames = 600) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
      if (done()) return true;
      if (i >= maxFrames && std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
      if (rival) rival->Update();
      game.Frames(1);
      // The server answers in real time, so a short sleep keeps the loop from burning through its
      // frames before a reply can arrive.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  // Lets a load already under way finish before asking for the next, then waits for the new scene
  // to be current and for its loading to end.
  bool Open(const char* path) {
    if (!Frames([] { return !PageManager::isLoading; })) return false;
    PageManager::LoadScene(path);
    return ui.WaitForScene(path) && Frames([] { return !PageManager::isLoading; });
  }

  template <class T>
  T* Screen(const char* node) {
    Node* found = ui.Find(node);
    return found ? found->Get<T>() : nullptr;
  }

  /// Creates a room through the creation screen and the track screen, as the player would.
  std::shared_ptr<Room> CreateThroughTheScreens(const char* tab, int maxPlayers) {
    // The players stepper is only ever moved left, so maxPlayers must not be above the value the
    // screen opens with; a larger number would leave that value unchanged.
    if (!Open(NetCreate::ScenePath)) return Fail("the creation screen did not open");
    game.Frames(2);
    NetCreate* create = Screen<NetCreate>("NetCreate");
    if (!create || !ui.Tap(tab)) return Fail("no tab " + std::string(tab) + ": " + ui.LastError());
    while (create->playersStepper->index > maxPlayers) create->playersStepper->__Left();
    if (!ui.Tap("NextStep") || !ui.WaitForScene("Scenes/UI/Track")) return Fail("Next: " + ui.LastError());
    if (!Frames([] { return !PageManager::isLoading; })) return Fail("the track screen kept loading");
    game.Frames(2);
    PageTrack* track = Screen<PageTrack>("Track");
    if (!track || track->items.empty()) return Fail("no tracks to choose");
    // Picks the first track by calling the selection handler directly, so no item has to be
    // reachable by a tap.
    track->__SelectedItem(track->items[0].Get());
    if (!ui.Tap("Track/Next")) return Fail("track Next: " + ui.LastError());
    if (!ui.WaitForScene(NetRoom::ScenePath, 900)) return Fail("the room screen did not open");
    // The condition never holds, so this is a plain wait of more than five seconds, not of five
    // frames.
    Frames([] { return false; }, 5);
    return Lobby::Ins().GetRoom();
  }
  // The ASSERT macros need a function returning void. This records the failure and hands back
  // null, so the caller can stop in one return statement.
  static std::shared_ptr<Room> Fail(const std::string& why) {
    ADD_FAILURE() << why;
    return nullptr;
  }

  // Waits for both sides: the rival has its answer, and the room object passed in lists two
  // players. A failed ASSERT ends only this helper, not the test that called it.
  void RivalJoins(const Room& room) {
    std::shared_ptr<Room> joined;
    rival->RequestRoomJoin(room.id, "", "", false, [&](const std::shared_ptr<Room>& r) { joined = r; });
    ASSERT_TRUE(Frames([&] { return joined && room.players.size() == 2; }));
  }

  // Opens the popup first so that Send can be tapped, and leaves it open afterwards.
  void Type(const std::string& text) {
    ChatCanvas* chat = ChatCanvas::Instance();
    ASSERT_NE(chat, nullptr);
    chat->__Popup();
    chat->inputField->SetText(text);
    ASSERT_TRUE(ui.Tap("Send")) << ui.LastError();
  }

  // Members are destroyed in reverse order: the rival goes before the game whose net object it was
  // built with, and the server outlasts both.
  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
  test::UiDriver ui{game};
  std::unique_ptr<Lobby> rival;
  std::vector<std::string> heard;
  std::vector<std::string> dialogs;
};

TEST_F(OnlineChat, ARoomMadeOnTheCreationScreenChatsBothWaysFilteredAndItsHostCanKick) {
  const auto room = CreateThroughTheScreens("TabFree", 4);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->mode, GameMode::Free);
  EXPECT_EQ(room->maxPlayers, 4);
  const std::string expectedName = DataManager::Ins().playerData->playerName + "' Room";
  // Room names stop at 32 characters: a 30-character player name plus the six of "' Room" makes
  // 36, and the last four, "Room", are cut.
  EXPECT_EQ(room->name, expectedName.substr(0, 32));
  ChatCanvas* chat = ChatCanvas::Instance();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->room, room);
  RivalJoins(*room);
  ASSERT_TRUE(
      Frames([&] { return chat->builder.Text().find(ScriptLocalization::Online::joined()) != std::string::npos; }));

  // The five letters of the filtered word arrive as five asterisks, with the rest of the line
  // untouched.
  rival->SendChat("hello, idiot");
  ASSERT_TRUE(Frames([&] { return chat->builder.Text().find("hello, *****") != std::string::npos; }));
  Type("welcome to the docks");
  ASSERT_TRUE(Frames([&] { return !heard.empty(); }));
  EXPECT_NE(heard.back().find("welcome to the docks"), std::string::npos);

  // The kick command takes the id_scene, not the player id, and it is read now because the player
  // is gone from the room after the kick.
  const auto rivalScene = room->GetPlayer(kRival)->id_scene;
  bool kicked = false;
  rival->onResumeMessage.Add([&](int result) { kicked = result < 0; });
  Type("kick#" + std::to_string(rivalScene));
  ASSERT_TRUE(Frames([&] { return kicked && room->players.size() == 1; }));
  // The rival's lobby runs in this process, so its dialog lands in the hook too. Comparing the
  // whole list also fails on any extra dialog.
  EXPECT_EQ(dialogs, std::vector<std::string>{ScriptLocalization::Online::You_have_been_kicked()});
  ASSERT_TRUE(
      Frames([&] { return chat->builder.Text().find(ScriptLocalization::Online::left()) != std::string::npos; }));

  // Leaving the room ends its chat; the open popup covers the screen until it is closed.
  EXPECT_FALSE(ui.Tap(Screen<NetRoom>("NetRoom")->backButton->GetNode().Name()));
  ASSERT_TRUE(ui.Tap("CloseChat")) << ui.LastError();
  ASSERT_TRUE(ui.Tap(Screen<NetRoom>("NetRoom")->backButton->GetNode().Name()));
  // The back button alone does not leave; the OK has to be tapped before the scene changes.
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  ASSERT_TRUE(ui.WaitForScene("Scenes/UI/NetMain"));
  EXPECT_EQ(ChatCanvas::Instance(), nullptr);
}

TEST_F(OnlineChat, AMemberWhoIsNotTheHostIsToldSoAndTheKickGoesNowhere) {
  // RequestRoomCreate takes only a callback and gets its settings from this one shared object,
  // whichever lobby asks. Clearing it first drops values left from before.
  Cmd::RoomCreate::Ins() = {};
  Cmd::RoomCreate::Ins().mode = GameMode::Free;
  Cmd::RoomCreate::Ins().name = "Pier";
  Cmd::RoomCreate::Ins().maxPlayers = 4;
  Cmd::RoomCreate::Ins().trackId = 1;
  std::shared_ptr<Room> theirs;
  rival->RequestRoomCreate([&](const std::shared_ptr<Room>& r) { theirs = r; });
  ASSERT_TRUE(Frames([&] { return theirs != nullptr; }));
  std::shared_ptr<Room> mine;
  Lobby::Ins().RequestRoomJoin(theirs->id, "", "", false, [&](const std::shared_ptr<Room>& r) { mine = r; });
  ASSERT_TRUE(Frames([&] { return mine && mine->players.size() == 2; }));
  ASSERT_TRUE(Open(NetRoom::ScenePath));
  game.Frames(3);
  Type("kick#" + std::to_string(mine->GetPlayer(kRival)->id_scene));
  // Nothing signals that a kick was ignored, so the test gives one over five seconds to take
  // effect before counting the players.
  Frames([] { return false; }, 60);
  EXPECT_EQ(mine->players.size(), 2u);
  EXPECT_NE(ChatCanvas::Instance()->builder.Text().find(ScriptLocalization::Online::You_are_not_admin_can_not_kick()),
            std::string::npos);
}

TEST_F(OnlineChat, TheCreationScreenRemembersItsChoicesAndABattleRoomIsAlwaysForTwoWithCollisions) {
  ASSERT_TRUE(Open(NetCreate::ScenePath));
  game.Frames(2);
  NetCreate* create = Screen<NetCreate>("NetCreate");
  ASSERT_NE(create, nullptr);
  const std::string key = NetCreate::lastKey.value_or("");
  // Checked before std::stoi, which throws on an empty string. Together with the next check it
  // rules out a leading zero: "0999" has four characters but is below 1000.
  ASSERT_EQ(key.size(), 4u);
  EXPECT_GE(std::stoi(key), 1000);
  EXPECT_FALSE(create->keyPane->Active());
  EXPECT_FALSE(create->maxaudiencesHolder->Active());
  ASSERT_TRUE(ui.Tap("UseKey"));
  EXPECT_TRUE(create->keyPane->Active());
  // Forty digits go in and 24 stay; the same 24 are expected in the room settings and again on the
  // reopened screen.
  create->keyInput->SetText(std::string(40, '7'));
  EXPECT_EQ(create->keyInput->GetText().size(), 24u);
  ASSERT_TRUE(ui.Tap("TabContest"));
  EXPECT_TRUE(create->maxaudiencesHolder->Active());
  EXPECT_TRUE(create->psPane->Active());
  EXPECT_FALSE(create->togAllowNewPlayer->GetNode().Active());
  ASSERT_TRUE(ui.Tap("TabBattle"));
  EXPECT_FALSE(create->maxplayersHolder->Active());
  EXPECT_FALSE(create->collisionPane->Active());
  // Switched off on purpose: the battle settings below must still say collision is on, while the
  // toggle itself is found off when the screen is reopened.
  create->togCollision->SetIsOn(false);
  ASSERT_TRUE(ui.Tap("NextStep"));
  ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Track"));
  const auto& settings = Cmd::RoomCreate::Ins();
  EXPECT_EQ(settings.mode, GameMode::Battle);
  EXPECT_EQ(settings.maxPlayers, 2);
  EXPECT_TRUE(settings.collision);
  EXPECT_FALSE(settings.allowNewPlayer);
  EXPECT_EQ(settings.key, std::string(24, '7'));
  EXPECT_TRUE(settings.isPrivate);
  EXPECT_EQ(PageTrack::BackPath, NetCreate::ScenePath);

  // Back on the creation screen everything is as it was left.
  ASSERT_TRUE(Frames([] { return !PageManager::isLoading; }));
  ASSERT_TRUE(Open(NetCreate::ScenePath));
  game.Frames(2);
  // Looked up again because the scene was loaded anew, and the earlier pointer belongs to the
  // previous screen.
  create = Screen<NetCreate>("NetCreate");
  EXPECT_TRUE(create->modeTag[1]->IsOn());
  EXPECT_TRUE(create->keyPane->Active());
  EXPECT_EQ(create->keyInput->GetText(), std::string(24, '7'));
  EXPECT_FALSE(create->togCollision->IsOn());
}

TEST_F(OnlineChat, JoiningARoomOnATrackThisGameLacksLeavesItWithUnknownTrack) {
  // The text includes the room's name, so it has to match the name set below.
  test::ExpectedError guard("unable to find track for room Nowhere");
  Cmd::RoomCreate::Ins() = {};
  Cmd::RoomCreate::Ins().mode = GameMode::Free;
  Cmd::RoomCreate::Ins().name = "Nowhere";
  Cmd::RoomCreate::Ins().maxPlayers = 4;
  // The server accepts this track number and makes the room; only the joining game finds that it
  // has no such track.
  Cmd::RoomCreate::Ins().trackId = 250;
  std::shared_ptr<Room> theirs;
  rival->RequestRoomCreate([&](const std::shared_ptr<Room>& r) { theirs = r; });
  ASSERT_TRUE(Frames([&] { return theirs != nullptr; }));
  ASSERT_TRUE(Open(NetList::ScenePath));
  NetList* list = Screen<NetList>("NetList");
  ASSERT_NE(list, nullptr);
  list->RequestJoin(theirs->id, "", false);
  ASSERT_TRUE(Frames([&] { return !Lobby::Ins().JoinPending(); }));
  // Both conditions also hold before the join begins, which is why the wait for JoinPending comes
  // first.
  ASSERT_TRUE(Frames([&] { return Lobby::Ins().GetRoom() == nullptr && theirs->players.size() == 1; }));
  std::vector<MessageBox*> boxes;
  game.GetWorld().SceneRoot().GetAllInChildren(boxes);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back()->text->GetText(), "Unknown Track");
  game.Frames(5);
  // Checked a few frames later, so that a late switch to the room screen would show up.
  EXPECT_EQ(game.GetWorld().ScenePath(), NetList::ScenePath);
}

}  // namespace
}  // namespace cs::Online
