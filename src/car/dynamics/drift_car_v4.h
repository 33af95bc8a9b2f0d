#pragma once
// The car controller: the component through which races, AI, replays, online play, HUD, cameras and sounds reach
// a car. Each frame it reads the driver, lets the race rule rewrite the controls, and steps the tire, the
// movement model, the suspension, the ground push, the engine and the lamps in a fixed order.
#include "car/dynamics/car_layout.h"
#include "car/dynamics/car_movement_v2.h"
#include "car/dynamics/drive_data.h"
#include "car/dynamics/engine_v2.h"
#include "car/dynamics/frame_data.h"
#include "car/dynamics/ground_type.h"
#include "car/dynamics/light_states.h"
#include "car/dynamics/suspension.h"
#include "car/dynamics/tire.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>

namespace cs {

class CarCollider;
class CarData;
class TireData;
struct SavedEngine;
class Node;
class Playback;
class Skidmarks;

/// Simulation constants.
struct SystemParams {
  static constexpr float G = 10;
  static constexpr float TICK = 1.0f / 60;
  static constexpr int FPS = 60;
};

/// On the car's root node. `layout` names the built car's nodes and dimensions.
class DriftCarV4 final : public Component {
 public:
  static constexpr float G = 10;

  explicit DriftCarV4(CarLayout layout);
  ~DriftCarV4() override;

  /// Attaches a driver. The input is borrowed: it must outlive its use here, or be replaced first.
  void SetDriverInput(IDriverInput& inp);
  void InitKeyboardDriverInput();
  void InitNoneDriverInput();
  void SetUseAIMovment();
  /// Puts the car at rest at its current pose.
  void Reset();
  /// Re-reads the engine, mass and tire of the built car from its CarStructure's saved data, and tells the engine
  /// sound the rev ceiling; nothing without a CarStructure.
  void ReloadData();
  /// What ReloadData applies from the built car's saved data: its engine, total mass and tire (the car's
  /// `tire`, passed apart so that this file needs no game data header).
  void ReloadData(const CarData& data, const std::shared_ptr<TireData>& tireData);
  /// The same from plain figures; no engine keeps the fitted one.
  void ReloadData(const SavedEngine* engineData, float totalMass, const std::shared_ptr<TireData>& tireData);
  void SetExtraForce(Vec3 f, bool hitWall);
  void SetExtraRotation(float r, bool enter);
  void Simulate(const DriveData& drv, float dt, const AISimInfo* aiinfo);
  void SnapState(PredictFrameData& f);
  void ResetState(const PredictFrameData& fd);
  void RenderFrame(const FrameData& fd);
  void RenderFrame(const FrameData& fd, float frameDt);
  void OnlinePredictionSimulate(const FrameData& f0, const FrameData& f1, float expolation);
  void SetIdle(bool b);
  void SetOffline(bool b);
  void SetTogglePlayback(bool b) { togglePlayback = b; }
  /// The car and each of its wheels draw their tyre marks into `marks`.
  void BindSkidMarks(Skidmarks& marks);
  /// Clears the bound mark mesh, when there is one.
  void ClearSkidmarks();
  void SetToggleNetplay(bool b) { toggleNetplay = b; }
  void DestroyHelpers();
  Node* newParticle(const std::string& id, Vec3 position);

  static Vec3 Decelerate(Vec3 vector, float m, float d);
  static float DecelRotation(float rotSpeed, float d);
  static float LerpDecel(float v, float m, float d);

  Vec3 velocity() const { return moveDirection * speed; }
  Vec3 veloctyIncludeExtra() const { return velocity() + extraVelocity; }
  Vec3 MiddlePosition() const;
  Vec2 GForce() const { return gforce; }
  bool BounceHitNeedPunish() const { return BounceForceMagnitude > 2; }
  float BounceHitStrength() const { return BounceForceMagnitude; }
  float BounceHitRotation() const { return BounceForceRotation; }
  bool noneSimulation() const { return togglePlayback || toggleNetplay; }
  bool IsAIMovement() const { return movement != &hero_movement; }
  bool Actived() const;
  void Actived(bool value);

  // Set up once.
  std::string racerName;
  bool isGhost = false;
  float AxleDistance = 0;
  float Mass = 1500;
  Ref<CarCollider> carCollider;
  CarLayout layout;
  std::unique_ptr<Suspension> suspSim;
  Tire tire;
  EngineV2 engine;
  LightStates lightStates;
  CarMovementV2 hero_movement;
  /// The AI model: the car's AI driver brings it when it wakes. An AI driver never moves the car by the
  /// player's model.
  std::unique_ptr<ICarMovement> ai_movement;
  ICarMovement* movement = &hero_movement;
  bool fixedAIMovment = false;
  Ref<Node> idleModel;
  /// The car's replay recorder, made by the race that records it.
  std::shared_ptr<Playback> playback;
  Ref<Skidmarks> skidmarks;  // the scene's skid-mark mesh, bound to this car

  // Driving.
  IDriverInput* input = nullptr;
  IDriverInputModifier* inputModifier = nullptr;
  DriveData dv;
  float dt = 0.01667f;

  // Simulated state.
  float speed = 0;
  Vec3 moveDirection{0, 0, 1};
  Vec2 gforce{0};
  float angleDrift = 0, deltaAngleDrift = 0, lastAngleDrift = 0;
  bool toggleDrift = false;
  float frontWheelAngle = 0;
  bool isFullLocked = false, isAtTheEdge = false;
  bool rearGrounded = false;
  GroundType groundType = GroundType::Normal;
  Vec3 extraVelocity{0};
  float BounceForceMagnitude = 0, BounceForceRotation = 0, BounceSpeedLoss = 0;

  // Set by others.
  bool togglePlayback = false, toggleNetplay = false;
  bool IsOffline = false, IsIdle = false;
  bool justHitWall = false, justHitCar = false;
  Vec3 pointHitWall{0};
  bool cameraInside = false;
  bool smoothPulling = false;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
  /// The collision body and the movement models' hidden ghosts stand beside the car, not under it: they go with it.
  void OnDestroy() override;

 private:
  void Drive();
  void PushFromGround(float stepDt, bool ownSpeedOnly);
  void OnlineSimulateSuspension(float h, bool render);
  Vec3 Forward() const;
  void ApplyChosenModel(MovementType type);

  std::unique_ptr<IDriverInput> ownInput_;
};

}  // namespace cs
