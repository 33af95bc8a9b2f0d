#include "backend/ads/register_ads.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "backend/ads/stand_in_rewarded.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/audio/audio_system.h"
#include "engine/base/clock.h"
#include "garage/ads_manager.h"
#include "garage/ui_infobar.h"
#include "garage/ui_store.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

constexpr Ticks kSecond = kTicksPerSecond;

class AdsVideos : public testing::Test {
 protected:
  void SetUp() override {
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>();
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    videos = RewardedAdManager::Instance();
    ASSERT_NE(videos, nullptr);
    player = DataManager::Ins().playerData.get();
    player->lastAdsDate = Now();  // a period that began today
  }

  static Ticks Now() { return Clock::Current().LocalNow(); }
  static FixedClock& Time() { return static_cast<FixedClock&>(Clock::Current()); }
  bool WaitForVideo() {
    return game->WaitFor([this] { return videos->IsAdReady(); }, 120);
  }
  /// Loads fail from now on, and any held video is dropped.
  void FailLoads() {
    InstalledAds().rewarded->failLoads = true;
    game->Frames(StandInRewardedClient::kLoadFrames + 2);  // a load already asked for answers first
    videos->DisposeAd();
  }

  std::unique_ptr<GameHarness> game;
  RewardedAdManager* videos = nullptr;
  PlayerData* player = nullptr;
  AdsManager& ads = AdsManager::Ins();
};

TEST_F(AdsVideos, AWatchedVideoPaysMutesTheSoundAndTheNextComesAfterTheShortInterval) {
  ASSERT_TRUE(WaitForVideo());
  AudioSystem::Current().SetMasterVolume(0.8f);
  UIStore::ShowStore().GotoTag(UIStore::kVideoTab);
  game->Frames(61);
  auto* free = Find<UI_StoreFree>(game->GetWorld());
  ASSERT_NE(free, nullptr);
  const Price before{player->coins, player->gems};
  free->items[0]->ShowVideo();
  game->Frames(2);
  auto* screen = Find<UIAdVideoScreen>(game->GetWorld());
  ASSERT_NE(screen, nullptr);
  EXPECT_FLOAT_EQ(AudioSystem::Current().MasterVolume(), 0);

  game->Seconds(UIAdVideoScreen::kLengthSeconds + 1);
  EXPECT_EQ(Price(player->coins, player->gems), before + Price(800, 1));
  // The reward dropped the video, but it is still on screen, and so is the silence.
  ASSERT_TRUE(screen->ad);
  EXPECT_TRUE(screen->ad->Destroyed());
  EXPECT_FLOAT_EQ(AudioSystem::Current().MasterVolume(), 0);
  screen->Close();
  game->Frames(3);
  EXPECT_FLOAT_EQ(AudioSystem::Current().MasterVolume(), 0.8f);
  EXPECT_EQ(Find<UIAdVideoScreen>(game->GetWorld()), nullptr);

  ASSERT_TRUE(WaitForVideo());  // the next one loads at once
  EXPECT_FALSE(ads.IsWaitEnough());
  EXPECT_NEAR(ads.GetCountDown(), AdsManager::videoIntervalSeconds, 1);
  Time().Advance(31 * kSecond);
  EXPECT_TRUE(ads.IsWaitEnough());
}

TEST_F(AdsVideos, WithLoadsFailingTheHouseAdvertServesTheFirstFiveAndNoneComeAfterTwelve) {
  FailLoads();
  bool closed = false;
  player->todayAdsTimes = 3;
  EXPECT_TRUE(ads.IsReady());
  ads.ShowAds({}, [&] { closed = true; });
  game->Frames(2);
  auto* house = Find<UIStaticAdsCanvas>(game->GetWorld());
  ASSERT_NE(house, nullptr);
  house->__Close();
  game->Frames(2);
  EXPECT_TRUE(closed);

  closed = false;
  player->todayAdsTimes = AdsManager::ITEM_COUNT;
  EXPECT_FALSE(ads.IsReady());
  ads.ShowAds([] { ADD_FAILURE() << "no video, no reward"; }, [&] { closed = true; });
  EXPECT_TRUE(closed);  // at once
  game->Frames(2);
  EXPECT_EQ(Find<UIStaticAdsCanvas>(game->GetWorld()), nullptr);

  player->todayAdsTimes = AdsManager::MAX_VIDEO;
  player->nextReadyAdsTime = 0;
  EXPECT_FALSE(ads.IsWaitEnough());
}

