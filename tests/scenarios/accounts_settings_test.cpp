// The account actions of the settings pane against the real service: logging out after the waiting progress is
// sent, deleting the account and starting a new game on a new one, a deletion the service refuses, and linking.
#include "backend/account/link_account_pane.h"
#include "backend/account/login_account_pane.h"
#include "backend/pf_account.h"
#include "backend/ui_store_membership.h"
#include "backend/upload_queuer.h"
#include "data/data_services.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

namespace fs = std::filesystem;

// Returns the last hit of the search, or null if there is none. Tests use the null result both to
// wait for a pane and to check that it has gone.
template <class T>
T* Find(test::GameHarness& game) {
  std::vector<T*> found;
  game.GetWorld().FindAll(found);
  return found.empty() ? nullptr : found.back();
}

/// The text of the newest message box; empty when none is open.
std::string MessageText(test::GameHarness& game) {
  // Looks at the last box only: if that one is closed or its text is not live, the result is empty
  // even if another box is open beneath it.
  MessageBox* box = Find<MessageBox>(game);
  return box && box->text.Live() && !box->closed ? box->text->GetText() : std::string();
}

/// A new game on a new account, at the settings' profile tab.
class AccountsSettings : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on a signed-in
  // account, a named driver and an open profile tab.
  void SetUp() override {
    ASSERT_FALSE(live.Url().empty());
    game = test::StartGame(live, data.Path());
    ui = std::make_unique<test::UiDriver>(*game);
    ASSERT_TRUE(test::CreateNewGame(*game));
    // Kept from before the test acts, to find the account's folder on the service and to tell
    // later whether the game is still on the same account.
    account = PFAccount::GetBackendID();
    // The play-time report runs on its own clock; it is not what these tests are about.
    UIStoreMembership::lastPlayTimeUpdateTime = static_cast<float>(game->GetWorld().Time().realTime);
    // The new driver's name first.
    ASSERT_TRUE(test::WaitReal(*game, [&] { return Find<InputBox>(*game) != nullptr; }));
    game->Frames(45);
    Find<InputBox>(*game)->inputer->SetText("Kei");
    ASSERT_TRUE(ui->Tap("OK")) << ui->LastError();
    game->Frames(30);
    OpenProfile();
  }

  void OpenProfile() {
    ASSERT_TRUE(ui->Tap("Main/Settings")) << ui->LastError();
    game->Frames(3);
    // Looked up only after the tap, which opens the pane. The pointer does not own the pane and
    // nothing resets it, so a test must not use it once the pane has closed.
    pane = Find<UISettingPane>(*game);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(ui->Tap("Settings/Profile")) << ui->LastError();
    game->Frames(3);
  }

  bool Wait(const std::function<bool()>& done, double seconds = 20) { return test::WaitReal(*game, done, seconds); }

  // Members are destroyed in reverse order: the driver before the game it works on, and the game
  // before the log guard, its data folder and the service.
  test::LiveService live;
  test::TempFolder data{"settings"};
  test::ExpectedError notFound{"no account for this device"};
  std::unique_ptr<test::GameHarness> game;
  std::unique_ptr<test::UiDriver> ui;
  UISettingPane* pane = nullptr;
  std::string account;
};

