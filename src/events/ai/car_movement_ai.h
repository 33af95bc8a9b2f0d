#pragma once
// The AI's movement model: a cheap planar rule set that the AI driver can step many times a frame in its
// look-ahead. Speed along a travel direction, a drift angle between travel and heading, and in grip a yaw rate.
#include "car/dynamics/car_movement.h"
#include "engine/scene/ref.h"
#include "events/ai/ai_lanes.h"
#include "events/ai/movement_data_ai.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace cs {

namespace ui {
class Text;
}  // namespace ui

/// A pose worked out off the scene: where a step's path ends before it is copied to the car. The ghost only
/// ever turns about the vertical, so its rotation is a yaw.
struct AIGhostPose {
  Vec3 position{0};
  float yaw = 0;  // degrees, positive to the right of +z

  Vec3 Forward() const;
  Vec3 Right() const;
  /// Faces along `forward`'s ground-plane direction, its heading from the maths library when `exact`.
  void SetForward(Vec3 forward, bool exact = true);
  /// Turns about the vertical through `pivot`; positive turns right.
  void RotateAround(Vec3 pivot, float degrees);
  /// The same with the turn's cosine and sine already worked out; the pivot must not be its own spot.
  void RotateAround(Vec3 pivot, float degrees, float cosine, float sine);

 private:
  // The last direction faced, bit for bit, and its yaw.
  std::uint32_t facedX_ = 0, facedZ_ = 0;
  float facedYaw_ = 0;
  bool facedExact_ = true;
};

/// Owned by the car controller next to the player's model; the controller switches to it while an AI drives.
class CarMovementAI final : public ICarMovement {
 public:
  static constexpr float maxSteeringAngle = 65;  // degrees

  CarMovementAI() = default;

  void SnapState(PredictFrameData& d) override;
  void ResetState(const PredictFrameData& d) override;
  void Start(Suspension& susp) override;
  void setBHPAndMass(float bhp, float mass) override;
  void DestroyHelperObjects() override;
  void Reset(Node& host, Node& w1, Node& w2, Node& w3, Node& w4) override;
  void Update(const DriveData& dv, bool steerProgressly, bool tireBroken, const AISimInfo* aiinfo, float dt,
              float groundFricF, float groundFricRL, float groundFricRR) override;
  bool isAtTheEdge() const override { return std::abs(GforceRight) + speed > 90; }
  Vec2 GetGForce() const override { return {GforceRight * -0.3f, GforceForward * -0.3f}; }
  /// A random grip between `val` and 1.3, so that AI cars differ.
  void SetTireGrip(float val) override;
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
  void isDrifting(bool value) override { rearSlipRate = value ? 1.0f : 0.0f; }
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

  /// Developer text over the race: a "debug log" line under the race's interface, made on first use.
  void print(const std::string& msg);

  float mmt() const { return mmt_; }
  void mmt(float value) { mmt_ = value; }

  /// Loads the shared curve set once; later calls keep it.
  static void LoadCurveData();
  static const MovementDataAI& Curves();
  /// Installs a curve set for every AI car (tools and tests that tune it).
  static void SetCurveData(std::shared_ptr<const MovementDataAI> data);
  /// 1 / (f × dt + 1): the damping factor of every drag.
  static float getFriction(float f, float dt) { return 1 / (f * dt + 1); }
  static Vec3 vector3Lerp(Vec3 myPt, Vec3 desPt, float a, float dt) {
    return myPt + (desPt - myPt) / ((0.0166f / dt) * a);
  }

  /// Where a step of `speed` × `dt` along `v1`, turning by `angle` radians on a circle, ends.
  struct CircleStep {
    Vec3 resultPos{0};
    Vec3 v2{0};
    float r = 0;                 // degrees turned
    float R = 0;                 // m, the circle's radius
    float cosine = 1, sine = 0;  // of the turn
    Vec3 velocityRight{0};
  };
  CircleStep updateVelocity(Vec3 pos, Vec3 v1, float angle, float stepSpeed, float dt);

