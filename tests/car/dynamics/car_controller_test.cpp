/*
 * Drives a car on flat ground through HandlingRig and checks its motion, engine, tires,
 * suspension, lights and collisions against measured figures. Most tests launch the car at a speed
 * with a script of held keys, run it for a while and read its state. Script times count from the
 * end of the launch's idling, not from the start of the rig. The global allocation operators are
 * replaced for the whole program, so that one test can show that a simulation step takes no
 * memory. Pause flag and particle pool are static, so the tests that touch them put them back.
 */
#include "car/dynamics/car_collider.h"
#include "car/dynamics/handling_rig.h"
#include "car/presentation/particle_pool.h"
#include "core/race_flags.h"
#include "data/part_data.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_handler.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program, so that a test can tell that a stretch of code made none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because operator new may run on several threads at once. Its constant initial value makes
// it ready for allocations that happen before main.
std::atomic<long> allocations{0};
}  // namespace

// The standard array form calls this one, so arrays are counted too. A size of 0 asks for 1 byte,
// because malloc(0) may return null, which would be taken here for a lack of memory.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The compiler may pick this form when it knows the size, so it has to free what malloc gave, just
// like the plain one.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// The library's temporary buffers come from the nothrow form: it too must take from malloc, or their delete
// above frees what another allocator made.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Counted like the throwing form, but a failure comes back as null instead of an exception.
  ++allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace cs::test {
namespace {

// An end in seconds that no run reaches, for keys that go down at a given time and stay down.
constexpr float kForever = 1e9f;

TEST(CarController, APausedRaceFreezesTheCar) {
  HandlingRig rig;
  // The inner braces make one Span with its default times, so the key is held from 0 to 1e9 s; a
  // list without them would hold nothing.
  rig.Launch(80, {.throttle = {{}}, .right = {{}}});
  rig.Run(1);
  const Vec3 position = rig.Position();
  const float speed = rig.car->speed;
  // A value that no step of 1/60 s would measure, so finding it again shows that the paused car
  // did not write its dt.
  rig.car->dt = 0.5f;
  RaceFlags::Paused = true;
  rig.Run(1);
  RaceFlags::Paused = false;
  EXPECT_EQ(rig.Position(), position);
  EXPECT_EQ(rig.car->speed, speed);
  EXPECT_EQ(rig.car->dt, 0.5f) << "the step is not even measured";
}

TEST(CarController, ReloadingACarNotBuiltFromASavedRecordLeavesItsEngineAndTyre) {
  HandlingRig rig;
  const float torque = rig.car->engine.maxTorque;
  // An arbitrary mark: a reload that brought in another tire record would lose it.
  rig.car->tire.wear = 42;
  rig.car->ReloadData();
  EXPECT_FLOAT_EQ(rig.car->engine.maxTorque, torque);
  EXPECT_FLOAT_EQ(rig.car->tire.wear, 42);
}

TEST(CarController, HardImpactsThrowTheCarIntoADriftAndSpinsAreClamped) {
  HandlingRig rig;
  rig.Launch(70, {.throttle = {{}}});
  rig.Step();
  // The two calls put the limit between 5 m/s, which still grips, and 5.5 m/s. The loss read
  // afterwards is 5.5 and not 10.5, so the second hit replaces the first instead of adding to it.
  rig.car->SetExtraForce(-rig.car->moveDirection * 5.0f, true);
  EXPECT_FALSE(rig.Drifting()) << "5 m/s is not enough";
  rig.car->SetExtraForce(-rig.car->moveDirection * 5.5f, true);
  EXPECT_TRUE(rig.Drifting());
  EXPECT_NEAR(rig.car->BounceSpeedLoss, 5.5f, 1e-4f);

  rig.car->hero_movement.rotateSpeed = 1000;
  // The 4000 is first cut to 1500, which is what BounceForceRotation keeps; added to the 1000
  // already there it makes 2500, and that is cut to 1500 again.
  rig.car->SetExtraRotation(4000, true);
  EXPECT_EQ(rig.car->BounceForceRotation, 1500);
  EXPECT_EQ(rig.car->hero_movement.rotateSpeed, 1500) << "clamped before and after adding";
  EXPECT_EQ(rig.car->hero_movement.maxRotateSpeedExtra, 1500);
}

TEST(CarController, ALookAheadStepRestoresExactlyAndLeavesTheRestAlone) {
  HandlingRig rig;
  rig.Launch(80, {.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}});
  rig.Run(1);
  PredictFrameData saved;
  // The state has to be taken before the look-ahead steps, since they really move the car.
  rig.car->SnapState(saved);
  const float wheel = rig.car->frontWheelAngle;
  const float rpm = rig.car->engine.rpm;
  const float wear = rig.car->tire.wear;
  const Vec3 position = rig.Position();
  const float angle = rig.DriftAngle();
  AISimInfo ground;
  for (int i = 0; i < 30; ++i) rig.car->Simulate({.throttle = 1, .steer = -1}, HandlingRig::kStep, &ground);
  // These are read before ResetState, so they show that the look-ahead itself left wheel angle,
  // rpm and wear alone, not that the reset brought them back. Position did change, and only the
  // reset returns it.
  EXPECT_TRUE(rig.car->rearGrounded);
  EXPECT_EQ(rig.car->frontWheelAngle, wheel);
  EXPECT_EQ(rig.car->engine.rpm, rpm);
  EXPECT_EQ(rig.car->tire.wear, wear);
  EXPECT_NE(rig.Position(), position);
  rig.car->ResetState(saved);
  EXPECT_EQ(rig.Position(), position);
  EXPECT_EQ(rig.DriftAngle(), angle);
  EXPECT_TRUE(rig.Drifting());
}

TEST(CarController, DroppedItSettlesLevelAndFollowsTheGround) {
  HandlingRig rig;
  rig.car->GetNode().SetPosition({0, 0.6f, 0});
  rig.Run(4);
  const Vec3 angles = Suspension::StandardDegress(rig.car->GetNode().EulerAngles());
  EXPECT_NEAR(angles.x, 0, 0.2f);
  EXPECT_NEAR(angles.z, 0, 0.2f);
  EXPECT_NEAR(rig.Position().y, 0, 0.08f);
  EXPECT_NEAR(rig.car->suspSim->velocityY, 0, 0.05f);
  EXPECT_TRUE(rig.car->rearGrounded);
}

TEST(CarController, BrakingDivesTheNose) {
  HandlingRig rig;
  rig.Launch(100, {.brake = {{}}});
  rig.Run(0.5f);
  const float pitch = Suspension::StandardDegree(rig.car->GetNode().EulerAngles().x);
  EXPECT_GT(pitch, 0.3f) << "positive pitch looks down";
}

TEST(CarController, ThrottleOnGrassSlidesAtOnce) {
  // The friction goes into the road's material, and 0.7 is a value that the damper reads as grass.
  // The slide has to start within 0.1 s, which is 6 steps.
  HandlingRig rig({.groundFriction = 0.7f});
  rig.Launch(30, {.throttle = {{}}});
  rig.Run(0.1f);
  EXPECT_TRUE(rig.Drifting());
  EXPECT_EQ(rig.car->groundType, GroundType::Grass);
}

TEST(CarController, ReversesAndLevelsNear45) {
  HandlingRig rig;
  // The first press stops the car and ends at 0.6 s, so at 0.8 s it stands in gear 0. Reverse
  // comes with the second press at 1 s.
  rig.Launch(0, {.brake = {{0.2f, 0.6f}, {1, kForever}}});
  rig.Run(0.8f);
  EXPECT_EQ(rig.car->hero_movement.gear, 0) << "holding the brake through the stop does not reverse";
  rig.Run(15);
  EXPECT_EQ(rig.car->hero_movement.gear, -1);
  EXPECT_NEAR(rig.Kmh(), -45, 2.5f);
  EXPECT_EQ(rig.car->engine.gear(), -1);
}

TEST(CarController, BothBrakesPressedAtAStandstillHoldTheCarWhereItStands) {
  // The races' stop command: after a run that ended at rest, both brakes go on and stay on.
  HandlingRig rig;
  rig.Launch(0, {.brake = {{0.5f, kForever}}, .handBrake = {{0.5f, kForever}}});
  // Launch puts the car in first gear, so the resting state has to be set by hand after it. The
  // run of 0.4 s ends before the brakes go on at 0.5 s, which makes the position taken next the
  // one before the press.
  rig.car->hero_movement.gear = 0;  // as a car that has come to rest
  rig.Run(0.4f);
  const Vec3 standing = rig.Position();
  // Starting from 0, the minimum can only record negative speeds, that is reversing. Creeping
  // forwards is caught by the distance check instead.
  float slowest = 0;
  for (int i = 0; i < 5 * 60; ++i) {
    rig.Step();
    slowest = std::min(slowest, rig.car->speed);
  }
  EXPECT_EQ(rig.car->hero_movement.gear, 0) << "no reverse";
  EXPECT_EQ(slowest, 0) << "m/s";
  EXPECT_LT(glm::distance(standing, rig.Position()), 0.01f) << "m";
}

TEST(CarController, AStepAllocatesNothing) {
  HandlingRig rig;
  rig.Launch(80, {.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}});
  rig.Run(0.5f);
  const DriveData controls{.throttle = 1, .steer = 0.5f};
  // The count is taken after half a second of driving, so what the rig and the launch allocated is
  // left out. The loop calls Simulate directly, which keeps the clock and the rest of the world
  // step out of the figure.
  const long before = allocations.load();
  for (int i = 0; i < 120; ++i) rig.car->Simulate(controls, HandlingRig::kStep, nullptr);
  EXPECT_EQ(allocations.load() - before, 0);
}

