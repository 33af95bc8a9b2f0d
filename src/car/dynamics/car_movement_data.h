#pragma once
// The tuned curves of the player movement model, loaded once from the asset "movement 2" and shared by all cars.
#include "engine/base/curve.h"
#include "engine/base/status.h"

#include <string>
#include <string_view>

namespace cs {

/// 31 response curves, linear between keys and held outside them. What each is sampled at is told where the
/// movement step uses it.
struct CarMovementData {
  Curve GripAngleFric;
  Curve GripSpeedFric;
  Curve GripSpeedAcl;
  Curve GripAngleAcl;
  Curve GripSpeedSteer;
  Curve DriftAngleAcl;
  Curve DriftAngleAclNoThrottle;
  Curve DriftAngleReturnStraight;
  Curve DriftAngleReturnStraight2;
  Curve DriftSpeedReturnStraight;
  Curve DriftAngleFric;
  Curve DriftAngleSpeedFric;
  Curve DriftSpeedSteer;
  Curve DriftAngleSteer;
  Curve DriftAngleSteerNoThrottle;
  Curve DriftAngleSteerLowSpeed;
  Curve DriftAngleSteerHighToLowRATE;
  Curve DriftAngleStraightVelocity;
  Curve DriftSpeedStraightVelocity;
  Curve DriftSpeedRotate;
  Curve SpeedBrake;
  Curve InputGravitySteerCurve;
  Curve RPM_ExhaustViberCurve;
  Curve GForeUnderRate;
  Curve WheelAngleToSteerAngle;
  Curve SpeedHandBrake;
  Curve SliprateToStraight;
  Curve DriftSpeedInertia;
  Curve SpeedIntialInertia;
  Curve SpeedSteerLimit;
  Curve HorsepowerToAcceleration;

  /// Reads a JSON object of curves by field name; `source` names the text in errors. Every curve must be there.
  static Status FromJson(std::string_view text, const std::string& source, CarMovementData& out);
  /// The shipped set: assets/data/movement 2.json, found beside or above the running program.
  static Status LoadShipped(CarMovementData& out);
};

}  // namespace cs
