/*
 * Moves the car as a point with a direction of travel, a signed speed and a body heading, in one
 * of two states, gripping or drifting. Update runs the stages in a fixed order: pedals and gear,
 * ground and grip, speed, steering, change of state, then the move and the readings taken from it.
 * The stages share the member fields, so several read what an earlier stage or the previous step
 * left there. A rearSlipRate above zero marks a drift. The new pose is worked out on an inactive
 * ghost node before the car takes it.
 */
#include "car/dynamics/car_movement_v2.h"

#include "car/dynamics/frame_data.h"
#include "car/dynamics/suspension.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace cs {

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kMaxGripSteering = 1.57f;  // rad/s of path yaw while gripping
constexpr float kMaxWheelAngle = 65;       // degrees shown at full lock
constexpr float kTougeRampRate = 100, kRampRate = 50;
constexpr float kReverseSpeedLimit = -12.5f;  // m/s
constexpr float kStopSpeed = 2;               // m/s: brakes stop the car below this
constexpr float kRateFrame = 0.0166f;         // the frame the lag rates are tuned at, seconds

float Sign(float x) {
  return x >= 0 ? 1.0f : -1.0f;
}
float Friction(float f, float dt) {
  return MathUtils::GetFriction(f, dt);
}
float Wrap(float angle) {
  if (angle > 180) return angle - 360;
  if (angle < -180) return angle + 360;
  return angle;
}
Vec3 NormalisedOrZero(Vec3 v) {
  const float length = glm::length(v);
  return length <= kTiny ? Vec3(0) : v / length;
}
Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}
float Yaw(const Node& node) {
  return node.EulerAngles().y;
}
float Yaw(Quat rotation) {
  return ToEuler(rotation).y;
}
bool SameStrictSign(float a, float b) {
  return (a > 0 && b > 0) || (a < 0 && b < 0);
}

}  // namespace

std::shared_ptr<const CarMovementData> CarMovementV2::curveData;

/// The controls and ground of one step, as every stage reads them.
struct CarMovementV2::StepInput {
  float hb;  // hand brake
  float st;  // steering
  float ti;  // ramped throttle
  float bi;  // ramped brake
  float dt;
  bool steerProgressly;
  bool tireBroken;
  float groundFricF, groundFricRL, groundFricRR;
};

/// The grip factors of a step.
struct CarMovementV2::Grip {
  float G;  // tire grip factor
  float H;  // rear ground friction
  float I;  // overall grip
  float T;  // traction
};

/// Where a step's path ends.
struct CarMovementV2::Path {
  Vec3 position{0};
  Vec3 direction{0};
  float turnDegrees = 0;
  float radius = FLT_MAX;
};

// A failed load is logged and the default set is kept all the same, so the pointer is set either
// way and the file is not tried again for the next car.
void CarMovementV2::LoadCurveData() {
  if (curveData) return;
  auto data = std::make_shared<CarMovementData>();
  if (Status loaded = CarMovementData::LoadShipped(*data); !loaded) Log::Error("{}", loaded.Message());
  curveData = std::move(data);
}

const CarMovementData& CarMovementV2::Curves() {
  LoadCurveData();
  return *curveData;
}

// The set is static, so this changes the curves of every car at once. After a null, LoadCurveData
// has to run before the next step, because the stages read through the pointer directly.
void CarMovementV2::SetCurveData(std::shared_ptr<const CarMovementData> data) {
  curveData = std::move(data);
}

void CarMovementV2::Start(Suspension& susp) {
  suspension = &susp;
  LoadCurveData();
}

void CarMovementV2::setBHPAndMass(float bhp, float mass) {
  LoadCurveData();
  acclFactor = 24 / mass + curveData->HorsepowerToAcceleration.Evaluate(bhp);
  horsePower = bhp;
}

void CarMovementV2::DestroyHelperObjects() {
  for (Ref<Node>* ghost : {&ghostWheel1, &ghostWheel2, &ghostWheel3, &ghostWheel4, &MyGhost}) {
    if (ghost->Live()) (*ghost)->Destroy();
    ghost->Reset();
  }
}

void CarMovementV2::Reset(Node& host, Node& w1, Node& w2, Node& w3, Node& w4) {
  transform = host;
  wheel1 = w1;
  wheel2 = w2;
  wheel3 = w3;
  wheel4 = w4;

  DestroyHelperObjects();
  Node& holder = host.Parent() ? *host.Parent() : host.GetWorld().SceneRoot();
  Node& ghost = holder.AddChild("Vitrual Car");
  ghost.SetActive(false);
  ghost.SetPosition(host.Position());
  ghost.SetRotation(host.Rotation());
  MyGhost = ghost;
  Node* wheels[] = {&w1, &w2, &w3, &w4};
  Ref<Node>* ghostWheels[] = {&ghostWheel1, &ghostWheel2, &ghostWheel3, &ghostWheel4};
  for (int i = 0; i < 4; ++i) {
    Node& ghostWheel = ghost.AddChild("Vitrual Car Wheel " + std::to_string(i + 1));
    ghostWheel.SetPosition(wheels[i]->Position());
    *ghostWheels[i] = ghostWheel;
  }

  // Front left to rear left, so the order of the wheel arguments matters: SteerDrifting and
  // ShowWheelAngle both depend on this length.
  wheelbase = glm::distance(w1.Position(), w3.Position());
  velocity = host.TransformDirection(kForward);
  speed = rearSlipRate = driftAngle = rotateSpeed = GforceRight = GforceForward = 0;
  gear = 0;
  steeringAngle = maxRotateSpeedExtra = steeringNow = cDSteerSpeed = 0;
  justBrake = false;
  aiCheatFactor = 1;
  // Read once here; a change of the flag reaches this car only at its next Reset.
  isTouge = RaceFlags::IsInTouge;
}