TEST(CarController, AMinuteOfDriftingWearsAboutTenTirePoints) {
  HandlingRig rig;
  DriveScript taps{.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}};
  // A tap of 0.2 s every half second, from 1 s to past the end of the 61 s driven. The script's
  // steering grows by 1 per second and drops to 0 on release, so each tap reaches about 0.2.
  for (float t = 1; t < 62; t += 0.5f) taps.right.push_back({t, t + 0.2f});
  rig.Launch(80, taps);
  rig.Run(1);
  const float before = rig.car->tire.wear;
  rig.Run(60);
  EXPECT_TRUE(rig.Drifting());
  // Wear counts down as the tire is used, so the loss is the earlier value minus the later one,
  // and 6 to 14 points pass.
  EXPECT_NEAR(before - rig.car->tire.wear, 10, 4);
}

TEST(CarController, WornOutTiresSlideOnAnyThrottle) {
  HandlingRig rig;
  rig.Launch(40, {.throttle = {{}}});
  auto worn = std::make_shared<TireData>();
  worn->health = 0;
  // Fitted after the launch, so the 2.5 s of idling still run on the rig's fresh tire.
  rig.car->tire.SetData(worn);
  rig.Run(0.1f);
  EXPECT_TRUE(rig.car->tire.tireBroken());
  EXPECT_TRUE(rig.Drifting());
}

