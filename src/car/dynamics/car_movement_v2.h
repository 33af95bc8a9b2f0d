#pragma once
// The player's movement model: a tuned, curve-driven rule set for grip, drift and the turn of the body, stepped
// once per frame by the car controller. Vertical motion belongs to the suspension.
#include "car/dynamics/car_movement.h"
#include "car/dynamics/car_movement_data.h"
#include "engine/scene/ref.h"

#include <array>
#include <memory>
#include <string>

namespace cs {

class Node;
class Suspension;
namespace ui {
class Text;
}

/// Owned by the car controller, next to the suspension it reads.
class CarMovementV2 final : public ICarMovement {
 public:
  CarMovementV2() = default;

  void SnapState(PredictFrameData& d) override;
  void ResetState(const PredictFrameData& d) override;
  void Start(Suspension& susp) override;
  void setBHPAndMass(float bhp, float mass) override;
  void DestroyHelperObjects() override;
  void Reset(Node& host, Node& w1, Node& w2, Node& w3, Node& w4) override;
  void Update(const DriveData& dv, bool steerProgressly, bool tireBroken, const AISimInfo* aiinfo, float dt,
              float groundFricF, float groundFricRL, float groundFricRR) override;
  bool isAtTheEdge() const override { return _isAtTheEdge; }
  Vec2 GetGForce() const override { return {GforceRight * -0.3f, GforceForward * -0.3f}; }
  void SetTireGrip(float val) override { tireGrip = val; }
  void endDrift(bool forceEnd) override;
  void startDrift() override;
  void carStop() override;

  float AiCheatFactor() const override { return aiCheatFactor; }
  void SetAiCheatFactor(float value) override { aiCheatFactor = value; }
  bool AiCheatFixDrifting() const override { return aiCheatFixDrifting; }
  void SetAiCheatFixDrifting(bool value) override { aiCheatFixDrifting = value; }
  float Speed() const override { return speed; }
  void SetSpeed(float value) override { speed = value; }
  Vec3 Velocity() const override { return velocity; }
  void SetVelocity(Vec3 value) override { velocity = value; }
  bool isDrifting() const override { return rearSlipRate > 0; }
  void isDrifting(bool value) override;
  float RearSlipRate() const override { return rearSlipRate; }
  void SetRearSlipRate(float value) override { rearSlipRate = value; }
  float DriftAngle() const override { return driftAngle; }
  void SetDriftAngle(float value) override { driftAngle = value; }
  float RotateSpeed() const override { return rotateSpeed; }
  void SetRotateSpeed(float value) override { rotateSpeed = value; }
  int Gear() const override { return gear; }
  void SetGear(int value) override { gear = value; }
  float SteeringAngle() const override { return steeringAngle; }
  void SetSteeringAngle(float value) override { steeringAngle = value; }
  float MaxRotateSpeedExtra() const override { return maxRotateSpeedExtra; }
  void SetMaxRotateSpeedExtra(float value) override { maxRotateSpeedExtra = value; }
  float YAcl() const override { return yAcl; }
  void SetYAcl(float value) override { yAcl = value; }
  void SetIsFullLocked(bool value) override { isFullLocked = value; }
  bool IsFullLocked() const override { return isFullLocked; }
  float GetWheelAngleToSteerAngle(float a) const override;
  float GetRPM_ExhaustViberCurve(float rpm) const override;

  // Developer aids without callers.
  float getDriftSteeringSpeed() const { return driftSteeringSpeed; }
  void zeroSteerInputUpdate(float /*handBrakeInput*/, float /*throttleInput*/, float /*tireFricFactor*/, float /*dt*/) {
  }
  static Vec3 vector3Lerp(Vec3 myPt, Vec3 desPt, float a, float dt) {
    return myPt + (desPt - myPt) / (0.0166f / dt * a);
  }
  /// Shows `text` on an overlay "debug log" under the race HUD, made on first use.
  void print(const std::string& text);
  /// Shows |value| as a bar of "|", one per whole unit and at most 50, on the overlay "debug log2".
  void print2(float value);

  /// Loads the shared curve set once; later calls keep it.
  static void LoadCurveData();
  static const CarMovementData& Curves();
  /// Installs a curve set for every car (tools and tests that tune it).
  static void SetCurveData(std::shared_ptr<const CarMovementData> data);

