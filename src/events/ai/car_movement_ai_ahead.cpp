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
  if (!(std::fabs(degrees) < 360.0f)) return Repeat360(degrees);
  const float wrapped = degrees < 0 ? degrees + 360.0f : degrees;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}
/// DeltaAngle for two angles of 0 … 360, which the kept pose's are.
float Delta360(float current, float target) {
  float delta = target - current;
  if (delta < 0) delta += 360.0f;
  if (!(delta >= 0 && delta <= 360.0f)) return DeltaAngle(current, target);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
Vec3 TurnedAboutVertical(Vec3 v, float cosine, float sine) {
  return {v.x * cosine + v.z * sine, v.y, -v.x * sine + v.z * cosine};
}
[[gnu::always_inline]] inline Vec3 NormalisedOrZero(Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length <= kTiny ? Vec3(0) : v / length;
}

}  // namespace

/// One curve with its keys in place; a curve whose keys all hold one value is kept as that one key. One with more
/// keys than fit, or smooth ones, reads the shared curve.
struct CarMovementAI::AheadCurve {
  static constexpr int kKeys = 8;
  const Curve* shared = nullptr;
  float firstTime = 0, firstValue = 0, lastTime = 0, lastValue = 0;
  std::array<float, kKeys> times{}, values{};

  void Take(const Curve& curve) {
    const auto keys = curve.Keys();
    shared = nullptr;
    firstTime = lastTime = keys.empty() ? 0 : keys.front().time;
    firstValue = lastValue = keys.empty() ? 0 : keys.front().value;
    bool constant = true;
    for (const CurveKey& key : keys) {
      if (key.value != firstValue) constant = false;
      if (key.smooth || keys.size() > kKeys) shared = &curve;
    }
    if (constant) {
      shared = nullptr;
      firstTime = lastTime = std::numeric_limits<float>::infinity();  // every time reads the one value
      return;
    }
    lastTime = keys.back().time;
    lastValue = keys.back().value;
    if (shared) return;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      times[i] = keys[i].time;
      values[i] = keys[i].value;
    }
  }

  /// The value the shared curve gives, bit for bit.
  float operator()(float time) const {
    if (!(time > firstTime)) return firstValue;
    if (time >= lastTime) return lastValue;
    if (shared) {
      const std::span<const CurveKey> keys = shared->Keys();
      std::size_t next = 1;
      while (!(time < keys[next].time)) ++next;
      return Curve::Between(keys[next - 1], keys[next], time);
    }
    int after = 1;
    while (!(time < times[after])) ++after;
    const float left = times[after - 1];
    return values[after - 1] + (values[after] - values[after - 1]) * ((time - left) / (times[after] - left));
  }
};

struct CarMovementAI::AheadCurves {
  std::shared_ptr<const MovementDataAI> from;  // held, so that a set installed later cannot take its place unseen
  AheadCurve GripAngleFric, GripSpeedFric, GripSpeedAcl, GripAngleAcl, GripSpeedSteer, DriftAngleAcl, DriftSpeedAcl,
      DriftAngleAclNoThrottle, DriftAngleReturnStraight, DriftSpeedReturnStraight, DriftSpeedFric, DriftAngleFric,
      DriftSpeedSteer, DriftAngleSteer, DriftAngleStraightVelocity, DriftSpeedStraightVelocity, DriftSpeedRotate,
      SpeedBrake, InputGravitySteerCurve, GForeUnderRate, SpeedHandBrake;

  void Take(const std::shared_ptr<const MovementDataAI>& set) {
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

const CarMovementAI::AheadCurves& CarMovementAI::PreparedCurves() {
  static AheadCurves prepared;
  LoadCurveData();
  // Laid out again whenever a tool installs another set.
  if (prepared.from != curveData) prepared.Take(curveData);
  return prepared;
}

void CarMovementAI::StepAhead(const DriveData& dv, bool steerProgressly, bool tireBroken, Vec3 n, float dt,
                              float groundFricRL, float groundFricRR) {
  if (!held_.active) return;
  const AheadCurves& c = *aheadCurves_;
  const float throttle = dv.throttle, brake = dv.brake, handBrake = dv.handBrake, steer = dv.steer;
  auto drag = [&](float x) { speed *= getFriction(x, dt); };
  HeldPose& body = held_;

  EngineLoadAndGear(throttle, brake, handBrake, dt);
  const bool coasting = rpmRate <= 0.7f && throttle <= 0 && speed < 50 && handBrake <= 0;
  const float startSpeed = speed;
  const Vec3 startVelocity = velocity;

  // The look-ahead stands on the line's ground.
  IsRearOnground = IsFrontOnground = true;
  isFullLocked = false;
  yAcl = 0;

  // Travel direction in the ground plane.
  const Vec3 travel = NormalisedOrZero(velocity);
  Vec3 u = travel;
  const float normalSq = n.x * n.x + n.y * n.y + n.z * n.z;
  if (normalSq >= std::numeric_limits<float>::denorm_min()) u -= n * ((n.x * u.x + n.y * u.y + n.z * u.z) / normalSq);
  u = NormalisedOrZero(u);
  const float flat = std::sqrt(u.x * u.x + u.z * u.z);

  // Tires.
  const float rearFriction = (groundFricRL + groundFricRR) / 2 * (tireGrip * 0.2f + 0.6f) - (tireBroken ? 0.5f : 0.0f);
  const float traction = tireBroken ? 2 * tireGrip : 2 * tireGrip + 6;
  const bool drifting = rearSlipRate > 0;

  // Drive, then drags.
  const auto look = [](const AheadCurve& curve, float x) { return curve(x); };
  DriveRear(c, look, drag, drifting,
            {throttle, brake, handBrake, traction, rearFriction, acclFactor, acclFactorDrift, aiCheatFactor, brakeFric,
             driftAngle, flat, dt},
            speed, gear);
  GroundDrags(c, look, drag, drifting, rearFriction, driftAngle, steeringNow, speed);
  if (handBrake > 0) drag(rearFriction * c.SpeedHandBrake(speed) * brakeFric);
  yAcl = u.y * (speed - startSpeed);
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
      const float divisor =
          (0.0166f / dt) * 20 /
          (lift + c.DriftAngleStraightVelocity(absDrift) * c.DriftSpeedStraightVelocity(speed) + 0.05f);
      Vec3 q = travel;
      q += (heading - q) / divisor;
      const float pulled = ai_angles::GroundAngle(velocity, q);
      driftAngle -= pulled;
      if (q.x != 0 || q.z != 0) body.travelYaw += pulled;
      velocity = q;
    }
  } else {
    steeringNow = GripSteering(c, look, steerProgressly, steer, steeringNow, steeringSpeed, speed, dt);
  }