/// Remembers the hits handed to the body.
struct RecordedDeform final : ICarDeform {
  std::vector<CollideZone> zones;
  std::vector<float> damages;
  void ApplyDeform(CollideZone cz, Vec3, Vec3, float damage, float, float, DriftCarV4&) override {
    zones.push_back(cz);
    damages.push_back(damage);
  }
};

TEST(CarCollisions, AWallHitAt72RebouncesWithoutPassingThrough) {
  HandlingRig rig({.collider = true});
  RecordedDeform deform;
  rig.car->carCollider->deform = &deform;
  Node& wall = rig.world.SceneRoot().AddChild("Wall");
  wall.SetLocalPosition({0, 1, 40});
  wall.Add<Collider>(BoxShape{{20, 1, 1.5f}});
  rig.Launch(72, {.throttle = {{}}});
  float closest = 1e9f;
  bool hit = false;
  while (rig.time < 4) {
    rig.Step();
    // Gathered after every step, so a hit counts even if the flag has dropped again by the end of
    // the run.
    hit = hit || rig.car->justHitWall;
    // The wall is 1.5 m deep to each side of z 40, so its near face is at 38.5. The gap is
    // measured from the car's root: at z 30 it is 8.5 m.
    closest = std::min(closest, 40 - 1.5f - rig.Position().z);
  }
  EXPECT_TRUE(hit);
  EXPECT_GT(closest, 0.5f) << "the nose stays out of the wall";
  EXPECT_LT(rig.Position().z, 38.5f);
  EXPECT_LT(rig.Kmh(), 40) << "the hit cost speed";
  ASSERT_FALSE(deform.zones.empty()) << "a dented nose";
  // A point on the centre line counts as right front, and one slightly to its left as left front,
  // so a straight hit may report either.
  EXPECT_TRUE(deform.zones[0] == CollideZone::FL || deform.zones[0] == CollideZone::FR);
  EXPECT_EQ(deform.damages[0], 1);
}

