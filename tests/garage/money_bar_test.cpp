/*
 * Checks how the info bar counts its shown balance towards a new one and how prices are written as
 * text. No game runs here: the tests set a target, then pass frame numbers to Count themselves.
 */
#include "garage/ui_buy_button.h"
#include "garage/ui_infobar.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

class MoneyBarTest : public testing::Test {
 protected:
  MoneyBarTest() : bar(world.SceneRoot().AddChild("Bar").Add<UIInfobar>()) {
    bar.text = Ref<ui::Text>(bar.GetNode().Add<ui::Text>());
    bar.SetCoinsGolds(100, 10);
  }

  /// Runs frames from `frame` and returns how many rewrote the shown balance.
  int CountUntilSettled(std::uint64_t& frame) {
    // `frame` carries on across calls. The cap of 600 ends the loop if the balance never settles.
    int updates = 0;
    for (int i = 0; i < 600 && !(bar.renderValue == bar.targetValue); ++i, ++frame) {
      const Price before = bar.renderValue;
      bar.Count(frame);
      if (!(bar.renderValue == before)) ++updates;
    }
    return updates;
  }

  // Order matters: the world is built from the resources, and `bar` refers to a component inside
  // the world.
  Resources resources;
  World world{resources};
  UIInfobar& bar;
};

TEST_F(MoneyBarTest, SmallChangesCountByOnesAndLargeOnesInTenSteps) {
  std::uint64_t frame = 1;
  bar.__CoinGoldChanged(105, 10);
  EXPECT_EQ(CountUntilSettled(frame), 5);
  EXPECT_EQ(bar.text->GetText(), "$105 <color=#FFEE00>^10</color>");

  bar.__CoinGoldChanged(1105, 13);
  // Cash has 1000 to go, so ten steps of 100; gold has only 3, so it moves by ones.
  EXPECT_FLOAT_EQ(bar.vx, 100);
  EXPECT_FLOAT_EQ(bar.vy, 1);
  EXPECT_EQ(CountUntilSettled(frame), 10);  // gold lands after 3, cash after 10
  EXPECT_EQ(bar.renderValue, Price(1105, 13));
}

TEST_F(MoneyBarTest, CountsOnlyOnEverySixthFrameAndRestartsStepsFromTheShownValue) {
  bar.__CoinGoldChanged(200, 10);
  bar.Count(5);
  EXPECT_EQ(bar.renderValue.cash, 100);
  bar.Count(6);
  EXPECT_EQ(bar.renderValue.cash, 110);
  bar.__CoinGoldChanged(0, 10);
  // A tenth of the 110 shown; starting from 200 would give 20.
  EXPECT_FLOAT_EQ(bar.vx, 11);  // from 110 shown, not from 200
}

TEST(PriceText, ShowsCashGoldOrBoth) {
  // A zero part is left out, unless both are zero.
  EXPECT_EQ(UI_BuyButton::PriceText(0, 0), "$0");
  EXPECT_EQ(UI_BuyButton::PriceText(250, 0), "$250");
  EXPECT_EQ(UI_BuyButton::PriceText(0, 15), "<color=#FFEE00>^15</color>");
  EXPECT_EQ(UI_BuyButton::PriceText(9999, 19), "$9999 <color=#FFEE00>^19</color>");
}

}  // namespace
}  // namespace cs
