#include "backend/ads/consent_bootstrap.h"
#include "backend/ads/register_ads.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "backend/ads/stand_in_consent.h"
#include "backend/ads/stand_in_rewarded.h"
#include "data/data_manager.h"
#include "engine/base/preferences.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

class AdsConsent : public testing::Test {
 protected:
  void Start(const HarnessOptions& options) {
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>(options);
  }
  std::unique_ptr<GameHarness> game;
};

TEST_F(AdsConsent, AFreshInstallAsksFirstAndTheChoiceCanBeChangedInTheSettings) {
  const std::filesystem::path keep = std::filesystem::temp_directory_path() / "cs_ads_consent";
  // The folder name is fixed, so an answer left by an interrupted run would make this install look
  // answered; it is emptied first.
  std::filesystem::remove_all(keep);
  Start({.dataDir = keep, .consentAnswered = false});
  UiDriver driver(*game);
  ASSERT_TRUE(driver.WaitFor([] { return RewardedAdManager::Instance() != nullptr; }));
  // Gives the start-up 120 frames in which it could wrongly move on, so that still being on the
  // loader means it is really waiting.
  game->Frames(120);
  EXPECT_EQ(game->GetWorld().ScenePath(), "Scenes/UI/Loader");  // start-up waits for the answer
  ASSERT_TRUE(driver.Tap("Ads/Consent decline")) << driver.LastError();
  ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
  EXPECT_EQ(InstalledAds().consent->GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(InstalledAds().consent->Personalised());
  EXPECT_TRUE(ConsentBootstrap::needPrivacyEntry);

  UISettingPane& settings = UISettingPane::Show(nullptr);
  game->Frames(3);
  settings.GotoTag(2);  // the profile
  // A video has to be held before the choice changes. Otherwise the empty _rewardedAd checked
  // after saving could just mean that none had been loaded yet.
  ASSERT_TRUE(driver.WaitFor([] { return RewardedAdManager::Instance()->IsAdReady(); }));
  // The first start's name prompt covers the pane; the button is there all the same.
  ASSERT_TRUE(settings.privateSettingsButton->GetNode().ActiveInHierarchy());
  settings.__ShowPrivateSettings();
  game->Frames(2);
  ASSERT_TRUE(driver.Tap("Ads/Privacy choose personalised")) << driver.LastError();
  ASSERT_TRUE(driver.Tap("Ads/Privacy save")) << driver.LastError();
  game->Frames(2);
  EXPECT_TRUE(InstalledAds().consent->Personalised());
  // The held video was asked for under the old choice.
  EXPECT_FALSE(RewardedAdManager::Instance()->_rewardedAd);
  EXPECT_TRUE(InstalledAds().rewarded->MediationConsent("gdpr.consent"));

  // The answer is kept: the next start goes straight on.
  game.reset();
  // The option again says that consent is unanswered, so only the answer stored in the kept folder
  // can bring this start to the main screen without a tap.
  Start({.dataDir = keep, .consentAnswered = false});
  UiDriver again(*game);
  EXPECT_TRUE(again.WaitForScene("Scenes/UI/Main"));
  // The game is closed before its data folder is deleted.
  game.reset();
  std::filesystem::remove_all(keep);
}

TEST_F(AdsConsent, AFailedConsentUpdateDelaysNothingAndOffersNoPrivacyEntry) {
  Start({.consentAnswered = false});
  // Set before the wait below drives the start-up, so that the consent update fails when it is
  // reached.
  InstalledAds().consent->failUpdates = true;
  UiDriver driver(*game);
  EXPECT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
  EXPECT_FALSE(ConsentBootstrap::needPrivacyEntry);
  // Nothing was consented, so the video network is told so.
  EXPECT_FALSE(InstalledAds().rewarded->MediationConsent("gdpr.consent"));
}

}  // namespace
}  // namespace cs::test