  // The car and its wheels: front left, front right, rear left, rear right.
  Ref<Node> wheel1, wheel2, wheel3, wheel4;
  Ref<Node> transform;
  /// The step's path is worked out on this pose, then copied to the car: plain maths, no scene object.
  AIGhostPose MyGhost;
  /// The controller's suspension; the controller owns both.
  Suspension* suspension = nullptr;

  float speed = 0;  // m/s along velocity; negative reversing
  /// Direction of travel, about unit length; its vertical part is 0 after every step.
  Vec3 velocity{0};
  /// Grip: heading change, radians per second (±1.57). Drift: the counter-steer value.
  float steeringNow = 0;
  float cDSteerSpeed = 0;  // drift: the rate the steer turns the car at, building while steering
  float rearSlipRate = 0;  // 1 drifting, 0 gripping
  float tireGrip = 1;
  float GforceRight = 0, GforceForward = 0;
  float driftAngle = 0;         // degrees, −180 … 180
  float rotateSpeed = 0;        // degrees per second
  float justStartDrifting = 0;  // s since the drift began
  int gear = 0;
  bool justBrake = false;  // the brake is up: the next press is fresh
  float rpmRate = 0;       // engine load 0 … 1, above 1 with throttle and hand brake
  float acclFactor = 0, acclFactorDrift = 0;
  float steeringSpeed = 4.5f;
  float driftSteeringSpeed = 5;
  float maxRotateSpeed = 200;
  float brakeFric = 1;
  float steeringAngle = 0;  // displayed front wheel angle, −65 … 65
  float maxRotateSpeedExtra = 0;
  float yAcl = 0;
  bool isFullLocked = false;
  bool isTouge = false;
  bool IsRearOnground = false, IsFrontOnground = false;
  float aiCheatFactor = 1;          // multiplier on acceleration, the chaser's catch-up
  bool aiCheatFixDrifting = false;  // while set a drift never ends by itself
  bool aiCheatFixDrip = false;      // while set the drift ends at twice the rear friction
  /// Set by the driver's look-ahead on each of its runs' last step: the only one whose wheel angle is read.
  bool lookAheadLastStep = true;
  Ref<ui::Text> txt;

  /// From here to EndLookAhead the look-ahead's steps keep the body's pose here, as a position and a yaw,
  /// instead of writing it to the scene; the wheels are placed on the kept pose by where they sat on the body.
  /// Only for a body whose parent sits at the world's origin unturned; elsewhere the steps write the node.
  void BeginLookAhead();
  /// One step of the look-ahead on the kept pose: Update's rules with both axles on the ground of `groundNormal`,
  /// the headings carried along as angles. Update takes this way itself while a pose is kept; without one it does
  /// nothing.
  void StepAhead(const DriveData& dv, bool steerProgressly, bool tireBroken, Vec3 groundNormal, float dt,
                 float groundFricRL, float groundFricRR);
  /// Four look-aheads side by side, a candidate a lane: what StepAhead works on, of the model and of the kept
  /// body, in lanes.
  struct AheadBlock {
    using Lanes = ai_lanes::Lanes;
    using Mask = ai_lanes::Mask;
    Lanes speed, vx, vy, vz, steeringNow, cDSteerSpeed, rearSlipRate, GforceRight, GforceForward, driftAngle,
        rotateSpeed, justStartDrifting, gear, rpmRate, yAcl;
    Mask justBrake, fullLocked;
    Lanes px, py, pz, yaw, cosine, sine, fx, fy, fz, rx, ry, rz, hx, hy, hz, travelYaw;
    // The lane's controls and ground for the coming step.
    Lanes throttle, brake, handBrake, steer, nx, ny, nz;
  };
  /// StepLanes steps as StepAhead does on this model with these controls: a pose is kept, the car steers by rate
  /// on sound tyres outside a touge, and no extra rotation limit is set.
  bool StepsInLanes(bool steerProgressly, bool tireBroken) const;
  /// Every lane of `block` takes the model's state and the kept pose, as each look-ahead begins.
  void LoadLanes(AheadBlock& block);
  /// One look-ahead step of every lane: StepAhead's rules where StepsInLanes holds. The wheel lock, which only a
  /// look-ahead's last step leaves for the car, is worked out for lane `lockLane` alone (none for -1).
  void StepLanes(AheadBlock& block, float dt, float groundFricRL, float groundFricRR, int lockLane);
  /// For tools that weigh the look-ahead against the car's own step: while set, the look-ahead keeps no pose and
  /// steps with the library's angles, as the car's own step does.
  bool exactLookAhead = false;
  /// Leaves the kept pose unwritten: the caller puts the body back itself.
  void EndLookAhead() { held_.active = held_.pending = false; }
  /// A pose is kept: BeginLookAhead took it, and the steps go by StepAhead.
  bool KeepsPose() const { return held_.active; }
  /// The kept body's forward axis; only while a pose is kept.
  Vec3 KeptForward() const { return held_.forward; }
  /// The body's pose as the model last left it, kept or on the node.
  Vec3 BodyPosition() const { return held_.active ? held_.position : NodePosition(); }
  Quat BodyRotation() const;