void CarMovementV2::isDrifting(bool value) {
  if (!value) {
    rearSlipRate = 0;
  } else if (rearSlipRate == 0) {
    rearSlipRate = 0.001f;
  }
}

void CarMovementV2::carStop() {
  endDrift(false);
  speed = 0;
  gear = 0;
}

float CarMovementV2::GetWheelAngleToSteerAngle(float a) const {
  return Curves().WheelAngleToSteerAngle.Evaluate(a);
}

float CarMovementV2::GetRPM_ExhaustViberCurve(float rpm) const {
  return Curves().RPM_ExhaustViberCurve.Evaluate(rpm);
}

// dt must be above zero, since several stages divide by it, and the curves must be loaded, which
// Start sees to.
void CarMovementV2::Update(const DriveData& dv, bool steerProgressly, bool tireBroken, const AISimInfo* aiinfo,
                           float dt, float groundFricF, float groundFricRL, float groundFricRR) {
  if (!transform.Live()) return;
  RampPedals(dv, dt);
  const StepInput in{dv.handBrake,    dv.steer,   throttleInput, brakeInput,   dt,
                     steerProgressly, tireBroken, groundFricF,   groundFricRL, groundFricRR};
  EngageGear(in);
  PullHandBrake(in);
  // Kept before any stage changes them: ApplyFriction and MeasureGForce work from the difference
  // over the step.
  const float startSpeed = speed;
  const Vec3 startVelocity = velocity;
  const float slope = ReadGround(aiinfo);
  const Grip grip = MeasureGrip(in);

  if (IsRearOnground) {
    if (isDrifting()) {
      AccelerateDrifting(in, grip);
    } else {
      AccelerateGripping(in, grip);
    }
  }
  if (IsFrontOnground || IsRearOnground) ApplyFriction(in, grip, slope, startSpeed);
  const bool lateralTrigger = CountSteeringTime(in, grip);
  if (isDrifting()) {
    SteerDrifting(in, grip, lateralTrigger);
  } else {
    SteerGripping(in);
  }
  // A drift that starts here was still steered as gripping in this step. SteerDrifting takes over
  // from the next one, while MoveCar already treats the car as drifting.
  StartOrEndDrift(in, grip, lateralTrigger);
  const float edge = HoldTougeEdge(in, grip);
  LimitDriftSteering();
  const Path path = MoveCar(in);
  ShowWheelAngle(in, path, edge);
  MeasureGForce(startSpeed, startVelocity, dt);
}

// How far a pedal is pressed does not count, only that it is above zero. The input climbs ever
// faster because delta grows too, by 1 per step at a rate of 50 and a step of 0.02 s. A released
// pedal drops to zero at once.
void CarMovementV2::RampPedals(const DriveData& dv, float dt) {
  const float rate = isTouge ? kTougeRampRate : kRampRate;
  auto ramp = [&](float pedal, float& input, float& delta) {
    if (pedal > 0) {
      if (input >= 1) {
        input = 1;
      } else {
        input += delta * dt;
        delta += rate * dt;
      }
    } else {
      input = 0;
      delta = kPedalRampStart;
    }
  };
  ramp(dv.throttle, throttleInput, throttleInputDelta);
  ramp(dv.brake, brakeInput, brakeInputDelta);
}

// Throttle is looked at first, so with both pedals pressed at a standstill the car goes forward.
// rpmRate takes half a second from 0 to 1 and five seconds back.
void CarMovementV2::EngageGear(const StepInput& in) {
  if (in.ti > 0) {
    if (gear == 0) gear = 1;
    rpmRate = std::min(rpmRate + 2 * in.dt, 1.0f);
  } else {
    rpmRate = std::max(rpmRate - 0.2f * in.dt, 0.0f);
  }
  // A press made with the hand brake on holds a standing car instead: the races' stop command presses both, and
  // would otherwise back the car away from where it stopped.
  if (in.bi > 0 && justBrake) {
    if (gear == 0 && !(in.hb > 0)) gear = -1;
    justBrake = false;
  }
  // justBrake means the brake was up, so the next press is a new one. A car braked to a halt with
  // the pedal held stays in gear 0 and reverses only after a release and a second press.
  if (!(in.bi > 0)) justBrake = true;
}

void CarMovementV2::PullHandBrake(const StepInput& in) {
  if (!(in.hb > 0)) return;
  if (speed > 0) rearSlipRate = 2;  // drifting from here on, without startDrift's set-up
  if (gear != 0 && in.ti > 0) rpmRate += 10 * in.dt;
}

// Returns the sine of the climb along the travel direction: a normal along (0, 1, -0.1) with
// travel along z gives about 0.1. A look-ahead step counts both axles as grounded; without a
// suspension neither is, which turns off drive and friction.
float CarMovementV2::ReadGround(const AISimInfo* aiinfo) {
  Vec3 normal;
  if (aiinfo) {
    IsRearOnground = IsFrontOnground = true;
    normal = aiinfo->groundNormal;
  } else {
    IsRearOnground = suspension && suspension->IsRearOnground();
    IsFrontOnground = suspension && suspension->IsFrontOnground();
    normal = suspension ? suspension->rearNormal : kUp;
  }
  isFullLocked = false;
  yAcl = 0;
  // The travel direction laid onto the ground: its rise per metre gives the slope push.
  Vec3 along = NormalisedOrZero(velocity);
  const float nn = glm::dot(normal, normal);
  if (!(nn < FLT_MIN)) along -= normal * (glm::dot(normal, along) / nn);
  const float length = glm::length(along);
  return length <= kTiny ? 0.0f : along.y / length;
}

