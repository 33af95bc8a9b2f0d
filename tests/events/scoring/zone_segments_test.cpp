/*
 * Checks how marked course points are cut into zones and how a car passing through them is scored.
 * Points builds a straight list of marked points, Parse cuts it into segments, and the tests then
 * read those segments or walk a ScoredCar from point to point through Check. The ZoneFlow fixture
 * adds a fixed clock and HUD items that record their calls; its tests call Reset before the first
 * Step. Segments point into the list itself, so tests that compare addresses keep the list alive
 * beside the zones. The last two tests feed a turn and a fluency analyser by hand to pin their
 * arithmetic.
 */
#include "events/scoring/zone_segments.h"

#include "engine/base/clock.h"
#include "events/scoring/chaser_segments.h"
#include "events/scoring/scored_car.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cs {
namespace {

struct Mark {
  ZoneType type = ZoneType::None;
  int zone = 0;
  bool start = false;
  bool finish = false;
};

/// The marks in order, then `runOut` unmarked points, so that every zone lies well within half the ring.
std::shared_ptr<PathPoints> Points(const std::vector<Mark>& marks, int runOut = 30) {
  auto points = std::make_shared<PathPoints>(marks.size() + runOut);
  // Point i lies 2 * i metres along z, so a car moved one point per frame covers 2 m each time.
  for (std::size_t i = 0; i < points->size(); ++i) (*points)[i].position = {0, 0, 2.0f * i};
  for (std::size_t i = 0; i < marks.size(); ++i) {
    auto& p = (*points)[i];
    p.zoneType = marks[i].type;
    p.zoneIndex = marks[i].zone;
    p.isStart = marks[i].start;
    p.isFinish = marks[i].finish;
  }
  PathPoint::LinkPoints(*points);
  return points;
}

std::unique_ptr<PathSegments> Parse(const std::shared_ptr<PathPoints>& points) {
  return PathSegment::Parse(points, {}, {}, {});
}

constexpr Mark kNone{};
constexpr Mark kStart{ZoneType::None, 0, true};
constexpr Mark kFinish{ZoneType::None, 0, false, true};
constexpr Mark Acc(int z) {
  return {ZoneType::Acceleration, z};
}
constexpr Mark Right(int z) {
  return {ZoneType::RightTurn, z};
}
constexpr Mark Left(int z) {
  return {ZoneType::LeftTurn, z};
}
constexpr Mark Flick(int z) {
  return {ZoneType::LeftTransition, z};
}

TEST(ZoneParse, CutsZonesFromStartToFinishSharingTheirMeetingPoint) {
  // The start is index 1, the acceleration marks 2 and 3, the turn marks 4 and 5. A zone ends at
  // the first point after its own marks, so the first runs from 2 to 4 and the turn ends at 6.
  const auto points = Points({kNone, kStart, Acc(1), Acc(1), Left(2), Left(2), kNone, kFinish, kNone});
  const auto zones = Parse(points);
  ASSERT_EQ(zones->Count(), 2);
  EXPECT_EQ(zones->Segment(0).beginPoint, &(*points)[2]);
  EXPECT_EQ(zones->Segment(0).endPoint, &(*points)[4]) << "the turn's first point ends the acceleration zone";
  EXPECT_EQ(zones->Segment(1).endPoint, &(*points)[6]);
  EXPECT_EQ(zones->Segment(1).zoneCount, 2);
  ASSERT_EQ(zones->turnSegments.size(), 1u);
  EXPECT_EQ(zones->turnSegments[0]->index, 1);
}

TEST(ZoneParse, WithoutAStartThereAreNoZonesAndAZoneAtTheEndEndsAtTheLastPoint) {
  EXPECT_EQ(Parse(Points({kNone, Acc(1), Acc(1), kNone}))->Count(), 0);
  // Without a run-out the second turn mark, index 3, is the last of the list, so no later point is
  // there to end the zone.
  const auto points = Points({kStart, kFinish, Right(1), Right(1)}, 0);
  const auto zones = Parse(points);
  ASSERT_EQ(zones->Count(), 1) << "a finish met outside a zone does not stop the walk";
  EXPECT_EQ(zones->Segment(0).endPoint, &points->back());
}

TEST(ZoneScoreBase, MissingTurnScoresOrAnglesLogAndFallBackToTenPointsAndNinetyDegrees) {
  const auto points = Points({kStart, Right(1), Right(1), kNone, Left(2), Left(2), kNone, Flick(3), Flick(3), kFinish});
  struct Case {
    std::optional<std::vector<float>> scores, angles;
  };
  // The course has two turns. The cases give neither list, two scores with one angle, and one
  // score with two angles. The second turn is the one short of a value, and losing either drops
  // both: its score of 30 or its angle of -45 is not used when the other is missing.
  for (const Case& c : {Case{std::nullopt, std::nullopt}, Case{std::vector<float>{20, 30}, std::vector<float>{45}},
                        Case{std::vector<float>{20}, std::vector<float>{45, -45}}}) {
    // Made anew for each case and before SetScoreBase, the call that logs the error.
    test::ExpectedError guard("弯道缺少配分");
    auto zones = Parse(points);
    zones->SetScoreBase(c.scores, c.angles, std::nullopt, 5);
    const TurnSegment& second = *zones->turnSegments[1];
    EXPECT_EQ(second.totalScore, 10);
    EXPECT_EQ(second.baseMaxAngle, 90);
    EXPECT_EQ(zones->Segment(1).fluencier.totalScore, 10) << "absent fluency scores keep the default";
    // The transition takes its score from the last argument, so the missing turn values do not
    // touch it.
    EXPECT_EQ(zones->Segment(2).transition->totalScore, 5);
  }
}

/// Remembers what a HUD item was bound to.
struct ItemProbe : ISessionScoreItem {
  std::shared_ptr<const SegmentScoreForm> form;
  int resets = 0;
  // One letter per call, in order. Init and Reset leave no letter here; they show in form and
  // resets.
  std::vector<char> calls;
  void Init(std::shared_ptr<const SegmentScoreForm> f, bool) override { form = std::move(f); }
  void InitAsChase(ZoneType, int) override { calls.push_back('c'); }
  void Reset() override { ++resets; }
  void Begin() override { calls.push_back('b'); }
  void End() override { calls.push_back('e'); }
  void Hide() override { calls.push_back('h'); }
};

// Walks one car through the zones under a fixed clock. The clock is global, so the one it replaces
// is kept and put back when the test ends.
class ZoneFlow : public testing::Test {
 protected:
  ZoneFlow() : previousClock(Clock::Install(std::make_unique<FixedClock>())) {
    // Each item the zones ask for is also kept here in order of making, so a test can count them
    // and read what they were told.
    scene.makeItem = [this] {
      items.push_back(std::make_shared<ItemProbe>());
      return items.back();
    };
  }
  ~ZoneFlow() override { Clock::Install(std::move(previousClock)); }
  // Puts the car exactly on the given point and runs one check there. The clock moves on one frame
  // of its own, whatever dt the check is given.
  void Step(PathSegmentFlow& flow, int pointIndex, float dt = 1.0f / 60) {
    Clock::Current().BeginFrame();
    car.judged.position = (*points)[pointIndex].position;
    flow.Check(dt, car, &(*points)[pointIndex], true);
  }

