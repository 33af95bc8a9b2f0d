#pragma once
// The planar movement model of a car: speed along the direction of travel, drift angle and the turn of the
// body about its vertical axis. The controller drives one through this interface; the operations keep the
// order the player and AI models share.
#include "car/dynamics/drive_data.h"
#include "engine/base/maths.h"

namespace cs {

class Node;
class Suspension;
struct PredictFrameData;

/// The ground under an AI driver's look-ahead step; the player model reads only the normal.
struct AISimInfo {
  Vec3 groundPosition{0};
  Vec3 groundNormal{0, 1, 0};
  Vec4 groundPlane{0, 1, 0, 0};  // normal and distance
};

class ICarMovement {
 public:
  virtual ~ICarMovement() = default;

  virtual void SnapState(PredictFrameData& d) = 0;
  virtual void ResetState(const PredictFrameData& d) = 0;
  /// Binds the car's suspension; once before the car's first frame.
  virtual void Start(Suspension& susp) = 0;
  virtual void setBHPAndMass(float bhp, float mass) = 0;
  virtual void DestroyHelperObjects() = 0;
  /// Binds the car and its wheels (front left, front right, rear left, rear right) and puts the model at rest.
  virtual void Reset(Node& host, Node& w1, Node& w2, Node& w3, Node& w4) = 0;
  /// One step; moves and turns the host. `aiinfo` is set only in an AI driver's look-ahead step.
  virtual void Update(const DriveData& dv, bool steerProgressly, bool tireBroken, const AISimInfo* aiinfo, float dt,
                      float groundFricF, float groundFricRL, float groundFricRR) = 0;
  /// The front is at its grip limit on a touge road.
  virtual bool isAtTheEdge() const = 0;
  /// (sideways, lengthways) g-force of the step.
  virtual Vec2 GetGForce() const = 0;
  virtual void SetTireGrip(float val) = 0;
  virtual void endDrift(bool forceEnd) = 0;
  virtual void startDrift() = 0;
  virtual void carStop() = 0;

  virtual float AiCheatFactor() const = 0;
  virtual void SetAiCheatFactor(float value) = 0;
  virtual bool AiCheatFixDrifting() const = 0;
  virtual void SetAiCheatFixDrifting(bool value) = 0;
  /// Signed: negative when reversing.
  virtual float Speed() const = 0;
  virtual void SetSpeed(float value) = 0;
  /// The direction of travel, not scaled by speed.
  virtual Vec3 Velocity() const = 0;
  virtual void SetVelocity(Vec3 value) = 0;
  virtual bool isDrifting() const = 0;
  virtual void isDrifting(bool value) = 0;
  virtual float RearSlipRate() const = 0;
  virtual void SetRearSlipRate(float value) = 0;
  /// Body angle against the direction of travel, degrees; positive with the nose to the right.
  virtual float DriftAngle() const = 0;
  virtual void SetDriftAngle(float value) = 0;
  /// Degrees per second.
  virtual float RotateSpeed() const = 0;
  virtual void SetRotateSpeed(float value) = 0;
  /// −1 reverse, 0 stopped, 1 forward.
  virtual int Gear() const = 0;
  virtual void SetGear(int value) = 0;
  /// Displayed front wheel angle, degrees.
  virtual float SteeringAngle() const = 0;
  virtual void SetSteeringAngle(float value) = 0;
  /// Allowance above the speed's rotation limit, set by impacts.
  virtual float MaxRotateSpeedExtra() const = 0;
  virtual void SetMaxRotateSpeedExtra(float value) = 0;
  /// Vertical push handed to the suspension.
  virtual float YAcl() const = 0;
  virtual void SetYAcl(float value) = 0;
  virtual void SetIsFullLocked(bool value) = 0;
  virtual bool IsFullLocked() const = 0;
  virtual float GetWheelAngleToSteerAngle(float a) const = 0;
  virtual float GetRPM_ExhaustViberCurve(float rpm) const = 0;
};

}  // namespace cs