  // Drift end and start.
  if (drifting) {
    justStartDrifting += dt;
    const float endFriction = aiCheatFixDrip ? 2 * rearFriction : rearFriction;
    const bool ends = DriftEnds(GforceRight, rotateSpeed, driftAngle, rpmRate, endFriction, speed, throttle, brake,
                                justStartDrifting);
    if (ends && !aiCheatFixDrifting) {
      rearSlipRate = 0;
      driftAngle = 0;
      velocity = {body.forward.x, 0, body.forward.z};
      body.travelYaw = body.yaw;
    }
  } else {
    if (DriftStarts(GforceRight, speed, isTouge, throttle, handBrake, rpmRate, tireBroken)) {
      justStartDrifting = 0;
      rearSlipRate = 1;
    }
  }
  const bool driftsOn = rearSlipRate > 0;
  float turnFactor = 1;
  if (!driftsOn && isTouge && std::fabs(GforceRight) + speed > 120) {
    turnFactor = c.GForeUnderRate(std::fabs(GforceRight) + speed);
  }

  // Move along a circle of at least 2 m radius; the arc is never longer than half the distance travelled.
  const Vec3 start = body.position;
  const float angle = turnFactor * steeringNow * dt;
  const float travelled = speed * dt;
  Vec3 ghost;
  float turned = 0;  // degrees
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
    const float radius = std::max(std::fabs(travelled / angle), 2.0f);
    const float reach = std::fabs(travelled) / 2;
    const float turn = std::clamp(speed < 0 ? -angle : angle, -reach, reach);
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
      if (offset.x != 0 || offset.z != 0) ghost = wheel + TurnedAboutVertical(offset, co, s);
    }
  }
  const float ghostYaw = driftsOn ? body.travelYaw + driftAngle * 1.5f : body.travelYaw;
  if (!driftsOn) rotateSpeed = WrapDegrees(Turn360(ghostYaw) - body.yaw) / dt;

  // The wheel angle: only the look-ahead's last step leaves one for the car to read.
  const bool rightWheel = driftAngle < 0;
  const bool readFront = lookAheadLastStep && driftsOn && speed != 0;
  const Vec3 oldFront = readFront ? WheelPosition(rightWheel ? 1 : 0) : Vec3(0);

  // The body takes the ghost's place and yaw, keeping its height, pitch and roll.
  body.position = {ghost.x, start.y, ghost.z};
  body.yaw = Turn360(ghostYaw);
  ai_angles::SinCosDegrees(Delta360(body.startYaw, body.yaw), body.sine, body.cosine);
  body.forward = TurnedAboutVertical(body.startForward, body.cosine, body.sine);
  body.right = TurnedAboutVertical(body.startRight, body.cosine, body.sine);
  body.heading = TurnedAboutVertical(body.startHeading, body.cosine, body.sine);
  body.pending = true;

  if (lookAheadLastStep) {
    if (speed == 0) {
      steeringAngle += steeringNow * 30 * dt;
    } else {
      float a;
      if (driftsOn) {
        a = MathUtils::VectorAngle2(WheelPosition(rightWheel ? 1 : 0) - oldFront, body.forward);
      } else {
        float s, co;
        ai_angles::SinCosDegrees(body.travelYaw, s, co);
        const Vec3 ghostForward{s, 0, co};
        a = MathUtils::VectorAngle2(body.position - start, speed < 0 ? -ghostForward : ghostForward);
      }
      isFullLocked = std::fabs(a) > maxSteeringAngle;
      steeringAngle = -a;
    }
    steeringAngle = std::clamp(steeringAngle, -maxSteeringAngle, maxSteeringAngle);
  }

  // G-forces in the body's frame.
  const Vec3 acceleration = (velocity * speed - startVelocity * startSpeed) / dt * 3.0f;
  GforceRight = glm::dot(acceleration, body.right);
  GforceForward = glm::dot(acceleration, body.forward);
  velocity.y = 0;
}

}  // namespace cs
