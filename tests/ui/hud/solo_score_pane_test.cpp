/*
 * Opens the solo result pane for made-up runs and checks the payout, the row layout, the timed
 * reveal, the zone breakdown and the exit. Run builds a score with the wanted number of zones,
 * Open passes it to a new pane, and List reaches the inner pane that holds the rows, the total and
 * the reward. The reward table and the player's coins live in global objects, which the fixture
 * fills before each test and empties after it.
 */
#include "ui/hud/solo_score_pane.h"

#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/format.h"
#include "engine/ui/graphic.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "hud_fixture.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/session_score_item.h"
#include "ui/screens/reward_panel.h"

#include <memory>
#include <tuple>
#include <utility>

namespace cs::test {
namespace {

// Indexed by reward tier, best first. The five amounts differ, so the sum paid tells which tier
// was chosen.
constexpr int kRewards[] = {900, 700, 500, 300, 200};

class SoloScorePaneTest : public HudTest {
 protected:
  SoloScorePaneTest() {
    RegisterDialogTemplates(resources);
    RaceManager::raceData = std::make_shared<RaceData>();
    RaceManager::raceData->type = RaceType::Solo;
    RaceManager::raceData->track.solo.rewards.assign(std::begin(kRewards), std::end(kRewards));
    DataManager::Ins().playerData = std::make_shared<PlayerData>();
  }
  ~SoloScorePaneTest() override {
    RaceManager::raceData.reset();
    DataManager::Ins().playerData.reset();
  }

  static CircuitScore Run(int zones, float finalScore, BigFailType fail = BigFailType::NotFail) {
    CircuitScore score;
    score.racer = "Kai";
    score.finalScore = finalScore;
    score.bigFail = fail;
    for (int i = 0; i < zones; ++i) {
      SegmentScore zone;
      zone.zoneIndex = i + 1;
      // Types cycle through 1 to 5, so the sixth zone has type 1 again, while the totals 10.25,
      // 11.25 and so on keep the rows apart.
      zone.zoneType = static_cast<ZoneType>(1 + i % 5);
      zone.Total = 10.25f + i;
      score.segments.push_back(zone);
    }
    return score;
  }
  SoloScorePane& Open(const CircuitScore& score) {
    SoloScorePane* pane = SoloScorePane::Create(world);
    pane->SetData(
        nullptr, score, "Dockside", [this] { ++returned; }, [this] { ++restarted; });
    return *pane;
  }
  CircuitScorePane& List(SoloScorePane& pane) { return *pane.scorePane; }
  int Cash() const { return DataManager::Ins().playerData->coins; }

