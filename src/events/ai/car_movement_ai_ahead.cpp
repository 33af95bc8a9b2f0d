// The AI model's step as the driver's look-ahead takes it: the same rules as CarMovementAI::Update, worked out on
// the kept pose with both axles on the ground, the curves read from a copy laid out for it, and the headings
// carried along as angles instead of being worked out again from directions.
#include "core/math_utils.h"
#include "events/ai/ai_angles.h"
#include "events/ai/car_movement_ai.h"
#include "events/ai/car_movement_ai_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

namespace cs {

namespace {

using namespace ai_model;

/// Repeat360 for an angle within a turn either side of zero, as most are; others take the library's way.
float Turn360(float degrees) {
  // Written as a negated test so that a NaN, which fails every comparison, also goes to Repeat360.
  if (!(std::fabs(degrees) < 360.0f)) return Repeat360(degrees);
  const float wrapped = degrees < 0 ? degrees + 360.0f : degrees;
  // A tiny negative angle can round up to a full turn: -0.00001 + 360 is exactly 360 in a float.
  // That is returned as 0, so the result stays below 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}
/// DeltaAngle for two angles of 0 … 360, which the kept pose's are.
float Delta360(float current, float target) {
  // Goes the short way round. From 350 to 10 the difference is -340, which becomes 20; from 10 to
  // 350 it is 340, which the last step turns into -20.
  float delta = target - current;
  if (delta < 0) delta += 360.0f;
  // Angles outside 0 … 360 can leave the difference out of range even after one turn is added;
  // these, and NaN, go to DeltaAngle.
  if (!(delta >= 0 && delta <= 360.0f)) return DeltaAngle(current, target);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// A positive angle turns +z toward +x: (0, 0, 1) becomes (sine, 0, cosine), the same sense in
// which yaw is measured here. Height is left alone.
Vec3 TurnedAboutVertical(Vec3 v, float cosine, float sine) {
  return {v.x * cosine + v.z * sine, v.y, -v.x * sine + v.z * cosine};
}
// A vector of length kTiny or less gives zero instead of a division by almost nothing, so a car
// without a travel direction carries zeros onward and not NaN.
[[gnu::always_inline]] inline Vec3 NormalisedOrZero(Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length <= kTiny ? Vec3(0) : v / length;
}

}  // namespace

/// One curve with its keys in place; a curve whose keys all hold one value is kept as that one key. One with more
/// keys than fit, or smooth ones, reads the shared curve.
struct CarMovementAI::AheadCurve {
  // Sets the size of the arrays below. Take writes no key into them when the curve has more than
  // this.
  static constexpr int kKeys = 8;
  // Not owned. It points into the set that AheadCurves::from keeps alive, and is null when the
  // keys were copied or one value is enough.
  const Curve* shared = nullptr;
  // The ends of the curve, tested before any key is looked up: times at or outside them read the
  // end values. An infinite firstTime marks a curve of one value.
  float firstTime = 0, firstValue = 0, lastTime = 0, lastValue = 0;
  std::array<float, kKeys> times{}, values{};
  int count = 0;            // keys in place
  bool ordered = false;     // their times never fall, so that a time's segment is the last one starting at or before it
  bool laneByLane = false;  // four times are read one by one: the keys are shared, or not in order
  // Each segment's start, width, first value and rise, four of each, for the look-ahead's lanes.
  std::array<ai_lanes::Lanes, kKeys> lefts{}, widths{}, starts{}, rises{};

  // Resets every field that steers the lookup, so the same object can be laid out again for
  // another set. An empty curve counts as constant and reads 0 at every time.
  void Take(const Curve& curve) {
    const auto keys = curve.Keys();
    shared = nullptr;
    count = 0;
    ordered = false;
    laneByLane = false;
    firstTime = lastTime = keys.empty() ? 0 : keys.front().time;
    firstValue = lastValue = keys.empty() ? 0 : keys.front().value;
    bool constant = true;
    for (const CurveKey& key : keys) {
      if (key.value != firstValue) constant = false;
      if (key.smooth || keys.size() > kKeys) shared = &curve;
    }
    // Tested before the shared curve is settled on, so even a smooth curve or one of more than
    // eight keys is reduced to one value when its keys all agree.
    if (constant) {
      shared = nullptr;
      firstTime = lastTime = std::numeric_limits<float>::infinity();  // every time reads the one value
      return;
    }
    lastTime = keys.back().time;
    lastValue = keys.back().value;
    laneByLane = shared != nullptr;
    if (shared) return;
    ordered = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      times[i] = keys[i].time;
      values[i] = keys[i].value;
      // Two keys at the same time still count as ordered; a falling or NaN time does not.
      if (i > 0 && !(times[i] >= times[i - 1])) ordered = false;
    }
    count = static_cast<int>(keys.size());
    laneByLane = !ordered;
    // Slot n holds the segment from key n - 1 to key n, so slot 0 stays unused and both lookups
    // start at 1.
    for (int after = 1; after < count; ++after) {
      lefts[after] = ai_lanes::All(times[after - 1]);
      widths[after] = ai_lanes::All(times[after] - times[after - 1]);
      starts[after] = ai_lanes::All(values[after - 1]);
      rises[after] = ai_lanes::All(values[after] - values[after - 1]);
    }
  }

  /// The same for four times at once, lane by lane: every segment worked out, the time's own kept.
  [[gnu::always_inline]] ai_lanes::Lanes operator()(ai_lanes::Lanes time) const {
    using ai_lanes::All;
    using ai_lanes::Pick;
    if (laneByLane) {
      return ai_lanes::Lanes{(*this)(time[0]), (*this)(time[1]), (*this)(time[2]), (*this)(time[3])};
    }
    if (firstTime == std::numeric_limits<float>::infinity()) return All(firstValue);  // one value everywhere
    ai_lanes::Lanes out = All(lastValue);
    for (int after = 1; after < count; ++after) {
      // Two keys at one time make a width of 0 and a meaningless quotient here, but it never comes
      // out: a time that has reached that segment has also reached the next one, or the curve's
      // end, and the later pick replaces it.
      const ai_lanes::Lanes between = starts[after] + rises[after] * ((time - lefts[after]) / widths[after]);
      // Later segments overwrite earlier ones. With keys at 0, 1 and 2, time 1.5 has passed the
      // starts 0 and 1, and the second segment's value stays.
      out = Pick(time >= lefts[after], between, out);
    }
    // The ends are settled last, in the order the single lookup tests them: the first key wins
    // over the last, and a NaN time reads the first value in both.
    return Pick(!(time > All(firstTime)), All(firstValue), Pick(time >= All(lastTime), All(lastValue), out));
  }

  /// The value the shared curve gives, bit for bit.
  float operator()(float time) const {
    // Also true for NaN and, with firstTime infinite, for every time, so a constant curve returns
    // here without touching its keys.
    if (!(time > firstTime)) return firstValue;
    if (time >= lastTime) return lastValue;
    if (shared) {
      const std::span<const CurveKey> keys = shared->Keys();
      // The walk needs no bounds check: time is below lastTime by now, so it stops at the last key
      // at the latest.
      std::size_t next = 1;
      while (!(time < keys[next].time)) ++next;
      return Curve::Between(keys[next - 1], keys[next], time);
    }
    int after = 1;
    while (!(time < times[after])) ++after;
    const float left = times[after - 1];
    // Straight line between two keys. With keys (10, 2) and (20, 6), time 15 gives 2 + 4 * (5 /
    // 10) = 4. The lanes use the same order of operations on differences worked out beforehand.
    return values[after - 1] + (values[after] - values[after - 1]) * ((time - left) / (times[after] - left));
  }
};

// The curves as laid out from one set. A curve added here must also be taken in Take, or it would
// read 0 throughout.
struct CarMovementAI::AheadCurves {
  std::shared_ptr<const MovementDataAI> from;  // held, so that a set installed later cannot take its place unseen
  AheadCurve GripAngleFric, GripSpeedFric, GripSpeedAcl, GripAngleAcl, GripSpeedSteer, DriftAngleAcl, DriftSpeedAcl,
      DriftAngleAclNoThrottle, DriftAngleReturnStraight, DriftSpeedReturnStraight, DriftSpeedFric, DriftAngleFric,
      DriftSpeedSteer, DriftAngleSteer, DriftAngleStraightVelocity, DriftSpeedStraightVelocity, DriftSpeedRotate,
      SpeedBrake, InputGravitySteerCurve, GForeUnderRate, SpeedHandBrake;

