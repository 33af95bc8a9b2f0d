#pragma once
// The engine's state, derived from the car's speed and pedals: gear, revolutions, limiter, shifts, burnout and
// boost. It moves nothing; the sound, the dials, the exhaust and the records read it.
#include "car/dynamics/car_module.h"
#include "engine/base/curve.h"
#include "engine/base/maths.h"

#include <array>
#include <cstdint>

namespace cs {

struct SavedEngine;

class EngineV2 final : public CarModule {
 public:
  /// Takes the owned engine's figures and its definition's torque curve.
  void SetData(const SavedEngine& data);
  void SetMaxTorque(float t) { maxTorque = t; }
  int gear() const { return isNeutral ? 0 : _gear; }
  void gear(int value) { _gear = value; }
  void Tick(float dt) override;
  void limiterOn();
  /// Wheel turn rate for the tire wear and the wheel spin; indexes the drift table one gear high.
  float wheelSpeed();
  std::uint8_t ByteTurbe() const;
  void ByteTurbe(std::uint8_t b) { turbo = b / 255.0f * 2; }
  std::uint8_t ByteRatio() const;
  void ByteRatio(std::uint8_t b) { ratio = b / 255.0f * 1.25f; }

  float rpm = 0;
  float rpmMin = 0, rpmMax = 0;
  float ratio = 0;
  std::int32_t _gear = 0;
  float turbo = 0;
  float limiter = 0;
  bool isChangingGear = false, isUpShift = false;
  float gearChangeTime = 0.1f;
  std::array<int, 6> topSpeed{60, 120, 160, 220, 300, 360};  // km/h per gear
  std::array<int, 6> topSpeedD{45, 80, 125, 180, 220, 300};  // km/h per gear while drifting
  float targetRPM = 0;
  bool isNeutral = false;
  bool isBurnOut = false;
  bool throttlePedal = false;
  Curve torque;
  float maxTorque = 0;
  Vec2 extraViberationForce{0};
  bool isTurboBlow = false;
  float targetTurbo = 0, turboSpeed = 0, turboAcl = 0, turboDrop = 0;
  bool turboBlowOnce = false;
  float driftAdjustRpm = 0, driftAdjustRpmTime = 0;

 private:
  int ChooseGear(float kmh, bool drifting) const;
  void Shift(int oldGear, int newGear, float dt);
  float Revolutions(float t, float h, bool drifting, float dt);
  void RunLimiter(float dt);
  void Shake();
  void Boost(float throttle, float dt);
};

}  // namespace cs