TEST(CarCollisions, HardWallHitsThrowSparksThatTheSharedPoolReuses) {
  HandlingRig rig({.collider = true});
  rig.resources.AddTemplate("FX/hitSpark", [](Node& root) {
    // A burst this short is over well before the 4 s end, which leaves time for the spark to go
    // back to the pool.
    ParticleSettings& burst = root.Add<ParticleEmitter>().system->settings;
    burst.looping = false;
    burst.duration = 0.05f;
    burst.lifetime = {0.05f, 0.05f};
  });
  Node& eye = rig.world.SceneRoot().AddChild("eye");
  eye.SetTag("MainCamera");
  eye.SetLocalPosition({0, 5, 0});
  eye.Add<Camera>();
  Node& wall = rig.world.SceneRoot().AddChild("Wall");
  wall.SetLocalPosition({0, 1, 40});
  wall.Add<Collider>(BoxShape{{20, 1, 1.5f}});
  rig.Launch(72, {.throttle = {{}}});
  while (rig.time < 4) rig.Step();
  ASSERT_TRUE(ParticlePool::poolContainer) << "the spark went to the pool";
  int sparks = 0;
  for (const Node& child : ParticlePool::poolContainer->Children()) sparks += child.Name() == "FX/hitSpark";
  EXPECT_EQ(sparks, 1);
  // The container is static while its node belongs to this rig's world, so both are dropped before
  // the next test builds another world.
  ParticlePool::poolContainer->Destroy();
  ParticlePool::poolContainer.Reset();
}

/// Counts the contacts that begin on its node.
struct Touches final : Component, ContactHandler {
  int count = 0;
  void OnCollisionEnter(const Collision& /*collision*/) override { ++count; }
};

TEST(CarCollisions, ACarDrawnFromFramesJumpsPastWhatADrivenCarWouldMeetOnTheWay) {
  // A post 5 m ahead; the car is put 10 m ahead in one frame, past it.
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn from frames" : "driven");
    HandlingRig rig({.collider = true});
    Node& post = rig.world.SceneRoot().AddChild("Post");
    post.SetLocalPosition({0, 1, 5});
    post.Add<Collider>(BoxShape{{0.3f, 1, 0.3f}});
    const Touches& touches = post.Add<Touches>();
    rig.Run(0.5f);
    rig.car->togglePlayback = drawn;
    // The body reaches 2.2 m to each end, so its nose starts at about 2.2 m, short of the post,
    // and its tail lands at about 7.8 m, beyond it. Neither end of the jump touches the post; a
    // contact can only come from the way between.
    rig.car->GetNode().SetPosition(rig.Position() + Vec3(0, 0, 10));
    rig.Run(0.1f);
    EXPECT_EQ(touches.count, drawn ? 0 : 1);
  }
}

TEST(CarCollisions, TheBodyMeetsAKerbStoneButNeverTheGroundItIsMadeOf) {
  // A block beside the car, low enough to stay clear of the wheels, reaching into the body's side.
  for (const char* layer : {"Default", "Ground"}) {
    SCOPED_TRACE(layer);
    HandlingRig rig({.collider = true});
    Node& block = rig.world.SceneRoot().AddChild("Block");
    block.SetLayer(PhysicsLayers::Index(layer));
    // The block spans 0.8 to 1.2 m sideways and 0 to 0.4 m in height. The body's side is at 0.85 m
    // and its underside at 0.25 m, so they overlap by 5 cm sideways and 15 cm in height.
    block.SetLocalPosition(rig.Position() + Vec3(1.0f, 0.2f, 0));
    block.Add<Collider>(BoxShape{{0.2f, 0.2f, 1}});
    bool hit = false;
    for (int i = 0; i < 30; ++i) {
      rig.Step();
      hit = hit || rig.car->justHitWall;
    }
    EXPECT_EQ(hit, std::string_view(layer) == "Default");
  }
}

TEST(CarCollisions, ZonesCountCentreLinesToTheRightAndTheRear) {
  HandlingRig rig({.collider = true});
  const CarCollider& collider = *rig.car->carCollider;
  const Vec3 origin = rig.Position();
  struct Case {
    Vec3 local;
    CollideZone zone;
  };
  const Case cases[] = {
      {{-0.8f, 0, 2}, CollideZone::FL},      {{-0.8f, 0, 0.2f}, CollideZone::MFL},
      {{-0.8f, 0, -0.2f}, CollideZone::MRL}, {{-0.8f, 0, -2}, CollideZone::RL},
      {{0.8f, 0, 2}, CollideZone::FR},       {{0.8f, 0, 0.2f}, CollideZone::MFR},
      {{0.8f, 0, -0.2f}, CollideZone::MRR},  {{0.8f, 0, -2}, CollideZone::RR},
      {{0, 0, 2.2f}, CollideZone::FR},    // dead centre of the nose: right front
      {{-0.8f, 0, 0}, CollideZone::MRL},  // on the left side's middle: left rear
      {{0, 0, 0}, CollideZone::MRR},
  };
  for (const Case& c : cases) {
    // The collider takes a world point. Adding the offset to the car's position is enough because
    // the car has not turned.
    EXPECT_EQ(collider.GetCollideZone(origin + c.local), c.zone) << c.local.x << ", " << c.local.z;
  }
}

