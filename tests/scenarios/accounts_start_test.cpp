// Start-up against the real service: a fresh install is offered a new game, creates its account and reaches the
// main screen; with the service stopped the player can go on offline.
#include "backend/account/link_account_pane.h"
#include "backend/account/new_device_pane.h"
#include "backend/account/reconnect_dialog.h"
#include "backend/pf_account.h"
#include "data/data_services.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "support/menu_walk.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

namespace fs = std::filesystem;

// Locals are destroyed in reverse order, so the game shuts down before its data folder is deleted
// and before the service object goes. Keep the order service, folder, game when adding a scenario;
// the others in these tests rely on it too.
TEST(AccountsScenario, AFreshInstallCreatesAGameOnTheNewDevicePaneAndReachesTheMainScreen) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder data("fresh");
  auto game = test::StartGame(live, data.Path());
  test::ExpectedError notFound("no account for this device");  // the first device login finds no account
  ASSERT_TRUE(test::CreateNewGame(*game)) << "from the new-device pane to the main screen";
  EXPECT_TRUE(PFAccount::IsAuthenticated());
  EXPECT_EQ(Services().AccountDisplayName(), "Guest");
  // The id also names the account's folder on the service, so it has to be read after the login:
  // for an id X the cloud save would be files/X/pd under the service's data directory.
  const std::string account = PFAccount::GetBackendID();
  EXPECT_EQ(account.size(), 16u);
  EXPECT_TRUE(DataManager::Ins().playerData->justCreated()) << "a fresh profile stays as it is";
  EXPECT_FALSE(fs::exists(live.DataDir() / "files" / account / "pd")) << "a new game uploads nothing yet";
}

TEST(AccountsScenario, AGuestIsAskedToRegisterBeforeGoingOnlineAndBackingOutStaysOnThePlayScreen) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder data("guest-online");
  auto game = test::StartGame(live, data.Path());
  test::UiDriver ui(*game);
  test::ExpectedError notFound("no account for this device");
  ASSERT_TRUE(test::CreateNewGame(*game));
  ASSERT_EQ(test::NameTheDriver(*game, ui, "Kei"), "");
  // The starting point of the scenario is both halves together: logged in to an account, but one
  // that is not linked to a registration yet.
  ASSERT_TRUE(PFAccount::IsAuthenticated() && !PFAccount::IsLinked);
  ASSERT_TRUE(ui.Tap("Main/Play")) << ui.LastError();
  ASSERT_TRUE(ui.WaitForScene("Scenes/UI/Play"));
  game->Frames(2);
  ASSERT_TRUE(ui.Tap("Play/Multiplayer")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Sign up") != nullptr; }))
      << "a guest went online without the registration pane";
  game->Frames(30);
  ASSERT_TRUE(ui.Tap("Account/Not now")) << ui.LastError();
  game->Frames(30);
  EXPECT_EQ(game->GetWorld().ScenePath(), "Scenes/UI/Play") << "backing out of the registration stays here";
}

TEST(AccountsScenario, WithTheServiceStoppedPlayOfflineReachesTheMainScreenAsNAOffline) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  // Stopping comes before StartGame so that even the first login attempt of the start-up finds no
  // service and the reconnect dialog has to open.
  live.Stop();
  test::TempFolder data("offline");
  test::ExpectedError refused("onnect");
  auto game = test::StartGame(live, data.Path());
  test::UiDriver ui(*game);
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Play offline") != nullptr; }))
      << "the reconnect dialog never opened";
  ASSERT_TRUE(ui.Tap("Account/Play offline")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }));
  EXPECT_FALSE(PFAccount::IsAuthenticated());
  EXPECT_EQ(Services().AccountDisplayName(), "NA (Offline)");
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

// Runs in two phases around one game: the service is down until the main screen is reached
// offline, then comes back while the game keeps running. The login at the end therefore starts
// from the settings and not from a new start-up.
TEST(AccountsScenario, AnOfflinePlayerGoesOnlineFromTheSettings) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  live.Stop();
  test::TempFolder data("go-online");
  // Two errors are expected, one for each phase: the failed connection while the service is
  // stopped, and the missing account once the restarted service answers the device login.
  test::ExpectedError refused("onnect"), notFound("no account for this device");
  auto game = test::StartGame(live, data.Path());
  test::UiDriver ui(*game);
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Play offline") != nullptr; }));
  ASSERT_TRUE(ui.Tap("Account/Play offline")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }));
  ASSERT_TRUE(live.Restart());
  // The new driver's name prompt first.
  std::vector<InputBox*> boxes;
  // The list is cleared on each poll, so it never holds pointers from an earlier frame. WaitReal
  // returns as soon as the condition holds, without running another frame, so the list is current
  // when the wait ends.
  ASSERT_TRUE(test::WaitReal(*game, [&] {
    boxes.clear();
    game->GetWorld().FindAll(boxes);
    return !boxes.empty();
  }));
  game->Frames(45);
  boxes.front()->inputer->SetText("Kei");
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  game->Frames(30);
  ASSERT_TRUE(ui.Tap("Main/Settings")) << ui.LastError();
  game->Frames(3);
  std::vector<UISettingPane*> panes;
  game->GetWorld().FindAll(panes);
  ASSERT_FALSE(panes.empty());
  panes.front()->GotoTag(2);
  game->Frames(3);
  // Going back online did not log the player in by itself: the service has been running since the
  // restart, yet the pane shows the offline name until the log-in button is tapped.
  EXPECT_EQ(panes.front()->accountText->GetText(), "NA (Offline)");
  ASSERT_TRUE(ui.Tap("Settings/Log in")) << ui.LastError();
  // The named driver has progress of their own: it gets an account and is offered a user name.
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Not now") != nullptr; }));
  // The login is already complete while the offer of a user name is still open, so declining it
  // below gives up only the name and the player stays logged in as a guest.
  EXPECT_TRUE(PFAccount::IsAuthenticated());
  ASSERT_TRUE(ui.Tap("Account/Not now")) << ui.LastError();
  game->Frames(3);
  // Read through the same pane pointer as before, so the settings pane has to stay open under the
  // account pane and refresh its text in place.
  EXPECT_EQ(panes.front()->accountText->GetText(), "Guest");
}

}  // namespace
}  // namespace cs
