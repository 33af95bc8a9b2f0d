#pragma once
// The driver at the wheel: turns the steering wheel with the front wheels, scrubs the arm clips, leans the neck
// with the g-force and turns the head with the steering. On the car's root, beside the controller.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Animation;
class DriftCarV4;
class Node;

class SteerWheel : public Component {
 public:
  static constexpr const char* kNeckPath = "KOVA_NO1/Controller_Body/spine/chest/neck";
  static constexpr const char* kHeadPath = "KOVA_NO1/Controller_Body/spine/chest/neck/head";

  Ref<Node> wheelFL;  // unused
  /// The driver model, set in the car's template.
  Ref<Node> driver;
  Ref<DriftCarV4> car;
  Ref<Node> steerWheel;                                // the steering-wheel holder
  float stockSteerWheelRX = 0, stockSteerWheelRY = 0;  // degrees, the wheel's modelled tilt
  float targetAngleLerp = 0;                           // degrees, follows the steering slowly
  float netrualTime = 0;                               // s near the centre
  float neckVZ = 0, neckVY = 0;                        // degrees per second
  float originY = 0, originZ = 0;                      // degrees, neck yaw and roll
  Ref<Animation> driverAnimation;
  Ref<Node> driverNeck;
  Ref<Node> driverBoby;
  Ref<Node> driverHand;
  float targetAngle = 0;  // degrees, steering this frame
  bool carInTransit = false;
  float newNetrualAngle = 0;       // degrees treated as the centre
  float shake = 0, shakeLerp = 0;  // degrees
  float shakeTimestep = 0;         // s to the next shake target

  /// The head bone; the inside cameras ride on it.
  Node* driverHead() const { return driverHead_.TryGet(); }
  void driverHead(Node* head);
  void showDriver();
  void showDriverHandOnly();
  float getFriction(float f) const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Scrub(bool drifting, float dt);
  Ref<Node> driverHead_;
};

}  // namespace cs
