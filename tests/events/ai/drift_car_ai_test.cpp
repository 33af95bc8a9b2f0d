/*
 * Looks at single decisions of the AI driver. A test runs the rig for a while to reach a state,
 * calls Tick once by hand, and reads the score table, the chosen index and the drive data. To show
 * that a decision allocates nothing, the global new and delete are replaced for the whole test
 * program by ones that count. Further tests cover pausing, the steering ramp and a driver without
 * a line.
 */
#include "events/ai/ai_rig.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program, so that a test can tell that a stretch of code made none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because any thread may allocate. It is initialised at compile time, so allocations made
// while other globals are being built find it ready.
std::atomic<long> allocations{0};
}  // namespace

// The library's array form calls this one by default, so arrays are counted as well.
void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like running out of memory here; asking for one
  // byte avoids that.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The size is not needed, as free finds the block from its pointer.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// The library's temporary buffers come from the nothrow form: it too must take from malloc, or their delete
// above frees what another allocator made.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  // This form reports failure by returning null, where the one above throws.
  return std::malloc(size ? size : 1);
}
// Called when a constructor throws inside a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace cs::test {
namespace {

constexpr float kDt = 1.0f / 60;

TEST(DriftCarAI, ADecisionAllocatesNothingAndPutsTheCarBackWhereItWas) {
  AIRig rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300});
  rig.Run(20);  // into the turns, drifting
  ASSERT_GT(rig.Kmh(), 30);
  const Vec3 position = rig.car->GetNode().Position();
  const Quat rotation = rig.car->GetNode().Rotation();
  const float speed = rig.car->speed;
  // The test framework allocates too, so the count means something only as a difference taken
  // directly around Tick.
  const long before = allocations;
  rig.ai->Tick(kDt);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(rig.car->GetNode().Position(), position);
  const Quat after = rig.car->GetNode().Rotation();
  EXPECT_NEAR(glm::dot(after, rotation), 1, 1e-6f) << "the same pose, up to rounding";
  EXPECT_EQ(rig.car->speed, speed);
  float best = DriftCarAI::floatMinScore;
  for (const AIScoreSeg& seg : rig.ai->scoreTable().segs) best = std::max(best, seg.score_tatal());
  // Compares scores and not indices, because two rows may share the best score.
  EXPECT_FLOAT_EQ(rig.ai->scoreTable().segs[rig.ai->lastDriveIndex].score_tatal(), best) << "the best row wins";
}

TEST(DriftCarAI, WithEveryCandidateFilteredTheLastChoiceIsAppliedAgainWithoutALookAhead) {
  AIRig rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300});
  rig.Run(3);
  const int last = rig.ai->lastDriveIndex;
  rig.ai->filteredIndex.set();
  rig.ai->Tick(kDt);
  EXPECT_EQ(rig.ai->lastDriveIndex, last);
  // A total of 0 in each row shows that no candidate was scored in this decision.
  for (const AIScoreSeg& seg : rig.ai->scoreTable().segs) EXPECT_EQ(seg.score_tatal(), 0) << seg.title;
  EXPECT_EQ(rig.ai->Data().throttle, rig.ai->predictDrives[last].throttle);
  EXPECT_TRUE(rig.ai->filteredIndex.none()) << "the filter holds for one decision";
}

TEST(DriftCarAI, AboveThePointsSpeedLimitNoThrottleCandidateRunsAndItsRowsReadZero) {
  auto line = ShippedAIPath("dockside.json");
  // Set before the rig is built, so the driver has the limit from its first frame.
  for (PathPoint& p : *line->points) p.limitSpeed = 20;  // km/h
  AIRig rig(line, {.power = 430, .mass = 1300});
  rig.Run(2);
  // 10 m/s is 36 km/h. The car holds a speed of its own beside the model's, so the next line sets
  // both to the same value.
  rig.car->ai_movement->SetSpeed(10);  // m/s, above 20 km/h
  rig.car->speed = 10;
  rig.ai->Tick(kDt);
  // These three rows are the candidates that use the throttle.
  for (int i : {0, 5, 7}) EXPECT_EQ(rig.ai->scoreTable().segs[i].score_tatal(), 0) << i;
  EXPECT_EQ(rig.ai->Data().throttle, 0);
}

TEST(DriftCarAI, SlowCarsTryOnlyTheThrottleAndTheHandBrakeWaitsForFifteenMetresASecond) {
  AIRig rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300});
  rig.ai->Tick(kDt);
  for (int i = 0; i < DriftCarAI::kCandidates; ++i) {
    const bool throttle = rig.ai->predictDrives[i].throttle > 0;
    // A total other than 0 is the sign that a candidate ran, so this checks both ways: throttle
    // rows were tried and the others were not.
    EXPECT_EQ(rig.ai->scoreTable().segs[i].score_tatal() != 0, throttle) << rig.ai->scoreTable().segs[i].title;
  }
  EXPECT_EQ(rig.ai->Data().throttle, 1) << "it sets off";
  EXPECT_EQ(rig.ai->Data().handBrake, 0);
}

TEST(DriftCarAI, PausingWithAStopHoldsBothBrakesUntilItResumes) {
  AIRig rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300});
  rig.Run(3);
  rig.ai->PauseDriving(true);
  // Gives the held brakes a second to work; with the second below, the car has two to come to
  // rest.
  rig.Run(1);
  const DriveData held = rig.ai->Data();
  EXPECT_EQ(held.throttle, 0);
  EXPECT_EQ(held.steer, 0);
  EXPECT_EQ(held.brake, 1);
  EXPECT_EQ(held.handBrake, 1);
  rig.Run(1);
  EXPECT_LT(rig.Kmh(), 1);
  rig.ai->ResumeDriving();
  rig.Run(2);
  EXPECT_TRUE(rig.ai->driving());
  EXPECT_GT(rig.Kmh(), 20) << "it drives on";
}

TEST(DriftCarAI, TheSteerRampsAtItsRateAndSnapsFromTheOtherSide) {
  AIRig rig(ShippedAIPath("dockside.json"));
  DriveData d;
  d.steer = 0.5f;
  // From 0.5 towards -1 the steer first drops to 0, then ramps at 1 per second: 0.1 s gives -0.1.
  // A plain ramp would still be at 0.4.
  rig.ai->Steer(d, {.steer = -1}, nullptr, 0.1f);
  EXPECT_FLOAT_EQ(d.steer, -0.1f);
  // Two seconds would carry the ramp past -2, so it has to stop at the target.
  rig.ai->Steer(d, {.steer = -1}, nullptr, 2);
  EXPECT_FLOAT_EQ(d.steer, -1);
  // Centring does not ramp: from -1 it reaches 0 at once, where a ramp would be at -0.9.
  rig.ai->Steer(d, {.steer = 0}, nullptr, 0.1f);
  EXPECT_FLOAT_EQ(d.steer, 0);
}

TEST(DriftCarAI, AnEnabledDriverWithoutALineLeavesTheCarAloneAndRestartRefusesIt) {
  HandlingRig rig;
  DriftCarAI& ai = rig.car->GetNode().Add<DriftCarAI>();
  rig.Run(0.5f);  // the late pass runs with no traversal yet
  EXPECT_FALSE(ai.driving());
  // Has to stand before Restart, so that the error is already expected when it is logged.
  ExpectedError refused("no driving line");
  ai.Restart(true);
  EXPECT_FALSE(ai.driving());
  EXPECT_FALSE(rig.car->IsAIMovement());
}

}  // namespace
}  // namespace cs::test
