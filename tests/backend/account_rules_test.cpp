/*
 * Pins down the account rules without a server: checks on registration and login entries, the
 * choice of a stored progress file, the import of newer text tables, the displayed account name
 * and the newest version. Most cases call static functions directly. PFAccount, Localization and
 * LocalizationUpdater keep their state in statics, so the two fixtures set or clear it around
 * their tests.
 */
#include "backend/account/ask_update_pane.h"
#include "backend/account/link_account_pane.h"
#include "backend/account/login_account_pane.h"
#include "backend/load_server_player_data.h"
#include "backend/localization_updater.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "engine/i18n/localization.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cs {
namespace {

TEST(LinkAccountPane, TheEmailRuleNeedsOneAtSignAndADomainWithAnInnerFullStop) {
  const struct {
    const char* email;
    bool valid;
  } cases[] = {
      {"me@ab.cd", true},   {"me@a.b", true},   {"me@ab", false},   {"@ab.cd", false},     {"m e@ab.cd", false},
      {"me@@ab.cd", false}, {"me@.abc", false}, {"me@abc.", false}, {"me@a.b@c.d", false}, {"first.last@x.org", true},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkAccountPane::IsValidEmail(c.email), c.valid) << c.email;
}

// Each row repairs the fault reported by the row before it and leaves later ones in place, so the
// returned term proves the order: e-mail, password, user name, repeated password. An empty term
// means that all checks passed.
TEST(LinkAccountPane, RegistrationChecksRunInOrderAndTheFirstFailureNamesItsTerm) {
  const struct {
    const char *name, *email, *password, *again, *term;
  } cases[] = {
      {"ab", "bad", "", "", "Dialogs/Email address not valid"},
      {"ab", "a@b.cd", "", "", "Dialogs/Password can not be empty"},
      {"ab", "a@b.cd", "12345", "12345", "Dialogs/Password length can not be less than 6"},
      {"ab", "a@b.cd", "123456", "x", "Dialogs/Username length can not be less than 3"},
      {"dr@ft", "a@b.cd", "123456", "x", "Dialogs/Username can not contains symbol at"},
      {"@drift", "a@b.cd", "123456", "x", "Dialogs/Reentered password is not same"},
      {"@drift", "a@b.cd", "123456", "123456", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LinkAccountPane::CheckData(c.name, c.email, c.password, c.again), c.term) << c.name << " " << c.email;
}

// An at sign in first place still means a user name, in line with registration, which accepts
// "@drift" but refuses "dr@ft".
TEST(LoginAccountPane, AnEntryLogsInByUserNameUnlessItHoldsAnAtSignAfterItsFirstCharacter) {
  EXPECT_TRUE(LoginAccountPane::IsUserNameEntry("drifter"));
  EXPECT_TRUE(LoginAccountPane::IsUserNameEntry("@drifter"));
  EXPECT_FALSE(LoginAccountPane::IsUserNameEntry("d@rifter.com"));
}

// The cases differ in name and modification time; the second field is the same for all files.
FileMeta File(const char* name, std::int64_t modified) {
  return FileMeta{name, 10, modified, std::string("http://x/") + name};
}

// "pd" wins although its time 10 is older than the backup's 50. Without it, backup1day at 40 beats
// backup7day at 20, and the livery "lvy" is passed over even though its 90 is the newest.
TEST(LoadServerPlayerData, ANormalLoadTakesPdElseTheNewestProgressFileNeverTheLivery) {
  const std::vector<FileMeta> withPd{File("backup1day", 50), File("pd", 10)};
  EXPECT_EQ(LoadServerPlayerData::Choose(withPd, false, -1)->name, "pd");
  const std::vector<FileMeta> noPd{File("lvy", 90), File("backup7day", 20), File("backup1day", 40)};
  EXPECT_EQ(LoadServerPlayerData::Choose(noPd, false, -1)->name, "backup1day");
  const std::vector<FileMeta> onlyLivery{File("lvy", 90)};
  EXPECT_EQ(LoadServerPlayerData::Choose(onlyLivery, false, -1), nullptr)
      << "an account with only a livery has no data";
  // Asking for a backup does not make the livery eligible either.
  EXPECT_EQ(LoadServerPlayerData::Choose(onlyLivery, true, 0), nullptr);
  EXPECT_EQ(LoadServerPlayerData::Choose({}, false, -1), nullptr);
}

// "pd" and "lvy" are left out of the backup list, which leaves times 30, 30 and 10. The two equal
// times keep their input order, so a sort that is not stable could break the first two checks.
TEST(LoadServerPlayerData, BackupsGoNewestFirstWithThePastTheEndIndexClipped) {
  const std::vector<FileMeta> files{File("pd", 99), File("backup7day", 10), File("lvy", 80), File("backup1hour", 30),
                                    File("backup1day", 30)};
  EXPECT_EQ(LoadServerPlayerData::Choose(files, true, 0)->name, "backup1hour") << "the first met of equal times";
  EXPECT_EQ(LoadServerPlayerData::Choose(files, true, 1)->name, "backup1day");
  EXPECT_EQ(LoadServerPlayerData::Choose(files, true, 2)->name, "backup7day");
  // Only one backup remains here, so index 2 is clipped to 0.
  const std::vector<FileMeta> one{File("pd", 99), File("backup7day", 10)};
  EXPECT_EQ(LoadServerPlayerData::Choose(one, true, 2)->name, "backup7day");
  auto load = LoadServerPlayerData::Create();
  // After a failed index 1 there is still index 2 to try; after 2 there is nothing further.
  EXPECT_TRUE(load->TryNextBackup(1));
  EXPECT_EQ(load->fileIndex, 2);
  EXPECT_FALSE(load->TryNextBackup(2));
}

// Gives each test a table with one known text and version 3, so that both a refused and an
// accepted import show up in Greeting.
class LocalizationTable : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::Localization::Instance().Clear();
    // ImportCsv returns something that tests false on success.
    ASSERT_FALSE(i18n::Localization::Instance().ImportCsv("Key,English\nGreeting,Hello\n", "test"));
    i18n::Localization::Instance().SetLanguage("English");
    LocalizationUpdater::version = 3;
  }
  void TearDown() override { i18n::Localization::Instance().Clear(); }
  static std::string Greeting() { return i18n::Localization::Instance().Translate("Greeting"); }
};

