// The service stopped, or stopped and started again on its data, at the stages where the game talks to it after
// start-up (start-up itself: accounts_start_test). While the game uploads the progress, here as the settings'
// log-out sends it behind its wait overlay: a failed upload is only logged, so the player gets no message, the
// overlay goes, the login pane comes, and the cloud keeps a whole save. At the online entry, which asks the
// service for the regions and a room server: the service's error and then the time-out lead back to the play
// screen, and a restarted service serves the entry as before.
#include "backend/account/login_account_pane.h"
#include "backend/pf_account.h"
#include "backend/ui_store_membership.h"
#include "backend/upload_queuer.h"
#include "data/player_data.h"
#include "online/lobby.h"
#include "online/screens/net_main.h"
#include "online/screens/region_chooser.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_manager.h"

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

/// A new game on a new account, its driver named, at the main screen.
std::unique_ptr<test::GameHarness> NewGame(const test::LiveService& live, const fs::path& folder) {
  auto game = test::StartGame(live, folder);
  test::UiDriver ui(*game);
  if (!test::CreateNewGame(*game)) return nullptr;
  UIStoreMembership::lastPlayTimeUpdateTime = static_cast<float>(game->GetWorld().Time().realTime);
  if (!test::WaitReal(*game, [&] { return test::FindShown<InputBox>(game->GetWorld()) != nullptr; })) return nullptr;
  game->Frames(45);
  test::FindShown<InputBox>(game->GetWorld())->inputer->SetText("Kei");
  if (!ui.Tap("OK")) return nullptr;
  game->Frames(30);
  return game;
}

/// The newest message box standing open, if any: it covers those beneath.
MessageBox* TopBox(test::GameHarness& game) {
  std::vector<MessageBox*> boxes;
  game.GetWorld().FindAll(boxes);
  MessageBox* top = nullptr;
  for (MessageBox* box : boxes)
    if (!box->closed && box->GetNode().ActiveInHierarchy()) top = box;
  return top;
}

std::string BoxText(test::GameHarness& game) {
  MessageBox* box = TopBox(game);
  return box && box->text.Live() ? box->text->GetText() : std::string();
}

TEST(AccountsServiceFaults, TheServiceStoppedOrRestartedMidUploadLeavesNoOverlayAndNoSaveLost) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "the service restarted" : "the service stopped");
    test::LiveService live;
    ASSERT_FALSE(live.Url().empty());
    test::TempFolder data{"upload-faults"};
    test::ExpectedError notFound{"no account for this device"};
    // A save that went up before the fault reports its totals; the service may be gone by then.
    test::ToleratedError totals{"mSaveSt error"};
    auto game = NewGame(live, data.Path());
    ASSERT_TRUE(game);
    test::UiDriver ui(*game);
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
    EXPECT_EQ(TopBox(*game), nullptr) << "a failed upload is only logged";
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

TEST(AccountsServiceFaults, TheOnlineEntryWithTheServiceStoppedLeadsBackToPlayAndARestartedOneServesIt) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "the service restarted" : "the service stopped");
    test::LiveService live(test::RoomPorts::Free());
    ASSERT_FALSE(live.Url().empty());
    test::TempFolder data{"entry-faults"};
    test::ExpectedError notFound{"no account for this device"};
    auto game = NewGame(live, data.Path());
    ASSERT_TRUE(game);
    test::UiDriver ui(*game);
    live.Stop(/*kill=*/true);
    if (restart) {
      ASSERT_TRUE(live.Restart());
    }
    PageManager::LoadScene(Online::NetMain::ScenePath);
    ASSERT_TRUE(ui.WaitForScene(Online::NetMain::ScenePath));
    if (restart) {
      // A first visit asks for the region; its OK waits for the first ping answer.
      const auto signedIn = [] { return Online::Lobby::Ins().IsSignin; };
      const auto chooser = [&] { return test::FindShown<Online::RegionChooser>(game->GetWorld()); };
      const auto asked = [&] { return chooser() && chooser()->okButton->Interactable(); };
      ASSERT_TRUE(test::WaitReal(
          *game, [&] { return signedIn() || asked(); }, 30))
          << BoxText(*game);
      if (!signedIn()) {
        ASSERT_TRUE(ui.Tap(chooser()->okButton->GetNode())) << ui.LastError();
      }
      EXPECT_TRUE(test::WaitReal(*game, signedIn, 30)) << "not checked in; " << BoxText(*game);
      EXPECT_EQ(BoxText(*game), "");
      continue;
    }
    // The region list's and the probe servers' failures, each in the service's own words, then the entry's
    // time-out, whose OK leads back.
    test::ExpectedError regions{"listRegions: ServiceUnavailable"}, probes{"Probe servers: ServiceUnavailable"};
    test::ToleratedError friends{"Get friend list error"};
    const std::string timeOut = ScriptLocalization::Dialogs::Net_timeout_tip();
    std::vector<std::string> told;
    while (told.size() < 4 && (told.empty() || told.back() != timeOut)) {
      ASSERT_TRUE(test::WaitReal(
          *game, [&] { return !BoxText(*game).empty(); }, 60))
          << "no message after " << told.size();
      game->Frames(30);  // the box has come in
      told.push_back(BoxText(*game));
      std::printf("online entry, service stopped: %s\n", told.back().c_str());
      ASSERT_TRUE(ui.Tap(TopBox(*game)->okButton->GetNode())) << ui.LastError();
      game->Frames(30);
    }
    ASSERT_EQ(told.back(), timeOut);
    EXPECT_NE(told.front().find("ServiceUnavailable"), std::string::npos) << told.front();
    EXPECT_TRUE(ui.WaitForScene("Scenes/UI/Play", 600)) << "in " << game->GetWorld().ScenePath();
    game->Frames(30);
    EXPECT_EQ(test::FindShown<UIPleaseWait>(game->GetWorld()), nullptr) << "a wait overlay stands";
    EXPECT_EQ(BoxText(*game), "");
  }
}

}  // namespace
}  // namespace cs
