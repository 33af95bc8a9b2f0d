#pragma once
// The race camera of a track scene: follows one car of a target list through one of fourteen views, and hands
// the picture to the track-side camera groups for the CCTV view. The track scene owns it; races, the HUD and
// online play drive it through the race manager.
#include "car/camera/drift_camera_orbit.h"
#include "data/player_data.h"
#include "engine/base/maths.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace cs {

class DriftCarV4;
class Node;

class DriftCamera final : public Component {
 public:
  /// Runs after the cars have stepped, so it frames where they are this frame.
  static constexpr int kUpdateOrder = 100;

  CAMERA_TYPE type = CAMERA_TYPE::FOLLOW_NEAR;
  /// The camera node, set by the scene's author; the rig makes it a child of the wrapper.
  Ref<Node> mainCamera;
  /// Track-side groups; each node carries an ICameraGroupLink.
  std::vector<Ref<Node>> CCTV_GROUP;
  std::int32_t currentCCTVGroup = 0;
  Ref<Node> ghostCamera;
  std::vector<Ref<Node>> targets;
  std::int32_t targetIndex = 0;
  Ref<Node> head;
  Ref<DriftCarV4> car;
  float tilt = 0, tiltSpeed = 0, tiltAcl = 0;  // degrees, degrees/s, degrees/s²
  std::int32_t readyGoType = 0;
  float readyGoTime = 0;  // seconds left of the intro shot
  /// +1 when the followed car's steering wheel is on the left, −1 otherwise.
  std::int32_t LHD = 1;
  LayerMask layerMask = 0;
  bool DroneMode = false;
  float dThrottle = 0, dYaw = 0, dPitch = 0, dRoll = 0;
  float lastPinchDist = 0;  // pixels; 0 while no pinch runs
  DriftCameraOrbit orbit;
  std::vector<std::int32_t> readyGoIndex;

  /// The race camera of the scene now running; none outside a track scene.
  static Ref<DriftCamera> instance;
  /// The HUD's reverse-look switch; cleared whenever a rig is made.
  static inline bool toggleInputReverseCam = false;
  /// The billboard hook: told once of each camera that starts rendering the race.
  static inline std::function<void(Node& camera)> cameraRegistered;
  /// Tells whether a car's steering wheel is on the left; unset means on the left.
  static inline std::function<bool(Node& car)> isLeftHandDrive;

  void addTarget(Node& carObject);
  void SetMainTarget(Node& carObject);
  /// True when the removed car was the followed one.
  bool RemoveTarget(Node& carObject);
  void nextTarget();
  void SetCamera();
  void changeCamera();
  DriftCarV4* TargetCar() const;
  Node* currentCamera() const;
  void currentCamera(Node* camera);
  Node& camWraper() const { return *wrapper_; }
  void shut_down_CCTV_Group();
  bool IsToggleReverse() const;

  void ResetDrone();
  void initRandom();
  /// index −1 keeps the shot type; `shotCar` null means the followed car.
  void startReadyGoCamera(int index, DriftCarV4* shotCar);

  /// The trailing rule: moves c toward g by the share t / (0.0166 × lag), never past g.
  static Vec3 positionLerp(Vec3 c, Vec3 g, float lag, float t);
  static Vec3 positionLerp(Vec3 c, Vec3 g, Vec3 lags, float t);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;

 private:
  struct Pose {
    Vec3 P, F, R, U;
  };
  static Pose PoseOf(const Node& carNode);
  void FollowCar(const Pose& pose, float t, float sign, Vec3& pivot);
  void LevelForward(Vec3 lookAt);
  void KeepLineOfSight(Vec3 from);
  void StepReadyGo(float frameTime);
  void PlaceReadyGo(const Pose& pose);
  void StepDrone();
  void StepOrbitDrone(float dt);
  void StepFlyingDrone(float dt, int kind);
  void KeepDroneAboveGround();
  void SetFieldOfView(float degrees, float nearClip);
  void ShowMainCamera(bool show);

  Ref<Node> wrapper_;
  Ref<Node> currentCamera_;
  std::vector<RayHit> sightHits_;  // kept, so that the per-frame test allocates nothing
};

}  // namespace cs
