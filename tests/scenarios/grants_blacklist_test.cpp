// The block list window: the players this account blocks, kept on the service, listed again after a restart
// and removable from the settings pane.
#include "backend/backend_service.h"
#include "backend/blacklist_canvas.h"
#include "backend/pf_account.h"
#include "engine/net/http_client.h"
#include "support/game_harness.h"
#include "support/live_service.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace cs::test {
namespace {

namespace fs = std::filesystem;

// Runs the game against a local service, with the signed-in account on one side and a second
// player made by direct service calls on the other. A test blocks that player, opens the window by
// tapping through the settings, and compares its rows with the account's static block list.
// Starting again on the same directory and device stands for a restart, so what is listed
// afterwards has to come from the service. Answers arrive while the game runs, so each request is
// followed by a wait on a flag or on the visible result.
class GrantsBlacklist : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(service.Url().empty()) << "the service did not start";
    dir = fs::temp_directory_path() / ("cs-blocks-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The account was signed in through the game and goes first; the directory is removed only
    // once nothing is running on it.
    account.reset();
    game.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void Start() {
    account.reset();
    // Destroyed before the new one is made: a plain assignment would build the second game while
    // the first was still running on the same directory.
    game.reset();
    game = std::make_unique<GameHarness>(HarnessOptions{.dataDir = dir});
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    game->Frames(30);
    std::vector<InputBox*> prompts;
    game->GetWorld().FindAll(prompts);
    if (!prompts.empty()) {  // a new profile asks for the driver's name first
      prompts.front()->inputer->SetText("Blocker");
      game->Frames(30);
      ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();
      game->Frames(30);
    }
    // The same device name leads back to the same account, which is how a block made before a
    // restart is found after it.
    account = SignIn(*game, service, "blocking-device");
    ASSERT_TRUE(account);
  }
  /// A second player named `name`; returns its account id.
  std::string OtherPlayer(const std::string& device, const std::string& name) {
    // A service object of its own, sharing only the game's HTTP client, keeps this login apart
    // from the game's account.
    BackendService other(game->GetGame().GetNet().Http(), service.Url(), "C5D1");
    bool done = false;
    // The callback writes to a local by reference, so the wait that follows must see it run before
    // the function moves on.
    other.LoginWithDevice("custom", device, true, [&](const auto&, const auto&) { done = true; });
    RunUntil(*game, [&] { return done; });
    done = false;
    other.Call("account/displayName", "{\"displayName\":\"" + name + "\"}",
               [&](const auto&, const auto&) { done = true; });
    RunUntil(*game, [&] { return done; });
    return other.AccountId();
  }
  /// The chat's block command: the service's friends list, then the local list.
  void Block(const std::string& id) {
    bool done = false;
    account->service->Call("friends/add", "{\"friendId\":\"" + id + "\"}", [&](const auto& error, const auto&) {
      EXPECT_FALSE(error);
      done = true;
    });
    ASSERT_TRUE(RunUntil(*game, [&] { return done; }));
  }
  BlacklistCanvas* OpenFromSettings() {
    UiDriver driver(*game);
    for (const char* name : {"Main/Settings", "Settings/Replay", "Settings/Block list"}) {
      EXPECT_TRUE(driver.Tap(name)) << name << ": " << driver.LastError();
      game->Frames(20);
    }
    std::vector<BlacklistCanvas*> windows;
    // The window appears before its rows, so the wait is for both. Its result is not checked: with
    // an empty list the wait runs out and the window is still returned, and callers check the row
    // count themselves.
    RunUntil(*game, [&] {
      windows.clear();
      game->GetWorld().FindAll(windows);
      return !windows.empty() && windows.front()->listView.Count() > 0;
    });
    return windows.empty() ? nullptr : windows.front();
  }

  LiveService service;
  fs::path dir;
  std::unique_ptr<GameHarness> game;
  std::unique_ptr<SignedIn> account;
};

TEST_F(GrantsBlacklist, ABlockedPlayerIsListedAfterARestartAndCanBeRemoved) {
  Start();
  const std::string blocked = OtherPlayer("blocked-device", "Sideways Sam");
  Block(blocked);

  Start();
  BlacklistCanvas* window = OpenFromSettings();
  ASSERT_TRUE(window);
  ASSERT_EQ(window->listView.Count(), 1);
  FriendListItem* row = window->listView.GetItem(0);
  EXPECT_EQ(row->nameText->GetText(), "Sideways Sam");
  EXPECT_EQ(row->idText->GetText(), blocked);
  EXPECT_FALSE(window->removeButton->Interactable()) << "nothing selected yet";

  UiDriver driver(*game);
  ASSERT_TRUE(driver.Tap("FriendRow")) << "FriendRow: " << driver.LastError();
  EXPECT_TRUE(row->Selected());
  EXPECT_EQ(row->bg->Colour().a, 1.0f);
  ASSERT_TRUE(window->removeButton->Interactable());
  ASSERT_TRUE(driver.Tap("Online/Remove block")) << driver.LastError();
  // The row goes only after the service has answered, so the test cannot check for it straight
  // after the tap.
  ASSERT_TRUE(RunUntil(*game, [&] { return window->listView.Count() == 0; }));
  EXPECT_FALSE(PFAccount::Blacklist.IsBlocking(ParseAccountId(blocked)));
  EXPECT_FALSE(window->removeButton->Interactable());

  // The service no longer lists the player either.
  Start();
  // A count of 0 would also be seen before the list had arrived; the flag makes sure that the
  // check comes after the fetch.
  bool fetched = false;
  PFAccount::Blacklist.Retrieve([&] { fetched = true; });
  ASSERT_TRUE(RunUntil(*game, [&] { return fetched; }));
  EXPECT_EQ(PFAccount::Blacklist.Count(), 0);
}

TEST_F(GrantsBlacklist, AFailedRemoveShowsItsCodeAndKeepsTheRow) {
  Start();
  Block(OtherPlayer("other-device", "Grip Greta"));
  BlacklistCanvas* window = OpenFromSettings();
  ASSERT_TRUE(window);
  // The test makes two removes and needs both to fail: one with the window open and one as it
  // closes. The code given here is the one the message box below names as ServiceUnavailable.
  ASSERT_EQ(service.Operator("fault friends/remove 1123 2"), 0);
  UiDriver driver(*game);
  ASSERT_TRUE(driver.Tap("FriendRow")) << "FriendRow: " << driver.LastError();
  ASSERT_TRUE(driver.Tap("Online/Remove block")) << driver.LastError();
  std::vector<MessageBox*> boxes;
  ASSERT_TRUE(RunUntil(*game, [&] {
    boxes.clear();
    game->GetWorld().FindAll(boxes);
    return !boxes.empty();
  }));
  EXPECT_EQ(boxes.front()->text->GetText(), "Remove item error code = ServiceUnavailable");
  EXPECT_EQ(window->listView.Count(), 1);
  EXPECT_EQ(PFAccount::Blacklist.Count(), 1);

  // Once the window is closed, a failing remove shows nothing.
  game->Frames(30);
  ASSERT_TRUE(driver.Tap("OK")) << driver.LastError();
  // With no condition to meet, this simply lets the game run for 0.3 s.
  RunUntil(*game, {}, 0.3);
  // The order matters: the request is sent while the window is open, and the window closes before
  // any frame can deliver the answer. The pointer is not used after this.
  window->__Remove();
  window->__Close();
  RunUntil(*game, {}, 1.0);
  boxes.clear();
  game->GetWorld().FindAll(boxes);
  // The box dismissed above may still be in the world though already closed, so only open ones are
  // counted.
  std::erase_if(boxes, [](MessageBox* box) { return box->closed; });
  EXPECT_TRUE(boxes.empty());
  // The failed remove must leave the local list alone as well, so the player stays blocked.
  EXPECT_EQ(PFAccount::Blacklist.Count(), 1);
}

}  // namespace
}  // namespace cs::test
