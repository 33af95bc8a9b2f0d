/*
 * Follows the store's special offers over time by moving a fake clock and calling
 * CheckSpecialOffers, which creates offers, retires them and schedules the next set. Nothing
 * changes between those calls, so each jump of the clock is followed by one.
 */
#include "data/store.h"
#include "data/data_fixture.h"

namespace cs::test {
namespace {

constexpr Ticks kHour = 3600 * kTicksPerSecond;

class Offers : public DataTest {};

TEST_F(Offers, SetsRunOutAndReturnTwelveHoursLater) {
  Store store;
  store.CheckSpecialOffers();
  ASSERT_EQ(store.GetSpecialOffers(true).size(), 2u);
  EXPECT_EQ(store.specialOffers->at(0).pid, "pack18");
  EXPECT_EQ(store.specialOffers->at(1).pid, "pack96");
  EXPECT_EQ(store.lastCreateTime, clock->LocalNow());
  clock->Advance(60 * kTicksPerSecond);
  EXPECT_EQ(store.GetMinTimeSpan(), 8 * kHour - 60 * kTicksPerSecond);

  clock->Advance(9 * kHour);
  store.CheckSpecialOffers();
  EXPECT_FALSE(store.HasOnlineSpecialOffers());
  EXPECT_TRUE(store.GetSpecialOffers(true).empty());
  // The twelve hours count from the check that found the offers expired, not from the moment they
  // ran out. Eleven hours later it is still too early; at thirteen they are back.
  const Ticks due = store.nextCreateTime;
  EXPECT_EQ(due, clock->LocalNow() + 12 * kHour);

  clock->Advance(11 * kHour);
  store.CheckSpecialOffers();
  EXPECT_FALSE(store.HasOnlineSpecialOffers());
  clock->Advance(2 * kHour);
  store.CheckSpecialOffers();
  EXPECT_TRUE(store.HasOnlineSpecialOffers());
}

TEST_F(Offers, BoughtOfferGoesOfflineAndNeverReturns) {
  Store store;
  store.CheckSpecialOffers();
  store.GetSpecialOffer("pack18")->JustBought();
  clock->Advance(kTicksPerSecond);
  store.CheckSpecialOffers();
  EXPECT_TRUE(store.GetSpecialOffer("pack18")->markedOffline);
  EXPECT_FALSE(store.GetSpecialOffer("pack96")->markedOffline);
  // Turning the clock back to before the purchase must not revive a bought offer.
  clock->Advance(-2 * kHour);
  store.CheckSpecialOffers();
  EXPECT_TRUE(store.GetSpecialOffer("pack18")->markedOffline);
  EXPECT_FALSE(store.ContainsSpecialOffer("pack1"));
}

}  // namespace
}  // namespace cs::test
