/*
 * Checks what a purchase or a compensation gives the player, from product id to content, message
 * and changed player data. GetContent turns an id into amounts and reads the player's garage size
 * on the way, ContentMessage describes them, and ProcessContent applies them to the coins, gems
 * and offers. All of this goes through the DataManager singleton, so each test of the fixture
 * starts with a fresh PlayerData and resets the manager afterwards.
 */
#include "backend/check_compensation.h"
#include "backend/purchaser.h"
#include "data/data_manager.h"
#include "data/player_data.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

class GrantContent : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::Reset();
    DataManager::Ins().playerData = std::make_shared<PlayerData>();
  }
  void TearDown() override { DataManager::Reset(); }
  PlayerData& Player() { return *DataManager::Ins().playerData; }
};

TEST_F(GrantContent, EveryProductIdGrantsItsTableRowAndOthersNothing) {
  struct Row {
    std::string id;
    int cash, gold, slot;
    std::string car;
  };
  const Row rows[] = {
      {"cash30k", 30000, 0, 0, ""},
      {"cash82k", 82500, 0, 0, ""},
      {"cash420k", 420000, 0, 0, ""},
      {"cash3m", 3240000, 0, 0, ""},
      {"gold60", 0, 60, 0, ""},
      {"gold165", 0, 165, 0, ""},
      {"gold830", 0, 830, 0, ""},
      {"gold6k", 0, 6480, 0, ""},
      {"pack18", 67500, 135, 1, ""},
      {"pack96", 640000, 1280, 2, ""},
      {"voskfc", 100000, 100, 1, "FC3S-VOSK"},
  };
  for (const Row& row : rows) {
    const auto content = Purchaser::GetContent(row.id);
    // Stops at the first unknown id, because the lines below would read an empty optional.
    ASSERT_TRUE(content) << row.id;
    EXPECT_EQ(content->productID, row.id);
    EXPECT_EQ(std::tie(content->cash, content->gold, content->slot, content->car),
              std::tie(row.cash, row.gold, row.slot, row.car))
        << row.id;
  }
  EXPECT_EQ(Purchaser::GetContent("voskfc")->carName, "Grimblehawker");
  EXPECT_FALSE(Purchaser::GetContent("gold61"));
  // Ids are matched exactly; a leading space is not trimmed.
  EXPECT_FALSE(Purchaser::GetContent(" gold60"));
}

TEST_F(GrantContent, PacksGiveSlotsOnlyWhileTheGarageStaysBelowItsLargestSize) {
  Player().carport = 98;
  // 98 places plus 2 would make 100, so the pack gives no slot at all rather than one. With 1 slot
  // it reaches 99, which is still allowed, and from 99 even that is refused.
  EXPECT_EQ(Purchaser::GetContent("pack96")->slot, 0);
  EXPECT_EQ(Purchaser::GetContent("pack18")->slot, 1);
  Player().carport = 99;
  EXPECT_EQ(Purchaser::GetContent("pack18")->slot, 0);
  EXPECT_EQ(Purchaser::GetContent("voskfc")->slot, 1);  // the car always comes with its slot
}

TEST_F(GrantContent, TheMessageNamesWhatWasGivenAndIsEmptyForTakings) {
  auto grant = [](int cash, int gold, int slot) {
    PurchaseContent content;
    content.cash = cash;
    content.gold = gold;
    content.slot = slot;
    return Purchaser::ContentMessage(content, "Compensation");
  };
  EXPECT_EQ(grant(500, 0, 0), "Compensation\n+<color=#FFFFFF>$500</color>");
  EXPECT_EQ(grant(0, 3, 0), "Compensation\n+<color=#FFEE00>^3</color>");
  EXPECT_EQ(grant(500, 3, 0), "Compensation\n+<color=#FFFFFF>$500</color> +<color=#FFEE00>^3</color>");
  // A slot without money still prints both amounts as zero; without a slot, amounts of zero are
  // left out.
  EXPECT_EQ(grant(0, 0, 2), "Compensation\n+<color=#FFFFFF>$0</color> +<color=#FFEE00>^0</color> +2slot");
  EXPECT_EQ(grant(-500, 0, 0), "");
  // The cash taken is not mentioned, only the gold given.
  EXPECT_EQ(grant(-500, 3, 0), "Compensation\n+<color=#FFEE00>^3</color>");
}

TEST_F(GrantContent, ANegativeGrantTakesMoneyButNeverBelowZero) {
  Player().coins = 300;
  Player().gems = 5;
  PurchaseContent content;
  content.cash = -1000;
  content.gold = -2;
  // 300 coins less 1000 stops at 0, and 5 gems less 2 leaves 3. The two are handled separately, so
  // the shortfall in coins does not touch the gems.
  EXPECT_FALSE(Purchaser::ProcessContent(content));
  EXPECT_EQ(Player().coins, 0);
  EXPECT_EQ(Player().gems, 3);
}

TEST_F(GrantContent, AGrantOfAnOfferedPackEndsThatOfferOnly) {
  Store& store = *Player().store;
  store.CheckSpecialOffers();
  ASSERT_EQ(store.GetSpecialOffers(true).size(), 2u);
  // Leaves room in the garage, so that the pack is granted with its slot.
  Player().carport = 1;
  Purchaser::ProcessContent(*Purchaser::GetContent("pack18"));
  // The offers are checked again after the grant, before the list of running ones is read.
  store.CheckSpecialOffers();
  const auto running = store.GetSpecialOffers(true);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0]->pid, "pack96");
}

TEST(CompensationAmounts, OnlyWholeThirtyTwoBitNumbersCount) {
  EXPECT_EQ(CheckCompensation::ParseInt("250"), 250);
  EXPECT_EQ(CheckCompensation::ParseInt(" -40 "), -40);
  EXPECT_EQ(CheckCompensation::ParseInt("+7"), 7);
  EXPECT_EQ(CheckCompensation::ParseInt("2147483647"), 2147483647);
  // 2147483648 is one above the largest value and gives 0 instead of wrapping or being capped.
  // Trailing text, fractions and hexadecimal also give 0 instead of the part that could be read.
  for (const char* bad : {"", "abc", "12x", "1.5", "2147483648", "0x10"})
    EXPECT_EQ(CheckCompensation::ParseInt(bad), 0) << bad;
}

}  // namespace
}  // namespace cs
