/*
 * Plays through the garage store and the car rename dialog in a complete running game, checking
 * what the player pays, receives and sees. The fixture starts from reset data, goes through the
 * Main scene to the Garage and makes video loads fail, so the house advert plays instead. Tests
 * call the handlers behind the buttons, let frames or seconds pass so that the screens catch up,
 * and then compare the player's coins and gems with the widgets.
 */
#include "backend/ads/register_ads.h"
#include "backend/ads/stand_in_rewarded.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/clock.h"
#include "garage/ads_manager.h"
#include "garage/ui_garage_car_selector.h"
#include "garage/ui_rename_car.h"
#include "garage/ui_store.h"
#include "support/game_harness.h"
#include "support/log_guard.h"
#include "support/ui_driver.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

// Returns the first match or null. Tests use the null to prove that an advert or dialog has gone,
// while OpenVideos dereferences the result at once and so needs the tab to have created its cells.
template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // Data and the loading flag are static and outlive a test, so both are reset before the new
    // game starts.
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>();
    // No video to load: the house advert stands in for every one.
    InstalledAds().rewarded->failLoads = true;
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Garage"));
    game->Frames(5);
    // A borrowed pointer: DataManager keeps the ownership, and SetUp fetches it anew after each
    // Reset.
    player = DataManager::Ins().playerData.get();
  }

  UI_StoreFree& OpenVideos() {
    UIStore::ShowStore().GotoTag(UIStore::kVideoTab);
    game->Frames(61);  // the cells look at the video service once a second
    return *Find<UI_StoreFree>(game->GetWorld());
  }

  std::unique_ptr<GameHarness> game;
  PlayerData* player = nullptr;
};

TEST_F(StoreTest, TheFirstVideoPaysItsRewardAndTheNextWaitsFiveMinutes) {
  UI_StoreFree& free = OpenVideos();
  ASSERT_EQ(free.items.size(), 6u);
  // The sixth cell is an extra that stays hidden until the five daily ones have been watched.
  EXPECT_FALSE(free.items[5]->GetNode().Active());
  EXPECT_EQ(free.items[0]->rewardText->GetText(), "+$800\n+^1");
  EXPECT_EQ(free.items[5]->rewardText->GetText(), "+$500\n+^0");
  const Price before{player->coins, player->gems};
  free.items[1]->ShowVideo();  // not its turn: still covered
  EXPECT_EQ(Find<UIStaticAdsCanvas>(game->GetWorld()), nullptr);
  free.items[0]->ShowVideo();
  game->Frames(2);
  UIStaticAdsCanvas* ad = Find<UIStaticAdsCanvas>(game->GetWorld());
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(ad->closeButton->GetNode().Active());  // not closable in its first four seconds
  // Nobody closes the advert here: it runs out by itself within this time and pays the first
  // cell's 800 coins and 1 gem.
  game->Seconds(31);
  EXPECT_EQ(Find<UIStaticAdsCanvas>(game->GetWorld()), nullptr);
  EXPECT_EQ(Price(player->coins, player->gems), before + Price(800, 1));
  EXPECT_EQ(player->todayAdsTimes, 1);
  EXPECT_FALSE(AdsManager::Ins().IsWaitEnough());
  // The wait begins when the advert ends, somewhere inside the 31 seconds, so a little of the 300
  // may already have run off.
  EXPECT_NEAR(AdsManager::Ins().GetCountDown(), 300, 2);
  game->Frames(61);
  EXPECT_TRUE(free.items[1]->watchable);
  EXPECT_TRUE(free.items[1]->cover->Active());  // waiting
  // Minutes and seconds without leading zeros.
  const int left = static_cast<int>(AdsManager::Ins().GetCountDown());
  EXPECT_EQ(free.items[1]->countdownText->GetText(), std::to_string(left / 60) + ":" + std::to_string(left % 60));
}

