// The pit stop in the running game: a damaged car pays, gets its parts back and new tires, and the pane greys
// out what is no longer needed; a box confirmed after the pane has gone still pays, fixes and saves.
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/scene_props.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/player_data.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/hud/ui_pit_stop.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

// Plays the pit stop inside a running solo race and checks coins, part health and button states.
// The constructor waits for the race and gives the player cash, Damage wears the car, Open shows
// the pane, and the tests then tap a button and confirm with OK. Payment happens on that
// confirmation, so prices are read before it. One test moves the car onto the track's own pit spot
// instead of opening the pane by hand, and the price test at the end needs no game.
class PitStopScenario : public testing::Test {
 protected:
  PitStopScenario() : game(test::HarnessOptions{.race = "Solo", .track = "1"}), ui(game) {
    // Both objects must be alive before going on, since the next lines read the car's data through
    // them.
    game.WaitFor([] { return RaceManager::instance.Live() && MainCar::mainCar.Live(); }, 600);
    game.Frames(2);
    data = MainCar::mainCar->data();
    // A round sum set after the game has started, so the cost of repair and tires does not depend
    // on the player's starting cash.
    DataManager::Ins().playerData->coins = 100000;
  }
  /// Wears the body and the tire, as a rough run would.
  void Damage() {
    ASSERT_TRUE(data && data->mainBody && data->tire);
    data->mainBody->health = 60;
    // A car may have no trunk door, while the body and the tire are required above.
    if (data->trunkDoor) data->trunkDoor->health = 40;
    // The cast cuts off the fraction: a tire with a maximum of 100 is left at 60, which the pane
    // shows as 60%.
    data->tire->health = static_cast<int>(data->tire->MaxHealth() * 0.6f);
    // The car's tire module keeps the wear: it takes the worn tire again.
    if (DriftCarV4* car = MainCar::mainCar->GetNode().Get<DriftCarV4>()) car->tire.SetData(data->tire);
  }
  UIPITStop& Open() {
    UIPITStop* pane = UIPITStop::Show();
    EXPECT_TRUE(pane);
    // Gives the pane time to come up before a test taps it. The reference returned belongs to the
    // scene and must not be used once the pane has faded out.
    game.Seconds(1.2f);
    return *pane;
  }
  static std::string Label(const Ref<ui::Button>& button) {
    return button->GetNode().GetInChildren<ui::Text>()->GetText();
  }

  // The game is declared before the driver because the driver is built from it.
  test::GameHarness game;
  test::UiDriver ui;
  std::shared_ptr<CarData> data;
};

TEST_F(PitStopScenario, ADamagedCarPaysForRepairAndTiresAndTheButtonsGreyOut) {
  Damage();
  UIPITStop& pane = Open();
  EXPECT_TRUE(pane.repairButton->Interactable());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the price behind it open.
  EXPECT_EQ(Label(pane.tireButton).rfind("60% ", 0), 0u) << Label(pane.tireButton);
  const int before = DataManager::Ins().playerData->coins;
  // Taken while the car is still damaged; it is the amount the coins must fall by after OK.
  const Price repair = data->GetRepairPrice();

  ASSERT_TRUE(ui.Tap("Race/Repair")) << ui.LastError();
  game.Frames(30);
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  game.Frames(30);
  EXPECT_EQ(DataManager::Ins().playerData->coins, before - repair.cash);
  EXPECT_FALSE(data->IsNeedRepair());
  EXPECT_FALSE(pane.repairButton->Interactable());
  EXPECT_EQ(pane.repairImage->Colour(), (Vec4{0.8f, 0.8f, 0.8f, 0.5f}));

  const int beforeTires = DataManager::Ins().playerData->coins;
  const Price tires = pane.tirePrice;
  ASSERT_TRUE(ui.Tap("Race/Tires")) << ui.LastError();
  game.Frames(30);
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  game.Frames(30);
  EXPECT_EQ(DataManager::Ins().playerData->coins, beforeTires - tires.cash);
  // A full tire shows the bare percentage, without the space and price that follow it when worn.
  EXPECT_EQ(Label(pane.tireButton), "100%");
  EXPECT_FALSE(pane.tireButton->Interactable());
}

