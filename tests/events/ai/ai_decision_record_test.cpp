// The AI's choices over whole laps, frame by frame, from a fixed start. A change to the look-ahead that moves
// any of them must show the AI driving as well as before (the driving, battle and practice tests) and record
// the new hashes here.
#include "events/ai/ai_rig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace cs::test {
namespace {

/// FNV-1a over the candidate chosen in each frame of `seconds` of driving.
std::uint64_t DecisionHash(const char* track, float torque, float seconds, std::string& firstChoices) {
  AIRig rig(ShippedAIPath(track), {.power = torque, .mass = 1300});
  std::uint64_t hash = 1469598103934665603ull;
  for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
    rig.Step();
    const int choice = rig.ai->lastDriveIndex;
    hash = (hash ^ static_cast<std::uint64_t>(choice)) * 1099511628211ull;
    if (firstChoices.size() < 120) firstChoices += static_cast<char>('0' + choice);
  }
  return hash;
}

/// The candidate the driver would pick in the coming frame with the look-ahead stepped as the car's own step is
/// (the library's angles, the pose on the scene), leaving the driver and the car as they were.
int ExactChoice(AIRig& rig) {
  DriftCarAI& ai = *rig.ai;
  CarMovementAI& model = rig.Model();
  DriftCarV4& car = *rig.car;
  PredictFrameData carState;
  car.SnapState(carState);
  const AIPathTraversal traversal = *ai.travers;
  const DriveData dv = ai.dv;
  const auto lastDrive = ai.lastDrive;
  const int lastIndex = ai.lastDriveIndex;
  const float tcd = ai.tcd, scd = ai.scd, moved = ai.movedDist;
  const int lap = ai.lap;
  const auto filtered = ai.filteredIndex;
  const float extra = model.maxRotateSpeedExtra;
  const bool locked = model.isFullLocked;
  const AIGhostPose ghost = model.MyGhost;
  const Vec2 gforce = car.gforce;

  model.exactLookAhead = true;
  ai.Tick(car.dt);
  model.exactLookAhead = false;
  const int choice = ai.lastDriveIndex;

  car.ResetState(carState);
  *ai.travers = traversal;
  ai.dv = dv;
  ai.lastDrive = lastDrive;
  ai.lastDriveIndex = lastIndex;
  ai.tcd = tcd;
  ai.scd = scd;
  ai.movedDist = moved;
  ai.lap = lap;
  ai.filteredIndex = filtered;
  model.maxRotateSpeedExtra = extra;
  model.isFullLocked = locked;
  model.MyGhost = ghost;
  car.gforce = gforce;
  return choice;
}

TEST(AIDecisionRecord, TheCheapLookAheadPicksWhatTheExactOnePicksInNearlyEveryFrame) {
  // The look-ahead steps a kept pose with cheaper angles; on the same states it must choose as a look-ahead on
  // the car's own step does, but for the few calls too close for a millionth of a degree.
  struct Row {
    const char* track;
    float torque;
  };
  for (const Row row : {Row{"dockside.json", 430}, Row{"mountain_pass.json", 250}, Row{"gymkhana_lot.json", 600}}) {
    AIRig rig(ShippedAIPath(row.track), {.power = row.torque, .mass = 1300});
    constexpr int kFrames = 120 * 60;
    int differ = 0;
    for (int f = 0; f < kFrames; ++f) {
      const int exact = ExactChoice(rig);
      rig.Step();
      if (rig.ai->lastDriveIndex != exact) ++differ;
    }
    std::printf("%s: %d of %d choices differ from the exact look-ahead's\n", row.track, differ, kFrames);
    EXPECT_LE(differ, kFrames / 400) << row.track << " at " << row.torque << " N·m";
    EXPECT_GE(rig.ai->lap - 1, 1) << row.track << ": it laps";
  }
}

TEST(AIDecisionRecord, EveryChoiceOfALongDriveIsTheRecordedOne) {
  struct Row {
    const char* track;
    float torque;
    std::uint64_t hash;
  };
  for (const Row row :
       {Row{"dockside.json", 430, 0x10175414c37d17e0ull}, Row{"mountain_pass.json", 250, 0x6a9392c2d65a10e8ull},
        Row{"gymkhana_lot.json", 600, 0x577ccec08e72ce38ull}}) {
    std::string first;
    const std::uint64_t hash = DecisionHash(row.track, row.torque, 60, first);
    EXPECT_EQ(hash, row.hash) << row.track << " at " << row.torque << " N·m: " << std::hex << hash << ", first choices "
                              << first;
  }
}

}  // namespace
}  // namespace cs::test