TEST_F(AccountsSettings, LoggingOutSendsTheWaitingProgressFirstThenOffersTheLoginPane) {
  DataManager::Ins().playerData->coins = 4242;
  DataManager::Ins().Save(true);
  // The test needs an upload still waiting at this point; with nothing waiting, log-out would go
  // straight to the login pane and show no overlay.
  ASSERT_TRUE(UploadQueuer::Ins() && UploadQueuer::Ins()->IsDataWaiting());

  ASSERT_TRUE(ui->Tap("Settings/Log out")) << ui->LastError();
  game->Frames(30);
  EXPECT_NE(MessageText(*game).find("another account"), std::string::npos) << MessageText(*game);
  ASSERT_TRUE(ui->Tap("Cancel")) << ui->LastError();
  game->Frames(30);
  EXPECT_EQ(Find<LoginAccountPane>(*game), nullptr) << "Cancel does nothing";
  // Cancel must not send or drop the waiting upload either, since the second log-out below depends
  // on it.
  EXPECT_TRUE(UploadQueuer::Ins()->IsDataWaiting());

  ASSERT_TRUE(ui->Tap("Settings/Log out")) << ui->LastError();
  game->Frames(30);
  ASSERT_TRUE(ui->Tap("OK")) << ui->LastError();
  // A single frame, so the overlay is looked for before the upload has had time to finish.
  game->Frames(1);
  UIPleaseWait* wait = Find<UIPleaseWait>(*game);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->text->GetText(), "Saving your progress...");
  ASSERT_TRUE(Wait([&] { return Find<LoginAccountPane>(*game) != nullptr; }));
  EXPECT_EQ(Find<UIPleaseWait>(*game), nullptr) << "the overlay closes before the login pane";
  const fs::path cloud = live.DataDir() / "files" / account / "pd";
  // Checked without a further wait as soon as the login pane is seen, so an upload that was still
  // running behind the pane would fail here.
  ASSERT_TRUE(fs::exists(cloud)) << "the progress reached the service before the login pane opened";
  EXPECT_EQ(test::ReadBytes(cloud), test::ReadBytes(data.Path() / "tx.dat"));

  // With nothing waiting the login pane comes at once, and its back button leaves the player where they were.
  ASSERT_TRUE(ui->Tap("Account/Back")) << ui->LastError();
  game->Frames(30);
  ASSERT_TRUE(ui->Tap("Settings/Log out")) << ui->LastError();
  game->Frames(30);
  ASSERT_TRUE(ui->Tap("OK")) << ui->LastError();
  // Two frames instead of a timed wait: with the queue empty there is no upload to wait for.
  game->Frames(2);
  EXPECT_NE(Find<LoginAccountPane>(*game), nullptr);
  // Opening the login pane and going back must not have changed the account.
  EXPECT_EQ(PFAccount::GetBackendID(), account);
}

