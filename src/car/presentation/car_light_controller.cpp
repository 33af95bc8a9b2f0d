/*
 * Switches a car's lamps by showing each group's lit object and hiding its unlit one. The steady
 * state comes from `lightType`, which setBrake also reads to decide whether a shared tail lamp
 * glows at half. A non-zero `mode` makes Update drive the lamps from a timer, either blinking the
 * signals or stepping through the groups.
 */
#include "car/presentation/car_light_controller.h"

#include "car/assembly/body_roll.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/race_flags.h"
#include "engine/scene/node.h"

#include <cmath>

namespace cs {

namespace {

constexpr float kCycleStep = 0.1f;  // s per lamp group in the lamp cycle
constexpr float kBlinkStep = 0.5f;  // s per signal swap

void Show(const Ref<Node>& node, bool on) {
  if (node.Live()) node->SetActive(on);
}

/// A lamp group: nothing without its lit object; the unlit one, when there is one, shows the opposite.
void SetPair(const Ref<Node>& lit, const Ref<Node>& unlit, bool val) {
  // Without a lit object the unlit one is left untouched too, so the group does not vanish
  // altogether.
  if (!lit.Live()) return;
  lit->SetActive(val);
  Show(unlit, !val);
}

}  // namespace

void CarLightController::setSig(bool val) {
  SetPair(sig_on, sig_off, val);
}
void CarLightController::setReverse(bool val) {
  SetPair(reverse_on, reverse_off, val);
}
void CarLightController::setLight(bool val) {
  SetPair(light_on, light_off, val);
}
void CarLightController::setFog(bool val) {
  SetPair(fog_on, fog_off, val);
}
void CarLightController::setSide(bool val) {
  SetPair(side_on, side_off, val);
}

void CarLightController::setBrake(bool val) {
  if (!brake_on.Live()) return;
  if (val) {
    brake_on->SetActive(true);
    Show(brake_off, false);
    if (share_brake_light) Show(brake_on_half, false);
    return;
  }
  brake_on->SetActive(false);
  // With a shared lamp, releasing the brake while lightType is 1 or 2 falls back to the
  // half-strength object; at lightType 0 it falls back to the unlit one.
  const bool tailAtHalf = lightType != 0 && share_brake_light;
  Show(brake_off, !tailAtHalf);
  Show(brake_on_half, tailAtHalf);
}

void CarLightController::turnOffAll() {
  setBrake(false);
  setSig(false);
  setLight(false);
  setReverse(false);
  setFog(false);
  setSide(false);
}

// Leaves the signals alone, so a change of light type does not disturb a blink in progress.
void CarLightController::turnOffAllnoSig() {
  setBrake(false);
  setLight(false);
  setReverse(false);
  setFog(false);
  setSide(false);
}

void CarLightController::setLightType(std::int32_t val) {
  // Stored before the lamps are touched, because setBrake chooses the tail lamp's state from it.
  lightType = val;
  switch (val) {
    case 0:
      turnOffAllnoSig();
      break;
    case 1:
      turnOffAllnoSig();
      setSide(true);
      setBrake(false);
      break;
    case 2:
      turnOffAllnoSig();
      setSide(true);
      setLight(true);
      setBrake(false);
      break;
    default:
      break;
  }
}

void CarLightController::SetLightType(std::int32_t t) {
  if (t != lightType) setLightType(t);
}

void CarLightController::SetHazardMode(std::int32_t m) {
  if (m == mode) return;
  mode = m;
  if (m == 0) turnOffAll();
}

void CarLightController::SetPopupHeadlight(float ratio) {
  if (ratio == popupRatio) return;
  popupRatio = ratio;
  if (!PopUpL.Live()) return;
  // At a ratio of 0.5 and the default 70 degrees the covers turn to -35 degrees about x.
  const Vec3 raised(-PopUpMaxAngle * ratio, 0, 0);
  PopUpL->SetLocalEulerAngles(raised);
  // The right cover may be missing even when the left one is there.
  if (PopUpR.Live()) PopUpR->SetLocalEulerAngles(raised);
}

void CarLightController::switchFogLight() {
  setFog(fog_on.Live() && fog_on->Active());
}

void CarLightController::OnStart() {
  turnOffAll();
  if (auto* roll = GetNode().GetInParent<BodyRoll>()) {
    roll->addLightControllers(*this);
    registeredWith_ = *roll;
    if (DriftCarV4* driven = roll->car()) car = *driven;
  }
  lightType = 0;
  // Run again now that lightType is 0: the first pass may have left a shared tail lamp at half if
  // the type was set before the start.
  turnOffAllnoSig();
}

void CarLightController::Update() {
  if (mode == 0 || RaceFlags::Paused) return;
  // Without a car no time passes, so neither the blink nor the cycle advances.
  const float dt = car.Live() ? std::abs(car->dt) : 0.0f;
  if (mode == 2) {
    timer += dt;
    if (timer <= kCycleStep) return;
    // The excess is dropped rather than carried over, so a step lasts a little over 0.1 s and a
    // round of six groups a little over 0.6 s.
    timer = 0;
    // Exactly one group matches the order and lights, while the other five calls switch their
    // groups off.
    setBrake(hazardOrder == 0);
    setSig(hazardOrder == 1);
    setLight(hazardOrder == 2);
    setReverse(hazardOrder == 3);
    setFog(hazardOrder == 4);
    setSide(hazardOrder == 5);
    hazardOrder = hazardOrder >= 5 ? 0 : hazardOrder + 1;
    return;
  }
  if (mode == 1 && sig_off.Live()) {
    timer += dt;
    if (timer <= kBlinkStep) return;
    timer = 0;
    // The unlit object holds the blink's state, read before either object changes; this is why a
    // unit without one does not blink.
    const bool wasOff = sig_off->Active();
    // The lit signal may be missing: swap only what is there.
    Show(sig_on, wasOff);
    sig_off->SetActive(!wasOff);
  }
}

void CarLightController::OnDestroy() {
  // The chassis may be destroyed before this unit, so the reference is tested first.
  if (registeredWith_.Live()) registeredWith_->removeLightContoller(*this);
}

}  // namespace cs