  // The car and its wheels: front left, front right, rear left, rear right.
  Ref<Node> wheel1, wheel2, wheel3, wheel4;
  Ref<Node> transform;
  // A hidden copy of the car's pose on which each step's path is worked out.
  Ref<Node> MyGhost, ghostWheel1, ghostWheel2, ghostWheel3, ghostWheel4;
  /// The controller's suspension; the controller owns both.
  Suspension* suspension = nullptr;

  float speed = 0;
  /// Direction of travel; its vertical part is 0 after every step, and it is not renormalised.
  Vec3 velocity{0};
  /// Yaw rate of the path, radians per second.
  float steeringNow = 0;
  float cDSteerSpeed = 0, cDSteerSpeed2 = 0;
  /// 0 while gripping; 0.001 … 2 while drifting.
  float rearSlipRate = 0;
  /// About 1 for stock tires.
  float tireGrip = 10;
  float GforceRight = 0, GforceForward = 0;
  float driftAngle = 0, rotateSpeed = 0;
  float justStartDrifting = 0;  // seconds, up to 100
  float justStartDriftingRotateSpeed = 0;
  int gear = 0;
  bool justBrake = false;
  float rpmRate = 0;
  float steerFactor = 0.01f;
  float wheelbase = 2.55f;
  bool toStraight = false;
  float toStraightSteering = 0, toStraightJustEndTimer = 0;
  float acclFactor = 2.05f;
  static constexpr float maxSteeringAngle = 65, steeringSpeed = 4.5f, driftSteeringSpeed = 5, maxRotateSpeed = 200,
                         brakeFric = 1;
  float steeringAngle = 0, maxRotateSpeedExtra = 0, yAcl = 0;
  bool isFullLocked = false;
  bool isTouge = false;
  float horsePower = 0;
  float steerCenterTimer = 0;
  bool handbrakeInitial = false;
  std::array<float, 5> steerInputArray{};
  float steerInputArrayTimer = 0, SumDeltaSteerInput = 0;
  float extraSteerLeftFootBraking = 0, extraSteerSpeedLeftFootBraking = 0, leftFootBrakingTimer = 0;
  bool IsRearOnground = false, IsFrontOnground = false;
  static constexpr float kPedalRampStart = 10;  // ramp rate a pedal starts from when pressed
  // A new model starts as after a frame with both pedals up (rate 10), so that a brake held from the first
  // frame grips at once instead of reading as a fresh press that selects reverse.
  float throttleInput = 0, throttleInputDelta = kPedalRampStart, brakeInput = 0, brakeInputDelta = kPedalRampStart;
  float justEndDrifting = 0;  // seconds, up to 100
  bool _isAtTheEdge = false;
  float aiCheatFactor = 0;
  bool aiCheatFixDrifting = false;

 private:
  struct StepInput;
  struct Grip;
  struct Path;

  void RampPedals(const DriveData& dv, float dt);
  void EngageGear(const StepInput& in);
  void PullHandBrake(const StepInput& in);
  float ReadGround(const AISimInfo* aiinfo);
  Grip MeasureGrip(const StepInput& in) const;
  void AccelerateDrifting(const StepInput& in, const Grip& grip);
  void AccelerateGripping(const StepInput& in, const Grip& grip);
  void ApplyFriction(const StepInput& in, const Grip& grip, float slope, float startSpeed);
  bool CountSteeringTime(const StepInput& in, const Grip& grip);
  void SteerDrifting(const StepInput& in, const Grip& grip, bool lateralTrigger);
  bool StraightenOrFree(const StepInput& in, bool lateralTrigger);
  void TurnTravelTowardNose(const StepInput& in, const Grip& grip);
  float FrontAxleTarget(const StepInput& in, const Grip& grip);
  void SteerGripping(const StepInput& in);
  void StartOrEndDrift(const StepInput& in, const Grip& grip, bool lateralTrigger);
  float HoldTougeEdge(const StepInput& in, const Grip& grip);
  void LimitDriftSteering();
  Path MoveCar(const StepInput& in);
  void ShowWheelAngle(const StepInput& in, const Path& path, float edge);
  void MeasureGForce(float startSpeed, Vec3 startVelocity, float dt);

  Path updateVelocity(Vec3 p, Vec3 v, float theta, float speedNow, float dt);
  float gripSteerUpdate(bool progressive, float st, float dt, float sn, float rate) const;

  static std::shared_ptr<const CarMovementData> curveData;
  Ref<ui::Text> debugLog_, debugLog2_;
  // Remembered by the move for the wheel angle.
  Vec3 oldFrontLeft_{0}, oldFrontRight_{0}, oldPosition_{0}, oldForward_{0};
};

}  // namespace cs
