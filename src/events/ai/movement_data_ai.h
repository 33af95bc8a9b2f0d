#pragma once
// The tuned curves of the AI movement model, loaded once from the asset "movement_ai_data" and shared by every
// AI-driven car.
#include "engine/base/curve.h"
#include "engine/base/status.h"

#include <string>
#include <string_view>

namespace cs {

/// 23 response curves, linear between keys and held outside them. Speeds in m/s, angles in degrees.
struct MovementDataAI {
  Curve GripAngleFric;               // at |steeringNow|
  Curve GripSpeedFric;               // at |speed|
  Curve GripSpeedAcl;                // at speed
  Curve GripAngleAcl;                // at |driftAngle|
  Curve GripSpeedSteer;              // at |speed|
  Curve DriftAngleAcl;               // at |driftAngle|, throttle without hand brake
  Curve DriftSpeedAcl;               // at speed
  Curve DriftAngleAclNoThrottle;     // at |driftAngle|
  Curve DriftAngleReturnStraight;    // at |driftAngle|
  Curve DriftSpeedReturnStraight;    // at speed
  Curve DriftSpeedFric;              // at |speed|
  Curve DriftAngleFric;              // at |driftAngle|
  Curve DriftSpeedSteer;             // at speed
  Curve DriftAngleSteer;             // at |driftAngle|
  Curve DriftAngleStraightVelocity;  // at |driftAngle|
  Curve DriftSpeedStraightVelocity;  // at speed
  Curve DriftSpeedRotate;            // at speed
  Curve SpeedBrake;                  // at speed
  Curve InputGravitySteerCurve;      // at |steer|
  Curve RPM_ExhaustViberCurve;       // at rpm
  Curve GForeUnderRate;              // at |GforceRight| + speed
  Curve WheelAngleToSteerAngle;      // at the wheel angle
  Curve SpeedHandBrake;              // at speed

  /// Reads a JSON object of curves by field name; `source` names the text in errors. Every curve must be there.
  static Status FromJson(std::string_view text, const std::string& source, MovementDataAI& out);
  /// The shipped set: assets/data/movement_ai_data.json, found beside or above the running program.
  static Status LoadShipped(MovementDataAI& out);
};

}  // namespace cs