CarMovementV2::Grip CarMovementV2::MeasureGrip(const StepInput& in) const {
  Grip grip;
  grip.G = 0.2f * tireGrip + 0.6f;
  grip.H = (in.groundFricRL + in.groundFricRR) / 2;
  grip.I = grip.H * grip.G - (in.tireBroken ? 0.6f : 0.0f);
  grip.T = in.tireBroken ? 2 * tireGrip : 2 * tireGrip + 6;
  return grip;
}

void CarMovementV2::AccelerateDrifting(const StepInput& in, const Grip& grip) {
  const CarMovementData& c = *curveData;
  const float I = grip.I;
  const float acceleration = c.GripSpeedAcl.Evaluate(speed);
  float gain = 0;
  float slip;
  if (in.hb == 0 && in.ti > 0) {
    gain = grip.T * in.ti * acclFactor * in.dt * 0.85f * acceleration * c.DriftAngleAcl.Evaluate(std::fabs(driftAngle));
    slip = rearSlipRate + horsePower * 0.005f * in.dt;
  } else {
    slip = rearSlipRate - 0.5f * in.dt;
    // Braking within the first half second takes off the whole range at once, leaving the floor of
    // 0.001.
    if (justStartDrifting < 0.5f && in.bi > 0) slip -= 2;
  }
  if (in.bi > 0 && in.ti == 0) {
    slip -= 0.5f * in.dt;
    if (toStraight) slip -= in.dt;
  }
  // The floor keeps rearSlipRate above zero, so a drift ends through endDrift and not by slip
  // running out.
  rearSlipRate = std::clamp(slip, 0.001f, 2.0f);
  if (gain > 0 || speed > 0) speed += gain;
  if (in.bi == 0 && in.ti == 0) speed *= Friction(I * c.SpeedBrake.Evaluate(speed) * 0.1f, in.dt);
  auto stopWhenSlow = [&] {
    if (std::fabs(speed) < kStopSpeed) {
      endDrift(false);
      speed = 0;
      gear = 0;
    }
  };
  if (in.bi > 0) {
    speed *= Friction(I * in.bi * c.SpeedBrake.Evaluate(speed) * 0.8f, in.dt);
    stopWhenSlow();
  }
  if (in.hb > 0) {
    speed *= Friction(I * c.SpeedBrake.Evaluate(speed) * 0.2f, in.dt);
    stopWhenSlow();
  }
}

// The brake pedal has two jobs: it slows a car in forward gear and drives one in reverse gear.
// Throttle in turn slows a reversing car; once that creeps below 0.1 m/s, ApplyFriction clears the
// gear and the next step's EngageGear selects forward.
void CarMovementV2::AccelerateGripping(const StepInput& in, const Grip& grip) {
  const CarMovementData& c = *curveData;
  const float I = grip.I;
  if (in.bi > 0) {
    if (gear > 0) {
      speed *= Friction((I * I * in.bi + 0.05f) * c.SpeedBrake.Evaluate(speed), in.dt);
      if (std::fabs(speed) < kStopSpeed && in.ti <= 0) {
        endDrift(false);
        speed = 0;
        gear = 0;
      }
    } else if (gear < 0) {
      if (speed > kReverseSpeedLimit) {
        speed -= grip.T * in.bi * 0.78f * acclFactor * in.dt * c.GripSpeedAcl.Evaluate(std::fabs(speed));
      }
      if (in.hb > 0) speed *= Friction(I * c.SpeedBrake.Evaluate(std::fabs(speed)) * 0.8f, in.dt);
    }
  } else if (in.hb == 0 && in.ti > 0) {
    if (gear > 0) {
      speed += grip.T * in.ti * acclFactor * in.dt * c.GripSpeedAcl.Evaluate(speed);
    } else if (gear < 0) {
      speed *= Friction(2 * I * c.SpeedBrake.Evaluate(std::fabs(speed)), in.dt);
    }
  } else {
    speed *= Friction(I * c.SpeedBrake.Evaluate(std::fabs(speed)) * 0.1f, in.dt);
  }
}

void CarMovementV2::ApplyFriction(const StepInput& in, const Grip& grip, float slope, float startSpeed) {
  const CarMovementData& c = *curveData;
  const float I = grip.I;
  if (!(in.hb > 0)) {
    if (isDrifting()) {
      speed *=
          Friction(I * c.DriftAngleFric.Evaluate(std::fabs(driftAngle)) * c.DriftAngleSpeedFric.Evaluate(speed), in.dt);
    } else {
      const float tougeFactor = isTouge ? 0.25f : 1.0f;
      speed *= Friction(I * c.GripAngleFric.Evaluate(std::fabs(steeringNow)) * tougeFactor, in.dt);
    }
  }
  if (in.hb > 0 && IsRearOnground) speed *= Friction(I * c.SpeedHandBrake.Evaluate(std::fabs(speed)), in.dt);
  speed *= Friction(c.GripSpeedFric.Evaluate(std::fabs(speed)), in.dt);
  // Covers drive, brakes and friction of the step together, so it comes after them: speeding up on
  // a climb gives a positive push, braking there a negative one.
  yAcl = slope * (speed - startSpeed);

  // Friction scales the speed and need not bring it to zero, so the last bit is cut off here. The
  // pedal that counts is the one driving the present direction.
  const bool creeping = speed != 0 && std::fabs(speed) < 0.1f;
  const bool pedalLetGo = (speed > 0 && in.ti <= 0) || (speed < 0 && in.bi <= 0);
  if (IsRearOnground && !isDrifting() && creeping && pedalLetGo) {
    speed = 0;
    gear = 0;
  }
}

