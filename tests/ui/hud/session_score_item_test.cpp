/*
 * Runs score items through their life by calling Tick directly, and checks size, position and
 * texts on the way; the last test covers the total score bars. The state is 0 while an item grows,
 * 1 at full size, 2 after End and 3 once a solo item has settled at half size. Items made by Item
 * read one shared form while they run, so a test changes a field there and looks at what the item
 * shows next.
 */
#include "ui/hud/session_score_item.h"

#include "engine/ui/graphic.h"
#include "events/course/clipping.h"
#include "events/course/touch_and_go.h"
#include "events/scoring/score_forms.h"
#include "hud_fixture.h"
#include "support/log_guard.h"
#include "ui/hud/racing_total_score.h"

#include <memory>

namespace cs::test {
namespace {

class SessionScoreItemTest : public HudTest {
 protected:
  SessionScoreItemTest() { Step(); }  // the race canvas has its size, as in a running scene
  // The zone type goes on the form before Init, and a frame passes between Reset and Begin so that
  // Begin meets a canvas with its layout done. The form is not cleared between calls: a second
  // item in the same test starts with the figures the first one left.
  SessionScoreItem& Item(ZoneType type, bool battle = false) {
    auto& item = Make<SessionScoreItem>(SessionScoreItem::kTemplate);
    form->zoneType = type;
    item.Init(form, battle);
    item.Reset();
    Step();  // lays the canvas out
    item.Begin();
    return item;
  }
  /// Ticks the item until it leaves `state`, at most a few seconds.
  static void Settle(SessionScoreItem& item, int state) {
    // 400 ticks are about 6.7 s. An item that never leaves the state drops out of the loop, and
    // the caller's check fails instead of the test hanging.
    for (int i = 0; i < 400 && item.state == state; ++i) item.Tick(1.0f / 60);
  }
  static const std::string& Text(const Ref<ui::Text>& text) { return text->GetText(); }