TEST_F(LocalizationTable, OnlyANewerTableIsImported) {
  LocalizationUpdater::Parse("3\nKey,English\nGreeting,Howdy\n");
  EXPECT_EQ(Greeting(), "Hello") << "the same version is not imported";
  // This table starts with a byte order mark and ends its version line with CR LF; neither may
  // spoil the number 4. The mark is a literal of its own because a hex escape would swallow the
  // digit 4 that follows it.
  LocalizationUpdater::Parse(
      "\xEF\xBB\xBF"
      "4\r\nKey,English\nGreeting,Howdy\n");
  EXPECT_EQ(Greeting(), "Howdy");
  EXPECT_EQ(LocalizationUpdater::version, 4);
}

TEST_F(LocalizationTable, ATableWithoutItsVersionLineCountsAsVersionZero) {
  test::ExpectedError forgot("Forgot to add version line");
  LocalizationUpdater::Parse("Key,English\nGreeting,Howdy\n");
  EXPECT_EQ(Greeting(), "Hello");
  // Version 0 is not newer than 3, so the first table was refused. Lowering the stored version to
  // -1 makes 0 newer, which shows that "v2" is skipped as a version line and the rest is imported.
  LocalizationUpdater::version = -1;
  LocalizationUpdater::Parse("v2\nKey,English\nGreeting,Howdy\n");
  EXPECT_EQ(LocalizationUpdater::version, 0) << "a first line that is no number counts 0 and is consumed";
  EXPECT_EQ(Greeting(), "Howdy");
}

