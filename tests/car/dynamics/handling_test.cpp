// The tuned handling of the reference car on flat ground, manoeuvre by manoeuvre, within about 5%.
#include "car/dynamics/handling_rig.h"
#include "core/math_utils.h"
#include "core/race_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace cs::test {
namespace {

// The longest run below ends at 60 s, so an input with this end time is held to the end of the
// run.
constexpr float kForever = 1e9f;

/// Hand brake and right from the start, throttle and right from 0.3 s, throttle alone from 0.7 s.
DriveScript Flick() {
  return DriveScript{.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}};
}

/// A flick, then from 1 s a tap of right for 0.2 s of every 0.5 s, until `until`.
DriveScript Taps(float until = kForever) {
  DriveScript script = Flick();
  // The cap of 60 s bounds the loop when `until` is left at kForever. Taps(5) adds eight taps,
  // starting at 1, 1.5 and so on to 4.5, the last one ending at 4.7 s.
  for (float t = 1; t < std::min(until, 60.0f); t += 0.5f) script.right.push_back({t, t + 0.2f});
  return script;
}

/// Metres per radian of travel over the next `seconds`.
float PathRadius(HandlingRig& rig, float seconds) {
  const Vec3 startDirection = rig.car->moveDirection;
  const float end = rig.time + seconds;
  float distance = 0;
  Vec3 previous = rig.Position();
  // The small margin keeps rounding in the summed clock from adding one more step at the end.
  while (rig.time < end - 1e-4f) {
    rig.Step();
    // The length is summed step by step because a straight line from start to end would cut across
    // the curve and give too small a radius.
    distance += glm::length(rig.Position() - previous);
    previous = rig.Position();
  }
  // Two end directions cannot show a turn past half a circle, so `seconds` must be short enough
  // for the curve measured. The donut, at 35 km/h on a 9.4 m radius, turns about 1 radian in its
  // one second. A car that does not turn at all has no finite radius here.
  const float turned = std::fabs(MathUtils::VectorAngle2(startDirection, rig.car->moveDirection));
  return distance / (turned * MathUtils::kDegToRad);
}

/// Steps until `done` holds or `limit` seconds have passed; the time it took, or -1.
float TimeUntil(HandlingRig& rig, float limit, const std::function<bool()>& done) {
  // Both the limit and the result are read on the rig's running clock, not from the moment of the
  // call. Checks that first run to 5 s therefore subtract 5 from the result. The condition is
  // tested after a step, so one that already holds still costs a step.
  while (rig.time < limit) {
    rig.Step();
    if (done()) return rig.time;
  }
  // This lies outside the tolerance of the times expected below, so a condition that was not met
  // in time fails its check.
  return -1;
}

// One row of the table: the launch speed, the inputs over time, the road type and a check that
// steps the launched car itself. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct Manoeuvre {
  std::string name;
  float kmh;
  DriveScript script;
  bool touge = false;
  std::function<void(HandlingRig&)> check;
};

class HandlingTable : public testing::TestWithParam<Manoeuvre> {
 protected:
  // The flag is shared state that outlives the rig. Clearing it here, which happens even after a
  // failed check, keeps a touge row from changing later tests that do not set it, such as the
  // stronger engine one.
  void TearDown() override { RaceFlags::IsInTouge = false; }
};

TEST_P(HandlingTable, MatchesTheTunedFigures) {
  const Manoeuvre& m = GetParam();
  // Set before the rig is built, so that construction and launch already see the road type.
  RaceFlags::IsInTouge = m.touge;
  HandlingRig rig;
  rig.Launch(m.kmh, m.script);
  m.check(rig);
}

