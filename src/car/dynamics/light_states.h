#pragma once
// The car's lamps as the controller drives them: light mode, hazard mode and the pop-up headlights.

namespace cs {

class LightStates {
 public:
  /// One frame with the two light buttons' state.
  void Drive(float dt, bool light0, bool light1);
  void PopUpHeadlight(float dt);
  void NextMode() { HazardMode = (HazardMode + 1) % 3; }
  void NextLightType() { LightType = (LightType + 1) % 3; }

  float UpRatio = 0;                  // 0 down … 1 up
  int LightType = 0;                  // 0 … 2
  int HazardMode = 0;                 // 0 … 2
  bool popUping = false;              // the lamps are up, so the next raise lowers them
  bool popUpStop = false;             // the current press has finished its movement
  float lightControlPressedTime = 0;  // seconds held; −1 after a long press fired
};

}  // namespace cs