// The account lives in statics, so it is reset after each test to keep a login from reaching the
// next one.
class AccountState : public ::testing::Test {
 protected:
  void TearDown() override { PFAccount::Reset(); }
};

// The steps build on each other: offline, then a guest without a name, then a chosen name, and
// finally a social link whose name and provider are shown instead.
TEST_F(AccountState, TheDisplayNameFollowsTheLoginAndItsLink) {
  EXPECT_EQ(PFAccount::GetAccountDisplayName(), "NA (Offline)");
  LoginResult login;
  login.entity = {"1A2B3C4D5E6F7081", "title_player_account"};
  login.account.id = "1A2B3C4D5E6F7081";
  PFAccount::UpdateLoginInfo(login);
  EXPECT_EQ(PFAccount::GetAccountDisplayName(), "Guest");
  // An empty name is refused and leaves the account unlinked.
  EXPECT_FALSE(PFAccount::UpdateAccountInfo(std::string()));
  EXPECT_FALSE(PFAccount::IsLinked);
  EXPECT_TRUE(PFAccount::UpdateAccountInfo(std::string("sideways")));
  EXPECT_EQ(PFAccount::GetAccountDisplayName(), "sideways");
  login.account.social = {SocialInfo{"facebook", "Ana Drift", ""}};
  PFAccount::UpdateLoginInfo(login);
  EXPECT_TRUE(PFAccount::IsLinked);
  EXPECT_TRUE(PFAccount::IsFacebookAccount()) << "no user name and no e-mail: must register";
  EXPECT_EQ(PFAccount::GetAccountDisplayName(), "Ana Drift (Facebook)");
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

// The stored version is 5, so 5 and 4 are not newer and the ad settings are applied at once. 6 is
// newer and holds them back, and "six" is no number and counts as not newer. The callback must run
// exactly once in every case, or start-up would stall.
TEST_F(AccountState, TheTranslationCheckAppliesTheAdSettingsUnlessANewerTableIsOnItsWay) {
  // Without a service the title data stays as set and a download ends at once; the rules are what is seen.
  PFAccount::entityKey = EntityKey{"1A2B3C4D5E6F7081", "title_player_account"};
  LocalizationUpdater::version = 5;
  int applied = 0;
  LocalizationUpdater::applyAdSettings = [&](const std::map<std::string, std::string>&) { ++applied; };
  const struct {
    const char* value;
    int applied;
  } cases[] = {{"5", 1}, {"4", 1}, {"6", 0}, {"six", 1}};
  for (const auto& c : cases) {
    applied = 0;
    PFAccount::TitleData = std::map<std::string, std::string>{{"LocalizationV", c.value}};
    int called = 0;
    LocalizationUpdater::CheckUpdate([&] { ++called; });
    EXPECT_EQ(called, 1) << c.value << ": start-up always goes on";
    EXPECT_EQ(applied, c.applied) << c.value;
  }
  // The handler refers to the local counter, so it must not outlive this test.
  LocalizationUpdater::applyAdSettings = nullptr;
}

// The platform's own key wins even when it names the lower version. Android has no key of its own
// in this data, so it falls back to the general "version".
TEST_F(AccountState, TheNewestVersionIsThePlatformsOwnWhenTheTitleDataNamesOne) {
  PFAccount::TitleData = std::map<std::string, std::string>{{"version", "1.2"}, {"ios_version", "1.0.1"}};
  PFAccount::loginKind = DeviceLoginKind::Ios;
  EXPECT_EQ(AskUpdatePane::NewestVersion(), "1.0.1") << "a lower ios_version still wins on iOS";
  PFAccount::loginKind = DeviceLoginKind::Android;
  EXPECT_EQ(AskUpdatePane::NewestVersion(), "1.2");
  // Versions compare part by part: merely dropping the full stops would put 12 below 119.
  EXPECT_GT(DataManager::CountIntVersion("1.2"), DataManager::CountIntVersion("1.1.9"));
  PFAccount::loginKind = DeviceLoginKind::Custom;
}

}  // namespace
}  // namespace cs
