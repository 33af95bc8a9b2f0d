#pragma once
// A car's lamp unit as the visual chassis drives it: brake, signal, head, reverse, fog and side lamps, pop-up
// covers, and the hazard blink and lamp cycle it runs on its own. On a light-bearing part of the car model.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>

namespace cs {

class BodyRoll;
class DriftCarV4;
class Node;

/// Registers with the car's visual chassis before its first frame and leaves when destroyed. Every lamp object
/// comes from the part's template and may be missing.
class CarLightController : public Component {
 public:
  /// The tail lamp and the brake lamp are one lamp, at half strength while the headlights are on.
  bool share_brake_light = false;
  Ref<Node> brake_off, brake_on, brake_on_half;
  Ref<Node> sig_off, sig_on;
  Ref<Node> reverse_off, reverse_on;
  Ref<Node> light_off, light_on;
  Ref<Node> fog_off, fog_on;
  Ref<Node> side_off, side_on;
  Ref<Node> PopUpL, PopUpR;
  float PopUpMaxAngle = 70;    // degrees, covers fully raised
  std::int32_t lightType = 0;  // 0 off, 1 side lamps, 2 side lamps and headlights
  std::int32_t mode = 0;       // hazard mode: 0 off, 1 signals blink, 2 lamp cycle
  Ref<DriftCarV4> car;
  float popupRatio = 0;          // 0 … 1, last applied
  std::int32_t hazardOrder = 0;  // 0 … 5, the lamp group the cycle lights next
  float timer = 0;               // s since the last blink or cycle step

  void setSig(bool val);
  void setReverse(bool val);
  void setLight(bool val);
  void setFog(bool val);
  void setSide(bool val);
  void setBrake(bool val);
  void turnOffAll();
  void turnOffAllnoSig();
  void setLightType(std::int32_t val);
  void SetLightType(std::int32_t t);
  void SetHazardMode(std::int32_t m);
  void SetPopupHeadlight(float ratio);
  void switchFogLight();

  /// The car reacts to light button 0 (headlights) or 1 (pop-ups).
  bool HasLight0() const { return light_on.Live(); }
  bool HasLight1() const { return PopUpL.Live(); }
  std::int32_t getHazardMode() const { return mode; }

 protected:
  void OnStart() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Ref<BodyRoll> registeredWith_;
};

}  // namespace cs
