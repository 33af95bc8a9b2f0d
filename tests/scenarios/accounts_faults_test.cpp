// Ways a login can go wrong that must not cost the player progress: going offline after a login whose cloud
// save was never read, and turning down an empty account on the log-in pane.
#include "backend/account/login_account_pane.h"
#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "engine/base/json_value.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

namespace fs = std::filesystem;

// Returns the last object found of the type, or null if there is none, so it can serve as the
// condition of a wait.
template <class T>
T* Find(test::GameHarness& game) {
  std::vector<T*> found;
  game.GetWorld().FindAll(found);
  return found.empty() ? nullptr : found.back();
}

// A disposed overlay can still be found in the world, so only those not yet disposed count as
// standing.
bool WaitingOverlay(test::GameHarness& game) {
  std::vector<UIPleaseWait*> found;
  game.GetWorld().FindAll(found);
  for (UIPleaseWait* wait : found)
    if (!wait->disposed) return true;
  return false;
}

// A device without a local save logs in but fails to read the cloud save, then goes offline with a
// blank profile. The 777 coins in the cloud must survive that.
TEST(AccountsScenario, PlayingOfflineAfterAnUnreadCloudSaveUploadsNothingOverIt) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder data("held");
  test::ExpectedError notFound("no account for this device"), injected("injected fault");
  std::string account;
  {
    // The first game lives in its own block, so it is shut down before the local save is removed
    // and the second game starts.
    auto game = test::StartGame(live, data.Path());
    ASSERT_TRUE(test::CreateNewGame(*game));
    account = PFAccount::GetBackendID();
    DataManager::Ins().playerData->coins = 777;
    DataManager::Ins().playerData->totalPlayedTime = 100;
    ASSERT_TRUE(test::SaveAndFlush(*game));
  }
  const fs::path cloud = live.DataDir() / "files" / account / "pd";
  const auto saved = test::ReadBytes(cloud);
  fs::remove(data.Path() / "tx.dat");  // this device starts blank
  // The fault is set before the start and hits the file listing, not the login. The game therefore
  // ends up logged in without knowing what the cloud holds.
  ASSERT_TRUE(live.Operator({"fault", "files/list", "1123", "1"}));
  auto game = test::StartGame(live, data.Path());
  test::UiDriver ui(*game);
  ASSERT_TRUE(test::WaitReal(*game, [&] { return Find<MessageBox>(*game) != nullptr; })) << "the load failed";
  // Set only now because the first login had to succeed. The login that follows the tap on OK runs
  // into it, which leads to the offer to play offline.
  ASSERT_TRUE(live.Operator({"fault", "login/device", "1123", "1"}));
  game->Frames(2);
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Play offline") != nullptr; }));
  ASSERT_TRUE(ui.Tap("Account/Play offline")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }));
  // Being logged in is what makes this case delicate: authentication alone must not be enough to
  // allow an upload.
  EXPECT_TRUE(PFAccount::IsAuthenticated()) << "the first login did succeed";
  DataManager::Ins().Save(true);
  EXPECT_FALSE(UploadQueuer::Ins()->IsDataWaiting()) << "a blank profile must not be queued over the cloud save";
  // The extra frames give a stray upload the chance to start before the cloud file is compared.
  game->Frames(30);
  EXPECT_EQ(test::ReadBytes(cloud), saved);
}

// Two folders stand for two devices. The first registers an account with credentials but saves
// nothing, and the second logs in to it and then declines.
TEST(AccountsScenario, TurningDownAnEmptyAccountReturnsToTheLogInPaneWithTheOldLogin) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder first("empty-a"), second("empty-b");
  test::ExpectedError notFound("no account for this device");
  {
    // An account that was registered but never saved anything.
    auto game = test::StartGame(live, first.Path());
    ASSERT_TRUE(test::CreateNewGame(*game));
    BackendService& service = *PFAccount::Service();
    // The flag is set when the service reports no error, so refused credentials end the test at
    // the wait below.
    bool added = false;
    service.AddCredentials("emptyone", "empty@one.example", "secret99",
                           [&](const std::optional<BackendError>& error, const JsonValue&) { added = !error; });
    ASSERT_TRUE(test::WaitReal(*game, [&] { return added; }));
  }
  // The second folder holds no save or login, so start-up stops at the account choice.
  auto game = test::StartGame(live, second.Path());
  test::UiDriver ui(*game);
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Log in") != nullptr; }));
  ASSERT_TRUE(ui.Tap("Account/Log in")) << ui.LastError();
  game->Frames(2);
  LoginAccountPane* pane = Find<LoginAccountPane>(*game);
  ASSERT_NE(pane, nullptr);
  pane->inputUsername->SetText("emptyone");
  pane->inputPS->SetText("secret99");
  ASSERT_TRUE(ui.Tap("Account/Log in now")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return Find<MessageBox>(*game) != nullptr; }));
  MessageBox* box = Find<MessageBox>(*game);
  EXPECT_EQ(box->text->GetText(), "Empty account.");
  game->Frames(2);
  ASSERT_TRUE(ui.Tap("Cancel")) << ui.LastError();
  game->Frames(30);
  EXPECT_FALSE(WaitingOverlay(*game)) << "no overlay is left standing";
  // Logging in from the pane had succeeded, so cancelling must undo it and return to having no
  // login at all.
  EXPECT_FALSE(PFAccount::IsAuthenticated()) << "the login before the pane's (none) is back";
  // An empty text means that the button can be reached. Otherwise the text says why not, and it is
  // printed on failure.
  EXPECT_TRUE(ui.Reachable("Account/Log in now").empty()) << ui.Reachable("Account/Log in now");
  // The pointer was taken before the login, so the same pane must still be there with the typed
  // name kept for another try.
  EXPECT_EQ(pane->inputUsername->GetText(), "emptyone");
}

}  // namespace
}  // namespace cs
