#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/player_data.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(ProfileReload, AReplacedProfileShowsItsOwnCarAndTheGaragesChangesReachIt) {
  test::GameHarness game;
  ASSERT_TRUE(
      game.WaitFor([&] { return game.GetWorld().ScenePath() == "Scenes/UI/Main" && MainCar::IsInitLoaded(); }, 1200));
  DataManager& data = DataManager::Ins();
  const auto before = data.playerData;
  data.ReLoad(data.CreateData());  // as deleting the progress, or a cloud load, does
  game.Frames(3);
  ASSERT_NE(data.playerData, before);
  ASSERT_TRUE(MainCar::IsInitLoaded());
  const std::shared_ptr<CarData> shown = MainCar::mainCar->data();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, data.playerData->mainCar());

  // A kit fitted in the garage sends the old one to this profile's inventory, not to a profile that is gone.
  const auto old = shown->engine->intakeKit;
  shown->engine->Equip(std::make_shared<IntakeKitData>(*old));
  EXPECT_TRUE(data.playerData->ConstainsInventory(old));
}

}  // namespace
}  // namespace cs
