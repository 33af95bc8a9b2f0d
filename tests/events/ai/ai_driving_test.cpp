/*
 * Drives the AI over whole laps and judges it by figures gathered on the way, not by an exact
 * path. DriveLaps steps the rig frame by frame and folds each frame into LapStats, which the first
 * test holds against fixed limits for several tracks, torques and grips. The second test moves the
 * car sideways by hand and checks that it returns by driving.
 */
#include "events/ai/ai_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace cs::test {
namespace {

/// What a run of the AI shows over whole laps.
struct LapStats {
  int laps = 0;
  float worstLineError = 0;        // m
  float smallestTurnAngle = 1e9f;  // degrees into the turn, in turn zones once the drift has settled
  float largestTurnAngle = 0;
  int turnFramesNotDrifting = 0;
  int reversedFrames = 0;
};

LapStats DriveLaps(AIRig& rig, int laps, float seconds) {
  LapStats stats;
  float inZone = 0;
  // The time limit ends the loop for a car that gets stuck, which then shows up as too few laps.
  for (int f = 0; f < static_cast<int>(seconds * 60) && rig.ai->lap <= laps; ++f) {
    rig.Step();
    stats.worstLineError = std::max(stats.worstLineError, rig.LineError());
    if (rig.ai->reverse) ++stats.reversedFrames;
    const PathPoint* pp = rig.ai->GetTraversal()->GetCurrent();
    // A point outside the turn zones resets the clock. A right turn directly after a left one gets
    // no fresh half second to settle.
    inZone = IsTurnZone(pp->zoneType) ? inZone + HandlingRig::kStep : 0;
    if (inZone > 0.5f) {
      if (!rig.car->toggleDrift) ++stats.turnFramesNotDrifting;
      // Positive means the nose points into the turn: an angleDrift of -30 in a left turn counts
      // as 30, in a right turn as -30, which fails the lower limit.
      const float into = pp->zoneType == ZoneType::RightTurn ? rig.car->angleDrift : -rig.car->angleDrift;
      stats.smallestTurnAngle = std::min(stats.smallestTurnAngle, into);
      stats.largestTurnAngle = std::max(stats.largestTurnAngle, into);
    }
  }
  // For three laps the loop runs until lap reaches 4, which gives 3 here.
  stats.laps = rig.ai->lap - 1;  // the first crossing starts lap 1
  return stats;
}

TEST(AIDriving, DriftsEveryTurnOfEachTrackInEachPowerClassAndGrip) {
  struct Row {
    const char* track;
    float torque;
    float grip;
  };
  for (const Row row :
       {Row{"dockside.json", 250, 1}, Row{"dockside.json", 430, 1}, Row{"dockside.json", 600, 1},
        Row{"dockside.json", 250, 1.3f}, Row{"dockside.json", 600, 1.3f}, Row{"mountain_pass.json", 250, 1},
        Row{"mountain_pass.json", 600, 1.3f}, Row{"gymkhana_lot.json", 250, 1}, Row{"gymkhana_lot.json", 600, 1.3f}}) {
    SCOPED_TRACE(testing::Message() << row.track << ", " << row.torque << " N·m, grip " << row.grip);
    AIRig rig(ShippedAIPath(row.track), {.power = row.torque, .mass = 1300}, row.grip);
    const LapStats stats = DriveLaps(rig, 3, 200);
    EXPECT_EQ(stats.laps, 3) << "three laps in time";
    EXPECT_LT(stats.worstLineError, 3.0f) << "m off the line";
    EXPECT_EQ(stats.turnFramesNotDrifting, 0);
    EXPECT_GT(stats.smallestTurnAngle, 8.0f) << "the nose points into every turn";
    EXPECT_LT(stats.largestTurnAngle, 90.0f);
    EXPECT_EQ(stats.reversedFrames, 0);
  }
}

TEST(AIDriving, ACarNudgedOffItsLineSteersBackAlongTheRoad) {
  AIRig rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300});
  rig.Run(2);  // on the first straight
  ASSERT_LT(rig.LineError(), 1.0f);
  Node& node = rig.car->GetNode();
  node.SetPosition(node.Position() + node.TransformDirection(kRight) * 3.0f);
  float worstStep = 0;
  // Taken after the nudge, so the 3 m put on by hand do not count as a step.
  Vec3 last = node.Position();
  for (int f = 0; f < 2 * 60; ++f) {
    rig.Step();
    const float moved = glm::distance(node.Position(), last);
    // Distance moved over the distance the speed allows: at 20 m/s a 1/60 s step covers 0.33 m, so
    // a 3 m snap would read about 9. The floor keeps a standing car from dividing by zero.
    worstStep = std::max(worstStep, moved / std::max(std::fabs(rig.car->speed) * HandlingRig::kStep, 1e-3f));
    last = node.Position();
  }
  ASSERT_LT(rig.ai->GetTraversal()->mainDistance(), 100) << "still on the straight";
  EXPECT_LT(rig.LineError(), 1.0f) << "back on the line";
  EXPECT_LT(worstStep, 1.05f) << "it drives back, never snapped onto the line";
}

}  // namespace
}  // namespace cs::test
