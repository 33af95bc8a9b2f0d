/*
 * Checks how a player profile holds cars and spare parts: slot prices, the main car index, and
 * what an inventory accepts, finds and gives back. Apart from the price table, the tests start
 * from NewProfile(), which comes with one occupied slot, and follow both return values and change
 * events.
 */
#include "data/data_fixture.h"
#include "support/log_guard.h"

namespace cs::test {
namespace {

class Garage : public DataTest {
 protected:
  std::shared_ptr<CarData> NewCar(const char* model = "S13") { return Db().GetCarDefine(model)->CreateCar(nullptr); }

  /// What the store does when the player buys a slot.
  static bool BuySlot(PlayerData& profile) {
    // The price depends on the current slot count, so it is read and paid before AddCarport raises
    // that count. A refused payment leaves the profile without a new slot.
    if (!profile.ChangeCoinGold(0, -profile.GetBuySlotGold())) return false;
    profile.AddCarport(1);
    return true;
  }
};

TEST_F(Garage, SecondSlotCostsFifteenGoldAndTheThirdIsRefused) {
  auto profile = NewProfile();
  int carportEvents = 0;
  profile->carportChanged.Add([&] { ++carportEvents; });
  EXPECT_EQ(profile->GetBuySlotGold(), 15);
  ASSERT_TRUE(BuySlot(*profile));
  // A new profile has 19 gems: 19 - 15 leaves 4, too few for the next price of 20.
  EXPECT_EQ(profile->gems, 4);
  EXPECT_EQ(profile->carport, 2);
  EXPECT_EQ(profile->GetBuySlotGold(), 20);
  EXPECT_FALSE(BuySlot(*profile));
  EXPECT_EQ(profile->gems, 4);
  EXPECT_EQ(profile->carport, 2);
  EXPECT_EQ(carportEvents, 1);
}

TEST_F(Garage, SlotPricesFollowTheTable) {
  PlayerData profile;
  // From six slots on the price stays at 50.
  const std::pair<int, int> table[] = {{0, 10}, {1, 15}, {5, 40}, {6, 50}, {12, 50}};
  for (auto [carport, gold] : table) {
    profile.carport = carport;
    EXPECT_EQ(profile.GetBuySlotGold(), gold) << carport;
  }
}

TEST_F(Garage, NegativeMainIndexGivesNoCar) {
  auto profile = NewProfile();
  // With one car, -1 and 1 lie just outside either end of the list.
  profile->mainIndex = -1;
  EXPECT_EQ(profile->mainCar(), nullptr);
  profile->mainIndex = 1;
  EXPECT_EQ(profile->mainCar(), nullptr);
  EXPECT_EQ(profile->SetFirstAsMain(), 0);
  EXPECT_NE(profile->mainCar(), nullptr);
}

TEST_F(Garage, CarsFillEmptySlotsMoveAndLeave) {
  auto profile = NewProfile();
  profile->AddCarport(2);
  auto second = NewCar("E36");
  EXPECT_EQ(profile->AddCar(second), 1);
  EXPECT_NE(second->carSynID, 0u);
  EXPECT_TRUE(profile->HasCar("e36"));
  EXPECT_EQ(profile->HasCarCount("S13"), 1);
  EXPECT_TRUE(profile->MoveCar(second, 2));
  EXPECT_EQ(profile->GetCarIndex(second), 2);
  // Moving leaves a hole at 1, which the next AddCar fills before the carport counts as full.
  EXPECT_FALSE(profile->HasCar(1));
  EXPECT_FALSE(profile->MoveCar(second, 2));
  EXPECT_EQ(profile->AddCar(NewCar()), 1);
  {
    ExpectedError full("The carport is full 3/3");
    EXPECT_EQ(profile->AddCar(NewCar()), -1);
  }
  EXPECT_TRUE(profile->RemoveCar(second));
  EXPECT_EQ(profile->GetCar(2), nullptr);
  EXPECT_EQ(profile->CarCount(), 2);
}

TEST_F(Garage, AnItemIsInAnInventoryOnce) {
  auto profile = NewProfile();
  int rimEvents = 0;
  profile->rimInventoryChanged.Add([&] { ++rimEvents; });
  auto rim = profile->mainCar()->rimFL->Clone();
  profile->PutInventory(rim);
  {
    ExpectedError twice("already contained in inventory : RimData");
    profile->PutInventory(rim);
  }
  EXPECT_EQ(profile->rimInventory->size(), 1u);
  EXPECT_EQ(rimEvents, 1);
  // The clone matches in content but is not the stored object, so nothing is removed. The event is
  // raised all the same, taking the count from 1 to 2.
  EXPECT_FALSE(profile->RemoveInventory(rim->Clone()));
  EXPECT_EQ(rimEvents, 2);
  EXPECT_TRUE(profile->ConstainsInventory(rim->path));
  // One stored rim plus the four on the car.
  EXPECT_EQ(profile->GetEquiptAndInventoryRims(*profile->mainCar()).size(), 5u);
  {
    ExpectedError missing("inventory null : TireData");
    EXPECT_FALSE(profile->RemoveInventory(std::make_shared<TireData>()));
  }
}

TEST_F(Garage, InventoryQueriesRespectTheirLimit) {
  auto profile = NewProfile();
  const PartDefine* hood = Db().GetPartDefine("S13/S13_HOOD_VENTED.prefab");
  for (int i = 0; i < 3; ++i) profile->PutInventory(PartData::Create(*hood));
  PlayerData::PartList list;
  profile->GetInventoryPartsOfPath(list, hood->path, 2);
  EXPECT_EQ(list.size(), 2u);
  // The list already holds two entries, so the limit bounds its final size, not what one call
  // appends.
  profile->GetInventoryPartsOfPath(list, hood->path, 2);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(profile->GetInventoryParts("S13", PartType::Hood, PositionType::NA).size(), 3u);
  EXPECT_TRUE(profile->GetInventoryParts("E36", PartType::Hood, PositionType::NA).empty());
}

}  // namespace
}  // namespace cs::test