  std::shared_ptr<SegmentScoreForm> form = std::make_shared<SegmentScoreForm>();
};

TEST_F(SessionScoreItemTest, GrowsShowsLiveFiguresAndEndsWithItsTotalRoundedHalfToEven) {
  struct Case {
    float speed;
    const char* shown;
  };
  // Both speeds are exact ties, and together they settle the rounding: half up would show 2.5 as
  // 3, and cutting off the fraction would show 3.5 as 3.
  for (const Case c : {Case{2.5f, "2"}, Case{3.5f, "4"}}) {
    SessionScoreItem& item = Item(ZoneType::LeftTurn);
    EXPECT_TRUE(item.GetNode().Active());
    EXPECT_FLOAT_EQ(item.GetNode().LocalScale().x, 0);
    Settle(item, 0);
    EXPECT_EQ(item.state, 1);
    EXPECT_FLOAT_EQ(item.GetNode().LocalScale().x, 1) << "settles exactly at full size";
    form->speed = c.speed;
    // Ten ticks come to 0.167 s, just past one refresh.
    for (int i = 0; i < 10; ++i) item.Tick(1.0f / 60);  // the texts refresh every 0.15 s
    EXPECT_EQ(Text(item.curveText), c.shown) << "no wall or clipping: the live total";

    item.End();
    EXPECT_FALSE(item.curve->Active());
    EXPECT_TRUE(item.textEnd->GetNode().Active());
    EXPECT_EQ(Text(item.textEnd), c.shown);
    Settle(item, 2);
    EXPECT_EQ(item.state, 3);
    EXPECT_FLOAT_EQ(item.GetNode().LocalScale().x, 0.5f);
    EXPECT_TRUE(item.GetNode().Active()) << "a solo item stays at half size until hidden";
    item.Hide();
    EXPECT_FALSE(item.GetNode().Active());
  }
}

TEST_F(SessionScoreItemTest, ASoloItemGlidesToTheCornerWhileABattleItemHidesWithoutATotal) {
  SessionScoreItem& solo = Item(ZoneType::RightTurn);
  // Copied before End sets the item moving, since the battle item is compared with this starting
  // place further down.
  const Vec2 start = solo.GetNode().Get<ui::Element>()->AnchoredPosition();
  EXPECT_FLOAT_EQ(start.y, SessionScoreItem::kStartTop);
  solo.End();
  for (int i = 0; i < 200; ++i) solo.Tick(1.0f / 60);
  const Vec2 parked = solo.GetNode().Get<ui::Element>()->AnchoredPosition();
  EXPECT_NEAR(parked.x, SessionScoreItem::kCorner.x, 2);
  EXPECT_NEAR(parked.y, SessionScoreItem::kCorner.y, 2);

  SessionScoreItem& battle = Item(ZoneType::RightTurn, true);
  // The constants are subtracted the other way round because a larger left value puts an item
  // further left: with 500 for solo and 300 for battle, the battle item would stand 200 to the
  // right.
  EXPECT_FLOAT_EQ(battle.GetNode().Get<ui::Element>()->AnchoredPosition().x - start.x,
                  SessionScoreItem::kSoloStartLeft - SessionScoreItem::kBattleStartLeft);
  battle.End();
  EXPECT_FALSE(battle.textEnd->GetNode().Active()) << "a battle item shows no end total";
  Settle(battle, 2);
  EXPECT_FALSE(battle.GetNode().Active());
}

TEST_F(SessionScoreItemTest, AZoneFailingWhileTheItemGrowsShowsTheRedMarkAndEndsAtOnce) {
  SessionScoreItem& item = Item(ZoneType::LeftTransition);
  item.Tick(1.0f / 60);
  ASSERT_EQ(item.state, 0);
  // The failure arrives after one tick, while the item is still growing, so the next tick must go
  // from state 0 straight to 2 without passing through 1.
  form->failType = SegmentFailType::HitWall;
  item.Tick(1.0f / 60);
  EXPECT_EQ(item.state, 2);
  EXPECT_TRUE(item.red->GetNode().Active());
  EXPECT_EQ(item.textEnd->Colour(), (Vec4{1, 0, 0, 1}));
  EXPECT_EQ(Text(item.textEnd), "0");
}

TEST_F(SessionScoreItemTest, WallDistanceReadsInCentimetresUpToAHundredThenTheTotal) {
  Node& wallNode = Root().AddChild("Wall");
  TouchAndGo& wall = wallNode.Add<TouchAndGo>();
  form->hasTouchAndGo = true;
  form->tag = {wall};
  form->speed = 7;
  SessionScoreItem& item = Item(ZoneType::LeftTurn);
  EXPECT_EQ(item.CurveFigures(), "7") << "no distance yet: minDist is still infinite";
  // Distances are in metres. 0.125 has an exact binary value, so 12.5 cm is a true tie and goes to
  // the even 12.
  wall.minDist = 0.125f;
  EXPECT_EQ(item.CurveFigures(), "12cm") << "12.5 rounds half to even";
  EXPECT_TRUE(item.curveImage->GetNode().Active());
  // The limit itself still counts as a distance; just beyond it the text falls back to the total
  // and the image is hidden.
  wall.minDist = 100;
  EXPECT_EQ(item.CurveFigures(), "10000cm");
  wall.minDist = 100.01f;
  EXPECT_EQ(item.CurveFigures(), "7");
  EXPECT_FALSE(item.curveImage->GetNode().Active());
}

TEST_F(SessionScoreItemTest, ClippingFiguresListTheZonesFirstThenThePoints) {
  ExpectedError noMarks("ClippingPointStripBox");  // the bare zone has no marks to lay out
  Node& zoneNode = Root().AddChild("Zone");
  ClippingZone& zone = zoneNode.Add<ClippingZone>();
  zone.pointChecked = 3;
  zone.clippingLines = 10;
  Node& hit = Root().AddChild("Hit");
  ClippingPoint& hitPoint = hit.Add<ClippingPoint>();
  hitPoint.traversed = true;
  Node& missed = Root().AddChild("Missed");
  ClippingPoint& missedPoint = missed.Add<ClippingPoint>();
  form->hasClippingZone = form->hasClippingPoint = true;
  form->cpz = {zone};
  form->cpp = {hitPoint, missedPoint};
  SessionScoreItem& item = Item(ZoneType::RightTurn);
  // A zone reads as points checked out of its lines, a point as 1/1 or 0/1 depending on traversed.
  // Two spaces follow each entry, the last one included.
  EXPECT_EQ(item.CurveFigures(), "3/10  1/1  0/1  ");
}

TEST_F(SessionScoreItemTest, AStraightShowsTopAndAverageSpeedAndAChaseItemNoFigures) {
  // Both are ties again: 120.5 goes down to 120 and 97.5 up to 98, the even neighbour each time.
  form->_maxSpeed = 120.5f;
  form->_avgSpeed = 97.5f;
  SessionScoreItem& item = Item(ZoneType::Acceleration);
  EXPECT_TRUE(item.straight->Active());
  EXPECT_FALSE(item.curve->Active());
  item.Tick(1.0f / 60);
  EXPECT_EQ(Text(item.straightText1), "120");
  EXPECT_EQ(Text(item.straightText2), "98");

  auto& chase = Make<SessionScoreItem>(SessionScoreItem::kTemplate);
  // A chase item is set up without a form, so it has no figures to show and both panels stay
  // hidden.
  chase.InitAsChase(ZoneType::LeftTurn, 2);
  chase.Reset();
  chase.Begin();
  EXPECT_FALSE(chase.straight->Active());
  EXPECT_FALSE(chase.curve->Active());
  Settle(chase, 0);
  EXPECT_EQ(chase.state, 1);
  chase.End();
  EXPECT_FALSE(chase.textEnd->GetNode().Active());
}

// A bar is the score divided by 145 and stops at 1, so 290 fills it no further than 145 does, and
// 72.5 fills half. The red peak starts at 1 above a live 0.5 and stands at 0.75 after half a
// second; ten more seconds must not take it below the live bar.
TEST_F(HudTest, TotalBarsFillAt145AndTheirPeakDrainsTowardTheLiveScore) {
  auto& bars = Make<RacingTotalScore>(RacingTotalScore::kTemplate);
  bars.SetLeaderScore(290);
  EXPECT_FLOAT_EQ(bars.leaderYellow->FillAmount(), 1);
  bars.Reset();
  bars.SetChaserScore(145);
  bars.SetChaserScore(72.5f);
  EXPECT_FLOAT_EQ(bars.chaserYellow->FillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(bars.chaserRED->FillAmount(), 1) << "the peak stays";
  bars.Tick(0.5f);
  EXPECT_FLOAT_EQ(bars.chaserRED->FillAmount(), 0.75f);
  for (int i = 0; i < 600; ++i) bars.Tick(1.0f / 60);
  EXPECT_GE(bars.chaserRED->FillAmount(), 0.5f) << "never below the live score";
}

}  // namespace
}  // namespace cs::test
