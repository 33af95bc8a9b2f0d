// The play-time sync against the real service: the total played time goes up in whole seconds and the profile
// takes the service's answer, 0 s included; a refusal changes nothing.
#include "backend/pf_account.h"
#include "backend/ui_store_membership.h"
#include "data/player_data.h"
#include "scenarios/accounts_support.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(AccountsScenario, PlayTimeGoesUpInWholeSecondsAndTheAnswerIsTakenEvenZeroButARefusalChangesNothing) {
  test::LiveService live;
  ASSERT_FALSE(live.Url().empty());
  test::TempFolder data("play-time");
  auto game = test::StartGame(live, data.Path());
  test::ExpectedError notFound("no account for this device");
  ASSERT_TRUE(test::CreateNewGame(*game));
  ASSERT_TRUE(PFAccount::IsAuthenticated());
  // The main screen first started before the login had finished, so the sync waits for a signed-in start.
  EXPECT_FALSE(UIStoreMembership::playtimeUpdaterInited);
  UIStoreMembership::CheckPlayTimeUpdater();
  EXPECT_TRUE(UIStoreMembership::playtimeUpdaterInited);

  PlayerData& player = *DataManager::Ins().playerData;
  player.totalPlayedTime = 120.5f;  // a half goes to the even second
  UIStoreMembership::CallUpdatePlayTime();
  EXPECT_TRUE(test::WaitReal(*game, [&] { return player.totalPlayedTime == 120.0f; }));

  player.totalPlayedTime = 0.25f;  // rounds to 0, what a profile that was never saved sends
  UIStoreMembership::CallUpdatePlayTime();
  EXPECT_TRUE(test::WaitReal(*game, [&] { return player.totalPlayedTime == 0.0f; }));

  test::ExpectedError refused("mSavePt error");
  player.totalPlayedTime = -2.0f;  // the service refuses a negative time
  UIStoreMembership::CallUpdatePlayTime();
  test::WaitReal(
      *game, [] { return false; }, 1.0);
  EXPECT_EQ(player.totalPlayedTime, -2.0f);
}

}  // namespace
}  // namespace cs
