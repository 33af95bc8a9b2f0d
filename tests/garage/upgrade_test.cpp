/*
 * Tests the garage's engine and intake kit upgrade panes, from the text helpers to the price, the
 * level and the resulting torque. The fixture starts a reset game, walks to the engine pane the
 * way a player would and keeps raw pointers to the page, the pane, the player and the main car.
 * Tests open one of the two panes through its helper, choose a tab by index and call the upgrade
 * handler directly. They then compare the car's data and money with the knobs, button and text on
 * show.
 */
#include "car/assembly/car_structure.h"
#include "car/dynamics/saved_engine.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/ui/graphic.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_upgrade.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

TEST(UpgradeText, ComparesFiguresAndSignsMass) {
  struct Case {
    // The current figure and the one after the upgrade. With reverse set, lower is better, so
    // going from 4 to 2 gets the green upward arrow; equal figures get no arrow and plain white
    // either way.
    float a, b;
    bool reverse;
    const char* arrow;
    const char* colour;
  };
  const Case cases[] = {
      {100, 120, false, "<color=#9AFE2E>▲</color>", "<color=#9AFE2E>"},
      {120, 100, false, "<color=#ff0000ff>▼</color>", "<color=#ff0000ff>"},
      {4, 2, true, "<color=#9AFE2E>▲</color>", "<color=#9AFE2E>"},
      {2, 4, true, "<color=#ff0000ff>▼</color>", "<color=#ff0000ff>"},
      {5, 5, false, "", "<color=#ffffffff>"},
      {5, 5, true, "", "<color=#ffffffff>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpgradeSection::getUpOrDown(c.a, c.b, c.reverse), c.arrow) << c.a << " " << c.b;
    EXPECT_EQ(UpgradeSection::getColor(c.a, c.b, c.reverse), c.colour) << c.a << " " << c.b;
  }
  // Zero takes a plus sign, a negative figure brings its own minus, and decimals show only where
  // there are some.
  EXPECT_EQ(UpgradeSection::getSignString(0), "+0kg");
  EXPECT_EQ(UpgradeSection::getSignString(4), "+4kg");
  EXPECT_EQ(UpgradeSection::getSignString(-2.5f), "-2.5kg");
}

class UpgradeTest : public testing::Test {
 protected:
  void SetUp() override {
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>();
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Garage"));
    game->Frames(10);
    std::vector<PageGarage*> pages;
    game->GetWorld().FindAll(pages);
    ASSERT_EQ(pages.size(), 1u);
    page = pages.front();
    // The order counts: clicking the car leads to the modify page, and section 3 of that page
    // brings up the engine pane, whose handle is checked before use.
    page->ClickedCar();
    game->Frames(5);
    page->modifyPage()->__SectionChanged(3);
    game->Frames(2);
    ASSERT_TRUE(page->enginePane.Live());
    engine = page->enginePane.TryGet();
    player = DataManager::Ins().playerData.get();
    car = player->mainCar().get();
    ASSERT_NE(car->engine, nullptr);
  }

  // An inactive upgrade button is reported but does not stop the test, since the handler is called
  // directly.
  UI_GarageEngineUpgrade& OpenEngineUpgrade() {
    EXPECT_TRUE(engine->engineUpgradeButton->GetNode().Active());
    engine->__EngineUpgrade();
    game->Frames(2);
    return *engine->engineUpgrade;
  }

  UI_GarageKitUpgrade& OpenKitUpgrade() {
    engine->__IntakeUpgrade();
    game->Frames(2);
    return *engine->kitUpgrade;
  }

  // Puts the first matching intake kit of this engine straight into the car's data, without
  // paying. FAIL leaves only this helper, so a test that calls it carries on after the failure is
  // recorded.
  void FitKit(bool turbo) {
    for (const auto& kit : car->engine->def()->intakes) {
      if (kit.turbo == turbo) {
        car->engine->intakeKit = IntakeKitData::CreateData(kit);
        return;
      }
    }
    FAIL() << "no kit with turbo " << turbo;
  }

  Price Money() const { return {player->coins, player->gems}; }

  static int Filled(const UpgradeNobs& nobs) {
    int n = 0;
    // A destroyed knob counts as empty, because the live check comes before the look at its
    // centre.
    for (const auto& nob : nobs.list) n += nob.Live() && nob->FillCentre();
    return n;
  }

  // Tests compare this count before and after an action, so boxes that were already there do no
  // harm.
  int MessageBoxes() {
    std::vector<MessageBox*> boxes;
    game->GetWorld().FindAll(boxes);
    return static_cast<int>(boxes.size());
  }

  std::unique_ptr<GameHarness> game;
  PageGarage* page = nullptr;
  UI_GarageEngine* engine = nullptr;
  PlayerData* player = nullptr;
  CarData* car = nullptr;
};

TEST_F(UpgradeTest, AnUpgradeFillsAKnobChargesAndMakesTheCarStronger) {
  UI_GarageEngineUpgrade& pane = OpenEngineUpgrade();
  ASSERT_TRUE(pane.GetNode().Active());
  UI_GarageEngineMainUpgrade& main = *pane.main;
  ASSERT_TRUE(main.GetNode().Active());
  const EngineDefine& def = *car->engine->def();
  ASSERT_GE(def.MaxEngineLevel(), 1);
  // Level 0 is the stock state and has no knob, so there are as many knobs as levels above it.
  EXPECT_EQ(main.progress->list.size(), static_cast<std::size_t>(def.MaxEngineLevel()));
  EXPECT_EQ(Filled(*main.progress), 0);
  EXPECT_TRUE(main.effectText->GetText().starts_with("<color=#FACC2E>Lv.0>Lv.1</color>\n"))
      << main.effectText->GetText();
  ASSERT_TRUE(main.upgradeButton->GetNode().Active());
  // Entry 1 is the first step up from stock; its cash() and gems make up the price on the button.
  const EngineLevel next = def.GetEngineLevel(1);
  const Price price(next.cash(), next.gems);
  EXPECT_EQ(main.upgradeButton->GetNode().GetInChildren<UI_BuyButton>()->GetPrice(), price);

  const float torque = car->engine->torque;
  // Torque is compared in two places, in the saved field and in what ReadSavedEngine makes of it,
  // so a level that raised only the stored figure would be caught.
  const float driven = ReadSavedEngine(*car->engine).torque;
  player->coins = 20'000;  // a first stage costs more than a new profile's money: a couple of runs' worth
  // Taken after the coins are set, so the difference is the price alone.
  const Price before = Money();
  main.__Upgrade();
  game->Frames(40);
  EXPECT_EQ(Money(), before - price);
  EXPECT_EQ(car->engine->engineLevel, 1);
  EXPECT_EQ(Filled(*main.progress), 1);
  EXPECT_GT(car->engine->torque, torque);
  EXPECT_GT(ReadSavedEngine(*car->engine).torque, driven);
  EXPECT_TRUE(main.effectText->GetText().starts_with("<color=#FACC2E>Lv.1>Lv.2</color>\n"));
}

TEST_F(UpgradeTest, WithoutTheMoneyNothingChangesAndTheBoxSaysSo) {
  UI_GarageEngineUpgrade& pane = OpenEngineUpgrade();
  player->coins = 0;
  player->gems = 0;
  const int boxes = MessageBoxes();
  pane.main->__Upgrade();
  game->Frames(2);
  EXPECT_EQ(car->engine->engineLevel, 0);
  EXPECT_EQ(Money(), Price(0, 0));
  EXPECT_EQ(MessageBoxes(), boxes + 1);
}

TEST_F(UpgradeTest, EachTabHidesItsButtonAtItsOwnHighestLevel) {
  // Enough money for the whole table, so that the loop below is not cut short by an empty purse.
  player->coins = 10'000'000;
  player->gems = 100'000;
  UI_GarageEngineUpgrade& pane = OpenEngineUpgrade();
  const EngineDefine& def = *car->engine->def();
  pane.__SectionChanged(1);
  UI_GarageEngineCamshaftsUpgrade& cams = *pane.camshafts;
  for (int i = 0; i < def.MaxCamshaftsLevel(); ++i) cams.__Upgrade();
  EXPECT_EQ(car->engine->camshaftsLevel, def.MaxCamshaftsLevel());
  // No frame has passed since the last upgrade, so the handler itself must have refreshed the
  // button and text.
  EXPECT_FALSE(cams.upgradeButton->GetNode().Active());
  EXPECT_TRUE(cams.effectText->GetText().starts_with("<color=#FACC2E>" + ScriptLocalization::Garage::Max_Level()));
  // The other tables are untouched and still offer their next level.
  pane.__SectionChanged(0);
  EXPECT_EQ(car->engine->engineLevel, 0);
  EXPECT_TRUE(pane.main->upgradeButton->GetNode().Active());
}

TEST_F(UpgradeTest, AStockOnlyTableShowsNoKnobsAndNoButton) {
  // Cuts the engine's own definition down to its stock entry. This is done before the pane opens,
  // so that its knobs are built from the shortened table.
  auto* def = const_cast<EngineDefine*>(car->engine->def());
  def->ecuLevels.resize(1);
  UI_GarageEngineUpgrade& pane = OpenEngineUpgrade();
  pane.__SectionChanged(3);
  UI_GarageEngineECUUpgrade& ecu = *pane.ECU;
  EXPECT_TRUE(ecu.progress->list.empty());
  EXPECT_FALSE(ecu.upgradeButton->GetNode().Active());
  // Level 0 is already the highest one here, so the pane reports the maximum without any purchase.
  EXPECT_TRUE(ecu.effectText->GetText().starts_with("<color=#FACC2E>" + ScriptLocalization::Garage::Max_Level()));
}

TEST_F(UpgradeTest, ThePaneKeepsItsTabUnderAnotherPageAndStartsOverWhenLeft) {
  UI_GarageEngineUpgrade& pane = OpenEngineUpgrade();
  pane.__SectionChanged(2);
  // Hiding the pane also switches off the open section, and showing it brings back the same tab.
  // The back button further down is a real exit, after which opening starts at the first tab.
  pane.Hide();
  EXPECT_FALSE(pane.transmission->GetNode().Active());
  pane.Show();
  EXPECT_TRUE(pane.transmission->GetNode().Active());
  EXPECT_EQ(pane.buttonGroup->SelectedIndex(), 2);
  page->BackButtonClicked();
  game->Frames(2);
  EXPECT_FALSE(pane.GetNode().Active());
  // The old reference still serves for the checks, since reopening shows the same pane object.
  OpenEngineUpgrade();
  EXPECT_TRUE(pane.main->GetNode().Active());
  EXPECT_FALSE(pane.transmission->GetNode().Active());
}

TEST_F(UpgradeTest, ANonTurboKitIsNotAvailableAndATurboKitIsPricedInPlainCoins) {
  FitKit(false);
  UI_GarageKitUpgrade& pane = OpenKitUpgrade();
  for (int i = 0; i < 4; ++i) {
    pane.__SectionChanged(i);
    // The group stores its sections by a more general type; the static cast is unchecked and
    // relies on the four tabs all being kit upgrades.
    auto* section = static_cast<KitUpgradeBase*>(pane.sectionGroup.sections[i]);
    EXPECT_EQ(section->effectText->GetText(), ScriptLocalization::Not_Available()) << i;
    EXPECT_FALSE(section->upgradeButton->GetNode().Active()) << i;
    EXPECT_FALSE(section->progress->GetNode().Active()) << i;
  }
  // The pane is left before the kit is changed, so that opening it again shows the turbo kit.
  page->BackButtonClicked();
  game->Frames(2);

  FitKit(true);
  OpenKitUpgrade();
  UI_GarageTurbo& turbo = *pane.turbo;
  pane.__SectionChanged(1);
  // Levels for intake parts come from a table shared through the database, not from the engine's
  // definition as with the engine tabs.
  const IntakeLevels& tables = DataManager::Ins().database->dbEngines.intakeLevels;
  ASSERT_GE(tables.MaxTurboLevel(), 1);
  EXPECT_TRUE(turbo.progress->GetNode().Active());
  EXPECT_EQ(turbo.progress->list.size(), static_cast<std::size_t>(tables.MaxTurboLevel()));
  const IntakePartLevel next = tables.GetTurboLevel(1);
  // Coins are taken as they stand in the table, whereas an engine level's price goes through
  // cash().
  EXPECT_EQ(turbo.GetUpgradePrice(), Price(next.coins, next.gems));
  player->coins = 10'000'000;
  player->gems = 100'000;
  const float torque = car->engine->torqueMax;
  turbo.__Upgrade();
  EXPECT_EQ(car->engine->intakeKit->TurboLevel, 1);
  EXPECT_EQ(Money(), Price(10'000'000, 100'000) - Price(next.coins, next.gems));
  EXPECT_GT(car->engine->torqueMax, torque);
}

}  // namespace
}  // namespace cs::test