  int returned = 0, restarted = 0;
};

TEST_F(SoloScorePaneTest, TheRewardTierFollowsTheFinalScoreAndABigFailPaysNothing) {
  struct Case {
    float finalScore;
    BigFailType fail;
    int paid;
  };
  // 130 shows that a score above 100 stays in the top tier, and the big fail that 120 points pay
  // nothing once the run has failed.
  for (const Case c :
       {Case{100, BigFailType::NotFail, 900}, Case{130, BigFailType::NotFail, 900}, Case{95, BigFailType::NotFail, 700},
        Case{10, BigFailType::NotFail, 200}, Case{120, BigFailType::OffTrack, 0}}) {
    // Coins add up over the rounds because the player data is shared, so only the difference
    // belongs to this pane. The payment is made while the pane opens, before any frame runs.
    const int before = Cash();
    SoloScorePane& pane = Open(Run(3, c.finalScore, c.fail));
    EXPECT_EQ(Cash() - before, c.paid) << c.finalScore;
    EXPECT_EQ(List(pane).rewardPanel->Get<RewardPanel>()->reward, c.paid);
    pane.Destroy();
    Step();
  }
  // The bound at 90 belongs to the better tier: 90 gives tier 1 and 89.9 tier 2. At 69.9 the score
  // is already in the last tier, 4.
  EXPECT_EQ(SoloScorePane::RewardTier(90), 1);
  EXPECT_EQ(SoloScorePane::RewardTier(89.9f), 2);
  EXPECT_EQ(SoloScorePane::RewardTier(69.9f), 4);
}

TEST_F(SoloScorePaneTest, RowsStandInOneColumnUpToFiveThenSplitAndShrinkFromEleven) {
  struct Case {
    int zones;
    int firstColumn;
    float scale;
  };
  // Six zones split into 5 and 1, eleven into 6 and 5, twelve into 6 and 6. The smaller scale
  // starts at eleven.
  for (const Case c : {Case{5, 5, 1}, Case{6, 5, 1}, Case{11, 6, 0.88f}, Case{12, 6, 0.88f}}) {
    SoloScorePane& pane = Open(Run(c.zones, 80));
    CircuitScorePane& list = List(pane);
    ASSERT_EQ(static_cast<int>(list.items.size()), c.zones);
    const float x0 = list.items[0]->GetNode().Get<ui::Element>()->AnchoredPosition().x;
    const float y0 = list.items[0]->GetNode().Get<ui::Element>()->AnchoredPosition().y;
    for (int i = 0; i < c.zones; ++i) {
      const Vec2 at = list.items[i]->GetNode().Get<ui::Element>()->AnchoredPosition();
      const bool first = i < c.firstColumn;
      EXPECT_FLOAT_EQ(at.x, first ? x0 : x0 + 160) << c.zones << " zones, row " << i;
      EXPECT_FLOAT_EQ(list.items[i]->GetNode().LocalScale().x, c.scale);
      EXPECT_EQ(list.items[i]->scoreValue->GetText(), FormatNumber(10.25f + i, "F1"));
    }
    if (c.zones > 5) {
      EXPECT_FLOAT_EQ(list.items[c.firstColumn]->GetNode().Get<ui::Element>()->AnchoredPosition().y, y0)
          << "the second column starts level with the first";
    }
    pane.Destroy();
    Step();
  }
}

TEST_F(SoloScorePaneTest, ElevenRowsCloseTheGapByFourButNeverBelowFour) {
  // With eleven rows a gap of 12 becomes 8; a gap of 6 would become 2 and is held at 4.
  for (const auto& [gap, used] : {std::pair{12.0f, 8.0f}, std::pair{6.0f, 4.0f}}) {
    SoloScorePane& pane = Open(Run(1, 80));
    CircuitScorePane& list = List(pane);
    // The gap is set before SetData, which places the rows. This second call also replaces the
    // single row the pane was opened with.
    list.SetItemGap(gap);
    list.SetData(Run(11, 80), 0);
    const float h = list.items[0]->GetNode().Get<ui::Element>()->SizeDelta().y;
    const float y0 = list.items[0]->GetNode().Get<ui::Element>()->AnchoredPosition().y;
    const float y1 = list.items[1]->GetNode().Get<ui::Element>()->AnchoredPosition().y;
    // The distance between rows is the gap plus the shrunken row height; the gap itself is not
    // scaled by 0.88. Positions fall going down, hence y0 minus y1.
    EXPECT_FLOAT_EQ(y0 - y1, used + h * 0.88f) << "gap " << gap;
    pane.Destroy();
    Step();
  }
}

TEST_F(SoloScorePaneTest, RowsAppearAtPointEightTheTotalAtOnePointThreeAndTheRewardAtOnePointEight) {
  SoloScorePane& pane = Open(Run(3, 80));
  CircuitScorePane& list = List(pane);
  const auto shown = [&] {
    return std::tuple{list.items[0]->GetNode().Active(), list.total->GetNode().Active(),
                      list.rewardPanel.Live() && list.rewardPanel->Active()};
  };
  // Advances by the given time, not to it, so the checks fall at 0.79, 0.81, 1.31 and 1.81 s. The
  // small allowance keeps rounding in t from adding one more tick.
  const auto at = [&](float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.01f) list.Tick(0.01f);
  };
  at(0.79f);
  EXPECT_EQ(shown(), std::tuple(false, false, false));
  at(0.02f);
  EXPECT_EQ(shown(), std::tuple(true, false, false));
  at(0.5f);
  EXPECT_EQ(shown(), std::tuple(true, true, false));
  at(0.5f);
  EXPECT_EQ(shown(), std::tuple(true, true, true));
  EXPECT_TRUE(list.allshown());
}

TEST_F(SoloScorePaneTest, ATapBeforeTheFirstStepShowsEverythingAndNoStepFollows) {
  SoloScorePane& pane = Open(Run(2, 80));
  CircuitScorePane& list = List(pane);
  list.ClickBG();
  EXPECT_TRUE(list.allshown());
  EXPECT_TRUE(list.items[1]->GetNode().Active());
  EXPECT_TRUE(list.total->GetNode().Active());
  EXPECT_TRUE(list.rewardPanel->Active());
  // Two seconds, past the 1.8 s at which the last step would have come; showStep still at 0 means
  // that none ran.
  for (int i = 0; i < 200; ++i) list.Tick(0.01f);
  EXPECT_EQ(list.showStep, 0);
}

TEST_F(SoloScorePaneTest, ABigFailShowsTheFailureInRedAndItsRowsOpenNoBreakdown) {
  for (const bool failed : {false, true}) {
    SoloScorePane& pane = Open(Run(2, 50, failed ? BigFailType::OffTrack : BigFailType::NotFail));
    CircuitScorePane& list = List(pane);
    EXPECT_EQ(list.total->Colour() == (Vec4{1, 0, 0, 1}), failed);
    EXPECT_EQ(list.fail->GetText().empty(), !failed);
    list.items[0]->OpenDetail();
    Step();
    EXPECT_EQ(Root().GetInChildren<SegmentScorePane>() != nullptr, !failed);
    // A popup left open would be found again by the search in the next round, where none may
    // appear.
    if (auto* popup = Root().GetInChildren<SegmentScorePane>()) popup->GetNode().Destroy();
    pane.Destroy();
    Step();
  }
}

TEST_F(SoloScorePaneTest, ATransitionBreakdownShowsThePerfectTransitionInTheAngleRow) {
  auto& popup = *world.Instantiate(SegmentScorePane::kTemplate, raceUi).Get<SegmentScorePane>();
  SegmentScore zone;
  zone.zoneIndex = 3;
  zone.zoneType = ZoneType::RightTransition;
  // The angle and the perfect transition differ, so "+6.3" can only come from the latter. The tie
  // 6.25 goes away from zero here, where rounding to even would give 6.2.
  zone.angle = 1;
  zone.perfectTransition = 6.25f;
  zone.deaccel = -2;
  zone.Total = 12;
  popup.SetData(zone);
  EXPECT_NE(popup.angleLabel->GetText().find("Perfect Transition"), std::string::npos);
  EXPECT_EQ(popup.angle->GetText(), "+6.3");
  EXPECT_EQ(popup.deceleration->GetText(), "-2.0");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix
  // built from zone index 3.
  EXPECT_EQ(popup.title->GetText().rfind("S3 ", 0), 0u);
  EXPECT_FALSE(popup.clippingZone->GetNode().Parent()->Active()) << "no clipping zone: its row goes";
  EXPECT_FALSE(popup.fail->GetNode().Active());

  zone.failed = true;
  zone.failType = SegmentFailType::Straighten;
  auto& failed = *world.Instantiate(SegmentScorePane::kTemplate, raceUi).Get<SegmentScorePane>();
  failed.SetData(zone);
  EXPECT_TRUE(failed.fail->GetNode().Active());
  EXPECT_EQ(failed.speed->GetText(), "0");
  EXPECT_EQ(failed.speed->Colour(), (Vec4{1, 0, 0, 1}));
}

TEST_F(SoloScorePaneTest, EachExitRunsItsHandlerOnceAfterThePaneHasGone) {
  SoloScorePane& pane = Open(Run(1, 80));
  Ref<SoloScorePane> live(pane);
  pane.CloseDialog();
  // No frame passes between the two calls, so the count shows whether the second one was ignored.
  pane.CloseDialog();
  EXPECT_EQ(returned, 1);
  Step();
  EXPECT_FALSE(live.Live());
  EXPECT_EQ(restarted, 0);
}

}  // namespace
}  // namespace cs::test
