/*
 * Drives cars frame by frame along a straight test course and compares the score forms the scorer
 * leaves behind with worked values. The course fixture supplies scene, clock and cars; a run makes
 * a scorer, makes the cars, calls `Reset` and then steps frames until the scorer has finished.
 * Driving faults come in through the pose function, which maps a position to a drift angle and a
 * drifting flag, so they strike at a chosen place on the road. Solo tests read the leader's forms,
 * while battle tests also read the chaser's form and the yellow cards.
 */
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/score_records.h"

#include "scoring_fixture.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cs {
namespace {

using test::Pose;
using test::ScoringCourse;

// The listener is added once, before `Reset`, so `finishes` collects the results of all runs a
// test makes, in order.
class SoloRun : public testing::Test, protected ScoringCourse {
 protected:
  void SetUp() override {
    MakeScorer();
    car = MakeCar("Hero", 0);
    scorer->OnFinished.Add([this](BigFailType type) { finishes.push_back(type); });
    scorer->Reset(car, nullptr, true);
  }
  // Looks the form up on each call, so after another `Reset` it shows the new run. `i` counts from
  // 0, while the course numbers its zones from 1; `at` throws if there is no such form.
  const SegmentScoreForm& Zone(int i) const { return *scorer->leadScore->segments.at(i); }