TEST_F(PitStopScenario, ABoxConfirmedAfterThePaneHasGoneStillPaysAndFixes) {
  Damage();
  UIPITStop& pane = Open();
  const int before = DataManager::Ins().playerData->coins;
  const Price repair = data->GetRepairPrice();
  ASSERT_TRUE(ui.Tap("Race/Repair")) << ui.LastError();
  game.Frames(30);
  // The pane goes while its box is still open. The check after the 90 frames proves it has left
  // the scene, so the OK below has to work without it.
  pane.FadeOut();
  game.Frames(90);
  EXPECT_FALSE(game.GetWorld().SceneRoot().GetInChildren<UIPITStop>());
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  game.Frames(5);
  EXPECT_EQ(DataManager::Ins().playerData->coins, before - repair.cash);
  EXPECT_FALSE(data->IsNeedRepair());
}

TEST_F(PitStopScenario, WithoutEnoughCashNothingIsPaidOrFixed) {
  Damage();
  DataManager::Ins().playerData->coins = 0;
  Open();
  // The repair button can be tapped even with no coins; the refusal comes at OK, and the balance
  // must not drop below zero.
  ASSERT_TRUE(ui.Tap("Race/Repair")) << ui.LastError();
  game.Frames(30);
  ASSERT_TRUE(ui.Tap("OK")) << ui.LastError();
  game.Frames(30);
  EXPECT_TRUE(data->IsNeedRepair());
  EXPECT_EQ(DataManager::Ins().playerData->coins, 0);
}

TEST_F(PitStopScenario, StandingOnTheTracksPitSpotOpensThePaneAndLeavingFadesIt) {
  PITStop* pit = game.GetWorld().SceneRoot().GetInChildren<PITStop>();
  ASSERT_TRUE(pit) << "the track has a pit stop";
  Node& car = MainCar::mainCar->GetNode();
  // The starting position is kept so the car can be put back there to leave the pit.
  const Vec3 away = car.Position();
  const auto paneShown = [&] {
    const UIPITStop* pane = game.GetWorld().SceneRoot().GetInChildren<UIPITStop>();
    // A pane that is fading out may still be in the scene, so its disposed flag already counts as
    // gone.
    return pane && !pane->disposed;
  };
  game.Seconds(2.1f);  // a pit stops shut for 2 s after the scene starts
  CarStructure::LocateUpGround(car, pit->GetNode().Position(), 0.3f);  // on the ground beside the road
  EXPECT_TRUE(game.WaitFor(paneShown, 30));
  game.Seconds(2.2f);
  car.SetPosition(away);
  EXPECT_TRUE(game.WaitFor([&] { return !paneShown(); }, 30));
}

TEST_F(PitStopScenario, TheGameGivesThePaneItsRoomButOfflineThereIsNoneToTell) {
  // Without these the pane could never tell an online room what it fixed.
  const UIPITStop::Room& room = UIPITStop::room;
  // The callbacks are checked for being set before one of them is called on the next line.
  ASSERT_TRUE(room.EnabledWithRoom && room.SendBattleMessage && room.SendMyCarData && room.AddSystemMessage);
  EXPECT_FALSE(room.EnabledWithRoom());
}

TEST(PitStopPrice, TiresCostTheirWornShareTimesOnePointTwoRoundedDownOnce) {
  // Health 60 of 100 leaves 40% worn: 1000 * 0.4 * 1.2 = 480.
  EXPECT_EQ(UIPITStop::TirePrice(Price(1000, 0), 60, 100).cash, 480);
  // 5% worn gives 10 * 0.05 * 1.2 = 0.6, which rounds down to 0.
  EXPECT_EQ(UIPITStop::TirePrice(Price(0, 10), 95, 100).gold, 0) << "slightly worn gold tires are free";
  // Wholly worn costs more than the full price: 500 * 1.2 = 600.
  EXPECT_EQ(UIPITStop::TirePrice(Price(500, 0), 0, 100).cash, 600);
  EXPECT_EQ(UIPITStop::PriceText(Price(12, 0)), "$12");
  EXPECT_EQ(UIPITStop::PriceText(Price(0, 3)), "<color=#FFEE00>^3</color>");
}

}  // namespace
}  // namespace cs
