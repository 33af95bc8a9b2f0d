/*
 * Feeds time-attack and gymkhana runs into the in-race displays and the result panes. The displays
 * take times and frame numbers directly from the test, so what appears on which frame is exact.
 * The result panes settle record and payout while SetData() runs and only reveal them over later
 * ticks, which is why coins and records can be read as soon as a pane is open. Race data and
 * player data are global and belong to the fixture for the length of a test.
 */
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/ui/graphic.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "hud_fixture.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/hud/gymkhana_panes.h"
#include "ui/hud/touge_panes.h"
#include "ui/screens/reward_panel.h"

#include <memory>

namespace cs::test {
namespace {

// The track under which runs are scored and records are looked up; both must use the same one.
constexpr int kTrack = 7;

class ModePaneTest : public HudTest {
 protected:
  ModePaneTest() {
    RegisterDialogTemplates(resources);
    RaceManager::raceData = std::make_shared<RaceData>();
    // Time limit in seconds and reward, fastest first: a run earns the first limit it doesn't
    // exceed.
    RaceManager::raceData->track.touge.rewards = {{60, 500}, {70, 400}, {80, 300}, {90, 200}, {100, 100}};
    // Score needed and reward, highest first: a run earns the first threshold it reaches.
    RaceManager::raceData->track.gymk.rewards = {{400, 900}, {300, 700}, {200, 500}, {150, 300}, {100, 100}};
    DataManager::Ins().playerData = std::make_shared<PlayerData>();
  }
  ~ModePaneTest() override {
    RaceManager::raceData.reset();
    DataManager::Ins().playerData.reset();
  }
  PlayerData& Player() { return *DataManager::Ins().playerData; }
  // Driven and penalty seconds stay separate, because the bar's clock shows only the first.
  TougeScoreForm Touge(float driven, float punish = 0) {
    TougeScoreForm run("Kai", kTrack);
    run.drivedSeconds = driven;
    run.punishSeconds = punish;
    return run;
  }
  TougeScorePane& OpenTouge(const TougeScoreForm& run) {
    TougeScorePane* pane = TougeScorePane::Create(world);
    pane->SetData(
        nullptr, run, "Ridge", [] {}, [] {});
    return *pane;
  }
  GymkhanaScorePane& OpenGymkhana(float total) {
    GymkhanaScoreForm run("Kai", kTrack);
    // The whole score goes in as a donut, so the other two parts of the details line stay at 0.0.
    run.AddDonut(total);
    GymkhanaScorePane* pane = GymkhanaScorePane::Create(world);
    pane->SetData(
        nullptr, run, "Yard", [] {}, [] {});
    return *pane;
  }
};

TEST_F(ModePaneTest, ThePenaltyShowsEverySixthFrameAndIsCommittedOnceWhenItEnds) {
  auto& bar = Make<TimeAttackUIBar>("UI/TimeAttackUIBar");
  bar.Init(RaceManager::raceData->track.touge);
  TougeScoreForm run = Touge(10);
  // The arguments after the run are the running penalty, whether to force an update, and the frame
  // number. Frame 7 is no multiple of 6, so nothing is written yet; frame 12 is.
  bar.UpdateTime(run, 0.5f, false, 7);
  EXPECT_EQ(bar.punishText->GetText(), "");
  bar.UpdateTime(run, 0.75f, false, 12);
  EXPECT_EQ(bar.punishText->GetText(), "+0.750");
  bar.UpdateTime(run, 1.25f, false, 13);
  // A penalty falling back to 0 has ended. Its last value of 1.25 is added to the run and shown
  // right away, although 14 is no multiple of 6.
  bar.UpdateTime(run, 0, false, 14);
  EXPECT_FLOAT_EQ(run.punishSeconds, 1.25f) << "committed once, by the bar";
  EXPECT_EQ(bar.punishText->GetText(), "+1.250");
  // A second 0 must not add the same penalty again.
  bar.UpdateTime(run, 0, false, 15);
  EXPECT_FLOAT_EQ(run.punishSeconds, 1.25f);

  run.drivedSeconds = 20;
  bar.UpdateTime(run, 2, false, 16);
  bar.UpdateTime(run, 0, true, 17);  // the finish: forced, no running penalty
  // The 1.25 from before plus the 2 that were still running when the finish came.
  EXPECT_FLOAT_EQ(run.punishSeconds, 3.25f);
  EXPECT_EQ(bar.timeText->GetText(), TougeScoreForm::GetTimeString(20)) << "the clock leaves penalties out";
}

TEST_F(ModePaneTest, TheStarGoalDropsAsLimitsPassAndEmptiesPastTheSlowest) {
  auto& bar = Make<TimeAttackUIBar>("UI/TimeAttackUIBar");
  bar.Init(RaceManager::raceData->track.touge);
  EXPECT_EQ(bar.goalText->GetText(), bar.GetGoalString(0));
  // 65 is past the first limit of 60 but within 70, so the goal drops by one.
  TougeScoreForm run = Touge(65);
  bar.UpdateTime(run, 0, true, 1);
  EXPECT_EQ(bar.goalIndex, 1);
  EXPECT_EQ(bar.goalText->GetText(), bar.GetGoalString(1));
  EXPECT_EQ(bar.goalText->Colour(), bar.goalColors[1]);
  run.drivedSeconds = 101;
  bar.UpdateTime(run, 0, true, 2);
  EXPECT_EQ(bar.goalText->GetText(), "");
  // Updating once more checks that the goal stays empty after the last limit has passed.
  bar.UpdateTime(run, 0, true, 3);
  EXPECT_EQ(bar.goalText->GetText(), "");
}

TEST_F(ModePaneTest, ATougeRecordNeedsAFasterTimeAndABigFailNeitherPaysNorCounts) {
  struct Case {
    float best;
    float driven;
    bool bigFail;
    bool record;
    int paid;
  };
  // A best of -1 means no stored record. Limits are inclusive, so 70 still pays 400, while 75
  // falls under the limit of 80 and pays 300. The failed run's 50 would otherwise have been a
  // record worth 500.
  for (const Case c : {Case{-1, 75, false, true, 300}, Case{75, 75, false, false, 300}, Case{80, 70, false, true, 400},
                       Case{80, 50, true, false, 0}}) {
    if (c.best > 0) Player().scoreRecords.SetTougeSeconds(kTrack, c.best);
    TougeScoreForm run = Touge(c.driven);
    if (c.bigFail) run.SetBigFailed(BigFailType::OffTrack);
    const int before = Player().coins;
    TougeScorePane& pane = OpenTouge(run);
    TimeAttackScorePane& content = *pane.scorePane;
    EXPECT_EQ(content.isNewRecord, c.record) << c.driven;
    EXPECT_EQ(Player().coins - before, c.paid);
    if (c.record) {
      EXPECT_FLOAT_EQ(Player().scoreRecords.GetTougeSeconds(kTrack), c.driven);
    }
    if (c.bigFail) {
      EXPECT_EQ(content.total->GetText(), TougeScoreForm::GetNATimeString());
      EXPECT_EQ(content.total->Colour(), (Vec4{1, 0, 0, 1}));
    }
    pane.Destroy();
    Step();
    // Clears the stored time, or the next case would be compared with this one's record.
    Player().scoreRecords = ScoreRecords();
  }
}

TEST_F(ModePaneTest, ATougeResultRevealsSpeedsThenTheTimeThenTheReward) {
  TougeScorePane& pane = OpenTouge(Touge(65));
  TimeAttackScorePane& content = *pane.scorePane;
  const auto run = [&](float seconds) {
    // The small margin keeps rounding in the summed time from adding one more tick.
    for (float t = 0; t < seconds - 1e-4f; t += 0.01f) content.Tick(0.01f);
  };
  // The stages are checked at 0.81, 1.81 and 2.81 s. The new-record mark appears because nothing
  // was stored for the track.
  run(0.81f);
  EXPECT_TRUE(content.maxSpd->GetNode().Active());
  EXPECT_FALSE(content.avgSpd->GetNode().Active());
  run(1.0f);
  EXPECT_TRUE(content.total->GetNode().Active());
  EXPECT_TRUE(content.newRecord->GetNode().Active());
  EXPECT_FALSE(content.rewardPanel->Active());
  run(1.0f);
  EXPECT_TRUE(content.rewardPanel->Active());
  EXPECT_TRUE(content.allshown());
}

TEST_F(ModePaneTest, AGymkhanaScoreEqualToTheBestIsNoRecordAndOneBelowEveryThresholdPaysNothing) {
  Player().scoreRecords.SetGymkScore(kTrack, 250);
  GymkhanaScorePane& equal = OpenGymkhana(250);
  EXPECT_FALSE(equal.scorePane->isNewRecord);
  // 250 reaches the threshold of 200 but not 300, which is the third entry, index 2.
  EXPECT_EQ(equal.scorePane->goalLevel->GetText(), TougeScoreForm::GetStarString(2));
  equal.Destroy();
  Step();
  const int before = Player().coins;
  // 50 is below the lowest threshold of 100, so there is neither a star text nor a reward.
  GymkhanaScorePane& low = OpenGymkhana(50);
  EXPECT_EQ(Player().coins, before);
  EXPECT_EQ(low.scorePane->goalLevel->GetText(), "");
  EXPECT_EQ(low.scorePane->rewardPanel->Get<RewardPanel>()->reward, 0);
  low.Destroy();
  Step();
  Player().scoreRecords = ScoreRecords();
  GymkhanaScorePane& first = OpenGymkhana(120.25f);
  EXPECT_TRUE(first.scorePane->isNewRecord) << "the first result on a track is a record";
  EXPECT_FLOAT_EQ(Player().scoreRecords.GetGymkScore(kTrack), 120.25f);
  // 120.25 lies exactly between two one-digit results and is printed as 120.2.
  EXPECT_EQ(first.scorePane->scoreDetails->GetText(), "120.2 + 0.0 + 0.0");
}

TEST_F(ModePaneTest, TheComboShowsItsMultiplierAndAFaultShowsTheFailColourForThreeSeconds) {
  auto& hud = Make<GymkhanaUI>("UI/GymkhanaUI");
  hud.AddCombo(1.1f, 1);
  EXPECT_EQ(hud.comboText->GetText(), "COMBO X 1.1");
  hud.IntteruptCombo(1);
  EXPECT_EQ(hud.comboRectImage->Colour(), hud.comboFailColor);
  // 2.9 s keeps the fail colour and another 0.2 s crosses the three-second mark.
  hud.Tick(2.9f);
  EXPECT_EQ(hud.comboBarImage->Colour(), hud.comboFailColor);
  hud.Tick(0.2f);
  EXPECT_EQ(hud.comboBarImage->Colour(), hud.comboColor);
  hud.IntteruptCombo(1);
  hud.AddCombo(1.2f, 1);
  EXPECT_EQ(hud.comboRectImage->Colour(), hud.comboColor) << "a new combo within 3 s is back at once";
  // The clock isn't written on every frame: 7 leaves it blank, 10 fills it in.
  hud.SetTimeLeft(12.5f, false, 7);
  EXPECT_EQ(hud.timeText->GetText(), "");
  hud.SetTimeLeft(12.5f, false, 10);
  EXPECT_EQ(hud.timeText->GetText(), TougeScoreForm::GetTimeString(12.5f));
}

TEST_F(ModePaneTest, TheDonutRingLightsItsDotsAndClosesTwoSecondsAfterExitUnlessReEntered) {
  auto& donut = Make<DonutUI>("UI/DonutUI");
  Step();
  // Fatal on purpose, as the dots are indexed up to 23 further down.
  ASSERT_EQ(donut.dots.size(), 24u);
  ASSERT_EQ(donut.dotsFade.size(), 24u);
  donut.FadeOutOnce();
  EXPECT_FALSE(donut.dotsFadeContainer->GetNode().Active()) << "no burst while the ring is hidden";
  donut.Enter();
  for (int i = 0; i < 24; ++i) donut.FillIndex(i, true);
  EXPECT_TRUE(donut.dots[23]->actived());
  donut.SetX(1, 0.1f);
  EXPECT_NE(donut.xText->GetText().find("\nX 0.1"), std::string::npos);
  donut.FadeOutOnce();
  EXPECT_TRUE(donut.dotsFadeContainer->GetNode().Active());
  donut.Exit();
  // 1.5 s of the two-second delay pass before the return. The next full second would have gone
  // beyond it, so an open ring proves the close was dropped.
  donut.Tick(1.5f);
  donut.Enter();  // within the delay: the close is called off
  donut.Tick(1);
  EXPECT_TRUE(donut.holder->Active());
  EXPECT_FALSE(donut.exitTween.Running());
  donut.Exit();
  donut.Tick(2.01f);
  EXPECT_TRUE(donut.exitTween.Running());
  // The delay is already used up and the closing tween runs; a repeated exit must not start a new
  // delay.
  donut.Exit();
  EXPECT_LE(donut.closeTime, 0) << "an exit while closing changes nothing";
  // Enough frames for the tween to finish and hide the ring.
  Step(40);
  EXPECT_FALSE(donut.holder->Active());
}

}  // namespace
}  // namespace cs::test