  std::shared_ptr<ScoredCar> car;
  std::vector<BigFailType> finishes;
};

TEST_F(SoloRun, ACleanRunScoresEveryZoneAndThePaneRowsAddUpToTheFinalScore) {
  // 236 is an upper bound: `Drive` stops as soon as the scorer has finished.
  Drive(*car, 236);
  ASSERT_EQ(finishes, std::vector<BigFailType>{BigFailType::NotFail});
  const auto& run = *scorer->leadScore;
  ASSERT_EQ(run.segments.size(), 4u);
  float rows = 0;
  for (const auto& zone : run.segments) {
    EXPECT_EQ(zone->failType, SegmentFailType::NotFail) << zone->zoneIndex;
    EXPECT_TRUE(zone->past);
    rows += zone->CreateScore().Total;
  }
  EXPECT_NEAR(rows, run.finalScore, 1e-3f);
  // The share of the asked angle is squared: 0.75 * 0.75 * 20 = 11.25 points.
  EXPECT_NEAR(Zone(1).angle, (30.0f / 40) * (30.0f / 40) * 20, 1e-3f) << "mean 30 against an asked 40";
  // The left turn is driven at -40 against an asked -40, so it pays in full.
  EXPECT_NEAR(Zone(3).angle, 20, 1e-3f);
  EXPECT_EQ(Zone(1).fluency, 10) << "a steady drift is smooth";
  // The 11.25, 20 and 10 checked above already make 41.25.
  EXPECT_GT(run.finalScore, 40);
}

TEST_F(SoloRun, AZoneAveragedAt80KmhScoresSpeedFiveAlsoAfterPausingInsideIt) {
  Drive(*car, 40);
  RaceFlags::Paused = true;
  // Each pass begins a new clock frame but keeps the car where it is; frames spent paused must
  // leave the zone's average at 80.
  for (int frame = 0; frame < 600; ++frame) Frame(*car, car->judged.position.z, CleanPose);
  RaceFlags::Paused = false;
  Drive(*car, 236);
  EXPECT_NEAR(Zone(0).speed, 5.0f, 0.05f);
  EXPECT_NEAR(Zone(0)._avgSpeed, 80, 0.5f);
  EXPECT_NEAR(Zone(2).speed, 5.0f, 0.05f);
}

TEST_F(SoloRun, StraighteningMidTurnFailsThatZoneWhileLaterZonesStillScore) {
  Drive(*car, 236, [](float z) {
    Pose pose = CleanPose(z);
    // Drops the drifting flag for one metre and leaves the angle at 30, so the zone fails by the
    // flag and not by the angle.
    if (z > 80 && z < 81) pose.drifting = false;
    return pose;
  });
  EXPECT_EQ(Zone(1).failType, SegmentFailType::Straighten);
  EXPECT_EQ(Zone(1).Total(), 0);
  EXPECT_EQ(SegmentScoreForm::GetFailString(Zone(1).failType), "Straighten");
  EXPECT_GT(Zone(3).Total(), 20) << "the later turn scores";
  // Compares the whole list, so a second tip would fail the test, whereas the sound is merely
  // searched for among others.
  EXPECT_EQ(feedback.tips, std::vector<std::string>{"straighten"});
  EXPECT_NE(std::find(feedback.sounds.begin(), feedback.sounds.end(), "Sound/UI/ERROR"), feedback.sounds.end());
}

TEST_F(SoloRun, ATransitionFlickPaysFive) {
  Drive(*car, 236);
  EXPECT_EQ(Zone(2).perfectTransition, 5);
  const std::pair<std::string, int> popup{"perfectTransition", 5};
  EXPECT_NE(std::find(feedback.popups.begin(), feedback.popups.end(), popup), feedback.popups.end());
}

TEST_F(SoloRun, AFlickThatStallsAndSwingsOnIsNotPerfect) {
  Drive(*car, 236, [](float z) {
    // Half the swing, a rest, then the rest of the swing.
    if (z >= 110 && z < 114) return Pose{30 - 15 * (z - 110), true};
    // The car has swung 60 degrees in 4 m, rests at -30 for 6 m, then swings another 20 to -50.
    // From 144 m on the clean pose takes over at -40.
    if (z >= 114 && z < 120) return Pose{-30, true};
    if (z >= 120 && z < 124) return Pose{-30 - 5 * (z - 120), true};
    if (z >= 124 && z < 144) return Pose{-50, true};
    return CleanPose(z);
  });
  EXPECT_EQ(Zone(2).perfectTransition, 0);
  EXPECT_EQ(Zone(2).failType, SegmentFailType::NotFail) << "an imperfect flick only loses its bonus";
}

TEST_F(SoloRun, DriftingTheWrongWayInATurnFailsIt) {
  Drive(*car, 236, [](float z) {
    Pose pose = CleanPose(z);
    // The left turn asks for -40, so +5 points the car the other way while it is still drifting.
    if (z > 150 && z < 151) pose.angleDrift = 5;
    return pose;
  });
  EXPECT_EQ(Zone(3).failType, SegmentFailType::OppositeDrift);
  EXPECT_EQ(Zone(3).Total(), 0);
}

TEST_F(SoloRun, ASecondRunStartsFromFreshForms) {
  Drive(*car, 236);
  // Shares ownership of the first run's form, which would otherwise go when `Reset` puts a new one
  // in `leadScore`.
  const auto first = scorer->leadScore;
  // `Drive` starts from the judged position, which the first run left at the end of the course.
  car->judged.position = {0, 0, 0};
  scorer->Reset(car, nullptr, true);
  EXPECT_NE(scorer->leadScore, first);
  EXPECT_EQ(first->segments.size(), 4u) << "the first run's forms stay as they were";
  Drive(*car, 236);
  EXPECT_EQ(finishes.size(), 2u);
  EXPECT_NEAR(scorer->leadScore->finalScore, first->finalScore, 1e-3f);
}

/// A leader and a chaser on the same course.
class Battle : public testing::Test, protected ScoringCourse {
 protected:
  // Leaves `Reset` to the tests, which first place the cars or put up their error guard.
  void SetUp() override {
    MakeScorer(true);
    lead = MakeCar("Lead", 8);
    chase = MakeCar("Chase", 0);
  }
  /// Both cars at 80 km/h with `gap` metres between them (negative: the chaser ahead) until the finish.
  void DriveBoth(float gap) {
    // Starts from where the leader stands and derives the chaser's z from the leader's, so the
    // chaser's own start position lasts just until the first frame.
    for (float z = lead->judged.position.z; z < 236 && !scorer->IsFinished();) {
      z += kSpeed * kDt;
      Frame(*lead, z, CleanPose, chase.get(), z - gap);
    }
  }
  std::shared_ptr<ScoredCar> lead;
  std::shared_ptr<ScoredCar> chase;
};

TEST_F(Battle, WithoutAChaseLineTheChaseIsNotScoredAndTheRestRuns) {
  test::ExpectedError guard("no chase line");
  scorer->Reset(lead, chase, true);
  DriveBoth(8);
  EXPECT_TRUE(scorer->IsFinished());
  EXPECT_EQ(scorer->chasScore->chaseScore, 0);
  EXPECT_GT(scorer->chasScore->speedScore, 0) << "the chaser's zones still pay their speed";
  EXPECT_GT(scorer->leadScore->finalScore, 0);
}

TEST_F(Battle, AChaserThatOvertakesEarnsNoSpeedScoreAndAheadAfterTheLaunchFailsItTooSlow) {
  test::ExpectedError guard("no chase line");
  lead->judged.position.z = 0;
  // Swaps the starting order before `Reset`, to match the gap of -8 that `DriveBoth` then holds.
  chase->judged.position.z = 8;
  scorer->Reset(lead, chase, true);
  DriveBoth(-8);
  EXPECT_EQ(scorer->leaderBigFail->failType, BigFailType::TooSlow);
  EXPECT_EQ(scorer->chasScore->speedScore, 0);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

TEST(SoloRunWithoutRoadCheck, LogsOnceAndJudgesEverythingElse) {
  // Declared first and so destroyed last, the guard covers the whole life of the course.
  test::ExpectedError guard("no road-edge check");
  ScoringCourse course;
  course.MakeScorer();
  auto car = course.MakeCar("Bare", 0);
  // Emptied before the scorer is handed the car, so the run has no checker from its first frame.
  car->roadwayChecker.Reset();
  course.scorer->Reset(car, nullptr, true);
  course.Drive(*car, 236);
  ASSERT_TRUE(course.scorer->IsFinished());
  EXPECT_EQ(course.scorer->leadScore->segments.size(), 4u);
  EXPECT_GT(course.scorer->leadScore->finalScore, 40);
}

}  // namespace
}  // namespace cs