TEST(CarCollisions, DamageFilterByZone) {
  EXPECT_FALSE(CollideDamageFilter::IsDamage(CollideZone::FL, PartType::BodyMain));
  EXPECT_TRUE(CollideDamageFilter::IsDamage(CollideZone::RR, PartType::TrunkDoor));
  EXPECT_TRUE(CollideDamageFilter::IsDamage(CollideZone::MFL, PartType::L_Skirt));
  EXPECT_FALSE(CollideDamageFilter::IsDamage(CollideZone::MFL, PartType::R_Skirt));
  for (PartType type : {PartType::Hood, PartType::BodyMain, PartType::Unknown}) {
    EXPECT_FALSE(CollideDamageFilter::IsDamage(CollideZone::NA, type));
  }
}

TEST(Damper, GroundTypesAndTheSpringDamperForces) {
  EXPECT_EQ(Damper::GetGroundType(0.7f), GroundType::Grass);
  // Grass is a narrow band around 0.7. Sand lies on both sides of it, at 0.68 as well as up to
  // 0.9, so the order of the values does not give the order of the types.
  EXPECT_EQ(Damper::GetGroundType(0.695f), GroundType::Grass);
  EXPECT_EQ(Damper::GetGroundType(0.68f), GroundType::Sand);
  EXPECT_EQ(Damper::GetGroundType(0.9f), GroundType::Sand);
  EXPECT_EQ(Damper::GetGroundType(0.91f), GroundType::Normal);
  EXPECT_EQ(Damper::GetGroundType(1), GroundType::Normal);

  HandlingRig rig;
  Damper& d = rig.car->suspSim->dFL;
  EXPECT_EQ(d.GetDamperForce(0), 0);
  EXPECT_GT(d.GetDamperForce(-1), 0) << "shortening supports";
  EXPECT_LT(d.GetDamperForce(1), 0);
  // The cap is applied before the ratio: 30000 × 1.5 = 45000, with the sign against the
  // lengthening.
  EXPECT_EQ(d.GetDamperForce(1000), -45000) << "the cap of 30000 is scaled by the rebound ratio";
  d.SetDamperStroke(1, false);
  EXPECT_NEAR(d.joint->LocalPosition().y, d.jointInitY, 1e-6f);
  // A stroke of -1 lifts the joint by only 0.06, so the travel is limited however much is asked
  // for.
  d.SetDamperStroke(-1, true);
  EXPECT_NEAR(d.joint->LocalPosition().y, d.jointInitY + 0.06f, 1e-6f);
}

TEST(Engine, ShiftsThroughNeutralAndBurnsOut) {
  HandlingRig rig;
  rig.Launch(0, {.throttle = {{}}});
  int shifts = 0;
  // A negative neutralFrom means that the engine is not in neutral; otherwise it holds the time at
  // which neutral began.
  float neutralFrom = -1, longestNeutral = 0;
  int lastGear = 1;
  while (rig.Kmh() < 170) {
    rig.Step();
    const EngineV2& engine = rig.car->engine;
    if (engine.isNeutral && neutralFrom < 0) neutralFrom = rig.time;
    if (!engine.isNeutral && neutralFrom >= 0) {
      longestNeutral = std::max(longestNeutral, rig.time - neutralFrom);
      neutralFrom = -1;
    }
    if (engine._gear != lastGear) {
      ++shifts;
      const float at = rig.Kmh();
      const float expected[] = {60, 120, 160};
      // The index stops at 2, so an unexpected fourth shift is compared with 160 instead of
      // reading past the array, and the count after the loop reports it.
      EXPECT_NEAR(at, expected[std::min(shifts - 1, 2)], 2) << "shift " << shifts;
      lastGear = engine._gear;
    }
  }
  EXPECT_EQ(shifts, 3);
  EXPECT_NEAR(longestNeutral, 0.2f, 0.04f);

  HandlingRig burn;
  burn.Launch(0, {.throttle = {{}}, .brake = {{}}});
  burn.Run(1);
  EXPECT_TRUE(burn.car->engine.isBurnOut);
  EXPECT_NE(burn.car->engine.extraViberationForce, Vec2(0));
  EXPECT_GT(burn.car->engine.rpm, burn.car->engine.rpmMax * 0.9f);
}

