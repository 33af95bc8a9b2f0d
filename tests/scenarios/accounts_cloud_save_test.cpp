// The cloud save against the real service: queued saves in the garage, a service that dies mid-upload, and a
// broken "pd" recovered from a backup at start-up.
#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "backend/upload_queuer.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

namespace fs = std::filesystem;

// Starts every test with a registered account, 4242 coins and a finished upload, so a cloud "pd"
// already exists. The game is declared after the service and the folder, and is therefore
// destroyed while both still exist.
class AccountsCloudSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(live.Url().empty());
    game = test::StartGame(live, data.Path());
    ASSERT_TRUE(test::CreateNewGame(*game));
    // The id is copied because the cloud path is still needed when the game is restarted.
    account = PFAccount::GetBackendID();
    auto& profile = *DataManager::Ins().playerData;
    profile.coins = 4242;
    profile.totalPlayedTime = 120;
    ASSERT_TRUE(test::SaveAndFlush(*game));
  }
  // Reads go straight to the service's own folder, so a check sees what was stored and not what
  // the game believes it sent.
  fs::path CloudFile(const std::string& name) const { return live.DataDir() / "files" / account / name; }

  test::LiveService live;
  test::TempFolder data{"cloud"};
  test::ExpectedError notFound{"no account for this device"};
  std::unique_ptr<test::GameHarness> game;
  std::string account;
};

TEST_F(AccountsCloudSave, SavesInTheGarageWaitTenMinutesAndOnlyTheNewestBytesAreSent) {
  // The upload from SetUp must be over first, or its state would mix with the wait measured below.
  ASSERT_TRUE(test::WaitReal(
      *game, [&] { return !UploadQueuer::Ins()->IsUploading() && !UploadQueuer::Ins()->IsDataWaiting(); }));
  game->GetWorld().LoadScene("Scenes/UI/Garage");
  ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Garage"; }));
  UploadQueuer& queue = *UploadQueuer::Ins();
  DataManager::Ins().playerData->coins = 1;
  DataManager::Ins().Save(true);
  EXPECT_FLOAT_EQ(queue.countdown, 600);
  game->Seconds(10);
  DataManager::Ins().playerData->coins = 2;
  DataManager::Ins().Save(true);
  // The wait began at 600 and 10 seconds have passed, which leaves 590. If the second save
  // restarted it, 600 would be read here.
  EXPECT_NEAR(queue.countdown, 590, 0.1) << "a second save keeps the first one's wait";
  // Taken while the save is still queued, so the later comparison shows that the upload replaced
  // it.
  const auto before = test::ReadBytes(CloudFile("pd"));
  queue.countdown = 0.5f;  // the rest of the ten minutes
  ASSERT_TRUE(test::WaitReal(*game, [&] { return !queue.IsDataWaiting() && !queue.IsUploading(); }));
  const auto local = test::ReadBytes(data.Path() / "tx.dat");
  EXPECT_NE(test::ReadBytes(CloudFile("pd")), before);
  EXPECT_EQ(test::ReadBytes(CloudFile("pd")), local) << "the cloud \"pd\" is byte for byte the local save";
  ASSERT_TRUE(live.Restart());
  EXPECT_EQ(test::ReadBytes(CloudFile("pd")), local) << "and it survives a restart of the service";
}

// The operator adds 777 to the 4242 coins and the game picks them up in the garage, giving 5019.
// The countdown is not shortened here, so the new total must reach the cloud without the
// 600-second wait.
TEST_F(AccountsCloudSave, AGrantTakenFromTheAccountGoesUpAtOnceNotAfterTheGaragesWait) {
  ASSERT_TRUE(test::WaitReal(
      *game, [&] { return !UploadQueuer::Ins()->IsUploading() && !UploadQueuer::Ins()->IsDataWaiting(); }));
  ASSERT_EQ(live.Operator("grant " + account + " cash 777"), 0);
  game->GetWorld().LoadScene("Scenes/UI/Garage");
  ASSERT_TRUE(test::WaitReal(*game, [&] { return DataManager::Ins().playerData->coins == 4242 + 777; }));
  auto cloudCoins = [&] {
    std::string error;
    const auto cloud = DataManager::Ins().ParseData(test::ReadBytes(CloudFile("pd")), error);
    // A cloud file that cannot be parsed counts as -1, so the wait goes on instead of failing on
    // it.
    return cloud ? cloud->coins : -1;
  };
  EXPECT_TRUE(test::WaitReal(*game, [&] { return cloudCoins() == 4242 + 777; })) << cloudCoins();
}

// An upload takes three steps: initiate, put and finalize. Calling the service directly, not
// through the queue, lets the test stop between the last two. The 4000 bytes have been sent but
// not finalized, so the old "pd" must remain.
TEST_F(AccountsCloudSave, AServiceKilledMidUploadKeepsThePreviousSave) {
  const auto previous = test::ReadBytes(CloudFile("pd"));
  ASSERT_FALSE(previous.empty());
  BackendService& service = *PFAccount::Service();
  std::string url;
  bool initiated = false;
  service.InitiateUpload("pd", [&](const std::optional<BackendError>& error, const JsonValue& reply) {
    // A failure here leaves just the callback. The flag then stays false, and the wait below ends
    // the test.
    ASSERT_FALSE(error.has_value());
    url = reply.Find("uploads")->Items().front().Find("url")->AsString();
    initiated = true;
  });
  ASSERT_TRUE(test::WaitReal(*game, [&] { return initiated; }));
  bool put = false;
  NetRequest request =
      service.Http().Put(url, std::vector<std::uint8_t>(4000, 0x5A), [&](HttpResponse&) { put = true; });
  ASSERT_TRUE(test::WaitReal(*game, [&] { return put; }));
  live.Stop(/*kill=*/true);  // before the finalize
  ASSERT_TRUE(live.Restart());
  EXPECT_EQ(test::ReadBytes(CloudFile("pd")), previous);
}

TEST_F(AccountsCloudSave, ABrokenCloudSaveIsRecoveredFromABackupAtStartUp) {
  const auto good = test::ReadBytes(data.Path() / "tx.dat");
  // Both uploads need the running game. The good bytes go to the backup and 64 meaningless ones
  // over the main save.
  ASSERT_TRUE(test::UploadFile(*game, good, PFAccount::FileName_Backup7day));
  ASSERT_TRUE(test::UploadFile(*game, std::vector<std::uint8_t>(64, 0x13), PFAccount::FileName));
  // The old game has to be gone before its save is deleted, or it could write the file again.
  game.reset();
  fs::remove(data.Path() / "tx.dat");  // a reinstall: only the cloud has the progress
  game = test::StartGame(live, data.Path());
  ASSERT_TRUE(test::WaitReal(*game, [&] { return game->GetWorld().ScenePath() == "Scenes/UI/Main"; }))
      << "start-up went on from the backup";
  EXPECT_EQ(DataManager::Ins().playerData->coins, 4242);
  // The recovery also restores the local save, byte for byte equal to the backup.
  EXPECT_EQ(test::ReadBytes(data.Path() / "tx.dat"), good);
}

}  // namespace
}  // namespace cs
