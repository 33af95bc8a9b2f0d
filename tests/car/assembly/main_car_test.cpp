/*
 * Loads and reloads the player's car through MainCar's static functions. A new car is built
 * inactive and shows after a few steps; a reload builds the second car at the first one's pose,
 * and the old one is gone once the switch ends.
 */
#include "car/assembly/main_car.h"
#include "car/assembly/assembly_fixture.h"
#include "data/player_data.h"
#include "engine/scene/node.h"

namespace cs::test {

class MainCarTest : public AssemblyTest {
 protected:
  // The loaded car and the switching flag are static, so they are cleared here, before the base
  // teardown, or they would carry over into the next test.
  void TearDown() override {
    MainCar::mainCar.Reset();
    MainCar::IsSwitching = false;
    AssemblyTest::TearDown();
  }
};

TEST_F(MainCarTest, TheMainCarShowsOnTheSecondPassAndAReloadStandsWhereTheOldOneStood) {
  NewProfile();
  CarStructure* first = MainCar::LoadMainCar(*world);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(MainCar::IsInitLoaded());
  EXPECT_FALSE(first->GetNode().Active());
  Step(3);
  EXPECT_TRUE(first->GetNode().Active());

  first->GetNode().SetPosition({3, 0, -2});
  first->GetNode().SetRotation(FromEuler({0, 40, 0}));
  // A Ref turns false once its node is destroyed, which the raw pointer in first could not show.
  const Ref<Node> old(first->GetNode());
  CarStructure* second = MainCar::ReloadMainCar(*world);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(MainCar::IsSwitching);
  EXPECT_LT(glm::length(second->GetNode().Position() - Vec3(3, 0, -2)), 1e-4f);
  EXPECT_NEAR(second->GetNode().EulerAngles().y, 40, 1e-3f);
  Step(3);
  EXPECT_FALSE(old);
  EXPECT_FALSE(MainCar::IsSwitching);
  EXPECT_TRUE(second->GetNode().Active());
}

TEST_F(MainCarTest, AnEmptyMainSlotBuildsNoCar) {
  auto profile = NewProfile();
  profile->playerName = "Rin";
  profile->cars.clear();
  EXPECT_EQ(MainCar::LoadMainCar(*world), nullptr);
  EXPECT_FALSE(MainCar::IsInitLoaded());
}

}  // namespace cs::test