bool CarMovementV2::CountSteeringTime(const StepInput& in, const Grip& grip) {
  steerCenterTimer = in.st == 0 ? 0 : steerCenterTimer + in.dt;
  if (isTouge) {
    const float insideRearFriction = steeringNow > 0 ? in.groundFricRL : in.groundFricRR;
    if (insideRearFriction >= 1) return false;
    return std::fabs(GforceRight) + speed > 142 * grip.I;
  }
  return std::fabs(GforceRight) + speed > 110 * grip.I;
}

// Returns true while the driver steers the drift freely, false while the car straightens itself.
// Straightening begins under brake alone and outlasts the brake: throttle or hand brake ends it
// here, an angle under 1 degree ends it in StartOrEndDrift.
bool CarMovementV2::StraightenOrFree(const StepInput& in, bool lateralTrigger) {
  if (toStraight) {
    if (in.hb > 0 || in.ti > 0) {
      toStraight = false;
      toStraightJustEndTimer = 0;
      steeringNow = toStraightSteering;
      return true;
    }
    return false;
  }
  if (toStraightJustEndTimer < 2) toStraightJustEndTimer += in.dt;
  if (in.ti == 0 && in.bi > 0 && !lateralTrigger) {
    const float angle = std::fabs(driftAngle);
    // Three ways in, by angle: 55 degrees begins within a second of the last straightening, 40
    // also within the first second of a drift, and 25 later on too if the slip is below 1.5.
    const bool begin = (angle < 60 && toStraightJustEndTimer < 1) || (angle < 50 && justStartDrifting < 1) ||
                       (angle < 30 && rearSlipRate < 1.5f && justStartDrifting > 1);
    if (begin) {
      toStraight = true;
      cDSteerSpeed2 = cDSteerSpeed;
      return false;
    }
  }
  return true;
}

void CarMovementV2::SteerDrifting(const StepInput& in, const Grip& grip, bool lateralTrigger) {
  const CarMovementData& c = *curveData;
  const float I = grip.I;
  const float dt = in.dt;
  const bool free = StraightenOrFree(in, lateralTrigger);

  // Both sides meet at 42 when H is 0.7, so there is no jump. The wheelbase counts between 2.0 and
  // 2.3 m only: with 2.55 m and full friction the result is 50.
  const float authority =
      (grip.H < 0.7f ? 42.0f : std::min(grip.H, 1.0f) * 60) / std::clamp(wheelbase - 1.1f, 0.9f, 1.2f);
  if (!free) {
    // Steering is followed in the background while the car straightens, so that StraightenOrFree
    // can hand it to steeringNow when control returns to the driver.
    toStraightSteering = std::clamp(gripSteerUpdate(in.steerProgressly, in.st, dt, toStraightSteering, steeringSpeed),
                                    -kMaxGripSteering, kMaxGripSteering);
  }
  if (in.hb > 0 && justStartDrifting < 0.5f) handbrakeInitial = true;
  // Strengthens steering in the first half second of a drift. With the hand brake used and
  // SumDeltaSteerInput at 0, it fades from 4 through 2.5 at 0.25 s to 1.
  const float entryBoost = justStartDrifting < 0.5f && (handbrakeInitial || SumDeltaSteerInput > 0)
                               ? (0.5f - justStartDrifting) * 6 + 1 + 3 * SumDeltaSteerInput
                               : 1.0f;

  if (!in.steerProgressly) {
    if (in.st == 0) {
      if (!toStraight && driftAngle != 0 && IsFrontOnground) {
        rotateSpeed *= Friction(4 * I, dt);
        if (!(in.hb > 0)) {
          rotateSpeed -= Sign(driftAngle) * I * c.DriftAngleReturnStraight.Evaluate(std::fabs(driftAngle)) *
                         c.DriftSpeedReturnStraight.Evaluate(speed) * (in.ti > 0 ? 50.0f : 100.0f) * dt;
        }
      }
      cDSteerSpeed = 0;
    } else if (IsFrontOnground) {
      cDSteerSpeed = std::clamp(cDSteerSpeed + Sign(in.st) * entryBoost * 5 * 10 * dt, -5.0f, 5.0f);
      // While straightening, steering that would widen the angle is ignored.
      if (!(toStraight && SameStrictSign(cDSteerSpeed, driftAngle))) rotateSpeed += authority * cDSteerSpeed * dt;
    }
    if (in.bi > 0 && in.ti > 0) rotateSpeed += Sign(driftAngle) * in.bi * 200 * dt;
  } else if (IsFrontOnground) {
    const float stick = std::fabs(in.st);
    if (stick >= 0.8f) {
      rotateSpeed += Sign(in.st) * (stick - 0.8f) * 3 * 5 * dt * authority;
    } else {
      const float wanted = Sign(in.st) * c.InputGravitySteerCurve.Evaluate(stick);
      if (in.bi > 0 && in.ti > 0) {
        const float push = std::max(400 - 1200 * leftFootBrakingTimer, 0.0f);
        leftFootBrakingTimer += dt;
        extraSteerSpeedLeftFootBraking += Sign(driftAngle) * in.bi * push * dt;
        extraSteerLeftFootBraking += extraSteerSpeedLeftFootBraking * dt;
      } else {
        leftFootBrakingTimer = extraSteerSpeedLeftFootBraking = extraSteerLeftFootBraking = 0;
      }
      const float error = wanted - driftAngle + extraSteerLeftFootBraking;
      cDSteerSpeed = std::clamp(std::clamp(error, -10.0f, 10.0f) * 5, -5 * entryBoost, 5 * entryBoost);
      if (!(toStraight && SameStrictSign(cDSteerSpeed, driftAngle))) {
        // Aims at a turn rate of twice the missing angle, so the approach slows as it closes: 10
        // degrees short asks for 20 degrees per second, 2 short for 4.
        rotateSpeed = MoveTowards(rotateSpeed, 2 * error, authority * std::fabs(cDSteerSpeed) * dt);
      }
    }
  }

  const float rotationLimit = c.DriftSpeedRotate.Evaluate(speed) * maxRotateSpeed + maxRotateSpeedExtra;
  // Decays after the limit was taken, so the allowance from an impact counts in full for one step.
  maxRotateSpeedExtra -= Clamp01(3 * dt) * maxRotateSpeedExtra;
  if (toStraight) {
    cDSteerSpeed2 += Clamp01(100 * dt) * (Sign(driftAngle) * I * c.SliprateToStraight.Evaluate(rearSlipRate) *
                                              c.DriftAngleReturnStraight2.Evaluate(std::fabs(driftAngle)) -
                                          cDSteerSpeed2);
    rotateSpeed -= cDSteerSpeed2 * dt / std::max(0.2f * speed - 2, 1.0f);
    rotateSpeed *= Friction(6 * I, dt);
  }
  rotateSpeed = std::clamp(rotateSpeed, -rotationLimit, rotationLimit);
  driftAngle = Wrap(driftAngle + rotateSpeed * dt);

  // Must come before TurnTravelTowardNose, which changes the driftAngle this is computed from.
  const float target = FrontAxleTarget(in, grip);
  TurnTravelTowardNose(in, grip);

  const float limited = std::clamp(target, -c.DriftSpeedSteer.Evaluate(speed), c.DriftSpeedSteer.Evaluate(speed));
  float inertia;
  if (in.ti > 0) {
    inertia = justStartDrifting < 0.2f ? justStartDrifting + 0.1f : 1.0f;
  } else if (toStraight) {
    inertia = justStartDrifting < 2 ? 0.1f : 0.05f;
  } else {
    inertia = 0.1f;
  }
  // steeringNow goes only part of the way each step, and more sluggishly with the throttle off or
  // in the first 0.2 s of a drift. Clamp01 prevents overshoot on a long step.
  steeringNow += Clamp01(I * c.DriftSpeedInertia.Evaluate(speed) * inertia * dt) * (limited - steeringNow);
}

