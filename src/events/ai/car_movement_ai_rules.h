#pragma once
// The AI model's constants and small rules, shared by its own step and the look-ahead's lean form of it.
#include "engine/base/maths.h"

#include <algorithm>
#include <cmath>

namespace cs::ai_model {

constexpr float kMaxGripSteering = 1.57f;  // rad/s of heading change
constexpr float kTiny = 0.00001f;
constexpr float kDriftStartLimit = 120;  // |sideways g| + speed that throws a gripping car into a drift
constexpr float kTougeDriftStartLimit = 150;
constexpr float kHandBrakeDriftSpeed = 10;  // m/s

/// +1 for 0 and above.
inline float Sign(float x) {
  return x >= 0 ? 1.0f : -1.0f;
}
/// An angle of −540 … 540 degrees brought into −180 … 180.
inline float WrapDegrees(float angle) {
  if (angle > 180) return angle - 360;
  if (angle < -180) return angle + 360;
  return angle;
}

/// What the drive and the brakes of a car with its rear on the ground work from in one step.
struct RearDrive {
  float throttle, brake, handBrake;
  float traction, rearFriction;  // the rear tyres' push and their friction on this ground
  float acclFactor, acclFactorDrift, aiCheatFactor, brakeFric;
  float driftAngle;  // degrees
  float flat;        // how much of the travel lies in the ground plane
  float dt;
};

/// The drive's push and the brakes, with the rear on the ground. `look(curve, x)` reads one of the model's curves
/// (the step's own or the look-ahead's copy of them, which hold the same values) and `drag(amount)` slows the car.
template <class Curves, class Look, class Drag>
void DriveRear(const Curves& c, Look look, Drag drag, bool drifting, const RearDrive& d, float& speed, int& gear) {
  if (drifting) {
    const auto& byAngle = d.throttle > 0 && d.handBrake == 0 ? c.DriftAngleAcl : c.DriftAngleAclNoThrottle;
    const float a = d.acclFactorDrift * d.aiCheatFactor * d.traction * d.dt * look(c.DriftSpeedAcl, speed) *
                    look(byAngle, std::fabs(d.driftAngle));
    if (speed > 0 || a > 0) speed += a * d.flat;
    if (d.brake > 0) drag(d.brakeFric * d.rearFriction * look(c.SpeedBrake, speed) * 0.8f);
  } else if (d.brake > 0) {
    if (gear >= 1) {
      drag(d.rearFriction * look(c.SpeedBrake, speed) * d.brakeFric);
      if (std::fabs(speed) < 2 && d.throttle <= 0) {
        speed = 0;
        gear = 0;
      }
    } else if (gear < 0) {
      speed -= std::fabs(d.traction * d.acclFactor * 0.3f * d.dt) * d.flat;
    }
  } else if (d.throttle > 0 && d.handBrake == 0) {
    if (gear >= 1) {
      speed += std::fabs(d.acclFactor * d.aiCheatFactor * d.traction * d.dt * look(c.GripSpeedAcl, speed) *
                         look(c.GripAngleAcl, std::fabs(d.driftAngle))) *
               d.flat;
    } else if (gear < 0) {
      drag(2 * d.rearFriction * look(c.SpeedBrake, std::fabs(speed)) * d.brakeFric);
    }
  }
}

/// The drags of the tyres on the ground: the drift's or the grip's, by angle and then by the speed that leaves
/// (`speed` is the one `drag` slows).
template <class Curves, class Look, class Drag>
void GroundDrags(const Curves& c, Look look, Drag drag, bool drifting, float rearFriction, float driftAngle,
                 float steeringNow, const float& speed) {
  if (drifting) {
    drag(rearFriction * look(c.DriftAngleFric, std::fabs(driftAngle)));
    drag(rearFriction * look(c.DriftSpeedFric, std::fabs(speed)));
  } else {
    drag(rearFriction * look(c.GripAngleFric, std::fabs(steeringNow)));
    drag(look(c.GripSpeedFric, std::fabs(speed)));
  }
}

/// Whether a drift ends by itself in a step: settled straight, or rolled to a stop off the pedals; a drift lasts
/// at least 0.3 s. `endFriction` is the rear's friction, doubled where the line asks for grip.
inline bool DriftEnds(float gforceRight, float rotateSpeed, float driftAngle, float rpmRate, float endFriction,
                      float speed, float throttle, float brake, float justStartDrifting) {
  const bool settled = std::fabs(gforceRight) < 10 * endFriction && std::fabs(rotateSpeed) < 10 &&
                       std::fabs(driftAngle) < endFriction * (rpmRate > 0.8f ? 3 : 5);
  return settled ? justStartDrifting > 0.3f
                 : speed < 3 && throttle <= 0 && justStartDrifting > 0.3f && brake == 0 && rpmRate < 0.9f;
}

/// Whether a gripping car breaks into a drift: pushed past its limit, the hand brake pulled, or on a burst tyre.
inline bool DriftStarts(float gforceRight, float speed, bool touge, float throttle, float handBrake, float rpmRate,
                        bool tireBroken) {
  const float pushLimit = touge ? kTougeDriftStartLimit : kDriftStartLimit;
  return std::fabs(gforceRight) + speed > pushLimit ||
         (handBrake > 0 && (speed > kHandBrakeDriftSpeed || rpmRate > 0.5f)) || (throttle > 0 && tireBroken);
}

/// What the rotation of a drifting car's body against its travel works from in one step.
struct DriftTurn {
  float steer, throttle;
  bool steerProgressly;
  bool coasting;  // off the pedals, the engine settled, below 50 m/s
  bool onGround;  // either axle
  float rearFriction, driftSteeringSpeed, maxRotateSpeed, speed, dt;
};

/// The drift's rotation: the steer turns the body or, let go, it straightens by itself; within the rotation
/// limit, and the drift angle moved by it.
template <class Curves, class Look>
void RotateDrift(const Curves& c, Look look, const DriftTurn& d, float& rotateSpeed, float& cDSteerSpeed,
                 float& driftAngle, float& maxRotateSpeedExtra) {
  const float settle = 1 / (4 * d.rearFriction * d.dt + 1);
  auto straighten = [&](float strength) {
    return settle * rotateSpeed + Sign(driftAngle) * look(c.DriftAngleReturnStraight, std::fabs(driftAngle)) *
                                      look(c.DriftSpeedReturnStraight, d.speed) * strength * d.dt;
  };
  if (!d.steerProgressly) {
    if (d.steer == 0) {
      if (driftAngle != 0 && d.onGround) rotateSpeed = straighten(d.throttle > 0 ? -50.0f : -70.0f);
      cDSteerSpeed = 0;
    } else if (d.onGround) {
      cDSteerSpeed = std::min(cDSteerSpeed + 40 * d.dt, d.driftSteeringSpeed);
      rotateSpeed += (d.steer > 0 ? 1 : -1) * cDSteerSpeed * d.dt * 60;
    }
  } else if (d.onGround) {
    const float target =
        std::fabs(d.steer) < 0.05f ? 0 : Sign(d.steer) * look(c.InputGravitySteerCurve, std::fabs(d.steer)) * 120;
    if (d.coasting) {
      rotateSpeed = straighten(-30);
    } else if (std::fabs(d.steer) >= 0.8f) {
      rotateSpeed += Sign(d.steer) * (std::fabs(d.steer) - 0.8f) * 3 * d.driftSteeringSpeed * d.dt * 60;
    } else {
      rotateSpeed = MoveTowards(rotateSpeed, (target - driftAngle) * 1.2f, d.driftSteeringSpeed * d.dt * 60);
    }
  }
  const float limit = d.maxRotateSpeed * look(c.DriftSpeedRotate, d.speed) + maxRotateSpeedExtra;
  maxRotateSpeedExtra -= maxRotateSpeedExtra * Clamp01(3 * d.dt);
  rotateSpeed = std::clamp(rotateSpeed, -limit, limit);
  driftAngle = WrapDegrees(driftAngle + rotateSpeed * d.dt);
}

/// The front wheels' counter-steer in a drift, by speed and angle, faded in over the drift's first second.
template <class Curves, class Look>
float DriftCounterSteer(const Curves& c, Look look, float throttle, float brake, float handBrake, float driftAngle,
                        float justStartDrifting, float speed) {
  const float k = handBrake > 0 ? 0.007f : (brake > 0 || throttle > 0) ? 0.01f : 0.008f;
  float steeringNow = k * driftAngle * look(c.DriftSpeedSteer, speed) * look(c.DriftAngleSteer, std::fabs(driftAngle));
  if (justStartDrifting < 1) steeringNow *= Clamp01(justStartDrifting - 0.01f * speed);
  return steeringNow;
}

/// The front wheels' steering while the car grips: straight from the stick's curve when it steers progressively,
/// else turned at the steering speed towards the held side, or back to straight; within the grip's lock.
template <class Curves, class Look>
float GripSteering(const Curves& c, Look look, bool steerProgressly, float steer, float steeringNow,
                   float steeringSpeed, float speed, float dt) {
  if (steerProgressly) {
    steeringNow = std::fabs(steer) < 0.05f
                      ? 0
                      : Sign(steer) * look(c.InputGravitySteerCurve, std::fabs(steer)) * kMaxGripSteering;
  } else {
    const float step = steeringSpeed * dt * look(c.GripSpeedSteer, std::fabs(speed));
    if (steer > 0) {
      steeringNow += step;
    } else if (steer < 0) {
      steeringNow -= step;
    } else {
      steeringNow = MoveTowards(steeringNow, 0, step);
    }
  }
  return std::clamp(steeringNow, -kMaxGripSteering, kMaxGripSteering);
}

}  // namespace cs::ai_model
