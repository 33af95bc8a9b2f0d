#pragma once
// A car's lamp unit as the visual chassis drives it: head, pop-up, hazard, brake and reverse lamp states.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class BodyRoll;

/// On a lamp part; registers with the car's visual chassis before its first frame and leaves when destroyed.
class CarLightController : public Component {
 public:
  /// The unit has headlights (reacts to light button 0) or pop-up headlights (light button 1).
  bool hasHeadlights = false;
  bool hasPopup = false;

  bool HasLight0() const { return hasHeadlights; }
  bool HasLight1() const { return hasPopup; }

  void SetPopupHeadlight(float upRatio) { popupRatio = upRatio; }
  void SetHazardMode(int mode) { hazardMode = mode; }
  void SetLightType(int type) { lightType = type; }
  void setReverse(bool on) { reverse = on; }
  void setBrake(bool on) { brake = on; }

  float popupRatio = 0;
  int hazardMode = 0;
  int lightType = 0;
  bool reverse = false;
  bool brake = false;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  Ref<BodyRoll> registeredWith_;
};

}  // namespace cs
