// Start-up with progress the service has not seen yet, with a login that keeps failing, and with a newer
// translation table announced by the service.
#include "backend/account/link_account_pane.h"
#include "backend/localization_updater.h"
#include "backend/pf_account.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

namespace fs = std::filesystem;

// Takes the last hit of the world's search, so with several of one type the one listed last wins.
// A null result means none exists, which the waits below use as their condition.
template <class T>
T* Find(test::GameHarness& game) {
  std::vector<T*> found;
  game.GetWorld().FindAll(found);
  return found.empty() ? nullptr : found.back();
}

/// A message box still open (one flipping out after its button counts as gone).
MessageBox* OpenBox(test::GameHarness& game) {
  std::vector<MessageBox*> found;
  game.GetWorld().FindAll(found);
  // A closed box can still be found in the world, so the flag decides here, not mere presence.
  for (MessageBox* box : found)
    if (!box->closed) return box;
  return nullptr;
}

// The first game ends with its inner block, before the second one starts on the same folder. The
// second therefore meets a save with 31337 coins that was made without any account.
TEST(AccountsScenario, LocalProgressWithoutAnAccountGetsOneAndIsUploadedAtOnce) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder data("local");
  {
    test::HarnessOptions offline;
    offline.dataDir = data.Path();
    test::GameHarness game(offline);  // no service: straight on, offline
    ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 900));
    DataManager::Ins().playerData->coins = 31337;
    DataManager::Ins().playerData->totalPlayedTime = 300;
    DataManager::Ins().Save(true);
  }
  // Declared before the game starts, because the first login of an unknown device already logs
  // this error.
  test::ExpectedError notFound("no account for this device");
  auto game = test::StartGame(live, data.Path());
  ASSERT_TRUE(test::WaitReal(*game, [&] { return Find<LinkAccountPane>(*game) != nullptr; }))
      << "the new account is offered a user name";
  const std::string account = PFAccount::GetBackendID();
  // The service keeps an account's files in a folder named after its id; "pd" there is compared
  // byte for byte with the local tx.dat.
  const fs::path cloud = live.DataDir() / "files" / account / "pd";
  ASSERT_TRUE(test::WaitReal(*game, [&] { return fs::exists(cloud); })) << "the progress went up at once";
  const auto local = test::ReadBytes(data.Path() / "tx.dat");
  EXPECT_EQ(test::ReadBytes(cloud), local);
  EXPECT_EQ(DataManager::Ins().playerData->backendID, account) << "the save carries its account";
  EXPECT_EQ(DataManager::Ins().playerData->deviceID, PFAccount::DeviceID());
  test::UiDriver ui(*game);
  // Declining the user name must still lead to the main screen with the offline coins intact.
  ASSERT_TRUE(ui.Tap("Account/Not now")) << ui.LastError();
  ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }));
  EXPECT_EQ(DataManager::Ins().playerData->coins, 31337);
}

TEST(AccountsScenario, FourLoginErrorsAskToRetryAndTheFifthOffersToPlayOffline) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  // Set before the game starts, so that its very first login already fails.
  ASSERT_TRUE(live.Operator({"fault", "login/device", "1000", "9"}));
  test::TempFolder data("retries");
  test::ExpectedError injected("injected fault");
  auto game = test::StartGame(live, data.Path());
  test::UiDriver ui(*game);
  for (int error = 1; error <= 4; ++error) {
    SCOPED_TRACE(error);
    // OpenBox skips the box dismissed in the previous round, so each round waits for a new error
    // and does not tap the old one again.
    ASSERT_TRUE(test::WaitReal(*game, [&] { return OpenBox(*game) != nullptr; }));
    EXPECT_EQ(ui.Find("Account/Play offline"), nullptr);
    game->Frames(2);
    ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  }
  ASSERT_TRUE(test::WaitReal(*game, [&] { return ui.Find("Account/Play offline") != nullptr; }));
  // The fifth error brings the offer in place of a message box, not on top of one.
  EXPECT_EQ(OpenBox(*game), nullptr);
}

TEST(AccountsScenario, ANewerTranslationIsDownloadedAndStillUsedOffline) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder data("translation");
  const fs::path table = data.Path() / "table.txt";
  // The temporary stream is closed at the end of this statement, so the table is complete on disk
  // before the operator command reads it.
  std::ofstream(table) << "7\nKey,English\nLoading,Warming up\n";
  ASSERT_TRUE(live.Operator({"content", table.string()}));
  // The announced number equals the table's first line, 7, and is the version the updater is
  // expected to hold afterwards.
  ASSERT_TRUE(live.Operator({"title-data", "LocalizationV", "7"}));
  test::ExpectedError notFound("no account for this device");
  {
    auto game = test::StartGame(live, data.Path());
    ASSERT_TRUE(test::CreateNewGame(*game));
    EXPECT_EQ(LocalizationUpdater::version, 7);
    EXPECT_EQ(ScriptLocalization::Loading(), "Warming up");
    EXPECT_TRUE(fs::exists(data.Path() / "Loc.txt"));
  }
  // The online game is gone by now; this one gets the same folder but no service to download from.
  test::HarnessOptions offline;
  offline.dataDir = data.Path();
  test::GameHarness game(offline);
  ASSERT_TRUE(game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main"; }, 900));
  EXPECT_EQ(ScriptLocalization::Loading(), "Warming up");
}

}  // namespace
}  // namespace cs
