// The service stopped, or stopped and started again on its data, while the game uploads the progress: here as
// the settings' log-out sends the waiting progress behind its wait overlay. A failed upload is only logged, so the
// player gets no message: the overlay goes, the login pane comes, and the cloud keeps a whole save.
#include "backend/account/login_account_pane.h"
#include "backend/pf_account.h"
#include "backend/ui_store_membership.h"
#include "backend/upload_queuer.h"
#include "data/player_data.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

namespace fs = std::filesystem;

/// Whether an upload's bytes have reached the account's folder and wait there for the finalize.
bool UploadReceived(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().rfind(".upload-", 0) == 0) return true;
  return false;
}

TEST(AccountsUploadFaults, TheServiceStoppedOrRestartedMidUploadLeavesNoOverlayAndNoSaveLost) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "the service restarted" : "the service stopped");
    test::LiveService live;
    ASSERT_FALSE(live.Url().empty());
    test::TempFolder data{"upload-faults"};
    test::ExpectedError notFound{"no account for this device"};
    // A save that went up before the fault reports its totals; the service may be gone by then.
    test::ToleratedError totals{"mSaveSt error"};
    auto game = test::StartGame(live, data.Path());
    test::UiDriver ui(*game);
    ASSERT_TRUE(test::CreateNewGame(*game));
    UIStoreMembership::lastPlayTimeUpdateTime = static_cast<float>(game->GetWorld().Time().realTime);
    ASSERT_TRUE(test::WaitReal(*game, [&] { return test::FindShown<InputBox>(game->GetWorld()) != nullptr; }));
    game->Frames(45);
    test::FindShown<InputBox>(game->GetWorld())->inputer->SetText("Kei");
    ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
    game->Frames(30);
    ASSERT_TRUE(test::SaveAndFlush(*game));
    // The first save's backup goes up after it; the fault is meant for the log-out's upload.
    ASSERT_TRUE(test::WaitReal(
        *game, [&] { return !UploadQueuer::Ins()->IsUploading() && !UploadQueuer::Ins()->IsDataWaiting(); }));
    const fs::path folder = live.DataDir() / "files" / PFAccount::GetBackendID();
    const auto acknowledged = test::ReadBytes(folder / "pd");
    ASSERT_FALSE(acknowledged.empty());

    DataManager::Ins().playerData->coins = 4242;
    DataManager::Ins().Save(true);
    ASSERT_TRUE(UploadQueuer::Ins()->IsDataWaiting());
    ASSERT_TRUE(ui.Tap("Main/Settings")) << ui.LastError();
    game->Frames(3);
    ASSERT_TRUE(ui.Tap("Settings/Profile")) << ui.LastError();
    game->Frames(3);
    ASSERT_TRUE(ui.Tap("Settings/Log out")) << ui.LastError();
    game->Frames(30);
    ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
    // Between the bytes' arrival and the finalize, which the game sends on a later frame.
    ASSERT_TRUE(test::WaitReal(*game, [&] { return UploadReceived(folder); }));
    live.Stop(/*kill=*/true);
    if (restart) {
      ASSERT_TRUE(live.Restart());
    }

    EXPECT_TRUE(test::WaitReal(
        *game, [&] { return test::FindShown<LoginAccountPane>(game->GetWorld()) != nullptr; }, 30))
        << "the log-out goes on to the login pane";
    EXPECT_EQ(test::FindShown<UIPleaseWait>(game->GetWorld()), nullptr) << "a wait overlay stands";
    EXPECT_EQ(test::FindShown<MessageBox>(game->GetWorld()), nullptr) << "a failed upload is only logged";
    const auto local = test::ReadBytes(data.Path() / "tx.dat");
    std::string error;
    const auto kept = DataManager::Ins().ParseData(local, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->coins, 4242) << "the local save holds the progress";
    game.reset();
    if (!restart) {
      ASSERT_TRUE(live.Restart());
    }
    // The finalize may have slipped in before the fault; either way the cloud holds one whole save.
    const auto cloud = test::ReadBytes(folder / "pd");
    EXPECT_TRUE(cloud == acknowledged || cloud == local) << "the cloud lost its save: " << cloud.size() << " bytes";
    std::printf("%s mid-upload: the cloud keeps the %s save\n", restart ? "restarted" : "stopped",
                cloud == local ? "new" : "acknowledged");
  }
}

}  // namespace
}  // namespace cs
