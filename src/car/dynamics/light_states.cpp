/*
 * Tells short from long presses of one button by timing it, and moves the headlights while the
 * other is held.
 */
#include "car/dynamics/light_states.h"

namespace cs {

namespace {
constexpr float kLongPress = 1.5f;                  // seconds held to change the hazard mode
constexpr float kLowerRate = 2, kRaiseRate = 2.5f;  // per second
}  // namespace

void LightStates::Drive(float dt, bool light0, bool light1) {
  if (light1) {
    PopUpHeadlight(dt);
  } else {
    popUpStop = false;
  }
  if (light0) {
    lightControlPressedTime += dt;
    if (lightControlPressedTime > kLongPress) {
      // Restarting at −1 keeps a release within the next second from also changing the light type.
      lightControlPressedTime = -1;
      NextMode();
    }
  } else {
    if (lightControlPressedTime > 0) NextLightType();
    lightControlPressedTime = 0;
  }
}

void LightStates::PopUpHeadlight(float dt) {
  // A finished movement waits for release, so holding on does not reverse it.
  if (popUpStop) return;
  if (popUping) {
    UpRatio -= kLowerRate * dt;
    if (UpRatio <= 0) {
      UpRatio = 0;
      popUping = false;
      popUpStop = true;
    }
  } else {
    UpRatio += kRaiseRate * dt;
    if (UpRatio >= 1) {
      UpRatio = 1;
      popUping = true;
      popUpStop = true;
    }
  }
}

}  // namespace cs