  void Take(const std::shared_ptr<const MovementDataAI>& set) {
    // Besides marking which set was copied, this keeps alive the curves that some entries still
    // point into.
    from = set;
    const MovementDataAI& c = *set;
    GripAngleFric.Take(c.GripAngleFric);
    GripSpeedFric.Take(c.GripSpeedFric);
    GripSpeedAcl.Take(c.GripSpeedAcl);
    GripAngleAcl.Take(c.GripAngleAcl);
    GripSpeedSteer.Take(c.GripSpeedSteer);
    DriftAngleAcl.Take(c.DriftAngleAcl);
    DriftSpeedAcl.Take(c.DriftSpeedAcl);
    DriftAngleAclNoThrottle.Take(c.DriftAngleAclNoThrottle);
    DriftAngleReturnStraight.Take(c.DriftAngleReturnStraight);
    DriftSpeedReturnStraight.Take(c.DriftSpeedReturnStraight);
    DriftSpeedFric.Take(c.DriftSpeedFric);
    DriftAngleFric.Take(c.DriftAngleFric);
    DriftSpeedSteer.Take(c.DriftSpeedSteer);
    DriftAngleSteer.Take(c.DriftAngleSteer);
    DriftAngleStraightVelocity.Take(c.DriftAngleStraightVelocity);
    DriftSpeedStraightVelocity.Take(c.DriftSpeedStraightVelocity);
    DriftSpeedRotate.Take(c.DriftSpeedRotate);
    SpeedBrake.Take(c.SpeedBrake);
    InputGravitySteerCurve.Take(c.InputGravitySteerCurve);
    GForeUnderRate.Take(c.GForeUnderRate);
    SpeedHandBrake.Take(c.SpeedHandBrake);
  }
};

// One static copy serves every caller and is laid out again in place, so a reference handed out
// earlier shows the new set's values after a change. LoadCurveData comes first because Take
// dereferences curveData.
const CarMovementAI::AheadCurves& CarMovementAI::PreparedCurves() {
  static AheadCurves prepared;
  LoadCurveData();
  // Laid out again whenever a tool installs another set.
  if (prepared.from != curveData) prepared.Take(curveData);
  return prepared;
}

// Advances the car's own fields and held_ by dt, in a fixed order: engine, speed, steering or
// drift rotation, drift end or start, move, pose, G-forces. Later stages read what earlier ones
// left, so moving one changes the result. With no active pose nothing is touched; otherwise
// aheadCurves_ must already be set.
void CarMovementAI::StepAhead(const DriveData& dv, bool steerProgressly, bool tireBroken, Vec3 n, float dt,
                              float groundFricRL, float groundFricRR) {
  if (!held_.active) return;
  const AheadCurves& c = *aheadCurves_;
  const float throttle = dv.throttle, brake = dv.brake, handBrake = dv.handBrake, steer = dv.steer;
  // Changes speed in place, so when several drags follow each other, each works on the speed the
  // one before it left.
  auto drag = [&](float x) { speed *= getFriction(x, dt); };
  HeldPose& body = held_;

  EngineLoadAndGear(throttle, brake, handBrake, dt);
  const bool coasting = rpmRate <= 0.7f && throttle <= 0 && speed < 50 && handBrake <= 0;
  // Speed and velocity as they were at the start; the G-forces at the end are the change from
  // these.
  const float startSpeed = speed;
  const Vec3 startVelocity = velocity;

  // The look-ahead stands on the line's ground.
  IsRearOnground = IsFrontOnground = true;
  isFullLocked = false;
  yAcl = 0;

  // Travel direction in the ground plane.
  const Vec3 travel = NormalisedOrZero(velocity);
  // travel is kept beside u because the drift's pull starts from the unprojected direction, while
  // u is laid into the ground for the drive and the height term.
  Vec3 u = travel;
  const float normalSq = n.x * n.x + n.y * n.y + n.z * n.z;
  // Removes the part of u along the normal. Dividing by the squared length lets n have any length:
  // n = (0, 2, 0) and u = (0.6, 0.8, 0) give 1.6 / 4 = 0.4 and leave (0.6, 0, 0). A zero normal
  // leaves u as it is.
  if (normalSq >= std::numeric_limits<float>::denorm_min()) u -= n * ((n.x * u.x + n.y * u.y + n.z * u.z) / normalSq);
  u = NormalisedOrZero(u);
  // The horizontal share of the ground direction: 1 on the level, 0.8 on a slope that climbs 3 for
  // every 4 across.
  const float flat = std::sqrt(u.x * u.x + u.z * u.z);

  // Tires.
  const float rearFriction = (groundFricRL + groundFricRR) / 2 * (tireGrip * 0.2f + 0.6f) - (tireBroken ? 0.5f : 0.0f);
  const float traction = tireBroken ? 2 * tireGrip : 2 * tireGrip + 6;
  // Fixed for the drive, drag and steering stages. A drift that ends or starts further down shows
  // in driftsOn, which the move uses.
  const bool drifting = rearSlipRate > 0;

  // Drive, then drags.
  const auto look = [](const AheadCurve& curve, float x) { return curve(x); };
  DriveRear(c, look, drag, drifting,
            {throttle, brake, handBrake, traction, rearFriction, acclFactor, acclFactorDrift, aiCheatFactor, brakeFric,
             driftAngle, flat, dt},
            speed, gear);
  GroundDrags(c, look, drag, drifting, rearFriction, driftAngle, steeringNow, speed);
  if (handBrake > 0) drag(rearFriction * c.SpeedHandBrake(speed) * brakeFric);
  // The vertical share of this step's change of speed along the ground.
  yAcl = u.y * (speed - startSpeed);
  // Drags scale the speed and so would never bring it to exactly 0. Below 0.1, with no pedal
  // asking for motion the way the car rolls, it is stopped and put in gear 0, from which the next
  // pedal picks a direction.
  if (!drifting && speed != 0 && std::fabs(speed) < 0.1f) {
    if ((speed > 0 && throttle <= 0) || (speed < 0 && brake <= 0)) {
      speed = 0;
      gear = 0;
    }
  }

  if (drifting) {
    // Rotation of the body against the travel.
    RotateDrift(
        c, look,
        {steer, throttle, steerProgressly, coasting, true, rearFriction, driftSteeringSpeed, maxRotateSpeed, speed, dt},
        rotateSpeed, cDSteerSpeed, driftAngle, maxRotateSpeedExtra);
    const float absDrift = std::fabs(driftAngle);
    steeringNow = DriftCounterSteer(c, look, throttle, brake, handBrake, driftAngle, justStartDrifting, speed);
    // The travel direction is pulled toward the heading.
    if (!(speed > 0 && (handBrake > 0 || (brake > 0 && speed < 10)))) {
      const Vec3 heading = body.heading;
      const float lift = coasting && steerProgressly ? 2 / (speed * rpmRate + 0.5f) : 0;
      // The share of the way to the heading covered in one step. With dt = 0.0166, no lift and a
      // curve product of 0.95, the divisor is 20 and the direction moves a twentieth of the way;
      // doubling dt halves the divisor. The added 0.05 keeps the division defined when the product
      // is 0.
      const float divisor =
          (0.0166f / dt) * 20 /
          (lift + c.DriftAngleStraightVelocity(absDrift) * c.DriftSpeedStraightVelocity(speed) + 0.05f);
      Vec3 q = travel;
      q += (heading - q) / divisor;
      const float pulled = ai_angles::GroundAngle(velocity, q);
      // What the travel direction gains, the drift angle loses, so their sum, the body's
      // direction, is not turned by the pull.
      driftAngle -= pulled;
      // A direction without a horizontal part has no yaw, so the old one is kept.
      if (q.x != 0 || q.z != 0) body.travelYaw += pulled;
      // May be shorter than unit length; both ways of moving below normalise it for themselves.
      velocity = q;
    }
  } else {
    steeringNow = GripSteering(c, look, steerProgressly, steer, steeringNow, steeringSpeed, speed, dt);
  }

  // Drift end and start.
  if (drifting) {
    justStartDrifting += dt;
    // With aiCheatFixDrip set, the end test gets twice the friction.
    const float endFriction = aiCheatFixDrip ? 2 * rearFriction : rearFriction;
    // GforceRight is still the previous step's, since this step's is only worked out at the end.
    const bool ends = DriftEnds(GforceRight, rotateSpeed, driftAngle, rpmRate, endFriction, speed, throttle, brake,
                                justStartDrifting);
    // With aiCheatFixDrifting set, a drift goes on even when the rules would end it.
    if (ends && !aiCheatFixDrifting) {
      rearSlipRate = 0;
      driftAngle = 0;
      // Travel direction, travelYaw and drift angle change together: an angle of 0 means the car
      // travels where its body points. Resetting one alone would make the yaw jump in the move
      // below.
      velocity = {body.forward.x, 0, body.forward.z};
      body.travelYaw = body.yaw;
    }
  } else {
    if (DriftStarts(GforceRight, speed, isTouge, throttle, handBrake, rpmRate, tireBroken)) {
      // The clock counts seconds since the drift began; the counter-steer and the end test both
      // read it.
      justStartDrifting = 0;
      rearSlipRate = 1;
    }
  }
  // Read again after the end and start tests, so a drift that began in this step already moves as
  // one, though its drive and steering followed the grip rules.
  const bool driftsOn = rearSlipRate > 0;
  float turnFactor = 1;
  if (!driftsOn && isTouge && std::fabs(GforceRight) + speed > 120) {
    turnFactor = c.GForeUnderRate(std::fabs(GforceRight) + speed);
  }

  // Move along a circle of at least 2 m radius; the arc is never longer than half the distance travelled.
  const Vec3 start = body.position;
  // steeringNow is a turning rate, so this is the angle for the step in radians.
  const float angle = turnFactor * steeringNow * dt;
  const float travelled = speed * dt;
  Vec3 ghost;
  float turned = 0;  // degrees
  // Close to zero the radius, distance over angle, would grow without limit, so the car goes
  // straight and keeps its travelYaw.
  if (std::fabs(angle) < 0.000001f) {
    ghost = start + NormalisedOrZero(velocity) * speed * dt;
  } else {
    const float across = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    Vec3 facing;
    if (across > 0) {
      facing = {velocity.x / across, 0, velocity.z / across};
    } else {
      float s, co;
      ai_angles::SinCosDegrees(body.travelYaw, s, co);
      facing = {s, 0, co};
    }
    // At speed 10 and dt 0.02 the car covers 0.2. An angle of 0.01 gives radius 20 and is used as
    // it is. An angle of 0.2 would give radius 1, so the radius becomes 2 and the angle is cut to
    // 0.1, which again makes an arc of 0.2.
    const float radius = std::max(std::fabs(travelled / angle), 2.0f);
    const float reach = std::fabs(travelled) / 2;
    // Reversing flips the turn but not the side of the pivot, so the car runs backwards round the
    // same centre. At speed 0 the reach is 0 and the position stays put.
    const float turn = std::clamp(speed < 0 ? -angle : angle, -reach, reach);
    // Facing +z, a positive angle puts the pivot on the +x side.
    const float side = angle > 0 ? radius : -radius;
    const Vec3 pivot{start.x + facing.z * side, start.y, start.z - facing.x * side};
    float s, co;
    ai_angles::SinCos(turn, s, co);
    turned = turn * MathUtils::kRadToDeg;
    ghost = pivot + TurnedAboutVertical(start - pivot, co, s);
    velocity = {facing.x * co + facing.z * s, 0, facing.z * co - facing.x * s};
    body.travelYaw += turned;
    if (!driftsOn && turned != 0) {
      // In grip the car turns a second time, about its inner rear wheel where it stood before the move.
      const Vec3 wheel = WheelPosition(steeringNow > 0 ? 3 : 2);
      const Vec3 offset = ghost - wheel;
      // Only the position turns a second time; velocity and travelYaw have already taken the turn
      // once.
      if (offset.x != 0 || offset.z != 0) ghost = wheel + TurnedAboutVertical(offset, co, s);
    }
  }
  // In a drift the body is shown turned by one and a half times the drift angle: travel at 90 with
  // a drift angle of 20 gives 120.
  const float ghostYaw = driftsOn ? body.travelYaw + driftAngle * 1.5f : body.travelYaw;
  // In grip the turning rate is read off the change of yaw, so it has to come before body.yaw is
  // replaced. Wrapping makes 359 to 1 a turn of 2 degrees, not -358.
  if (!driftsOn) rotateSpeed = WrapDegrees(Turn360(ghostYaw) - body.yaw) / dt;

  // The wheel angle: only the look-ahead's last step leaves one for the car to read.
  const bool rightWheel = driftAngle < 0;
  // The front wheel's old place is needed only to measure its path in a drift, and must be taken
  // before the pose changes.
  const bool readFront = lookAheadLastStep && driftsOn && speed != 0;
  const Vec3 oldFront = readFront ? WheelPosition(rightWheel ? 1 : 0) : Vec3(0);

  // The body takes the ghost's place and yaw, keeping its height, pitch and roll.
  body.position = {ghost.x, start.y, ghost.z};
  body.yaw = Turn360(ghostYaw);
  // Each step turns the starting directions by the whole yaw since the start, not the last step's
  // by a little more, so rounding does not pile up over many steps.
  ai_angles::SinCosDegrees(Delta360(body.startYaw, body.yaw), body.sine, body.cosine);
  body.forward = TurnedAboutVertical(body.startForward, body.cosine, body.sine);
  body.right = TurnedAboutVertical(body.startRight, body.cosine, body.sine);
  body.heading = TurnedAboutVertical(body.startHeading, body.cosine, body.sine);
  body.pending = true;

  if (lookAheadLastStep) {
    if (speed == 0) {
      // A standing car covers no path to measure an angle from, so the wheels are turned by the
      // steering rate instead.
      steeringAngle += steeringNow * 30 * dt;
    } else {
      float a;
      if (driftsOn) {
        // In a drift the wheel angle is that between the front wheel's path over this step and the
        // body's forward direction.
        a = MathUtils::VectorAngle2(WheelPosition(rightWheel ? 1 : 0) - oldFront, body.forward);
      } else {
        float s, co;
        ai_angles::SinCosDegrees(body.travelYaw, s, co);
        const Vec3 ghostForward{s, 0, co};
        // Reversing compares the path with the backward direction; otherwise driving straight back
        // would read as half a turn.
        a = MathUtils::VectorAngle2(body.position - start, speed < 0 ? -ghostForward : ghostForward);
      }
      // Tested before the clamp below, after which the angle could no longer exceed the limit.
      isFullLocked = std::fabs(a) > maxSteeringAngle;
      steeringAngle = -a;
    }
    steeringAngle = std::clamp(steeringAngle, -maxSteeringAngle, maxSteeringAngle);
  }

  // G-forces in the body's frame.
  const Vec3 acceleration = (velocity * speed - startVelocity * startSpeed) / dt * 3.0f;
  GforceRight = glm::dot(acceleration, body.right);
  GforceForward = glm::dot(acceleration, body.forward);
  // Flattened only now, because the G-forces above use the vertical part.
  velocity.y = 0;
}

}  // namespace cs

namespace cs {

namespace {

using ai_lanes::All;
using ai_lanes::Any;
using ai_lanes::Lanes;
using ai_lanes::Mask;
using ai_lanes::Pick;
constexpr int kWidth = ai_lanes::kWidth;

template <class Curve>
[[gnu::always_inline]] inline Lanes Look(const Curve& curve, Lanes x) {
  return curve(x);
}
// Adds or removes one turn at most, so the input has to lie within -540 … 540: 200 becomes -160,
// and -190 becomes 170.
Lanes LanesWrapDegrees(Lanes angle) {
  return Pick(angle > All(180), angle - All(360), Pick(angle < All(-180), angle + All(360), angle));
}
Lanes LanesSign(Lanes x) {
  return Pick(x >= All(0), All(1), All(-1));
}
Lanes LanesTurn360(Lanes degrees) {
  // One lane out of range or NaN sends all four through the single version, which gives ordinary
  // lanes the same result.
  if (Any(!(ai_lanes::Abs(degrees) < All(360.0f)))) {
    return Lanes{Turn360(degrees[0]), Turn360(degrees[1]), Turn360(degrees[2]), Turn360(degrees[3])};
  }
  const Lanes wrapped = Pick(degrees < All(0), degrees + All(360.0f), degrees);
  return Pick(wrapped >= All(360.0f), All(0), wrapped);
}
Lanes LanesDelta360(Lanes current, Lanes target) {
  Lanes delta = target - current;
  delta = Pick(delta < All(0), delta + All(360.0f), delta);
  if (Any(!((delta >= All(0)) & (delta <= All(360.0f))))) {
    Lanes out;
    for (int l = 0; l < kWidth; ++l) out[l] = Delta360(current[l], target[l]);
    return out;
  }
  return Pick(delta > All(180.0f), delta - All(360.0f), delta);
}
/// ai_angles::AtanDegrees, lane by lane.
Lanes LanesAtanDegrees(Lanes y, Lanes x) {
  constexpr float kHalfTurn = 180, kQuarterTurn = 90;
  const Lanes ax = ai_lanes::Abs(x), ay = ai_lanes::Abs(y);
  const Mask xLarger = ax > ay;
  const Lanes larger = Pick(xLarger, ax, ay), smaller = Pick(xLarger, ay, ax);
  const Lanes a = smaller / larger, s = a * a;
  Lanes p = All(0.0028662257f);
  p = p * s - All(0.0161657367f);
  p = p * s + All(0.0429096138f);
  p = p * s - All(0.0752896400f);
  p = p * s + All(0.1065626393f);
  p = p * s - All(0.1420889944f);
  p = p * s + All(0.1999355085f);
  p = p * s - All(0.3333314528f);
  p = p * s + All(1);
  Lanes degrees = p * a * All(kHalfTurn / 3.14159265358979f);
  degrees = Pick(ay > ax, All(kQuarterTurn) - degrees, degrees);
  degrees = Pick(x < All(0), All(kHalfTurn) - degrees, degrees);
  // Tests the sign bit, not y < 0, so a y of -0 counts as negative, which a comparison would miss.
  degrees = Pick(ai_lanes::SignBit(y), -degrees, degrees);
  // With both sides 0 the ratio is 0 / 0; this pick comes last to replace the resulting NaN by 0.
  return Pick(!(larger > All(0)), All(0), degrees);
}
/// ai_angles::GroundAngle, lane by lane.
Lanes LanesGroundAngle(Lanes fromX, Lanes fromZ, Lanes toX, Lanes toZ) {
  const Lanes cross = fromX * toZ - fromZ * toX, dot = fromX * toX + fromZ * toZ;
  // If either direction has practically no length there is no angle between them, and 0 is
  // returned.
  const Mask nil = (fromX * fromX + fromZ * fromZ) * (toX * toX + toZ * toZ) < All(1e-30f);
  const Lanes angle = LanesAtanDegrees(ai_lanes::Abs(cross), dot);
  return Pick(nil, All(0), Pick(cross > All(0), -angle, angle));
}
/// ai_angles::SinCos, lane by lane.
void LanesSinCos(Lanes radians, Lanes& sine, Lanes& cosine) {
  constexpr float kQuarterTurnAndABit = 0.7854f;
  const Lanes x2 = radians * radians;
  Lanes s = All(-2.50521084e-8f);
  s = s * x2 + All(2.75573192e-6f);
  s = s * x2 - All(1.98412698e-4f);
  s = s * x2 + All(8.33333333e-3f);
  s = s * x2 - All(1.66666667e-1f);
  sine = radians + radians * x2 * s;
  Lanes c = All(2.08767570e-9f);
  c = c * x2 - All(2.75573192e-7f);
  c = c * x2 + All(2.48015873e-5f);
  c = c * x2 - All(1.38888889e-3f);
  c = c * x2 + All(4.16666667e-2f);
  c = c * x2 - All(0.5f);
  cosine = All(1) + x2 * c;
  // The polynomials serve only small angles. Lanes beyond this bound, and NaN, are redone one by
  // one with the single version while the others keep their result.
  const Mask beyond = !(ai_lanes::Abs(radians) <= All(kQuarterTurnAndABit));
  if (!Any(beyond)) return;
  for (int l = 0; l < kWidth; ++l) {
    if (!beyond[l]) continue;
    float si, co;
    ai_angles::SinCos(radians[l], si, co);
    sine[l] = si;
    cosine[l] = co;
  }
}
/// ai_angles::SinCosDegrees, lane by lane.
void LanesSinCosDegrees(Lanes degrees, Lanes& sine, Lanes& cosine) {
  constexpr float kQuarterTurn = 90, kRadiansPerDegree = 3.14159265358979f / 180;
  const Lanes turns = degrees / All(kQuarterTurn);
  // Rounded to the nearest, ties to even, as nearbyint does: adding and taking away 1.5 × 2^23 leaves no fraction.
  constexpr float kRounder = 12582912.0f;
  // The two operations must stay separate and in this order: if a relaxed floating-point mode
  // cancelled them, nothing would be rounded.
  Lanes quarters = (turns + All(kRounder)) - All(kRounder);
  // From 2^22 quarter turns on, the sum can leave the range where neighbouring floats are exactly
  // 1 apart, so such lanes, and NaN, use nearbyint.
  if (Any(!(ai_lanes::Abs(turns) < All(4194304.0f)))) {
    for (int l = 0; l < kWidth; ++l) quarters[l] = std::nearbyint(turns[l]);
  }
  Lanes s, c;
  LanesSinCos((degrees - quarters * All(kQuarterTurn)) * All(kRadiansPerDegree), s, c);
  // Masking with 3 also serves negative counts: -1 becomes 3, so -90 degrees gives sine -1 and
  // cosine 0.
  const Mask quadrant = __builtin_convertvector(quarters, Mask) & ai_lanes::AllOf(3);
  const Mask q1 = quadrant == ai_lanes::AllOf(1), q2 = quadrant == ai_lanes::AllOf(2),
             q3 = quadrant == ai_lanes::AllOf(3);
  sine = Pick(q1, c, Pick(q2, -s, Pick(q3, -c, s)));
  cosine = Pick(q1, -s, Pick(q2, -c, Pick(q3, s, c)));
}

}  // namespace

// The conditions under which StepLanes may stand in for StepAhead. The lane version leaves out the
// terms for progressive steering, a broken tire and isTouge, so a caller has to ask here first.
// The extra rotation limit must be +0 bit for bit; even -0 is refused.
bool CarMovementAI::StepsInLanes(bool steerProgressly, bool tireBroken) const {
  return held_.active && aheadCurves_ && !steerProgressly && !tireBroken && !isTouge &&
         std::bit_cast<std::uint32_t>(maxRotateSpeedExtra) == 0;
}

// Spreads the car's present state over all four lanes, so they start alike and differ only by
// their inputs. The pedals, steering and ground normal are not set here and have to be in the
// block before a step.
void CarMovementAI::LoadLanes(AheadBlock& b) {
  b.speed = All(speed);
  b.vx = All(velocity.x);
  b.vy = All(velocity.y);
  b.vz = All(velocity.z);
  b.steeringNow = All(steeringNow);
  b.cDSteerSpeed = All(cDSteerSpeed);
  b.rearSlipRate = All(rearSlipRate);
  b.GforceRight = All(GforceRight);
  b.GforceForward = All(GforceForward);
  b.driftAngle = All(driftAngle);
  b.rotateSpeed = All(rotateSpeed);
  b.justStartDrifting = All(justStartDrifting);
  b.gear = All(static_cast<float>(gear));
  b.rpmRate = All(rpmRate);
  b.yAcl = All(yAcl);
  // Masks hold -1, all bits set, for true and 0 for false, so that they combine with bitwise
  // operators.
  b.justBrake = ai_lanes::AllOf(justBrake ? -1 : 0);
  b.fullLocked = ai_lanes::AllOf(0);
  const HeldPose& h = held_;
  b.px = All(h.position.x);
  b.py = All(h.position.y);
  b.pz = All(h.position.z);
  b.yaw = All(h.yaw);
  b.cosine = All(h.cosine);
  b.sine = All(h.sine);
  b.fx = All(h.forward.x);
  b.fy = All(h.forward.y);
  b.fz = All(h.forward.z);
  b.rx = All(h.right.x);
  b.ry = All(h.right.y);
  b.rz = All(h.right.z);
  b.hx = All(h.heading.x);
  b.hy = All(h.heading.y);
  b.hz = All(h.heading.z);
  b.travelYaw = All(h.travelYaw);
  // The wheels are placed by where they sit on the body; read them now, as a step on its own would when first asked.
  WheelPosition(0);
}

void CarMovementAI::StepLanes(AheadBlock& b, float dt, float groundFricRL, float groundFricRR, int lockLane) {
  // A block whose lanes all drift, or all grip, as most do, is stepped without the other side's rules.
  const Mask drifting = b.rearSlipRate > All(0);
  if (!Any(~drifting)) {
    StepLanesAs<1>(b, dt, groundFricRL, groundFricRR, lockLane);
  } else if (!Any(drifting)) {
    StepLanesAs<2>(b, dt, groundFricRL, groundFricRR, lockLane);
  } else {
    StepLanesAs<0>(b, dt, groundFricRL, groundFricRR, lockLane);
  }
}

// kMode 1 means every lane drifts, 2 every lane grips, 0 a mixture. Both sides are worked out
// where needed and Pick keeps each lane's own, so a value from the wrong side of a condition may
// be infinite or NaN as long as it is never picked.
template <int kMode>
void CarMovementAI::StepLanesAs(AheadBlock& b, float dt, float groundFricRL, float groundFricRR, int lockLane) {
  const AheadCurves& c = *aheadCurves_;
  const HeldPose& h = held_;
  const Lanes throttle = b.throttle, brake = b.brake, handBrake = b.handBrake, steer = b.steer;
  const Lanes zero = All(0), one = All(1), tick = All(dt);
  Lanes speed = b.speed;
  // Divides the speed by 1 + x * dt in the chosen lanes: x = 2 with dt 0.1 divides by 1.2. For an
  // x that is not negative the speed shrinks toward 0 and never changes sign.
  auto drag = [&](Mask where, Lanes x) { speed = Pick(where, speed * (one / (x * tick + one)), speed); };

  // Engine load and gear.
  const Mask pressing = throttle > zero;
  Lanes gear = Pick(pressing & (b.gear == zero), All(1), b.gear);
  // Rises by 2 a second and falls by 0.2, so from 0 it is full after half a second of throttle and
  // needs five seconds to run down.
  Lanes rpmRate = Pick(pressing, ai_lanes::Min(b.rpmRate + All(2 * dt), All(1.0f)),
                       ai_lanes::Max(b.rpmRate - All(0.2f * dt), All(0.0f)));
  // justBrake is armed by a step without brake and used up by the first one with it. Reverse is
  // therefore chosen only by a fresh press in gear 0, not by holding the brake until the car
  // stops.
  const Mask freshBrake = (brake > zero) & b.justBrake;
  gear = Pick(freshBrake & (gear == zero) & (handBrake <= zero), All(-1), gear);
  Mask justBrake = b.justBrake & ~freshBrake;
  justBrake = justBrake | (brake <= zero);
  // Added after the cap, so the rate can pass 1 for this step: 1 becomes 1.2 with dt 0.02. The
  // next step's Min brings it back first.
  rpmRate = Pick(pressing & (handBrake > zero) & (gear != zero), rpmRate + All(10 * dt), rpmRate);
  const Lanes startSpeed = speed;
  const Lanes startVx = b.vx, startVy = b.vy, startVz = b.vz;

  // Travel direction in the ground plane.
  Lanes vx = b.vx, vy = b.vy, vz = b.vz;
  const Lanes length = ai_lanes::Sqrt(vx * vx + vy * vy + vz * vz);
  const Mask none = length <= All(kTiny);
  const Lanes tx = Pick(none, zero, vx / length), ty = Pick(none, zero, vy / length),
              tz = Pick(none, zero, vz / length);
  Lanes ux = tx, uy = ty, uz = tz;
  const Lanes nx = b.nx, ny = b.ny, nz = b.nz;
  const Lanes normalSq = nx * nx + ny * ny + nz * nz;
  const Mask tilted = normalSq >= All(std::numeric_limits<float>::denorm_min());
  const Lanes along = (nx * ux + ny * uy + nz * uz) / normalSq;
  ux = Pick(tilted, ux - nx * along, ux);
  uy = Pick(tilted, uy - ny * along, uy);
  uz = Pick(tilted, uz - nz * along, uz);
  {
    const Lanes l = ai_lanes::Sqrt(ux * ux + uy * uy + uz * uz);
    const Mask nil = l <= All(kTiny);
    ux = Pick(nil, zero, ux / l);
    uy = Pick(nil, zero, uy / l);
    uz = Pick(nil, zero, uz / l);
  }
  const Lanes flat = ai_lanes::Sqrt(ux * ux + uz * uz);

  // Tires.
  const float rearFriction = (groundFricRL + groundFricRR) / 2 * (tireGrip * 0.2f + 0.6f) - 0.0f;
  const float traction = 2 * tireGrip + 6;
  const Mask drifting = kMode == 1 ? ai_lanes::AllOf(-1) : kMode == 2 ? ai_lanes::AllOf(0) : b.rearSlipRate > zero;
  const Mask gripping = ~drifting;
  const bool anyDrifting = kMode == 1 || (kMode == 0 && Any(drifting));
  const bool anyGripping = kMode == 2 || (kMode == 0 && Any(gripping));
  Lanes driftAngle = b.driftAngle, steeringNow = b.steeringNow;
  // The angle before this step's rotation, which drive and drags use; the counter-steer further
  // down takes the rotated one.
  const Lanes absDriftBefore = ai_lanes::Abs(driftAngle);

  // Drive (DriveRear, the rear on the ground).
  if (anyDrifting) {
    const Mask onThrottle = (throttle > zero) & (handBrake == zero);
    const Lanes byAngle =
        Pick(onThrottle, Look(c.DriftAngleAcl, absDriftBefore), Look(c.DriftAngleAclNoThrottle, absDriftBefore));
    const Lanes a = All(acclFactorDrift * aiCheatFactor * traction * dt) * Look(c.DriftSpeedAcl, speed) * byAngle;
    // A push that is not positive can slow a lane moving forward, but is not added to one that
    // stands or rolls back.
    speed = Pick(drifting & ((speed > zero) | (a > zero)), speed + a * flat, speed);
    const Mask braking = drifting & (brake > zero);
    if (Any(braking)) drag(braking, All(brakeFric * rearFriction) * Look(c.SpeedBrake, speed) * All(0.8f));
  }
  if (anyGripping) {
    const Mask braking = gripping & (brake > zero);
    const Mask forward = gear >= All(1), backward = gear < zero;
    if (Any(braking & forward)) {
      drag(braking & forward, All(rearFriction) * Look(c.SpeedBrake, speed) * All(brakeFric));
      // Braking below 2 without throttle stops the car outright and leaves gear 0, which is what
      // lets the next fresh press of the brake choose reverse.
      const Mask stops = braking & forward & (ai_lanes::Abs(speed) < All(2)) & (throttle <= zero);
      speed = Pick(stops, zero, speed);
      gear = Pick(stops, zero, gear);
    }
    // In reverse gear the brake pedal drives the car backwards, with 0.3 of the traction term.
    speed = Pick(braking & backward, speed - ai_lanes::Abs(All(traction * acclFactor * 0.3f * dt)) * flat, speed);
    const Mask driving = gripping & ~(brake > zero) & (throttle > zero) & (handBrake == zero);
    if (Any(driving & forward)) {
      const Lanes push = ai_lanes::Abs(All(acclFactor * aiCheatFactor * traction * dt) * Look(c.GripSpeedAcl, speed) *
                                       Look(c.GripAngleAcl, absDriftBefore));
      speed = Pick(driving & forward, speed + push * flat, speed);
    }
    if (Any(driving & backward)) {
      // Throttle in reverse gear acts as a brake. The speed is negative there, so the curve is
      // read at its size.
      drag(driving & backward, All(2 * rearFriction) * Look(c.SpeedBrake, ai_lanes::Abs(speed)) * All(brakeFric));
    }
  }
  // Drags (GroundDrags).
  if (anyDrifting) {
    drag(drifting, All(rearFriction) * Look(c.DriftAngleFric, absDriftBefore));
    // Reads its curve at the speed the line above has just left, so the two drags cannot be
    // swapped or merged.
    drag(drifting, All(rearFriction) * Look(c.DriftSpeedFric, ai_lanes::Abs(speed)));
  }
  if (anyGripping) {
    drag(gripping, All(rearFriction) * Look(c.GripAngleFric, ai_lanes::Abs(steeringNow)));
    drag(gripping, Look(c.GripSpeedFric, ai_lanes::Abs(speed)));
  }
  const Mask handBraking = handBrake > zero;
  if (Any(handBraking)) drag(handBraking, All(rearFriction) * Look(c.SpeedHandBrake, speed) * All(brakeFric));
  b.yAcl = uy * (speed - startSpeed);
  {
    const Mask creeping = gripping & (speed != zero) & (ai_lanes::Abs(speed) < All(0.1f));
    const Mask stops = creeping & (((speed > zero) & (throttle <= zero)) | ((speed < zero) & (brake <= zero)));
    speed = Pick(stops, zero, speed);
    gear = Pick(stops, zero, gear);
  }

  Lanes rotateSpeed = b.rotateSpeed, cDSteerSpeed = b.cDSteerSpeed, travelYaw = b.travelYaw;
  if (anyDrifting) {
    // Rotation of the body against the travel (RotateDrift, by rate, on the ground).
    const float settle = 1 / (4 * rearFriction * dt + 1);
    const Mask still = steer == zero;
    const Mask straightens = drifting & still & (driftAngle != zero);
    if (Any(straightens)) {
      const Lanes strength = Pick(throttle > zero, All(-50.0f), All(-70.0f));
      // The strength is negative, so with positive curve values the rotation is pushed against the
      // drift angle, harder off the throttle than on it.
      const Lanes back = All(settle) * rotateSpeed + LanesSign(driftAngle) *
                                                         Look(c.DriftAngleReturnStraight, ai_lanes::Abs(driftAngle)) *
                                                         Look(c.DriftSpeedReturnStraight, speed) * strength * tick;
      rotateSpeed = Pick(straightens, back, rotateSpeed);
    }
    // Steering effect builds up by 40 a second to driftSteeringSpeed, and falls back to 0 as soon
    // as the steering is let go.
    const Lanes built = ai_lanes::Min(cDSteerSpeed + All(40 * dt), All(driftSteeringSpeed));
    const Lanes turning = rotateSpeed + Pick(steer > zero, All(1), All(-1)) * built * tick * All(60);
    rotateSpeed = Pick(drifting & ~still, turning, rotateSpeed);
    cDSteerSpeed = Pick(drifting, Pick(still, zero, built), cDSteerSpeed);
    const Lanes limit = All(maxRotateSpeed) * Look(c.DriftSpeedRotate, speed) + All(maxRotateSpeedExtra);
    rotateSpeed = Pick(drifting, ai_lanes::Clamp(rotateSpeed, -limit, limit), rotateSpeed);
    driftAngle = Pick(drifting, LanesWrapDegrees(driftAngle + rotateSpeed * tick), driftAngle);

    // Counter-steer (DriftCounterSteer).
    const Lanes absDrift = ai_lanes::Abs(driftAngle);
    const Lanes k =
        Pick(handBrake > zero, All(0.007f), Pick((brake > zero) | (throttle > zero), All(0.01f), All(0.008f)));
    Lanes counter = k * driftAngle * Look(c.DriftSpeedSteer, speed) * Look(c.DriftAngleSteer, absDrift);
    const Lanes jsd = b.justStartDrifting;
    // During a drift's first second the counter-steer fades in, later at higher speed: after 0.8
    // seconds at speed 30 the factor is 0.8 - 0.3 = 0.5. The clock is read before this step's tick
    // is added.
    counter = Pick(jsd < All(1), counter * ai_lanes::Clamp01(jsd - All(0.01f) * speed), counter);
    steeringNow = Pick(drifting, counter, steeringNow);

    // The travel direction is pulled toward the heading.
    const Mask pulls = drifting & ~((speed > zero) & ((handBrake > zero) | ((brake > zero) & (speed < All(10)))));
    if (Any(pulls)) {
      // The leading 0 stands where StepAhead adds its lift, which needs progressive steering and
      // so does not occur here.
      const Lanes divisor =
          All((0.0166f / dt) * 20) /
          (All(0) + Look(c.DriftAngleStraightVelocity, absDrift) * Look(c.DriftSpeedStraightVelocity, speed) +
           All(0.05f));
      const Lanes qx = tx + (b.hx - tx) / divisor, qy = ty + (b.hy - ty) / divisor, qz = tz + (b.hz - tz) / divisor;
      const Lanes pulled = LanesGroundAngle(vx, vz, qx, qz);
      driftAngle = Pick(pulls, driftAngle - pulled, driftAngle);
      travelYaw = Pick(pulls & ((qx != zero) | (qz != zero)), travelYaw + pulled, travelYaw);
      vx = Pick(pulls, qx, vx);
      vy = Pick(pulls, qy, vy);
      vz = Pick(pulls, qz, vz);
    }
  }
  if (anyGripping) {
    // GripSteering, by rate.
    const Lanes step = All(steeringSpeed * dt) * Look(c.GripSpeedSteer, ai_lanes::Abs(speed));
    // Without steering the rate returns to 0 by one step at a time and lands on it without
    // overshooting: 0.05 with a step of 0.02 goes to 0.03, 0.01 and 0.
    const Lanes back =
        Pick(ai_lanes::Abs(zero - steeringNow) <= step, zero, steeringNow + Pick(zero > steeringNow, step, -step));
    const Lanes steered = Pick(steer > zero, steeringNow + step, Pick(steer < zero, steeringNow - step, back));
    steeringNow = Pick(gripping, ai_lanes::Clamp(steered, All(-kMaxGripSteering), All(kMaxGripSteering)), steeringNow);
  }

  // Drift end and start.
  Lanes rearSlipRate = b.rearSlipRate, justStartDrifting = b.justStartDrifting;
  if (anyDrifting) {
    justStartDrifting = Pick(drifting, justStartDrifting + tick, justStartDrifting);
    const float endFriction = aiCheatFixDrip ? 2 * rearFriction : rearFriction;
    const Mask settled = (ai_lanes::Abs(b.GforceRight) < All(10 * endFriction)) &
                         (ai_lanes::Abs(rotateSpeed) < All(10)) &
                         (ai_lanes::Abs(driftAngle) < All(endFriction) * Pick(rpmRate > All(0.8f), All(3), All(5)));
    const Mask late = justStartDrifting > All(0.3f);
    const Mask stopped = (speed < All(3)) & (throttle <= zero) & late & (brake == zero) & (rpmRate < All(0.9f));
    // Either way out needs more than 0.3 seconds of drift: the car has settled, or it has all but
    // stopped with no pedal pressed and the rpm rate under 0.9.
    const Mask ends =
        drifting & ((settled & late) | (~settled & stopped)) & ai_lanes::AllOf(aiCheatFixDrifting ? 0 : -1);
    if (Any(ends)) {
      rearSlipRate = Pick(ends, zero, rearSlipRate);
      driftAngle = Pick(ends, zero, driftAngle);
      vx = Pick(ends, b.fx, vx);
      vy = Pick(ends, zero, vy);
      vz = Pick(ends, b.fz, vz);
      travelYaw = Pick(ends, b.yaw, travelYaw);
    }
  }
  if (anyGripping) {
    const Mask starts =
        gripping & ((ai_lanes::Abs(b.GforceRight) + speed > All(kDriftStartLimit)) |
                    ((handBrake > zero) & ((speed > All(kHandBrakeDriftSpeed)) | (rpmRate > All(0.5f)))));
    justStartDrifting = Pick(starts, zero, justStartDrifting);
    rearSlipRate = Pick(starts, All(1), rearSlipRate);
  }
  const Mask driftsOn = rearSlipRate > zero;

  // Move along a circle of at least 2 m radius.
  const Lanes startX = b.px, startY = b.py, startZ = b.pz;
  const Lanes angle = All(1) * steeringNow * tick;
  const Lanes travelled = speed * tick;
  Lanes gx = startX, gz = startZ;
  const Mask turns = !(ai_lanes::Abs(angle) < All(0.000001f));
  if (Any(~turns)) {
    // Straight on.
    const Lanes l = ai_lanes::Sqrt(vx * vx + vy * vy + vz * vz);
    const Mask nil = l <= All(kTiny);
    gx = startX + Pick(nil, zero, vx / l) * speed * tick;
    gz = startZ + Pick(nil, zero, vz / l) * speed * tick;
  }
  if (Any(turns)) {
    const Lanes across = ai_lanes::Sqrt(vx * vx + vz * vz);
    // Lanes without horizontal travel divide by 0 here and get their facing from travelYaw just
    // below.
    Lanes facingX = vx / across, facingZ = vz / across;
    const Mask noTravel = !(across > zero);
    if (Any(noTravel & turns)) {
      Lanes s, co;
      LanesSinCosDegrees(travelYaw, s, co);
      facingX = Pick(noTravel, s, facingX);
      facingZ = Pick(noTravel, co, facingZ);
    }
    const Lanes radius = ai_lanes::Max(ai_lanes::Abs(travelled / angle), All(2.0f));
    const Lanes reach = ai_lanes::Abs(travelled) / All(2);
    const Lanes turn = ai_lanes::Clamp(Pick(speed < zero, -angle, angle), -reach, reach);
    const Lanes side = Pick(angle > zero, radius, -radius);
    const Lanes pivotX = startX + facingZ * side, pivotZ = startZ - facingX * side;
    Lanes s, co;
    LanesSinCos(Pick(turns, turn, zero), s, co);
    const Lanes turned = turn * All(MathUtils::kRadToDeg);
    const Lanes offX = startX - pivotX, offZ = startZ - pivotZ;
    Lanes ghostX = pivotX + (offX * co + offZ * s), ghostZ = pivotZ + (-offX * s + offZ * co);
    const Lanes newVx = facingX * co + facingZ * s, newVz = facingZ * co - facingX * s;
    const Mask second = turns & ~driftsOn & (turned != zero);
    if (Any(second)) {
      // In grip the car turns a second time, about its inner rear wheel where it stood before the move.
      const Mask rightRear = steeringNow > zero;
      const Vec3 left = wheelOffsets_[2], right = wheelOffsets_[3];
      const Lanes ox = Pick(rightRear, All(right.x), All(left.x)), oz = Pick(rightRear, All(right.z), All(left.z));
      // The block's cosine and sine still belong to the old pose here, which places the wheel
      // where it stood before the move.
      const Lanes wheelX = startX + (ox * b.cosine + oz * b.sine), wheelZ = startZ + (-ox * b.sine + oz * b.cosine);
      const Lanes dx = ghostX - wheelX, dz = ghostZ - wheelZ;
      const Mask apart = second & ((dx != zero) | (dz != zero));
      ghostX = Pick(apart, wheelX + (dx * co + dz * s), ghostX);
      ghostZ = Pick(apart, wheelZ + (-dx * s + dz * co), ghostZ);
    }
    gx = Pick(turns, ghostX, gx);
    gz = Pick(turns, ghostZ, gz);
    vx = Pick(turns, newVx, vx);
    vy = Pick(turns, zero, vy);
    vz = Pick(turns, newVz, vz);
    travelYaw = Pick(turns, travelYaw + turned, travelYaw);
  }
  const Lanes ghostYaw = LanesTurn360(Pick(driftsOn, travelYaw + driftAngle * All(1.5f), travelYaw));
  // b.yaw must still be the old yaw, so this comes before the pose is written.
  rotateSpeed = Pick(driftsOn, rotateSpeed, LanesWrapDegrees(ghostYaw - b.yaw) / tick);

  // The wheel angle: only the look-ahead's last step leaves its lock for the car to read.
  Mask fullLocked = ai_lanes::AllOf(0);
  // Kept because the block's own are overwritten below, while the front wheel's old place is still
  // to be worked out from them.
  const Lanes oldCos = b.cosine, oldSin = b.sine;

  // The body takes the ghost's place and yaw, keeping its height.
  b.px = gx;
  b.pz = gz;
  b.yaw = ghostYaw;
  LanesSinCosDegrees(LanesDelta360(All(h.startYaw), b.yaw), b.sine, b.cosine);
  auto turnX = [&](Vec3 v) { return All(v.x) * b.cosine + All(v.z) * b.sine; };
  auto turnZ = [&](Vec3 v) { return All(-v.x) * b.sine + All(v.z) * b.cosine; };
  b.fx = turnX(h.startForward);
  b.fy = All(h.startForward.y);
  b.fz = turnZ(h.startForward);
  b.rx = turnX(h.startRight);
  b.ry = All(h.startRight.y);
  b.rz = turnZ(h.startRight);
  b.hx = turnX(h.startHeading);
  b.hy = All(h.startHeading.y);
  b.hz = turnZ(h.startHeading);

  // Full lock is worked out for one lane only, with single values; a lockLane outside 0 … 3, or a
  // standing lane, leaves all flags clear. Unlike StepAhead, the steering angle itself is not
  // stored.
  if (lockLane >= 0 && lockLane < kWidth && speed[lockLane] != 0) {
    {
      const int l = lockLane;
      const Vec3 start{startX[l], startY[l], startZ[l]};
      const Vec3 position{b.px[l], startY[l], b.pz[l]};
      float a;
      if (driftsOn[l]) {
        const Vec3 offset = wheelOffsets_[driftAngle[l] < 0 ? 1 : 0];
        const Vec3 oldFront = start + TurnedAboutVertical(offset, oldCos[l], oldSin[l]);
        const Vec3 newFront = position + TurnedAboutVertical(offset, b.cosine[l], b.sine[l]);
        a = MathUtils::VectorAngle2(newFront - oldFront, {b.fx[l], b.fy[l], b.fz[l]});
      } else {
        float s, co;
        ai_angles::SinCosDegrees(travelYaw[l], s, co);
        const Vec3 ghostForward{s, 0, co};
        a = MathUtils::VectorAngle2(position - start, speed[l] < 0 ? -ghostForward : ghostForward);
      }
      fullLocked[l] = std::fabs(a) > maxSteeringAngle ? -1 : 0;
    }
  }
  b.fullLocked = fullLocked;

  // G-forces in the body's frame.
  const Lanes ax = (vx * speed - startVx * startSpeed) / tick * All(3.0f);
  const Lanes ay = (vy * speed - startVy * startSpeed) / tick * All(3.0f);
  const Lanes az = (vz * speed - startVz * startSpeed) / tick * All(3.0f);
  // Written only now because the drift tests above need the previous step's value.
  b.GforceRight = ax * b.rx + ay * b.ry + az * b.rz;
  b.GforceForward = ax * b.fx + ay * b.fy + az * b.fz;

  b.speed = speed;
  b.vx = vx;
  // The vertical part is dropped after the G-forces have used it, so the next step starts from a
  // flat velocity.
  b.vy = zero;
  b.vz = vz;
  b.steeringNow = steeringNow;
  b.cDSteerSpeed = cDSteerSpeed;
  b.rearSlipRate = rearSlipRate;
  b.driftAngle = driftAngle;
  b.rotateSpeed = rotateSpeed;
  b.justStartDrifting = justStartDrifting;
  b.gear = gear;
  b.rpmRate = rpmRate;
  b.justBrake = justBrake;
  b.travelYaw = travelYaw;
}

}  // namespace cs
