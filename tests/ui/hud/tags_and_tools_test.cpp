/*
 * Checks four small HUD pieces: the name tags over the cars, two of the battle tips and the curve
 * plot. Each test builds its piece from a template and then calls it directly or ticks it, with
 * posed cars where a tag needs one to follow.
 */
#include "data/setting_data.h"
#include "engine/ui/graphic.h"
#include "hud_fixture.h"
#include "posed_car.h"
#include "ui/hud/battle_tip.h"
#include "ui/hud/player_title.h"
#include "ui/hud/ui_curve.h"
#include "ui/hud/ui_line_renderer.h"

#include <algorithm>

namespace cs::test {
namespace {

TEST_F(HudTest, NameTagsFollowTheRaceTipsSettingAndHideForCarsThatLeft) {
  auto& holder = Make<PlayerTitleCanvas>(PlayerTitleCanvas::kTemplate);
  DriftCarV4& own = AddPosedCar(Root());
  DriftCarV4& rival = AddPosedCar(Root());
  own.Actived(true);
  rival.Actived(true);
  PlayerTitle* ownTag = holder.AddTitle(own, nullptr, true);
  PlayerTitle* rivalTag = holder.AddTitle(rival, nullptr, false);
  ASSERT_TRUE(ownTag && rivalTag);
  // Higher settings hide more: 0 shows both tags, 1 drops the player's own and 2 the rival's too.
  EXPECT_TRUE(ownTag->Wanted(0));
  EXPECT_FALSE(ownTag->Wanted(1)) << "a setting of 1 hides only the player's own tag";
  EXPECT_TRUE(rivalTag->Wanted(1));
  EXPECT_FALSE(rivalTag->Wanted(2));
  rival.IsOffline = true;
  EXPECT_FALSE(rivalTag->Wanted(0)) << "a player who left keeps the tag hidden";

  holder.AddTitle(rival, nullptr, false);
  EXPECT_EQ(holder.Count(), 2u) << "one tag per car";
  DriftCarV4& stranger = AddPosedCar(Root());
  // Disposing of a car that has no tag must leave the others alone.
  holder.DisposeTitle(stranger);
  EXPECT_EQ(holder.Count(), 2u);
  holder.DisposeTitle(own);
  EXPECT_EQ(holder.Count(), 1u);
}

TEST_F(HudTest, TheWarmTireTitleBlinksOnceASecondOverItsGauge) {
  auto& tip = Make<BattleTip>("UI/BattleTip");
  WarmTireTip& warm = *tip.warmTireTip;
  // The gauge shows what the second argument leaves of 1: 0.25 gives 0.75.
  warm.UpdateCounting(0.5f, 0.25f);
  EXPECT_TRUE(warm.titleText->GetNode().Active());
  EXPECT_FLOAT_EQ(warm.durationImage->FillAmount(), 0.75f);
  warm.UpdateCounting(0.1f, 0.5f);
  EXPECT_FALSE(warm.titleText->GetNode().Active());
}

TEST_F(HudTest, TheStartPassageTipOvershootsFromAFifthAndSettlesAtFullSize) {
  auto& tip = Make<BattleTip>("UI/BattleTip");
  StartPassageTip& start = *tip.startPassageTip;
  start.SetGo("GO");
  // The highest scale is kept because the final size alone would not reveal the overshoot.
  float peak = 0;
  for (int i = 0; i < 240; ++i) {
    start.Tick(1.0f / 60);
    peak = std::max(peak, start.GetNode().LocalScale().x);
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_NEAR(start.GetNode().LocalScale().x, 1, 0.01f);
}

TEST_F(HudTest, TheCurvePlotDrawsOnePointPerStepAndLogsItsLastValue) {
  auto& plot = Make<UICurve>("UI/UICurve");
  Step();  // the steer plot runs before the first frame
  EXPECT_EQ(plot.values.size(), 121u) << "2 s at 60 steps and the start";
  // The line has one point more than there are values, so 121 values give 122 points.
  EXPECT_EQ(plot.lineRenderer->Points().size(), 122u);
  plot.TireFriction();
  EXPECT_EQ(plot.lineRenderer->Points().size(), 1201u);
  // The value shrinks by the fraction, then by the fixed amount: 10 * (1 - 0.5) - 2 = 3. From 1
  // this would be -1.5, so it stops at 0.
  EXPECT_FLOAT_EQ(UICurve::LerpDecel(10, 0.5f, 2), 3);
  EXPECT_FLOAT_EQ(UICurve::LerpDecel(1, 0.5f, 2), 0) << "never past 0";
  EXPECT_FLOAT_EQ(UICurve::LerpDecel(-1, 2, 0), 0) << "the fraction is clamped to 1";
}

}  // namespace
}  // namespace cs::test
