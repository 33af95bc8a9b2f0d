// The room list in the running game against the room server on loopback: the empty page, paging and the
// single outstanding page request.
#include "online/screens/net_list.h"

#include "engine/ui/element.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/screens/net_main.h"
#include "server/rooms/room_server.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace cs::Online {
namespace {

using Clock = std::chrono::steady_clock;

// Each test gets its own room server, game and opened list screen, so neither rooms nor paging
// state carries over from one test to the next.
class OnlineList : public ::testing::Test {
 protected:
  void SetUp() override {
    rooms::RoomServerOptions options;
    // Port 0 lets the system pick free ports, so the real numbers can be read from the endpoints
    // only after Start.
    options.lobbyPort = 0;
    options.gamePort = 0;
    server = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server->Start());
    game.Frames(2);
    Lobby::Ins().SetPlayerId(0x51A8);
    ASSERT_TRUE(Lobby::Ins().SetServer("127.0.0.1", server->LobbyEndpoint().port, server->GameEndpoint().port, 0));
    PageManager::LoadScene(NetList::ScenePath);
    ASSERT_TRUE(ui.WaitForScene(NetList::ScenePath));
    // A fatal failure in SetUp keeps the test body from running, which is why the tests
    // dereference Screen() without a check.
    ASSERT_NE(Screen(), nullptr);
  }

  NetList* Screen() {
    Node* node = ui.Find("NetList");
    return node ? node->Get<NetList>() : nullptr;
  }

  // Bounded by wall time, not by a frame count, because the answers come over a real socket. At
  // least one frame runs before `done` is first asked, unless the time is already up.
  bool Run(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      game.Frames(1);
      if (done()) return true;
    }
    return done();
  }

  // Declared before the game, so destroyed after it: the server outlives the client that talks to
  // it.
  std::unique_ptr<rooms::RoomServer> server;
  test::GameHarness game;
  test::UiDriver ui{game};
};

TEST_F(OnlineList, AnEmptyServerShowsPageOneOfNoneAndTheAuthoredTip) {
  NetList& list = *Screen();
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  // The page number counts from one even with no rooms, while the page count is a true zero.
  EXPECT_EQ(list.pageText->GetText(), "1/0");
  EXPECT_TRUE(list.noroomTip->Active());
  EXPECT_EQ(list.noroomText->GetText(), list.noroomStr);
  EXPECT_FALSE(list.noroomStr.empty());
  EXPECT_FALSE(list.joinButton->Interactable());
  EXPECT_FALSE(list.watchButton->Interactable());
}

TEST_F(OnlineList, TheModeFilterListsAllForBothOrNeitherToggle) {
  NetList& list = *Screen();
  struct Case {
    bool free, battle;
    GameMode mode;
  };
  for (const Case c : {Case{false, false, GameMode::All}, Case{true, false, GameMode::Free},
                       Case{false, true, GameMode::Battle}, Case{true, true, GameMode::All}}) {
    list.togFree->SetIsOn(c.free, false);
    list.togBattle->SetIsOn(c.battle, false);
    EXPECT_EQ(list.FilterMode(), c.mode) << c.free << c.battle;
  }
}

TEST_F(OnlineList, PagesStepByFiveWrapAndPrevFromTheStartShowsTheLastFive) {
  NetList& list = *Screen();
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  // A reply as for twelve rooms, first page.
  list.__List({}, 12, 0);
  list.__Prev();
  // Stepping back from index 0 wraps to the last five of twelve: 12 - 5 = 7.
  EXPECT_EQ(list.startIndex, 7);  // rooms 7 to 11
  EXPECT_TRUE(list.waitingFreshBack);
  // The request went to the real server, which has no rooms. Its answer must be in before the next
  // hand-made reply, or it would overwrite that reply, and the next page turn would fall inside a
  // running request.
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  list.__List({}, 12, 7);
  // Index 7 lies on the second page (7 / 5 + 1 = 2), and twelve rooms in fives fill three pages.
  EXPECT_EQ(list.pageText->GetText(), "2/3");
  list.__Next();
  EXPECT_EQ(list.startIndex, 0);  // 12 is past the end: back to the first page
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  list.__List({}, 12, 3);
  list.__Prev();
  // From index 3 a full step back would give -2; it stops at 0 and does not wrap.
  EXPECT_EQ(list.startIndex, 0);
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  list.__List({}, 12, 5);
  list.__Next();
  // 5 + 5 = 10 is still below 12, so the short last page with rooms 10 and 11 is shown.
  EXPECT_EQ(list.startIndex, 10);
}

TEST_F(OnlineList, ARefreshDuringARequestSendsExactlyOneMoreAfterTheAnswer) {
  NetList& list = *Screen();
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  list.__Refresh();
  ASSERT_TRUE(list.waitingFreshBack);
  // No frame runs between these calls, so both fall inside the first request. They share one flag,
  // so two calls leave one repeat.
  list.__Refresh();
  list.__Next();
  EXPECT_TRUE(list.needRefreshAgain);
  // The first answer clears the mark and sends the one further request; its answer sends none.
  ASSERT_TRUE(Run([&] { return !list.needRefreshAgain; }, 10));
  EXPECT_TRUE(list.waitingFreshBack);
  ASSERT_TRUE(Run([&] { return !list.waitingFreshBack; }, 10));
  game.Frames(30);
  EXPECT_FALSE(list.waitingFreshBack);
  EXPECT_FALSE(list.needRefreshAgain);
}

}  // namespace
}  // namespace cs::Online

namespace cs::Online {
namespace {

TEST(OnlineScreens, KeepTheirButtonsClearOfAPhonesCutOut) {
  rooms::RoomServerOptions options;
  options.lobbyPort = 0;
  options.gamePort = 0;
  rooms::RoomServer server(options);
  ASSERT_TRUE(server.Start());
  test::GameHarness game({.width = 2400, .height = 1080, .safeInsets = SafeInsets{120, 0, 0, 0}});
  test::UiDriver ui(game);
  game.Frames(2);
  Lobby::Ins().SetPlayerId(0x51A9);
  ASSERT_TRUE(Lobby::Ins().SetServer("127.0.0.1", server.LobbyEndpoint().port, server.GameEndpoint().port, 0));
  OnlineManager::Ins().OnRegions(GetAvaliableRegionsResult{"b1", {"EastUs"}, {Region::EastUs}});
  OnlineManager::Ins().OnProbeServers(std::vector<QosServer>{}, "");
  for (const char* path : {NetMain::ScenePath, NetList::ScenePath}) {
    // Waits out the load before it: the game's own start in the first pass, the entry screen's in
    // the second.
    ASSERT_TRUE(game.WaitFor([] { return !PageManager::isLoading; }));
    PageManager::LoadScene(path);
    ASSERT_TRUE(ui.WaitForScene(path));
    game.Frames(3);
    std::vector<ui::Button*> buttons;
    game.GetWorld().SceneRoot().GetAllInChildren(buttons);
    // Without this check a screen with no buttons would pass the loop untested.
    ASSERT_FALSE(buttons.empty());
    for (ui::Button* button : buttons) {
      if (!button->GetNode().ActiveInHierarchy()) continue;
      const ui::Element* element = button->GetNode().Get<ui::Element>();
      if (!element) continue;
      // Only the left inset is set, so x alone is compared. It is the centre that must clear 120
      // pixels: a button 40 wide centred at 130 passes although its edge is at 110.
      EXPECT_GT(ui::UiSystem::ScreenCentre(*element).x, 120) << path << ": " << button->GetNode().Name();
    }
  }
}

}  // namespace
}  // namespace cs::Online