#include "events/course/chase_line.h"

namespace cs {
namespace {

/// The chaser's form after a whole battle run with the chaser `gap` metres behind the leader.
ChaseScoreForm ChaseAt(float gap) {
  ScoringCourse course;
  // Has to follow the course's constructor, which sets the flag to 0; the destructor clears it
  // again, so the 2 lasts for this run.
  RaceFlags::raceTips = 2;  // no score objects shown: the chase line needs no ground
  // The chase line must hang under the score triggers before `MakeScorer` hands the scene to
  // `Init`.
  course.scene.scoreTriggers->AddChild("chaseLine").Add<ChaseLine>();
  course.MakeScorer(true);
  constexpr float kLeaderStart = 8;  // m, before the start mark
  auto lead = course.MakeCar("Lead", kLeaderStart);
  auto chase = course.MakeCar("Chase", kLeaderStart - gap);
  course.scorer->Reset(lead, chase, true);
  for (float z = kLeaderStart; z < 236 && !course.scorer->IsFinished();) {
    z += ScoringCourse::kSpeed * ScoringCourse::kDt;
    course.Frame(*lead, z, ScoringCourse::CleanPose, chase.get(), z - gap);
  }
  EXPECT_TRUE(course.scorer->IsFinished());
  // Returns a copy, because the scorer that holds the form goes with the course.
  return *course.scorer->chasScore;
}

float ChaseScoreAt(float gap) {
  return ChaseAt(gap).chaseScore;
}

TEST(BattleChase, FlippingWithinAFifthOfASecondOfTheLeaderPaysTheMimickingBonusOnce) {
  // The pose depends on z alone, so the chaser flips on reaching the spot where the leader did: at
  // 80 km/h (22.2 m/s) 4 m take 0.18 s and 6 m take 0.27 s.
  EXPECT_EQ(ChaseAt(4).flipSyncScore, 10) << "0.18 s behind";
  EXPECT_EQ(ChaseAt(6).flipSyncScore, 0) << "0.27 s behind";
}

TEST(BattleChase, PaysMoreTheCloserTheChaserFollowsAndNothingBeyondTwentyMetres) {
  const float close = ChaseScoreAt(7);
  const float far = ChaseScoreAt(14);
  EXPECT_GT(close, far);
  EXPECT_GT(far, 0);
  EXPECT_EQ(ChaseScoreAt(26), 0);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

/// The leader straightens for one frame in the right turn; the chaser holds a card then when `chaserCarded`.
SegmentFailType LeaderStraightensInABattle(bool chaserCarded, bool& leaderCarded) {
  test::ExpectedError guard("no chase line");
  ScoringCourse course;
  course.MakeScorer(true);
  auto lead = course.MakeCar("Lead", 8);
  auto chase = course.MakeCar("Chase", 0);
  course.scorer->Reset(lead, chase, true);
  const auto pose = [](float z) {
    Pose p = ScoringCourse::CleanPose(z);
    // Both cars use this pose, so the chaser comes to the same window 8 m later.
    if (z > 80 && z < 80.3f) p.drifting = false;
    return p;
  };
  leaderCarded = false;
  for (float z = 8; z < 236 && !course.scorer->IsFinished();) {
    z += ScoringCourse::kSpeed * ScoringCourse::kDt;
    // Given about a metre before the leader straightens, so that the chaser already holds the card
    // by then.
    if (chaserCarded && z > 79 && z < 79.4f) course.scorer->chaserYellow.GiveYellow();
    course.Frame(*lead, z, pose, chase.get(), z - 8);
    // Collected over all frames, since a card that has lapsed by the finish would otherwise be
    // missed.
    leaderCarded = leaderCarded || course.scorer->leaderYellow.IsYellow();
  }
  return course.scorer->leadScore->segments.at(1)->failType;
}

TEST(BattleCards, ALeaderStraighteningIsCardedAndFailsTheZoneUnlessTheChaserHoldsACard) {
  bool carded = false;
  EXPECT_EQ(LeaderStraightensInABattle(false, carded), SegmentFailType::Straighten);
  EXPECT_TRUE(carded);
  EXPECT_EQ(LeaderStraightensInABattle(true, carded), SegmentFailType::NotFail);
  EXPECT_FALSE(carded);
}

}  // namespace
}  // namespace cs