const Manoeuvre kManoeuvres[] = {
    {"ThrottleFromRest",
     0,
     {.throttle = {{}}},
     false,
     [](HandlingRig& rig) {
       const Vec3 start = rig.Position();
       // The three timings continue one run, so they must stay in the order in which they are
       // reached: 15 m at 2.5 s, 45 km/h at 2.6 s, 100 km/h at 6.95 s.
       EXPECT_NEAR(TimeUntil(rig, 10, [&] { return glm::length(rig.Position() - start) >= 15; }), 2.5f, 0.125f);
       EXPECT_NEAR(TimeUntil(rig, 10, [&] { return rig.Kmh() >= 45; }), 2.6f, 0.13f);
       EXPECT_NEAR(TimeUntil(rig, 20, [&] { return rig.Kmh() >= 100; }), 6.95f, 0.35f);
       rig.Run(60 - rig.time);
       EXPECT_NEAR(rig.Kmh(), 191, 9.5f) << "top speed";
     }},
    {"BrakingFrom100",
     100,
     {.brake = {{}}},
     false,
     [](HandlingRig& rig) {
       const Vec3 start = rig.Position();
       // Being above 0 rules out the -1 of a car that has not stopped within 20 s. The distance
       // below is read where this call left the car; from 27.8 m/s, 44 m means about 8.8 m/s² of
       // mean braking.
       EXPECT_GT(TimeUntil(rig, 20, [&] { return rig.car->speed <= 0; }), 0);
       EXPECT_NEAR(glm::length(rig.Position() - start), 44, 2.2f);
       EXPECT_EQ(rig.car->hero_movement.gear, 0) << "stopped, not reversing";
     }},
    {"StickAtCruiseGrips",
     50,
     {.throttle = {{}}, .stick = 0.43f},
     false,
     [](HandlingRig& rig) {
       rig.Run(7);
       // Measuring the radius steps the car for another second, so the speed and grip below are
       // read at about 8 s, not 7 s.
       EXPECT_NEAR(PathRadius(rig, 1), 30, 1.5f);
       EXPECT_NEAR(rig.Kmh(), 60, 3);
       EXPECT_FALSE(rig.Drifting());
     }},
    {"SteeringAt70BreaksLoose",
     70,
     {.throttle = {{}}, .right = {{}}},
     false,
     [](HandlingRig& rig) { EXPECT_NEAR(TimeUntil(rig, 3, [&] { return rig.Drifting(); }), 0.55f, 0.03f); }},
    {"SteeringAt90BreaksLoose",
     90,
     {.throttle = {{}}, .right = {{}}},
     false,
     [](HandlingRig& rig) { EXPECT_NEAR(TimeUntil(rig, 3, [&] { return rig.Drifting(); }), 0.50f, 0.03f); }},
    {"FlickPeaks", 80, Flick(), false,
     [](HandlingRig& rig) {
       float peak = 0;
       while (rig.time < 3) {
         rig.Step();
         peak = std::max(peak, rig.DriftAngle());
       }
       EXPECT_NEAR(peak, 50, 2.5f);
     }},
    {"TapsHoldTheAngle", 80, Taps(), false,
     [](HandlingRig& rig) {
       rig.Run(6);
       // The bounds start at the far ends of the angle range, so the first step replaces both.
       // With the 5% margins the angle has to stay between 41.8 and 49.35 degrees from 6 s to 10
       // s.
       float low = 180, high = -180;
       while (rig.time < 10) {
         rig.Step();
         low = std::min(low, rig.DriftAngle());
         high = std::max(high, rig.DriftAngle());
       }
       EXPECT_GE(low, 44 * 0.95f);
       EXPECT_LE(high, 47 * 1.05f);
       EXPECT_NEAR(rig.Kmh(), 67, 3.4f);
       EXPECT_NEAR(PathRadius(rig, 1), 25.5f, 1.3f);
     }},
    {"OppositeKeyTransitions", 80,
     [] {
       // The last right tap ends at 4.7 s, before left begins at 5 s, so the two keys do not
       // overlap.
       DriveScript script = Taps(5);
       script.left = {{5, 6.3f}};
       return script;
     }(),
     false,
     [](HandlingRig& rig) {
       rig.Run(5);
       EXPECT_NEAR(TimeUntil(rig, 8, [&] { return rig.DriftAngle() <= -30; }) - 5, 1.07f, 0.06f);
       EXPECT_TRUE(rig.Drifting());
     }},
    {"ReleasingStraightens", 80,
     [] {
       DriveScript script = Taps(5);
       // Replaces the flick's open-ended throttle. As the taps are over by then, no input is left
       // after 5 s.
       script.throttle = {{0.3f, 5}};
       return script;
     }(),
     false,
     [](HandlingRig& rig) {
       rig.Run(5);
       float overshoot = 0;
       const float grips = TimeUntil(rig, 9, [&] {
         // Taken before the drift test, so the step on which the drift ends counts too. Starting
         // from 0, it keeps the furthest swing to the negative side, which is negated for the
         // comparison with 3 degrees.
         overshoot = std::min(overshoot, rig.DriftAngle());
         return !rig.Drifting();
       });
       EXPECT_NEAR(grips - 5, 1.55f, 0.08f);
       EXPECT_NEAR(-overshoot, 3, 0.5f);
     }},
    {"ReleasingSteeringOnThrottleStraightens", 80, Taps(5), false,
     [](HandlingRig& rig) {
       rig.Run(5);
       // The throttle stays on here, and the drift takes 1.8 s to end instead of the 1.55 s with
       // everything released.
       EXPECT_NEAR(TimeUntil(rig, 9, [&] { return !rig.Drifting(); }) - 5, 1.8f, 0.09f);
     }},
    {"StickDriftSettles",
     80,
     {.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .stick = 0.6f},
     false,
     [](HandlingRig& rig) {
       rig.Run(9);
       EXPECT_NEAR(rig.DriftAngle(), 42, 2.1f);
       EXPECT_NEAR(rig.Kmh(), 72, 3.6f);
       EXPECT_NEAR(PathRadius(rig, 1), 30, 1.5f);
     }},
    {"Donut",
     30,
     {.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .right = {{}}},
     false,
     [](HandlingRig& rig) {
       rig.Run(9);
       EXPECT_TRUE(rig.Drifting());
       EXPECT_NEAR(rig.Kmh(), 35, 1.75f);
       EXPECT_NEAR(PathRadius(rig, 1), 9.4f, 0.47f);
     }},
    {"TougeSteeringGrips",
     40,
     {.throttle = {{}}, .right = {{}}},
     true,
     [](HandlingRig& rig) {
       rig.Run(3);
       EXPECT_NEAR(PathRadius(rig, 1), 10.7f, 0.54f) << "the radius shrinks as the edge slows the car";
       EXPECT_FALSE(rig.Drifting()) << "friction 1 never lets steering start a drift on a touge road";
       EXPECT_TRUE(rig.car->isAtTheEdge);
     }},
    {"TougeHairpin",
     40,
     {.throttle = {{0.3f, kForever}}, .handBrake = {{0, 0.3f}}, .right = {{0, 2.6f}}},
     true,
     [](HandlingRig& rig) {
       const Vec3 start = rig.Position();
       const Vec3 startDirection = rig.car->moveDirection;
       Vec3 previous = startDirection;
       float turned = 0, wide = 0;
       while (rig.time < 6) {
         rig.Step();
         // The turn is summed over small steps because the total, about 181 degrees, passes half a
         // circle, where comparing the first and last directions alone would be ambiguous.
         turned += MathUtils::VectorAngle2(previous, rig.car->moveDirection);
         previous = rig.car->moveDirection;
         // The widest sideways reach along x, kept as a maximum because the car comes back from it
         // before the run ends or may still be near it.
         wide = std::max(wide, rig.Position().x - start.x);
       }
       EXPECT_NEAR(turned, 181, 9);
       EXPECT_NEAR(wide, 24.5f, 1.2f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Flat, HandlingTable, testing::ValuesIn(kManoeuvres),
                         [](const testing::TestParamInfo<Manoeuvre>& info) { return info.param.name; });

TEST(Handling, StrongerEngineFromRestAndTopSpeed) {
  // Same launch and script as ThrottleFromRest with only the power changed: 100 km/h comes at 3.7
  // s instead of 6.95 s, and the speed at 60 s is 237 instead of 191 km/h.
  HandlingRig rig({.power = 600});
  rig.Launch(0, {.throttle = {{}}});
  EXPECT_NEAR(TimeUntil(rig, 20, [&] { return rig.Kmh() >= 100; }), 3.7f, 0.19f);
  rig.Run(60 - rig.time);
  EXPECT_NEAR(rig.Kmh(), 237, 12);
}

}  // namespace
}  // namespace cs::test
