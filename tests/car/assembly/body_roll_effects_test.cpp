/*
 * Drives a car through scripted throttle, hand brake and steering and checks what BodyRoll makes
 * of the motion: tyre smoke, wheel sparks and exhaust flames. A chassis test builds an EffectsRig,
 * launches it, runs it for a stretch of simulated time and then reads the emitters that BodyRoll
 * holds. The smoke amount lives in a process-wide setting, which the rig's destructor puts back.
 * The last test steps a SpringEFFECT by itself, without a car.
 */
#include "car/assembly/body_roll.h"
#include "car/dynamics/handling_rig.h"
#include "car/presentation/car_effect_templates.h"
#include "car/presentation/exhaust_install.h"
#include "car/presentation/spark_particles.h"
#include "core/reflection.h"
#include "data/part_data.h"
#include "data/setting_data.h"
#include "engine/render/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs {
namespace {

using test::DriveScript;
using test::HandlingRig;

// Each pair is a start and an end in seconds. Hand brake and right lock act together from 0 s, the
// throttle takes over at 0.3 s just as the hand brake lets go, and the lock is released at 0.7 s.
// 1e9 is an end that no run reaches.
const DriveScript kDrift{.throttle = {{0.3f, 1e9f}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}};

struct EffectsRig {
  EffectsRig() {
    // Templates, reflection and the tyre's smoke figures are all in place before BodyRoll is
    // added, so nothing it reads on being added can be stale.
    RegisterCarEffects(rig.resources);
    Reflection::Init(rig.world);
    rig.tire->smokeRate = 1.5f;
    rig.tire->smokeSize = 1.2f;
    rig.tire->smokeLife = 3;
    rig.tire->needLowerRPM = 3000;
    Node& car = rig.car->GetNode();
    effects = &car.Add<BodyRoll>();
  }
  // The setting is a singleton shared with the other tests in the process. Restoring it in the
  // destructor also covers a test that returns early from a failed ASSERT.
  ~EffectsRig() { SettingData::Instance().smoke = 1; }

  /// An exhaust part with one flame system, fitted as the garage or the assembly would.
  void FitExhaust() {
    Node& pipe = rig.car->GetNode().AddChild("Exhaust");
    pipe.AddChild("Flame").Add<ParticleEmitter>();
    pipe.Add<ExhaustInstall>();
  }