float CarMovementV2::FrontAxleTarget(const StepInput& in, const Grip& grip) {
  if (!IsFrontOnground) return steeringNow;
  const CarMovementData& c = *curveData;
  float factorTarget;
  float rate;
  if (in.hb > 0) {
    factorTarget = std::max((20 - speed) * 0.001f, 0.0f) + 0.002f;
    rate = 10;
  } else {
    factorTarget = in.ti > 0 ? 0.01f : 0.008f;
    rate = 1;
  }
  if (in.bi > 0) factorTarget += 0.002f;
  steerFactor += Clamp01(rate * in.dt) * (factorTarget - steerFactor);

  const float angle = std::fabs(driftAngle);
  float gain;
  if (in.ti > 0) {
    gain = c.DriftAngleSteer.Evaluate(angle);
  } else {
    const float highSpeedShare = c.DriftAngleSteerHighToLowRATE.Evaluate(std::fabs(speed));
    gain = c.DriftAngleSteerNoThrottle.Evaluate(angle) * highSpeedShare +
           c.DriftAngleSteerLowSpeed.Evaluate(angle) * (1 - highSpeedShare);
  }
  float target = grip.G * in.groundFricF * driftAngle * steerFactor * gain;
  if (toStraight) {
    // While straightening, the path must not turn less than the driver's own steering to the same
    // side.
    if (target > 0 && target < toStraightSteering) target = toStraightSteering;
    if (target < 0 && target > toStraightSteering) target = toStraightSteering;
    if (IsRearOnground) speed *= Friction(0.1f * grip.I, in.dt);
  }
  return target;
}

void CarMovementV2::TurnTravelTowardNose(const StepInput& in, const Grip& grip) {
  if (!IsFrontOnground) return;
  const bool braking = in.hb > 0 || (in.bi > 0 && in.ti == 0);
  if (!(speed <= 0 || !braking)) return;
  const Vec3 nose = NormalisedOrZero(Flat(transform->TransformDirection(kForward)));
  float lag = curveData->DriftSpeedStraightVelocity.Evaluate(speed);
  if (in.ti == 0) lag *= 2;
  if (in.hb == 1) lag *= 5;
  if (toStraight) lag *= 0.5f;
  const Vec3 travel = NormalisedOrZero(velocity);
  // Without front grip (an AI look-ahead passes none) the divisor is infinite: the travel does not turn.
  const float frontGrip = grip.G * in.groundFricF;
  // The divisor scales with the step, so the travel turns about as fast at different frame rates:
  // lag 50 and front grip 0.8 close 1/62.5 of the gap in a step of 0.0166 s, and half that share
  // in half the time.
  const Vec3 turned = frontGrip == 0 ? travel : travel + (nose - travel) / ((kRateFrame / in.dt) * lag / frontGrip);
  // The body keeps its heading: what the travel turns is taken off the angle. This needs the old
  // velocity, so the assignment follows.
  driftAngle -= MathUtils::VectorAngle2(velocity, turned);
  velocity = turned;
  if (speed < 1 && in.ti == 0) {
    driftAngle = 0;
    velocity = nose;
  }
}