TEST_F(AccountsSettings, DeletingTheAccountGivesAFreshProfileAndANewGameOnANewAccount) {
  DataManager::Ins().playerData->coins = 123456;
  // Puts a save on the service first; otherwise the later check that the account's folder is gone
  // could pass with nothing ever stored.
  ASSERT_TRUE(test::SaveAndFlush(*game));
  ASSERT_TRUE(fs::exists(live.DataDir() / "files" / account / "pd"));

  ASSERT_TRUE(ui->Tap("Settings/Delete account")) << ui->LastError();
  game->Frames(3);
  EXPECT_FALSE(pane->daConfirmButton->Interactable());
  // Lower case is enough to enable the button, while the other deletion tests type the word in
  // capitals.
  pane->daInput->SetText("delete");
  game->Frames(2);
  ASSERT_TRUE(pane->daConfirmButton->Interactable());
  test::ExpectedError deleted("the account was deleted");  // the device's logins for a few seconds
  ASSERT_TRUE(ui->Tap("Settings/Delete for good")) << ui->LastError();
  ASSERT_TRUE(Wait([&] { return MessageText(*game).find("Deleting success.") != std::string::npos; }));
  EXPECT_EQ(MessageText(*game), "Deleting success.\nPlease wait seconds to start a new game.");
  EXPECT_EQ(Find<UIPleaseWait>(*game), nullptr);
  // Bound only after the success message, so it refers to the profile that replaced the one with
  // 123456 coins.
  const auto& fresh = *DataManager::Ins().playerData;
  EXPECT_EQ(fresh.coins, 9999);
  EXPECT_EQ(fresh.gems, 19);
  EXPECT_FALSE(fs::exists(live.DataDir() / "files" / account)) << "the account's files went with it";

  game->Frames(30);
  ASSERT_TRUE(ui->Tap("OK")) << ui->LastError();
  // The device's login answers "deleted" for a few seconds, then finds no account: a new device.
  ASSERT_TRUE(Wait([&] { return ui->Find("Account/Create game") != nullptr; }, 40));
  ASSERT_TRUE(ui->Tap("Account/Create game")) << ui->LastError();
  // The settings were opened from the main screen, so the scene path alone could match before the
  // new game has begun; the pane must be gone as well.
  ASSERT_TRUE(
      Wait([&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main" && Find<UISettingPane>(*game) == nullptr; }));
  EXPECT_TRUE(PFAccount::IsAuthenticated());
  // Being signed in is not enough: the id must differ from the deleted account's.
  EXPECT_NE(PFAccount::GetBackendID(), account);
  EXPECT_EQ(DataManager::Ins().playerData->coins, 9999);
}

TEST_F(AccountsSettings, ADeletionAnsweredAfterThePaneWentStillLeavesAFreshProfile) {
  DataManager::Ins().playerData->coins = 123456;
  ASSERT_TRUE(ui->Tap("Settings/Delete account")) << ui->LastError();
  game->Frames(3);
  pane->daInput->SetText("DELETE");
  game->Frames(2);
  ASSERT_TRUE(ui->Tap("Settings/Delete for good")) << ui->LastError();
  // Closes the pane while the request is under way, so the fresh profile and the message cannot
  // depend on the pane still being there. The pane pointer is not used after this.
  pane->__Next();  // gone before the service answers
  ASSERT_TRUE(Wait([&] { return MessageText(*game).find("Deleting success.") != std::string::npos; }));
  EXPECT_EQ(DataManager::Ins().playerData->coins, 9999);
  EXPECT_EQ(Find<UIPleaseWait>(*game), nullptr);
}

TEST_F(AccountsSettings, ADeletionTheServiceRefusesShowsItsMessageAndKeepsEverything) {
  DataManager::Ins().playerData->coins = 4242;
  // Set after SetUp has signed in, so the fault meets the deletion and not the start. This form of
  // the call takes the command as one string and returns 0 on success.
  ASSERT_EQ(live.Operator("fault cloud/execute 1123 1"), 0);
  ASSERT_TRUE(ui->Tap("Settings/Delete account")) << ui->LastError();
  game->Frames(3);
  pane->daInput->SetText("DELETE");
  game->Frames(2);
  test::ExpectedError failed("Deleting the account failed");
  ASSERT_TRUE(ui->Tap("Settings/Delete for good")) << ui->LastError();
  // Waits for any message, not for a particular one, so a wrongly reported success fails the next
  // check at once and does not run into the time-out.
  ASSERT_TRUE(Wait([&] { return !MessageText(*game).empty(); }));
  EXPECT_EQ(MessageText(*game).find("Deleting success."), std::string::npos);
  EXPECT_EQ(Find<UIPleaseWait>(*game), nullptr);
  EXPECT_EQ(DataManager::Ins().playerData->coins, 4242);
  EXPECT_EQ(PFAccount::GetBackendID(), account);
  game->Frames(30);
  ASSERT_TRUE(ui->Tap("OK")) << ui->LastError() << " (the error box stands over the pane)";
  game->Frames(30);
  EXPECT_NE(Find<UISettingPane>(*game), nullptr);
  // Reachable answers with an empty string when the button can be tapped, so the player could try
  // the deletion again.
  EXPECT_TRUE(ui->Reachable("Settings/Delete account").empty());
}

TEST_F(AccountsSettings, LinkingClosesThePaneAndConfirmsWhileNotNowKeepsItOpen) {
  ASSERT_TRUE(ui->Tap("Settings/Link")) << ui->LastError();
  game->Frames(3);
  ASSERT_TRUE(ui->Tap("Account/Not now")) << ui->LastError();
  game->Frames(30);
  EXPECT_NE(Find<UISettingPane>(*game), nullptr);
  // Declining must not bring the confirmation that a finished link shows.
  EXPECT_TRUE(MessageText(*game).empty());

  ASSERT_TRUE(ui->Tap("Settings/Link")) << ui->LastError();
  game->Frames(3);
  LinkAccountPane* link = Find<LinkAccountPane>(*game);
  ASSERT_NE(link, nullptr);
  link->inputUsername->SetText("sideways");
  link->inputEmail->SetText("side@ways.example");
  // Both password fields get the same text, as this test is about a sign-up that succeeds.
  link->inputPS->SetText("secret99");
  link->inputPsRe->SetText("secret99");
  game->Frames(2);
  ASSERT_TRUE(ui->Tap("Account/Sign up")) << ui->LastError();
  ASSERT_TRUE(Wait([&] { return !MessageText(*game).empty(); }));
  EXPECT_EQ(MessageText(*game), "Your account is linked.");
  EXPECT_EQ(Find<UISettingPane>(*game), nullptr) << "the pane closed as by its Done button";
  EXPECT_TRUE(PFAccount::IsLinked);
  game->Frames(30);
  // The confirmation has to be dismissed before the main screen's settings button is tapped.
  ASSERT_TRUE(ui->Tap("OK")) << ui->LastError();
  game->Frames(30);
  // Linking closed the earlier pane, so the settings are opened again to see what they offer a
  // linked account.
  ASSERT_TRUE(ui->Tap("Main/Settings")) << ui->LastError();
  game->Frames(3);
  EXPECT_FALSE(ui->Find("Settings/Link")) << "a linked account offers no link";
}

}  // namespace
}  // namespace cs