TEST_F(StoreTest, AClosedVideoLeavesItsCellPlayableAndTheLastDailyOneOpensTheExtra) {
  player->todayAdsTimes = 4;
  player->lastAdsDate = Clock::Current().LocalNow();  // four watched in a period that began today
  UI_StoreFree& free = OpenVideos();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(free.items[i]->watchable, i == 4) << i;
  free.items[4]->ShowVideo();
  // Five seconds is past the four in which the close button is hidden, but well before the advert
  // would end and pay.
  game->Seconds(5);
  UIStaticAdsCanvas* ad = Find<UIStaticAdsCanvas>(game->GetWorld());
  ASSERT_NE(ad, nullptr);
  const Price before{player->coins, player->gems};
  ad->__Close();
  game->Frames(61);
  EXPECT_EQ(Price(player->coins, player->gems), before);
  EXPECT_TRUE(free.items[4]->watchable);
  EXPECT_FALSE(free.items[4]->cover->Active());

  // The interrupted cell can be played again at once; this time the advert runs to its end, pays
  // 1200 coins and 2 gems and completes the daily five.
  free.items[4]->ShowVideo();
  game->Seconds(31);
  EXPECT_EQ(Price(player->coins, player->gems), before + Price(1200, 2));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(free.items[i]->GetNode().Active()) << i;
  EXPECT_TRUE(free.items[5]->GetNode().Active());
  EXPECT_TRUE(free.items[5]->watchable);
}

TEST_F(StoreTest, TheLastSlotCanBeBoughtAndThenTheCellGivesWayToTheLimit) {
  // Leaves exactly one slot free, whatever the new profile starts with.
  player->AddCarport(PlayerData::MAX_SLOT_CAPACITY - 1 - player->carport);
  player->ChangeCoinGold(0, 100);
  EXPECT_FALSE(UI_StorePackProductItem::IsStorePackSendSlots(1));
  UIStore::ShowStore().GotoTag(UIStore::kSlotTab);
  game->Frames(2);
  UI_StoreBuySlot& slot = *Find<UI_StoreBuySlot>(game->GetWorld());
  EXPECT_FALSE(slot.maxed);
  // Gold and price are read before buying, because the purchase changes the first and may change
  // the second.
  const std::int32_t gold = player->gems;
  const int price = player->GetBuySlotGold();
  slot.DoBuyOne();
  EXPECT_EQ(player->carport, PlayerData::MAX_SLOT_CAPACITY);
  EXPECT_EQ(player->gems, gold - price);
  EXPECT_TRUE(slot.maxed);
  EXPECT_FALSE(slot.cell->Active());
  EXPECT_TRUE(slot.limitText->GetNode().Active());
  // The hidden cell is not the only barrier: calling the handler again at the limit must not
  // charge either.
  slot.DoBuyOne();
  EXPECT_EQ(player->gems, gold - price);
}

TEST_F(StoreTest, RenamingTheCarCostsTwoGoldAndWithoutThemChangesNothing) {
  auto* selector = Find<UI_GarageCarSelector>(game->GetWorld());
  ASSERT_NE(selector, nullptr);
  selector->OnClickToChangeName();
  game->Frames(2);
  UIRenameCar* dialog = Find<UIRenameCar>(game->GetWorld());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->inputer->GetText(), player->mainCar()->carName);
  // Brings the gems to exactly 1 whatever they were, one short of the price of 2.
  player->ChangeCoinGold(0, 1 - player->gems);
  dialog->inputer->SetText("Midnight");
  dialog->__OK();
  game->Frames(2);
  EXPECT_NE(player->mainCar()->carName, "Midnight");
  EXPECT_EQ(player->gems, 1);
  ASSERT_EQ(Find<UIRenameCar>(game->GetWorld()), dialog);  // still open
  player->ChangeCoinGold(0, 5);
  // The text typed earlier is still in the open dialog, so confirming again is enough: 1 + 5 - 2
  // leaves 4 gems.
  dialog->__OK();
  game->Frames(2);
  EXPECT_EQ(player->mainCar()->carName, "Midnight");
  EXPECT_EQ(player->gems, 4);
  EXPECT_EQ(selector->descriptText->GetText(), "Midnight");
  EXPECT_EQ(Find<UIRenameCar>(game->GetWorld()), nullptr);
}

}  // namespace
}  // namespace cs::test
