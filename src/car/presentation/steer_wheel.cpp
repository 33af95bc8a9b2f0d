/*
 * Turns the cockpit's steering wheel and poses the driver to match the car. OnCreate finds the
 * parts and OnStart reads their rest angles. Each frame Update derives targetAngle from the front
 * wheels, adds a shake and has Scrub choose the arm animation; LateUpdate then moves neck and
 * head, using the same targetAngle. Steps use the car's own dt rather than the world's, and
 * missing parts are skipped.
 */
#include "car/presentation/steer_wheel.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/race_flags.h"
#include "engine/base/clock.h"
#include "engine/render/animation.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {

constexpr const char* kGrip = "STEERWHEEL";
constexpr const char* kDrift = "STEERWHEEL_DRIFT";
constexpr const char* kLooseL = "STEERWHEEL_LOOSE_L";
constexpr const char* kLooseR = "STEERWHEEL_LOOSE_R";
constexpr float kNeckRestYaw = 35;  // degrees: the neck bone's yaw with the head upright

float Signed180(float degrees) {
  return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

void SteerWheel::driverHead(Node* head) {
  driverHead_ = Ref<Node>(head);
}

void SteerWheel::showDriver() {
  if (driverHand) driverHand->SetActive(false);
  if (driverBoby) driverBoby->SetActive(true);
}

void SteerWheel::showDriverHandOnly() {
  if (driverHand) driverHand->SetActive(true);
  if (driverBoby) driverBoby->SetActive(false);
}

float SteerWheel::getFriction(float f) const {
  const float step = car ? car->dt : 0.0f;
  return 1 / (std::abs(step * f) + 1);
}

void SteerWheel::OnCreate() {
  Node& self = GetNode();
  if (auto* driven = self.Get<DriftCarV4>()) car = *driven;
  if (auto* structure = self.Get<CarStructure>(); structure && structure->interior)
    steerWheel = structure->interior->steeringWheel;
  if (!driver) return;
  if (auto* animation = driver->GetInChildren<Animation>()) driverAnimation = *animation;
  driverNeck = Ref<Node>(driver->Find(kNeckPath));
  driverHead(driver->Find(kHeadPath));
  driverBoby = Ref<Node>(driver->Find("MAN"));
  driverHand = Ref<Node>(driver->Find("HAND_ONLY"));
}

void SteerWheel::OnStart() {
  if (steerWheel) {
    const Vec3 tilt = steerWheel->LocalEulerAngles();
    stockSteerWheelRX = tilt.x;
    stockSteerWheelRY = tilt.y;
  }
  if (driverAnimation) {
    // These two clips are used as poses: Scrub sets their time by the wheel angle, so they must
    // not play on by themselves.
    driverAnimation->SetSpeed(kGrip, 0);
    driverAnimation->SetSpeed(kDrift, 0);
  }
  targetAngleLerp = 0;
  if (driverNeck) {
    const Vec3 neck = driverNeck->LocalEulerAngles();
    originY = Signed180(neck.y);
    originZ = Signed180(neck.z);
  }
}

void SteerWheel::Update() {
  if (RaceFlags::Paused || !car) return;
  DriftCarV4& driven = *car;
  const float dt = driven.dt;
  const bool drifting = driven.movement && driven.movement->isDrifting();
  targetAngle = driven.movement ? driven.movement->GetWheelAngleToSteerAngle(driven.frontWheelAngle) : 0;
  // Follows the angle before the shake is added; Scrub reads the gap between the two as how fast
  // the wheel is being turned.
  targetAngleLerp += std::abs(dt) * 5 * (targetAngle - targetAngleLerp);

  // A small random shake of the wheel, stronger while sliding.
  shakeTimestep -= dt;
  if (shakeTimestep < 0) {
    Random& random = Clock::Current().Rng();
    const float limit = drifting ? 10.0f : std::clamp(0.1f * targetAngle, 0.5f, 5.0f);
    // Scaled by speed, so a standing car draws a shake of 0.
    shake = std::clamp(random.Range(-0.5f, 0.5f) * driven.speed, -limit, limit);
    shakeTimestep = random.Range(0.1f, 0.4f);
  }
  shakeLerp += (shake - shakeLerp) * std::clamp(3 * dt, 0.0f, 1.0f);
  // Added to targetAngle itself, so the arms and the head move with the shake too.
  targetAngle += shakeLerp;

  // Full lock of 65 degrees turns the wheel 450.
  if (steerWheel) steerWheel->SetLocalEulerAngles({stockSteerWheelRX, stockSteerWheelRY, targetAngle * 450 / 65});
  Scrub(drifting, dt);
}

void SteerWheel::Scrub(bool drifting, float dt) {
  Animation* animation = driverAnimation.TryGet();
  if (!animation) return;
  if (drifting && std::abs(targetAngle - targetAngleLerp) > 15) {
    carInTransit = true;
    animation->CrossFade(targetAngle < targetAngleLerp ? kLooseL : kLooseR, 0.05f);
  }
  if (carInTransit) {
    if (std::abs(dt * (targetAngle - targetAngleLerp)) < 6) {
      carInTransit = false;
      // The hands take hold again here, and later poses are measured from this angle.
      newNetrualAngle = targetAngle;
    }
    animation->SetSpeed(kLooseL, std::abs(dt) * 60);
    animation->SetSpeed(kLooseR, std::abs(dt) * 60);
    return;
  }
  if (drifting) {
    // At the neutral angle the clip stands at its middle, 0.5. An angle 14 degrees beyond it gives
    // 14 × 450 / 70 = 90, so the time is 0.75.
    const float c = std::fmod((targetAngle - newNetrualAngle) * 450 / 70, 180.0f);
    animation->CrossFade(kDrift, 0.4f);
    animation->SetNormalizedTime(kDrift, (c / 180 + 1) * 0.5f);
    return;
  }
  if (newNetrualAngle != 0) {
    // The grip returns to straight ahead once the wheel has stayed within 8 degrees for more than
    // 2 s; a larger angle restarts the count.
    netrualTime = std::abs(targetAngle) < 8 ? netrualTime + std::abs(dt) : 0;
    if (netrualTime > 2) newNetrualAngle = 0;
  }
  const float c = std::fmod((targetAngle - newNetrualAngle) * 450 / 70, 360.0f);
  // Dividing by 370 while c stays below 360 in size keeps the time just inside the clip's ends,
  // about 0.014 to 0.986.
  animation->SetNormalizedTime(kGrip, (c / 370 + 1) * 0.5f);
  animation->CrossFade(kGrip, 0.4f);
}

void SteerWheel::LateUpdate() {
  if (RaceFlags::Paused || !car) return;
  const float dt = car->dt;
  if (driverNeck) {
    // The pull below is not scaled by dt, so stepping it while the car's time stands still would
    // build up speed and make the neck jump afterwards.
    if (dt != 0) {
      const Vec2 g = car->gforce;
      // Sideways load sets the roll: 1.5 gives 9 degrees, and the clamp ends it at 12.
      const float rollGoal = 6 * std::clamp(g.x, -2.0f, 2.0f);
      const float yawGoal = 5 * std::clamp(g.y, -2.0f, 2.0f);
      // A spring: half the distance to the goal is added to the speed, the speed moves the angle,
      // and the damping below settles it. A dt of 0.02 keeps 1 / 1.1 of the speed.
      neckVZ += (rollGoal - originZ) * 0.5f;
      neckVY += (yawGoal - originY) * 0.5f;
      originZ += neckVZ * 10 * std::abs(dt);
      originY += neckVY * 10 * std::abs(dt);
      driverNeck->SetLocalEulerAngles({0, originY + kNeckRestYaw, originZ});
      const float damping = 1 / (std::abs(5 * dt) + 1);
      neckVZ *= damping;
      neckVY *= damping;
    } else {
      driverNeck->SetLocalEulerAngles({0, originY + kNeckRestYaw, originZ});
    }
  }
  // The head turns against the wheel by half its angle: 20 gives −10.
  if (Node* head = driverHead()) head->SetLocalEulerAngles({-0.5f * targetAngle, 0, 0});
}

}  // namespace cs
