/*
 * Turns stick input into an orbit whose speeds ease toward fifty times the input before they move
 * the angles and the distance.
 */
#include "car/camera/drift_camera_orbit.h"

#include <algorithm>

namespace cs {

namespace {
float WrapHalfTurn(float degrees) {
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}
}  // namespace

void DriftCameraOrbit::init() {
  xAngleSpeed = 0;
  yAngleSpeed = 0;
  zoomSpeed = 0;
  distance = 5;
}

void DriftCameraOrbit::update(float dt, float xs, float ys, float zs) {
  // Capping the share at 1 keeps a frame longer than a third of a second from overshooting the
  // wanted speed.
  const float ease = std::clamp(3 * dt, 0.0f, 1.0f);
  xAngleSpeed += (50 * xs - xAngleSpeed) * ease;
  yAngleSpeed += (50 * ys - yAngleSpeed) * ease;
  xAngle = WrapHalfTurn(xAngle + xAngleSpeed * dt);
  yAngle = WrapHalfTurn(yAngle + yAngleSpeed * dt);
  zoomSpeed += (50 * zs - zoomSpeed) * ease;
  distance = std::clamp(distance + zoomSpeed * dt, minDis, maxDis);
}

}  // namespace cs