// A dial reading "N" at 37 km/h and 6000 rpm is this shift: in a slide a stronger engine shifts up at
// 45 - torque × 0.03 km/h, through the same 0.2 s of neutral, and a sustained slide does not hunt between gears.
TEST(Engine, InASlideAStrongerEngineShiftsUpEarlierThroughTheSameNeutral) {
  for (const float torque : {190.0f, 270.0f}) {
    HandlingRig rig(CarSpec{.power = torque});
    rig.Launch(30, {.throttle = {{0.3f}}, .handBrake = {{0, 0.3f}}, .right = {{}}});
    // The cast drops the fraction: 190 × 0.03 = 5.7 gives 5 and a shift at 40 km/h, 270 × 0.03 =
    // 8.1 gives 8 and a shift at 37 km/h.
    const float shiftAt = 45 - static_cast<float>(static_cast<int>(torque * 0.03f));
    float upshiftKmh = -1;
    int neutralFrames = 0, gearChanges = 0, lastGear = rig.car->engine._gear;
    for (int frame = 0; frame < 7 * 60; ++frame) {
      rig.Step();
      const EngineV2& engine = rig.car->engine;
      if (engine._gear != lastGear) {
        ++gearChanges;
        // Only the first change from 1 to 2 is kept. Without one the speed stays at -1 and the
        // check after the loop fails.
        if (lastGear == 1 && engine._gear == 2 && upshiftKmh < 0) {
          upshiftKmh = rig.Kmh();
          EXPECT_TRUE(rig.Drifting()) << torque;
        }
        lastGear = engine._gear;
      }
      if (engine.gear() == 0 && rig.time > 0.5f) ++neutralFrames;
    }
    EXPECT_NEAR(upshiftKmh, shiftAt, 1.5f) << torque;
    EXPECT_LE(gearChanges, 3) << torque;
    // At 60 steps a second 0.2 s is 12 frames, and one more is allowed for each change.
    EXPECT_LE(neutralFrames, gearChanges * 13) << torque << ": each shift is 0.2 s of neutral, no more";
  }
}

TEST(Engine, TurboBytesRoundToEven) {
  EngineV2 engine;
  engine.turbo = 1;
  EXPECT_EQ(engine.ByteTurbe(), 128);
  // A boost too large for a byte stops at 255 instead of wrapping round.
  engine.turbo = 3;
  EXPECT_EQ(engine.ByteTurbe(), 255);
}

TEST(Lights, LongPressChangesHazardsTapsCycleTypesPopUpsTakeFourTenths) {
  LightStates lights;
  // 96 frames are 1.6 s of holding, long enough for the hazards. The button is still down
  // afterwards, so the release has to be told apart from a tap.
  for (int i = 0; i < 96; ++i) lights.Drive(1.0f / 60, true, false);
  EXPECT_EQ(lights.HazardMode, 1);
  lights.Drive(1.0f / 60, false, false);
  EXPECT_EQ(lights.LightType, 0) << "a release just after the long press changes nothing";
  lights.Drive(1.0f / 60, true, false);
  lights.Drive(1.0f / 60, false, false);
  EXPECT_EQ(lights.LightType, 1);

  int frames = 0;
  // A full rise takes about 24 frames; the limit of 100 ends the loop if the ratio never arrives.
  while (lights.UpRatio < 1 && frames < 100) {
    lights.Drive(1.0f / 60, false, true);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, 0.4f, 0.02f);
  lights.Drive(1.0f / 60, false, true);
  EXPECT_EQ(lights.UpRatio, 1) << "held on, it stops";
  // The button has to be let go for a frame before a new press sends the lights down. The 40
  // frames that follow exceed the 24 of a full move, so stopping at 0 is tested too.
  lights.Drive(1.0f / 60, false, false);
  for (int i = 0; i < 40; ++i) lights.Drive(1.0f / 60, false, true);
  EXPECT_EQ(lights.UpRatio, 0);
}

}  // namespace
}  // namespace cs::test
