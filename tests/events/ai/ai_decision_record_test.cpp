// The AI's choices over whole laps, frame by frame, from a fixed start. A change to the look-ahead that moves
// any of them must show the AI driving as well as before (the driving, battle and practice tests) and record
// the new hashes here.
#include "events/ai/ai_rig.h"

#include <gtest/gtest.h>

#include <bit>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

/// Two minutes' drives on three tracks, one in each torque class.
struct Drive {
  const char* track;
  float torque;
};
constexpr Drive kDrives[] = {{"dockside.json", 430}, {"mountain_pass.json", 250}, {"gymkhana_lot.json", 600}};

/// What a decision reads and changes of the driver, the car and the model, taken so that it can be put back.
struct DriverState {
  explicit DriverState(AIRig& rig)
      : traversal(*rig.ai->travers),
        dv(rig.ai->dv),
        lastDrive(rig.ai->lastDrive),
        lastIndex(rig.ai->lastDriveIndex),
        tcd(rig.ai->tcd),
        scd(rig.ai->scd),
        moved(rig.ai->movedDist),
        lap(rig.ai->lap),
        filtered(rig.ai->filteredIndex),
        extra(rig.Model().maxRotateSpeedExtra),
        locked(rig.Model().isFullLocked),
        ghost(rig.Model().MyGhost),
        gforce(rig.car->gforce) {
    rig.car->SnapState(carState);
  }
  void Restore(AIRig& rig) const {
    DriftCarAI& ai = *rig.ai;
    CarMovementAI& model = rig.Model();
    rig.car->ResetState(carState);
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
    rig.car->gforce = gforce;
  }

  PredictFrameData carState;
  AIPathTraversal traversal;
  DriveData dv;
  std::optional<AIDrive> lastDrive;
  int lastIndex;
  float tcd, scd, moved;
  int lap;
  std::bitset<DriftCarAI::kCandidates> filtered;
  float extra;
  bool locked;
  AIGhostPose ghost;
  Vec2 gforce;
};

/// The candidate the driver would pick in the coming frame with the look-ahead stepped as the car's own step is
/// (the library's angles, the pose on the scene), leaving the driver and the car as they were.
int ExactChoice(AIRig& rig) {
  const DriverState before(rig);
  rig.Model().exactLookAhead = true;
  rig.ai->Tick(rig.car->dt);
  rig.Model().exactLookAhead = false;
  const int choice = rig.ai->lastDriveIndex;
  before.Restore(rig);
  return choice;
}

/// Everything a decision leaves that the car, the next decision or the pane reads, as bits.
std::vector<std::uint32_t> DecisionTrace(AIRig& rig) {
  std::vector<std::uint32_t> bits;
  auto add = [&](float v) { bits.push_back(std::bit_cast<std::uint32_t>(v)); };
  auto addVec = [&](Vec3 v) { add(v.x), add(v.y), add(v.z); };
  const DriftCarAI& ai = *rig.ai;
  const CarMovementAI& model = rig.Model();
  const DriftCarV4& car = *rig.car;
  bits.push_back(static_cast<std::uint32_t>(ai.lastDriveIndex));
  for (const AIScoreSeg& seg : ai.scoreTable().segs) {
    add(seg.score_path), add(seg.score_speed), add(seg.score_angle), add(seg.score_extra), add(seg.score_moveDir);
  }
  for (const PredictFrameData& f : ai.frameSamples) {
    add(f.score_path), add(f.score_speed), add(f.score_angle), add(f.score_extra), add(f.score_moveDir);
    addVec(f.position), add(f.speed), add(f.dv.steer), add(f.dv.handBrake);
  }
  add(ai.dv.throttle), add(ai.dv.brake), add(ai.dv.handBrake), add(ai.dv.steer);
  addVec(ai.finalPos), add(ai.finalColor.r), add(ai.finalColor.g), add(ai.finalColor.b);
  add(ai.travers->mainExtra), add(ai.travers->mainDistance()), addVec(ai.travers->mainPoint());
  bits.push_back(ai.travers->OnStart());
  add(car.gforce.x), add(car.gforce.y), add(car.speed), addVec(car.moveDirection), addVec(car.GetNode().Position());
  bits.push_back(car.toggleDrift);
  add(model.yAcl), add(model.speed), add(model.driftAngle), add(model.rotateSpeed), add(model.maxRotateSpeedExtra);
  add(model.GforceRight), add(model.steeringAngle), addVec(model.velocity);
  bits.push_back(model.isFullLocked), bits.push_back(model.IsRearOnground), bits.push_back(model.lookAheadLastStep);
  return bits;
}

TEST(AIDecisionRecord, TheCandidatesSteppedSideBySideScoreAndLeaveAllAsSteppedOneByOne) {
  // Side by side, each candidate in a lane of its own, the look-ahead must give every score, the choice and what
  // it leaves in the driver, the car and the model bit for bit as the candidates looked ahead one after another.
  for (const Drive& row : kDrives) {
    AIRig rig(ShippedAIPath(row.track), {.power = row.torque, .mass = 1300});
    int differ = 0, first = -1;
    for (int f = 0; f < 120 * 60; ++f) {
      const DriverState before(rig);
      rig.ai->lookAheadSideBySide = false;
      rig.ai->Tick(rig.car->dt);
      const std::vector<std::uint32_t> oneByOne = DecisionTrace(rig);
      before.Restore(rig);
      rig.ai->lookAheadSideBySide = true;
      rig.ai->Tick(rig.car->dt);
      if (DecisionTrace(rig) != oneByOne && differ++ == 0) first = f;
      before.Restore(rig);
      rig.Step();
    }
    EXPECT_EQ(differ, 0) << row.track << ": first in frame " << first;
    EXPECT_GE(rig.ai->lap - 1, 1) << row.track << ": it laps";
  }
}

TEST(AIDecisionRecord, TheCheapLookAheadPicksWhatTheExactOnePicksInNearlyEveryFrame) {
  // The look-ahead steps a kept pose with cheaper angles; on the same states it must choose as a look-ahead on
  // the car's own step does, but for the few calls too close for a millionth of a degree.
  for (const Drive& row : kDrives) {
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