void CarMovementV2::SteerGripping(const StepInput& in) {
  if (IsFrontOnground) steeringNow = gripSteerUpdate(in.steerProgressly, in.st, in.dt, steeringNow, steeringSpeed);
  steeringNow = std::clamp(steeringNow, -kMaxGripSteering, kMaxGripSteering);
  steerInputArrayTimer += in.dt;
  if (steerInputArrayTimer > 0.15f) {
    // Steering samples 0.15 s apart, oldest first; MoveCar takes last minus first as the steering
    // swing that led into a drift.
    steerInputArrayTimer -= 0.15f;
    std::rotate(steerInputArray.begin(), steerInputArray.begin() + 1, steerInputArray.end());
    steerInputArray.back() = in.st;
  }
}

void CarMovementV2::StartOrEndDrift(const StepInput& in, const Grip& grip, bool lateralTrigger) {
  const bool lowGripRear = in.groundFricRR < 1 && in.groundFricRL < 1;
  if (isDrifting()) {
    if (justStartDrifting < 100) justStartDrifting += in.dt;
    if (toStraight && std::fabs(driftAngle) < 1) {
      endDrift(false);
      return;
    }
    // The product is negative only while the body turns back against its angle, so a small angle
    // that is still growing does not count as settled.
    const bool settled = std::fabs(GforceRight) < 10 * grip.I && std::fabs(rotateSpeed) < 10 &&
                         std::fabs(driftAngle) < 5 && rotateSpeed * driftAngle < 0;
    const bool slow = speed < 3 && in.ti <= 0 && rpmRate < 0.9f && in.bi == 0;
    // The first 0.3 s are exempt, so a drift does not end on the small angle it starts with.
    // Throttle on a slippery rear also keeps it going.
    if (justStartDrifting > 0.3f && !(lowGripRear && in.ti > 0) && (settled || slow)) endDrift(false);
    return;
  }
  if ((lateralTrigger && speed > 3) || (in.hb > 0 && (speed > 10 || rpmRate > 0.5f)) || (in.ti > 0 && in.tireBroken) ||
      (lowGripRear && in.ti > 0)) {
    startDrift();
  }
  if (justEndDrifting < 100) justEndDrifting += in.dt;
}

// Returns how far the steering exceeded the limit, which ShowWheelAngle turns into extra visible
// lock. Steering is cut back to the limit at once, but only an excess above 0.035 rad/s raises the
// flag and applies the extra friction.
float CarMovementV2::HoldTougeEdge(const StepInput& in, const Grip& grip) {
  float edge = 0;
  if (!isTouge || !(speed > 0)) return edge;
  _isAtTheEdge = false;
  if (isDrifting()) return edge;
  const CarMovementData& c = *curveData;
  const float limit = c.GForeUnderRate.Evaluate(speed + 10 - grip.I);
  edge = std::fabs(steeringNow) - limit;
  if (edge > 0) {
    steeringNow = std::clamp(steeringNow, -limit, limit);
    if (edge > 0.035f) {
      _isAtTheEdge = true;
      speed *= Friction(limit * c.GripAngleFric.Evaluate(std::fabs(steeringNow)), in.dt);
    }
  }
  return edge;
}

void CarMovementV2::LimitDriftSteering() {
  if (!isDrifting()) return;
  const float limit = curveData->SpeedSteerLimit.Evaluate(std::fabs(speed));
  steeringNow = std::clamp(steeringNow, -limit, limit);
}

CarMovementV2::Path CarMovementV2::MoveCar(const StepInput& in) {
  Node& car = *transform;
  Node& ghost = *MyGhost;
  const Vec3 start = car.Position();
  const Path path = updateVelocity(start, velocity, steeringNow * in.dt, speed, in.dt);
  velocity = path.direction;
  ghost.SetPosition(path.position);
  if (!isDrifting()) {
    Vec3 pivot = start;
    if (speed < 10) {
      // Slow turns pivot about the inside rear wheel: fully up to 5 m/s, half at 7.5, and about
      // the start point from 10.
      const float rearShare = Clamp01(2 - 0.2f * speed);
      const Vec3 insideRear = (steeringNow > 0 ? wheel4 : wheel3)->Position();
      pivot = insideRear * rearShare + start * (1 - rearShare);
    }
    ghost.RotateAround(pivot, kUp, path.turnDegrees);
  }
  // Replaces the ghost's rotation, so of the turn just made only the shift in position remains.
  ghost.SetRotation(LookRotation(velocity, kUp));
  if (isDrifting()) {
    if (justStartDriftingRotateSpeed != 0) {
      // First step of a drift: the angle is chosen so that the heading carries on from the car's
      // own. With the car at 90, the travel at 92 and 30 degrees per second over 0.02 s, it is 0.6
      // - 2 = -1.4, and 92 - 1.4 gives 90.6.
      driftAngle = justStartDriftingRotateSpeed * in.dt - Wrap(Yaw(ghost) - Yaw(car));
      SumDeltaSteerInput = steerInputArray.back() - steerInputArray.front();
      rotateSpeed = justStartDriftingRotateSpeed;
      justStartDriftingRotateSpeed = 0;
    }
    ghost.RotateAround(path.position, kUp, driftAngle);
  }

  oldFrontLeft_ = wheel1->Position();
  oldFrontRight_ = wheel2->Position();
  oldPosition_ = start;
  oldForward_ = car.TransformDirection(kForward);
  const Vec3 ghostPosition = ghost.Position();
  car.SetPosition({ghostPosition.x, start.y, ghostPosition.z});

  const Vec3 carAngles = car.EulerAngles();
  Quat heading = ghost.Rotation();
  if (!isDrifting() && justEndDrifting < 2) {
    // For two seconds after a drift the body eases into the travel direction. With steps of 0.02 s
    // it closes a tenth of the gap at first, half at 0.5 s and all of it from 1 s.
    const float blend = Clamp01(std::clamp(50 * justEndDrifting, 5.0f, 50.0f) * in.dt);
    heading = glm::normalize(glm::lerp(car.Rotation(), heading, blend));
  }
  // Measured from the turn really made, so that startDrift can carry it over into a drift.
  if (!isDrifting()) rotateSpeed = Wrap(Yaw(heading) - carAngles.y) / in.dt;
  car.SetEulerAngles({carAngles.x, Yaw(heading), carAngles.z});
  return path;
}