  HandlingRig rig;
  // Borrowed: the component belongs to the car node inside rig.
  BodyRoll* effects = nullptr;
};

TEST(ChassisEffects, AHighRevDriftOnTarmacBuildsRearSmoke) {
  EffectsRig e;
  e.rig.Launch(70, kDrift);
  e.rig.Run(0.5f);
  ASSERT_TRUE(e.rig.Drifting());
  // Density is sampled at 0.5 s and again at 2 s, so the test proves that smoke builds up rather
  // than merely exists.
  const float earlyDensity = e.effects->smokeMulti2;
  e.rig.Run(1.5f);
  EXPECT_GT(e.effects->smokeMulti2, earlyDensity);
  EXPECT_GT(e.rig.car->engine.rpm, 4500);
  ParticleSystem& left = *e.effects->smokeL1->system;
  EXPECT_TRUE(left.Emitting());
  EXPECT_GT(left.settings.ratePerSecond, 40);
  EXPECT_GT(left.Count(), 20);
  EXPECT_GE(left.settings.startSize.min, 0.5f);
  EXPECT_LE(left.settings.startSize.max, 1.2f);
}

TEST(ChassisEffects, SmokeOffInTheSettingsMakesNoSmokeButSparksStillFly) {
  EffectsRig e;
  // Set before the launch, so that not one frame of the run can emit a particle and Count() can be
  // held to exactly 0.
  SettingData::Instance().smoke = 0;
  e.rig.Launch(70, kDrift);
  e.rig.Run(2);
  EXPECT_FALSE(e.effects->smokeL1->system->Emitting());
  EXPECT_EQ(e.effects->smokeL1->system->Count(), 0);
  EXPECT_TRUE(e.effects->sparkRL->looping);
  EXPECT_FALSE(e.effects->sparkFL->looping) << "a drift under 45 degrees sparks only at the rear";
}

TEST(ChassisEffects, SparksThatHaveDiedDownLeaveNoStreakSwitchedOn) {
  EffectsRig e;
  e.rig.Launch(70, kDrift);
  e.rig.Run(2);
  SparkParticles& sparks = *e.effects->sparkRL;
  ASSERT_TRUE(sparks.looping);
  const auto shown = [&] {
    int on = 0;
    for (const Ref<Node>& streak : sparks.particleObjects) on += streak->Active() ? 1 : 0;
    return on;
  };
  EXPECT_GT(shown(), 0);
  // The pieces switched on draw as one mesh, none of them by itself.
  auto* glow = sparks.GetNode().Get<SparkGlowRenderer>();
  ASSERT_NE(glow, nullptr);
  // The merge is run by hand into a local world, so its result can be compared with the pieces.
  // Only pieces active in the hierarchy count towards the expected total.
  RenderWorld drawn;
  glow->SyncInto(drawn);
  int triangles = 0;
  for (const Ref<MeshRenderer>& piece : glow->pieces) {
    EXPECT_TRUE(piece->drawnByMerge);
    if (piece->GetNode().ActiveInHierarchy()) triangles += piece->mesh->TriangleCount();
  }
  EXPECT_GT(triangles, 0);
  EXPECT_EQ(glow->mesh->TriangleCount(), triangles);
  // Locals are destroyed in reverse order, so drawn goes before the rig that owns glow. Detaching
  // here ends the link while both still exist.
  glow->Detach();
  sparks.stopLooping();
  // Half a second of updates made directly on the sparks. The car is not stepped, so BodyRoll gets
  // no chance to set them looping again.
  for (int frame = 0; frame < 30; ++frame) sparks.update(1 / 60.0f, kForward);
  EXPECT_EQ(sparks.activeCount, 0);
  EXPECT_EQ(shown(), 0) << "a streak that has gone still costs a draw";
}

TEST(ChassisEffects, BeyondFortyFiveDegreesOfDriftAtSpeedTheFrontWheelsSparkToo) {
  EffectsRig e;
  // Full lock held into the slide, with a long pull of the hand brake: the car swings far round.
  e.rig.Launch(80, {.throttle = {{0.2f, 1e9f}}, .handBrake = {{0, 0.6f}}, .right = {{0, 1e9f}}});
  bool deep = false;
  for (int frame = 0; frame < 240 && !deep; ++frame) {
    e.rig.Step();
    // The angle is signed, hence abs. 46 leaves a degree of margin over the 45 at which the front
    // sparks start.
    deep = std::abs(e.rig.car->angleDrift) > 46 && e.rig.car->speed > 10 && e.rig.car->toggleDrift;
  }
  ASSERT_TRUE(deep) << "the slide reached " << e.rig.car->angleDrift << " degrees at " << e.rig.car->speed << " m/s";
  // One more step gives the effects a frame to act on the slide just detected.
  e.rig.Step();
  EXPECT_TRUE(e.effects->sparkFL->looping || e.effects->sparkFR->looping);
  EXPECT_TRUE(e.effects->sparkRL->looping || e.effects->sparkRR->looping);
}

TEST(ChassisEffects, AWornOutTyreMakesNoSmoke) {
  EffectsRig e;
  e.rig.Launch(70, kDrift);
  // Wear counts down like health, so 0 is a finished tyre and not a new one.
  e.rig.car->tire.wear = 0;
  e.rig.Run(2);
  EXPECT_EQ(e.effects->smokeL1->system->Count(), 0);
}

TEST(ChassisEffects, ReleasingALongThrottleFiresTheExhaustAfterATenthOfASecond) {
  EffectsRig e;
  std::vector<std::string> crackles;
  BodyRoll::PlayExhaustFire = [&](Node&, const std::string& clip, float) { crackles.push_back(clip); };
  e.FitExhaust();
  e.rig.Launch(0, DriveScript{.throttle = {{0, 3}}});
  e.rig.Run(3);
  ASSERT_EQ(e.effects->backfire.size(), 1u);
  ParticleSystem& flame = *e.effects->backfire[0]->system;
  // 0.05 s after the release is still inside the 0.1 s delay; the next run reaches 0.15 s, just
  // past it.
  e.rig.Run(0.05f);
  EXPECT_FALSE(flame.Emitting());
  e.rig.Run(0.1f);
  EXPECT_TRUE(flame.Emitting());
  ASSERT_EQ(crackles.size(), 1u);
  EXPECT_EQ(crackles[0], "Sound/ExhaustFires/ExhaustFire2");
  // 2.5 drained at 1.5 a second lasts about 1.67 s. With the 0.1 s delay the flame ends near 1.77
  // s after the release, and this run reaches 2.15 s.
  e.rig.Run(2);
  EXPECT_FALSE(flame.Emitting()) << "the 2.5 s account drains at 1.5 a second";
  EXPECT_EQ(crackles.size(), 1u);
  BodyRoll::PlayExhaustFire = nullptr;
}

TEST(ChassisEffects, AShortThrottleOrAGoneExhaustFiresNothing) {
  EffectsRig e;
  e.FitExhaust();
  e.rig.Launch(0, DriveScript{.throttle = {{0, 0.9f}}});
  // The throttle closes at 0.9 s, leaving 0.6 s afterwards. That is well past the 0.1 s delay, so
  // the silence comes from the short throttle.
  e.rig.Run(1.5f);
  EXPECT_FALSE(e.effects->backfire[0]->system->Emitting());
  // A preview's exhaust goes; its handles die and the effects carry on without one.
  e.rig.car->GetNode().Find("Exhaust")->Destroy();
  e.rig.Run(0.5f);
  EXPECT_FALSE(e.effects->exhaust);
}

TEST(SpringEffect, TheDoorSpringKeepsItsTargetWithinItsRange) {
  SpringEFFECT spring;
  spring.Init(0.3f, 0.8f, 10);
  spring.clamp(0, 50);
  // Update pulls the target itself back into range, not just the position: -20 becomes 0 here and
  // 80 becomes 50 below.
  spring.inputX = -20;
  spring.Update(1.0f / 60);
  EXPECT_EQ(spring.inputX, 0);
  spring.inputX = 80;
  for (int i = 0; i < 600; ++i) spring.Update(1.0f / 60);
  EXPECT_EQ(spring.inputX, 50);
  EXPECT_NEAR(spring.x, 50, 1);
  const float held = spring.x;
  // A step of zero time must leave the position exactly where it was.
  spring.Update(0);
  EXPECT_EQ(spring.x, held);
}

}  // namespace
}  // namespace cs