  std::unique_ptr<Clock> previousClock;
  std::vector<std::shared_ptr<ItemProbe>> items;
  SegmentScene scene;
  ScoredCar car;
  std::shared_ptr<PathPoints> points;
};

TEST_F(ZoneFlow, TheHudItemFollowsTheFormOfEveryRun) {
  points = Points({kStart, Acc(1), Acc(1), kNone, kFinish});
  auto zones = Parse(points);
  zones->Reset(scene);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->form, zones->Segment(0).score);
  zones->Reset(scene);
  EXPECT_EQ(items.size(), 1u) << "the item is kept";
  EXPECT_EQ(items[0]->form, zones->Segment(0).score) << "and bound to the new run's form";
  // The first Reset, which makes the item, resets it as well, hence two and not one.
  EXPECT_EQ(items[0]->resets, 2);
}

TEST_F(ZoneFlow, AZoneAlreadyPastWhenReachedIsLeftOnTheNextFrameSoLaterZonesStillScore) {
  points = Points({kStart, Acc(1), Acc(1), Right(2), Left(3), Left(3), Left(3), kNone, kNone, kFinish});
  auto zones = Parse(points);
  std::vector<int> exits;
  // Notes the zone numbers as they are left, so a zone skipped or left twice would show in the
  // list.
  zones->OnExit = [&](PathSegmentBase& s) { exits.push_back(s.zoneIndex); };
  zones->Reset(scene);
  Step(*zones, 1);
  Step(*zones, 2);
  Step(*zones, 4);  // a jump over the one-point turn: zone 1 is left, zone 2 turns past at once
  // Zone 2 spans points 3 to 4 and was already over when the car stood on 4, so this step is the
  // one that leaves it.
  Step(*zones, 5);
  Step(*zones, 6);
  // Point 7 ends zone 3, the last one, so no current segment remains.
  Step(*zones, 7);
  EXPECT_EQ(exits, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(zones->GetCurSegment(), nullptr);
}

TEST_F(ZoneFlow, TheAverageSpeedCountsTheJudgedFramesNotTheGameClock) {
  points = Points({kStart, Acc(1), Acc(1), Acc(1), Acc(1), kNone, kFinish});
  auto zones = Parse(points);
  zones->Reset(scene);
  PathSegment& zone = zones->Segment(0);
  const float dt = 2.0f / 22.222222f;  // one point of 2 m per frame at 80 km/h
  for (int i = 1; i <= 4; ++i) {
    // Were the time taken from the clock, these 30 extra frames before every step would pull the
    // average far below 80.
    for (int idle = 0; idle < 30; ++idle) Clock::Current().BeginFrame();  // game time runs on meanwhile
    Step(*zones, i, dt);
  }
  // The car stands on point 4 and the zone ends at 5, so the average and its score are already
  // kept up while the zone runs.
  EXPECT_NEAR(zone._avgSpeed, 80, 0.01f);
  EXPECT_NEAR(zone.score->speed, 5.0f, 0.01f);
}

TEST_F(ZoneFlow, ChaserTwinsShareTheLeadersPointsAndTurnDirections) {
  points = Points({kStart, Right(1), Right(1), kNone, Left(2), Left(2), kNone, Flick(3), Flick(3), kFinish});
  auto zones = Parse(points);
  // Set before the twins are made, because they take over the asked angles: the left turn keeps
  // its -45 while its score of 20 becomes 0 in the twin.
  zones->SetScoreBase(std::vector<float>{20, 20}, std::vector<float>{40, -45}, std::nullopt, 5);
  auto twins = zones->CreateChaseSegments();
  ASSERT_EQ(twins->Count(), 3);
  EXPECT_EQ(twins->Segment(1).beginPoint, zones->Segment(1).beginPoint);
  EXPECT_EQ(twins->Segment(1).turnSegment->baseMaxAngle, -45);
  EXPECT_EQ(twins->Segment(1).turnSegment->totalScore, 0);
  EXPECT_TRUE(twins->Segment(2).transition->chaser);
  // The leader's zones are never reset here, so every recorded item belongs to a twin.
  twins->Reset(scene);
  EXPECT_EQ(items.back()->calls, std::vector<char>{'c'}) << "a chase item carries no form";
}

TEST(ChaserZone, AWrongWayDriftMarksTheZoneButLeavesItsFormAndTheExitSpeedSetsTheMaxSpeedScore) {
  const auto points = Points({kStart, Right(1), Right(1), kNone, Acc(2), Acc(2), kNone, kFinish});
  auto leader = Parse(points);
  leader->SetScoreBase(std::vector<float>{20}, std::vector<float>{40}, std::nullopt, 5);
  auto twins = leader->CreateChaseSegments();
  twins->Reset({});
  ScoredCar car;
  car.judged.toggleDrift = true;
  // A right turn asks for a positive angle, here 40, so -10 is a drift the wrong way.
  car.judged.angleDrift = -10;
  car.judged.speed = 150 / 3.6f;
  for (int i : {1, 2, 3, 4, 5}) {
    // Point 5 is the last mark of the acceleration zone, which ends at 6. The car enters at 150
    // km/h and leaves at 130, so a score taken from the peak would differ from the one expected.
    if (i == 6 - 1) car.judged.speed = 130 / 3.6f;
    car.judged.position = (*points)[i].position;
    twins->Check(1.0f / 60, car, &(*points)[i], false);
  }
  car.judged.position = (*points)[6].position;
  twins->Check(1.0f / 60, car, &(*points)[6], false);
  EXPECT_EQ(twins->Segment(0).sft, SegmentFailType::OppositeDrift);
  EXPECT_FALSE(twins->Segment(0).score->failed);
  EXPECT_NEAR(twins->Segment(1).score->maxSpeed, 7.5f, 1e-3f);
}

TEST(TurnScore, TheMeanAngleAgainstTheAskedAnglePaysItsSquareUpToTheFullScore) {
  PathSegment zone;
  zone.zoneType = ZoneType::RightTurn;
  // The turn writes its score into the form of the zone it points to, so the zone must outlive it.
  TurnSegment turn(1, &zone);
  turn.SetTotalScore(20, 40);
  ScoredCar car;
  for (float a : {30.0f, 30.0f}) {
    car.judged.angleDrift = a;
    turn.TickScore(car, false, false, CourseFeedback::Silent());
  }
  // The mean is 30 of the 40 degrees asked: 0.75 squared is 0.5625, and 20 times that is 11.25.
  EXPECT_NEAR(zone.score->angle, 11.25f, 1e-4f);
  for (float a : {90.0f, 90.0f}) {
    car.judged.angleDrift = a;
    turn.TickScore(car, false, false, CourseFeedback::Silent());
  }
  // Over all four frames the mean is 60 degrees. The square of 60 / 40 would pay 45, so the score
  // stops at its full 20.
  EXPECT_EQ(zone.score->angle, 20);
}

TEST(Fluency, RoughnessBeyondTheAllowanceCostsThreeAPoint) {
  FluencyAnalyser analyser;
  // With no time gathered the result is 0, not the full score that a lack of roughness might
  // suggest.
  EXPECT_EQ(analyser.CountScore(ZoneType::RightTurn), 0) << "no frame seen";
  analyser.time = 2;
  analyser.dda = 6;
  // Roughness is dda over time, 6 / 2 = 3. Out of 10 points, 4.9 means 5.1 lost, or 1.7 over an
  // allowance of 1.3.
  EXPECT_NEAR(analyser.CountScore(ZoneType::RightTurn), 4.9f, 1e-4f);
  // The same roughness loses only 1.2 in a transition, which is 0.4 over an allowance of 2.6,
  // twice that of a turn.
  EXPECT_NEAR(analyser.CountScore(ZoneType::LeftTransition), 8.8f, 1e-4f);
}

}  // namespace
}  // namespace cs