void CarMovementV2::ShowWheelAngle(const StepInput& in, const Path& path, float edge) {
  float wheel;
  if (speed == 0) {
    wheel = steeringAngle + steeringNow * 30 * in.dt;
  } else if (isDrifting()) {
    // In a drift the front wheels point where the front of the car really went, which shows as
    // opposite lock.
    const Vec3 moved = driftAngle >= 0 ? wheel1->Position() - oldFrontLeft_ : wheel2->Position() - oldFrontRight_;
    wheel = -MathUtils::VectorAngle2(moved, oldForward_);
  } else if (speed < 0) {
    wheel = -MathUtils::VectorAngle2(MyGhost->Position() - oldPosition_, -MyGhost->TransformDirection(kForward));
  } else {
    const float geometric = std::atan(wheelbase / path.radius) * MathUtils::kRadToDeg;
    wheel = Sign(steeringNow) * (geometric + std::min(0.8f * geometric, std::min(0.5f * speed, 10.0f)));
    if (isTouge && edge > 0) wheel += Sign(steeringNow) * std::min(100 * edge, 8.0f);
  }
  // Tested before the clamp, after which the angle could no longer exceed the limit.
  if (speed != 0) isFullLocked = std::fabs(wheel) > kMaxWheelAngle;
  steeringAngle = std::clamp(wheel, -kMaxWheelAngle, kMaxWheelAngle);
}

void CarMovementV2::MeasureGForce(float startSpeed, Vec3 startVelocity, float dt) {
  if (IsFrontOnground || IsRearOnground) {
    const Vec3 acceleration = 3.0f * (velocity * speed - startVelocity * startSpeed) / dt;
    const Vec3 local = transform->InverseTransformDirection(acceleration);
    GforceRight = local.x;
    GforceForward = local.z;
  } else {
    GforceRight = GforceForward = 0;
  }
  velocity.y = 0;
}

CarMovementV2::Path CarMovementV2::updateVelocity(Vec3 p, Vec3 v, float theta, float speedNow, float dt) {
  Path path;
  if (std::fabs(theta) < 0.000001f || (!IsFrontOnground && !IsRearOnground)) {
    path.position = p + NormalisedOrZero(v) * speedNow * dt;
    path.direction = v;
    return path;
  }
  Node& ghost = *MyGhost;
  ghost.SetPosition(p);
  ghost.SetRotation(LookRotation(v, kUp));
  path.radius = std::max(std::fabs(speedNow * dt / theta), 2.0f);
  // Half the distance is the angle that fits the smallest radius of 2 m, so radius and turn stay
  // consistent; at speed 0 it makes the turn 0.
  const float reach = std::fabs(speedNow * dt) / 2;
  const float turn = std::clamp(speedNow < 0 ? -theta : theta, -reach, reach);
  const Vec3 right = ghost.TransformDirection(kRight);
  const Vec3 centre = p + right * (theta > 0 ? path.radius : -path.radius);
  path.turnDegrees = turn * MathUtils::kRadToDeg;
  ghost.RotateAround(centre, kUp, path.turnDegrees);
  path.position = ghost.Position();
  path.direction = ghost.TransformDirection(kForward);
  return path;
}

// Progressive input sets the steering outright; otherwise it moves step by step, and the callers
// clamp the result. With no input it returns to centre, and a value within one step of zero snaps
// there: 0.03 with a step of 0.02 leaves 0.01, which becomes 0.
float CarMovementV2::gripSteerUpdate(bool progressive, float st, float dt, float sn, float rate) const {
  if (progressive) return Sign(st) * curveData->InputGravitySteerCurve.Evaluate(std::fabs(st)) * 0.018f;
  const float step = dt * rate * curveData->GripSpeedSteer.Evaluate(std::fabs(speed));
  if (st > 0) return sn + step;
  if (st < 0) return sn - step;
  if (sn == 0) return 0;
  const float centred = sn > 0 ? sn - step : sn + step;
  return std::fabs(centred) < step || Sign(centred) != Sign(sn) ? 0.0f : centred;
}

