/*
 * Plays battle results into the final pane and the per-run pane and checks winner, payout, reveal
 * order and closing. The fixture puts race data and player data into global places that the panes
 * use, and the final pane pays the reward while SetData() runs. After that, Tick() advances the
 * reveal by time and ClickBG() skips ahead, and the tests mix both to reach each stage.
 */
#include "ui/hud/battle_score_panes.h"

#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/ui/graphic.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "hud_fixture.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/screens/reward_panel.h"

#include <cmath>
#include <memory>

namespace cs::test {
namespace {

// Full rewards, best tier first. The fixture's easy level pays 50 % of them, so tier 1 pays 400
// and tier 4 pays 100; tier 5 is past the end and pays nothing.
constexpr int kRewards[] = {1000, 800, 600, 400, 200};

class BattlePaneTest : public HudTest {
 protected:
  BattlePaneTest() {
    RegisterDialogTemplates(resources);
    RaceManager::raceData = std::make_shared<RaceData>();
    RaceManager::raceData->type = RaceType::Battle;
    RaceManager::raceData->track.solo.rewards.assign(std::begin(kRewards), std::end(kRewards));
    RaceManager::raceData->track.battle.easy.rewardPercent = 50;
    DataManager::Ins().playerData = std::make_shared<PlayerData>();
  }
  // Both are shared beyond this fixture, so they are released before another test can see them.
  ~BattlePaneTest() override {
    RaceManager::raceData.reset();
    DataManager::Ins().playerData.reset();
  }
  // The final score is set directly and not summed: each of the two zones carries the full score
  // as well, so their sum is twice finalScore.
  static CircuitScore Lead(const char* racer, float score) {
    CircuitScore lead;
    lead.racer = racer;
    lead.finalScore = score;
    SegmentScore zone;
    zone.zoneType = ZoneType::LeftTurn;
    zone.Total = score;
    lead.segments = {zone, zone};
    return lead;
  }
  static ChaseScoreForm Chase(const char* racer, float score) {
    ChaseScoreForm chase;
    chase.racer = racer;
    chase.finalScore = score;
    chase.chaseScore = score;
    return chase;
  }
  /// Runs 1 and 2: `first` leads run 1 and chases run 2.
  BattleFinalScorePane& Final(float firstLead, float firstChase, float secondLead, float secondChase,
                              bool heroLeadFirst) {
    BattleFinalScorePane* pane = BattleFinalScorePane::Create(world);
    // Both lists are in run order. Run 1 is led by Kai and chased by Rin, run 2 the other way
    // round, which is why Rin's chase comes first in the second list.
    pane->SetData(
        nullptr, {Lead("Kai", firstLead), Lead("Rin", secondLead)},
        {Chase("Rin", secondChase), Chase("Kai", firstChase)}, [] {}, heroLeadFirst);
    return *pane;
  }
  int Cash() const { return DataManager::Ins().playerData->coins; }
  // The amount the reward panel holds, to be compared with the change in Cash().
  static int Reward(BattleFinalScorePane& pane) { return pane.rewardPanel->Get<RewardPanel>()->reward; }
};

TEST_F(BattlePaneTest, TheWinnerAndThePlayersRewardFollowTheSummedRuns) {
  struct Case {
    float firstLead, firstChase, secondLead, secondChase;
    bool heroLeadFirst;
    int whoWin;
    int paid;
  };
  // Left is the first run's leader: Kai's total is firstLead + firstChase, Rin's secondLead + secondChase.
  for (const Case c : {
           Case{60, 60, 60, 60, true, 1, 100},    // a tie goes to the first run's leader: 120 pays tier 4, at 50 %
           Case{60, 60, 60, 60, false, 1, 0},     // and the chaser who tied loses
           Case{75, 75, 95, 90, false, 2, 400},   // the player led run 2 and won with 185: tier 1
           Case{59.9f, 60, 50, 50, true, 1, 0},   // a win at 119.9 is tier 5: nothing
           Case{100, 100, 120, 120, true, 2, 0},  // a losing player gets nothing
       }) {
    // Coins pile up from case to case, so each payout is measured as a difference.
    const int before = Cash();
    BattleFinalScorePane& pane = Final(c.firstLead, c.firstChase, c.secondLead, c.secondChase, c.heroLeadFirst);
    EXPECT_EQ(pane.whoWin, c.whoWin);
    EXPECT_EQ(Cash() - before, c.paid);
    EXPECT_EQ(Reward(pane), c.paid);
    pane.Destroy(BattleFinalScorePane::CloseType::Exit);
    Step();
  }
  // The tiers the cases above rely on, asked for directly. 119.9 falls just short of the 120 that
  // still earns tier 4.
  EXPECT_EQ(BattleFinalScorePane::RewardTier(200), 0);
  EXPECT_EQ(BattleFinalScorePane::RewardTier(185), 1);
  EXPECT_EQ(BattleFinalScorePane::RewardTier(119.9f), 5);
}

TEST_F(BattlePaneTest, TheStampFallsOnceAndRapidTapsLeaveTheMarkWhole) {
  BattleFinalScorePane& pane = Final(80, 80, 50, 50, true);
  // Kai's 160 beats Rin's 100, so the stamp is on the left.
  Node& mark = *pane.leftWin;
  float reveal = 0;
  // The limit of 5 seconds only ends the loop if the sixth stage never comes.
  while (pane.showStep < 6 && reveal < 5) {
    pane.Tick(0.01f);
    reveal += 0.01f;
  }
  // 0.8 s for the first stage and 0.5 s for each of the five after it; the tolerance allows for
  // the 0.01 s ticks and their rounding.
  EXPECT_NEAR(reveal, 0.8f + 5 * 0.5f, 0.02f) << "the winner is stamped at 3.3 s";
  EXPECT_TRUE(pane.winAnimate);
  EXPECT_TRUE(mark.Active());
  pane.Tick(0.05f);
  EXPECT_GT(mark.LocalScale().x, 3.5f) << "it falls from 4.75";
  pane.ClickBG();  // a tap now jumps past the stage that ends the stamp
  EXPECT_FALSE(pane.winAnimate);
  pane.ClickBG();
  EXPECT_TRUE(pane.allshown);
  EXPECT_TRUE(pane.rewardPanel->Active());
  // Four more seconds after the stamp was cut short: the scale must rest at 1 and not run on from
  // the cancelled fall.
  for (int i = 0; i < 400; ++i) pane.Tick(0.01f);
  EXPECT_FLOAT_EQ(mark.LocalScale().x, 1);
  EXPECT_TRUE(std::isfinite(mark.LocalScale().x));
}

TEST_F(BattlePaneTest, TheStampEndsByItselfWhenNobodyTaps) {
  BattleFinalScorePane& pane = Final(80, 80, 50, 50, true);
  // Six seconds are well past the stamp at 3.3 s, so every stage runs out without a tap.
  for (int i = 0; i < 600; ++i) pane.Tick(0.01f);
  EXPECT_TRUE(pane.allshown);
  EXPECT_FALSE(pane.winAnimate);
  EXPECT_FLOAT_EQ(pane.leftWin->LocalScale().x, 1);
  EXPECT_TRUE(pane.rightLoseMask->Active());
  EXPECT_FLOAT_EQ(pane.left->GetNode().LocalScale().x, BattleFinalScorePane::kWinnerScale);
}

TEST_F(BattlePaneTest, TurnPaneTapsCompleteTheLeadThenTheChaseThenMarkTheAdvantageThenClose) {
  BattleTurnScorePane* pane = BattleTurnScorePane::Create(world);
  int closed = 0;
  pane->SetData(1, Lead("Kai", 40), Chase("Rin", 40), [&closed] { ++closed; });
  EXPECT_FALSE(pane->isLeftAdvan) << "an equal score marks the chaser";
  // Each tap completes one stage. The advantage mark stays hidden until both score panes are
  // complete, and with 40 against 40 it goes to the right, to the chaser.
  pane->ClickBG();
  EXPECT_TRUE(pane->leadScorePane->allshown());
  EXPECT_FALSE(pane->chaseScorePane->allshown());
  pane->ClickBG();
  EXPECT_TRUE(pane->chaseScorePane->allshown());
  EXPECT_FALSE(pane->advanR->Active());
  pane->ClickBG();
  EXPECT_TRUE(pane->advanR->Active());
  EXPECT_FALSE(pane->advanL->Active());
  pane->ClickBG();
  // One tap more than needed: the callback must still have run only once.
  pane->ClickBG();
  EXPECT_EQ(closed, 1);
}

TEST_F(BattlePaneTest, AnArmedTurnPaneClosesItselfAboutFiveSecondsAfterItIsAllShown) {
  BattleTurnScorePane* pane = BattleTurnScorePane::Create(world);
  int closed = 0;
  pane->SetData(1, Lead("Kai", 40), Chase("Rin", 30), [&closed] { ++closed; });
  // Armed before anything is revealed, but the seconds count only once the three taps below have
  // shown everything.
  pane->StartCountdown(5);
  pane->ClickBG();
  pane->ClickBG();
  pane->ClickBG();
  ASSERT_TRUE(pane->allshown);
  pane->Tick(1.0f / 60);
  EXPECT_EQ(pane->continueText->GetText(), pane->originContinueText + "5");
  // With the tick above this makes 291 frames, or 4.85 s, still short of five. The 20 frames after
  // it bring the total to about 5.18 s.
  for (int i = 0; i < 5 * 60 - 10; ++i) pane->Tick(1.0f / 60);
  EXPECT_EQ(closed, 0);
  for (int i = 0; i < 20; ++i) pane->Tick(1.0f / 60);
  EXPECT_EQ(closed, 1);
}

TEST_F(BattlePaneTest, ABigFailedChaseReadsZeroInEveryRowWithItsFailureButNotInRed) {
  BattleTurnScorePane* pane = BattleTurnScorePane::Create(world);
  // The score of 30 and the wall penalty of -4 are not zero, so the zeros read below can only come
  // from the failure.
  ChaseScoreForm chase = Chase("Rin", 30);
  chase.bigFail = BigFailType::OffTrack;
  chase.hitwall = -4;
  pane->SetData(2, Lead("Kai", 40), chase, [] {});
  BattleChaseScorePane& side = *pane->chaseScorePane;
  side.ClickBG();
  EXPECT_EQ(side.totalScore->GetText(), "0");
  EXPECT_EQ(side.chaseScore->GetText(), "0");
  EXPECT_EQ(side.hitWall->GetText(), "0");
  EXPECT_FALSE(side.failText->GetText().empty());
  EXPECT_NE(side.hitWall->Colour(), (Vec4{1, 0, 0, 1}));
}

}  // namespace
}  // namespace cs::test