 private:
  /// StepLanes for a block of which all lanes drift (`kMode` 1), all grip (2), or either (0).
  template <int kMode>
  void StepLanesAs(AheadBlock& block, float dt, float groundFricRL, float groundFricRR, int lockLane);
  /// The engine's load and the gear a step begins with, for the car's own step and the look-ahead's.
  void EngineLoadAndGear(float throttle, float brake, float handBrake, float dt);
  /// The body's pose while the look-ahead keeps it: the node's own pose turned about the vertical and moved.
  struct HeldPose {
    bool active = false;
    bool pending = false;  // moved here since the node last was
    Vec3 position{0};
    float yaw = 0;               // degrees, 0 … 360
    float cosine = 1, sine = 0;  // of the turn from the node's own yaw
    Vec3 forward{0}, right{0};   // the body's axes
    Vec3 startPosition{0};       // the node's own pose, which it keeps meanwhile
    Quat startRotation{1, 0, 0, 0};
    float startYaw = 0;
    Vec3 startForward{0}, startRight{0};
    float travelYaw = 0;               // degrees: the heading of the travel, carried from step to step
    Vec3 heading{0}, startHeading{0};  // the forward axis on the ground plane, unit length
  };
  struct AheadCurve;
  struct AheadCurves;
  /// The shared curves laid out for the look-ahead's steps.
  static const AheadCurves& PreparedCurves();
  const AheadCurves* aheadCurves_ = nullptr;  // taken when a pose is kept
  /// The body's axes and yaw (degrees, 0 … 360).
  struct BodyFrame {
    Vec3 forward, right;
    float yaw;
  };
  BodyFrame Body() const { return held_.active ? BodyFrame{held_.forward, held_.right, held_.yaw} : NodeFrame(); }
  Vec3 NodePosition() const;
  BodyFrame NodeFrame() const;
  /// Puts the body at `position` with yaw `yaw`, keeping its pitch and roll; `from` is where it was.
  void MoveBody(Vec3 position, float yaw, const BodyFrame& from);
  /// Puts a kept pose on the body node.
  void WriteHeldPose();
  /// World position of wheel `index` (front left, front right, rear left, rear right) on the body's pose.
  Vec3 WheelPosition(int index);

  HeldPose held_;
  /// Set for the car's own step, which keeps the maths library's angles its handling was tuned on; the
  /// look-ahead's steps take the cheaper forms, good to a few millionths of a degree.
  bool exact_ = true;
  // Where the wheels sit on the body, as offsets from it along the world's axes at the pose they were read on:
  // the look-ahead does not move them, so they are read once a decision and again after the car's own step.
  bool wheelsKnown_ = false;
  std::array<Vec3, 4> wheelOffsets_{};
  struct {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  } wheelsRead_;
  static std::shared_ptr<const MovementDataAI> curveData;
  float mmt_ = 0;
};

}  // namespace cs