void CarMovementV2::startDrift() {
  // Saved before the fields are cleared; MoveCar uses it to continue the turn in the first
  // drifting step.
  const float rotation = rotateSpeed;
  cDSteerSpeed = 0;
  driftAngle = 0;
  rotateSpeed = 0;
  justStartDrifting = 0;
  rearSlipRate = 0.001f;
  justStartDriftingRotateSpeed = rotation;
  toStraight = false;
  if (!isTouge) {
    steeringNow *= curveData->SpeedIntialInertia.Evaluate(speed);
    toStraightSteering = steeringNow;
  }
}

void CarMovementV2::endDrift(bool /*forceEnd*/) {
  if (!isDrifting()) return;
  rearSlipRate = 0;
  justEndDrifting = 0;
  // Gripping takes the heading from the travel, so a wide angle is resolved by pointing the travel
  // along the nose. Below 5 degrees the travel is kept and MoveCar eases the body round instead.
  if (std::fabs(driftAngle) >= 5) {
    const Vec3 nose = transform->TransformDirection(kForward);
    velocity = {nose.x, 0, nose.z};
  }
  // Past 90 degrees the car was sliding backwards; with its travel now turned to the nose, keeping
  // the speed would throw it the other way.
  if (std::fabs(driftAngle) > 90) {
    speed = 0;
    gear = 0;
  }
  driftAngle = 0;
  rotateSpeed = 0;
  toStraight = false;
  toStraightSteering = 0;
  handbrakeInitial = false;
}

// ResetState copies the same fields back; one added here alone would be lost on restore.
void CarMovementV2::SnapState(PredictFrameData& d) {
  d.speed = speed;
  d.cmVelocity = velocity;
  d.steeringNow = steeringNow;
  d.rearSlipRate = rearSlipRate > 0;
  d.tireGrip = tireGrip;
  d.GforceRight = GforceRight;
  d.GforceForward = GforceForward;
  d.driftAngle = driftAngle;
  d.rotateSpeed = rotateSpeed;
  d.justStartDrifting = justStartDrifting;
  d.justStartDriftingRotateSpeed = justStartDriftingRotateSpeed;
  d.justBrake = justBrake;
  d.cDSteerSpeed = cDSteerSpeed;
  d.cDSteerSpeed2 = cDSteerSpeed2;
  d.steeringAngle = steeringAngle;
  d.rpmRate = rpmRate;
  d.steerFactor = steerFactor;
  d.isFrontAtTheEdge = _isAtTheEdge;
  d.justEndDrifting = justEndDrifting;
  d.toStraight = toStraight;
  d.toStraightSteering = toStraightSteering;
  d.toStraightJustEndTimer = toStraightJustEndTimer;
  d.maxRotateSpeedExtra = maxRotateSpeedExtra;
  d.steerCenterTimer = steerCenterTimer;
  d.handbrakeInitial = handbrakeInitial;
  d.steerInputArray = steerInputArray;
  d.steerInputArrayTimer = steerInputArrayTimer;
  d.SumDeltaSteerInput = SumDeltaSteerInput;
  d.extraSteerLeftFootBraking = extraSteerLeftFootBraking;
  d.extraSteerSpeedLeftFootBraking = extraSteerSpeedLeftFootBraking;
  d.leftFootBrakingTimer = leftFootBrakingTimer;
  d.throttleInput = throttleInput;
  d.throttleInputDelta = throttleInputDelta;
  d.brakeInput = brakeInput;
  d.brakeInputDelta = brakeInputDelta;
}

void CarMovementV2::ResetState(const PredictFrameData& d) {
  speed = d.speed;
  velocity = d.cmVelocity;
  steeringNow = d.steeringNow;
  // The snapshot holds only whether the car drifted, not how much: a slip already above zero is
  // kept, otherwise it starts from the floor.
  if (!d.rearSlipRate) {
    rearSlipRate = 0;
  } else if (rearSlipRate == 0) {
    rearSlipRate = 0.001f;
  }
  tireGrip = d.tireGrip;
  GforceRight = d.GforceRight;
  GforceForward = d.GforceForward;
  driftAngle = d.driftAngle;
  rotateSpeed = d.rotateSpeed;
  justStartDrifting = d.justStartDrifting;
  justStartDriftingRotateSpeed = d.justStartDriftingRotateSpeed;
  justBrake = d.justBrake;
  cDSteerSpeed = d.cDSteerSpeed;
  cDSteerSpeed2 = d.cDSteerSpeed2;
  steeringAngle = d.steeringAngle;
  rpmRate = d.rpmRate;
  steerFactor = d.steerFactor;
  _isAtTheEdge = d.isFrontAtTheEdge;
  justEndDrifting = d.justEndDrifting;
  toStraight = d.toStraight;
  toStraightSteering = d.toStraightSteering;
  toStraightJustEndTimer = d.toStraightJustEndTimer;
  maxRotateSpeedExtra = d.maxRotateSpeedExtra;
  steerCenterTimer = d.steerCenterTimer;
  handbrakeInitial = d.handbrakeInitial;
  steerInputArray = d.steerInputArray;
  steerInputArrayTimer = d.steerInputArrayTimer;
  SumDeltaSteerInput = d.SumDeltaSteerInput;
  extraSteerLeftFootBraking = d.extraSteerLeftFootBraking;
  extraSteerSpeedLeftFootBraking = d.extraSteerSpeedLeftFootBraking;
  leftFootBrakingTimer = d.leftFootBrakingTimer;
  throttleInput = d.throttleInput;
  throttleInputDelta = d.throttleInputDelta;
  brakeInput = d.brakeInput;
  brakeInputDelta = d.brakeInputDelta;
}

}  // namespace cs