TEST_F(AdsVideos, TheDayOfTheYearAndEighteenHoursStartANewPeriod) {
  FailLoads();
  // A new day: the first check starts the count afresh, saves, and says no; a moment later, yes.
  player->todayAdsTimes = 12;
  player->lastAdsDate = Now() - 24LL * 3600 * kSecond;
  EXPECT_FALSE(ads.IsWaitEnough());
  EXPECT_EQ(player->todayAdsTimes, 0);
  EXPECT_EQ(player->lastAdsDate, Now());
  Time().Advance(kSecond);
  EXPECT_TRUE(ads.IsWaitEnough());

  // The same day of the year, a year on: more than 18 hours, so a new period.
  player->todayAdsTimes = 7;
  player->lastAdsDate = Now() - 366LL * 24 * 3600 * kSecond;  // 2024 was a leap year
  player->nextReadyAdsTime = Now() + 200 * kSecond;
  EXPECT_TRUE(ads.IsWaitEnough());
  EXPECT_EQ(player->todayAdsTimes, 0);

  // A clock set back moves the period's start to just before now.
  player->lastAdsDate = Now() + 3600 * kSecond;
  ads.IsWaitEnough();
  EXPECT_EQ(player->lastAdsDate, Now() - kSecond / 10);

  // A wait far in the future is pulled back to the usual five minutes.
  player->nextReadyAdsTime = Now() + 5000 * kSecond;
  EXPECT_NEAR(ads.GetCountDown(), 5000, 1);
  EXPECT_EQ(player->nextReadyAdsTime, Now() + 300 * kSecond);
}

TEST_F(AdsVideos, FailedLoadsWaitLongerEachTimeAndAnOldVideoExpires) {
  FailLoads();
  videos->_nextLoadTimeMul = 1;
  for (const double wait : {30, 60, 120, 240, 480, 960, 1800, 1800}) {
    videos->_nextLoadTime = 0;
    videos->LoadRewardedAd();
    game->Frames(StandInRewardedClient::kLoadFrames + 2);
    EXPECT_NEAR(videos->_nextLoadTime - Clock::Current().UnscaledTime(), wait, 1) << wait;
  }
  InstalledAds().rewarded->failLoads = false;
  videos->_nextLoadTime = 0;
  videos->LoadRewardedAd();
  ASSERT_TRUE(WaitForVideo());
  EXPECT_EQ(videos->_nextLoadTimeMul, 1);

  videos->_adLoadedTime = Now() - 3499 * kSecond;
  EXPECT_TRUE(videos->IsAdReady());
  videos->_adLoadedTime = Now() - 3501 * kSecond;
  EXPECT_FALSE(videos->IsAdReady());
}

TEST_F(AdsVideos, TheMoneyBarOffersTheVideosOnlyWhileOneMayBeWatched) {
  PageManager::LoadScene("Scenes/UI/Garage");
  UiDriver driver(*game);
  ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Garage"));
  auto* bar = Find<UIInfobar>(game->GetWorld());
  ASSERT_NE(bar, nullptr);
  player->nextReadyAdsTime = Now() + 400 * kSecond;  // still 130 s with a video loaded
  game->Frames(UIInfobar::kVideoCheckFrames + 1);
  EXPECT_FALSE(bar->videoButton->Active());
  player->nextReadyAdsTime = Now() - kSecond;
  game->Frames(UIInfobar::kVideoCheckFrames + 1);
  ASSERT_TRUE(bar->videoButton->Active());
  bar->__GotoVideo();
  game->Frames(2);
  ASSERT_NE(UIStore::ShowingInstance(), nullptr);
  EXPECT_TRUE(UIStore::ShowingInstance()->panes[UIStore::kVideoTab]->Active());
}

}  // namespace
}  // namespace cs::test
