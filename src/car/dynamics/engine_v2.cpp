/*
 * Derives gear, revs, boost and shake from the car's speed and controls, without setting the speed
 * itself. Tick picks the gear from speed tables, passes a change through a short neutral, and
 * moves the revs towards a target or, in a drift or burn-out, up the torque curve. The limiter and
 * neutral state carry over between ticks, so the order of the steps in Tick matters.
 */
#include "car/dynamics/engine_v2.h"

#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/saved_engine.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {
constexpr float kShiftTime = 0.2f;                  // seconds in neutral per shift
constexpr float kShiftCut = 0.5f;                   // seconds the limiter is held through a shift
constexpr float kBurnOutLimit = 30;                 // km/h
constexpr float kOverRev = 100, kMaxOverRev = 500;  // rpm above rpmMax
Random& Rng() {
  return Clock::Current().Rng();
}
}  // namespace

void EngineV2::SetData(const SavedEngine& data) {
  std::vector<CurveKey> keys;
  keys.reserve(data.torqueCurve.size());
  for (const auto& [time, value] : data.torqueCurve) keys.push_back({time, value});
  torque = Curve(std::move(keys));
  rpmMin = data.rpmMin;
  rpmMax = data.rpmMax;
  turbo = 0;
  maxTorque = data.torque;
  // More torque lowers the drift shift points: 510 gives a = 15 and a table of 30, 65, 110, 165,
  // 205, 300.
  const int a = static_cast<int>(data.torque * 0.03f);
  topSpeedD = {45 - a, 80 - a, 125 - a, 180 - a, 220 - a, 300};
}

// Picks the first gear whose top speed is not exceeded; with tops of 30, 65 and 110, a drift at
// 100 km/h uses third. Beyond the last top the current gear stays.
int EngineV2::ChooseGear(float kmh, bool drifting) const {
  if (kmh < 0) return -1;
  const auto& table = drifting ? topSpeedD : topSpeed;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!(kmh > static_cast<float>(table[i]))) return static_cast<int>(i) + 1;
  }
  return _gear;
}

void EngineV2::Shift(int oldGear, int newGear, float dt) {
  if (newGear != oldGear && !isChangingGear) {
    const bool engagesAtOnce = (oldGear == 0 || oldGear == -1) && newGear == 1;
    if (!engagesAtOnce) {
      isChangingGear = true;
      isUpShift = oldGear < newGear;
      gearChangeTime = kShiftTime;
    }
  }
  if (!isChangingGear) return;
  isNeutral = true;
  gearChangeTime -= dt;
  if (gearChangeTime < 0) {
    isNeutral = false;
    isChangingGear = false;
  }
  if (newGear < oldGear && newGear >= 1) {
    // While neutral lasts, Tick leaves this target alone, so the revs rise for the lower gear.
    targetRPM = rpmMax;
  } else {
    limiter = kShiftCut;
  }
}

// Returns the change in rpm for this tick. Below the ceiling the revs climb, more weakly in higher
// gears; above it they fall by 3500 per second. The random margin makes them waver instead of
// settling. Outside drifts and burn-outs a tenth of the gap closes per tick.
float EngineV2::Revolutions(float t, float h, bool drifting, float dt) {
  if ((drifting || isBurnOut) && limiter <= 0) {
    const float ceiling = t + driftAdjustRpm + 1000;
    if (rpm < ceiling) {
      const float k = std::max(isBurnOut ? 1.0f : h * h * h, 0.5f);
      const float o = torque.Evaluate(rpm / rpmMax) * k * static_cast<float>(6 - _gear) * (maxTorque + 1500) * dt;
      driftAdjustRpmTime -= dt;
      if (driftAdjustRpmTime < 0 || rpm + o > ceiling) driftAdjustRpm = Rng().Range(0.0f, 1200.0f);
      return o;
    }
    const float o = -3500 * dt;
    if (rpm + o < ceiling) {
      driftAdjustRpm = Rng().Range(500.0f, 1500.0f);
      driftAdjustRpmTime = Rng().Range(0.1f, 0.5f);
    }
    return o;
  }
  return (t - rpm) * 0.1f;
}

void EngineV2::Tick(float dt) {
  float kmh = car->movement->Speed() * 3.6f;
  // Without this, a tiny negative speed would select reverse.
  if (std::fabs(kmh) < 0.01f) kmh = 0;
  const bool drifting = car->movement->isDrifting();
  const DriveData& dv = car->dv;
  const bool rearGround = car->suspSim->IsRearOnground();
  isBurnOut = false;

  const int oldGear = _gear;
  _gear = ChooseGear(kmh, drifting);
  Shift(oldGear, _gear, dt);

  // Reverse and first gear share entry 0.
  const int index = std::abs(_gear) - 1;
  const float h = std::fabs(kmh) / static_cast<float>(topSpeed[index]);
  if (!isNeutral) targetRPM = rpmMax * (drifting ? std::fabs(kmh) / static_cast<float>(topSpeedD[index]) : h);
  if (dv.throttle > 0 && !rearGround && limiter <= 0) targetRPM = rpmMax + kOverRev;

  float t = targetRPM;
  if (!(dv.handBrake > 0) && kmh < kBurnOutLimit && dv.brake > 0 && dv.throttle > 0 && _gear == 1) {
    isBurnOut = true;
    if (limiter <= 0) t = rpmMax + kOverRev;
  }
  t = std::min(t, rpmMax + kMaxOverRev);
  ratio = drifting ? t / rpmMax : 1;

  const float o = Revolutions(t, h, drifting, dt);
  rpm += o;
  throttlePedal = dv.throttle != 0 || o >= 0;
  if (rpm < rpmMin) {
    rpm = rpmMin;
    if (!(kmh < 0)) isNeutral = true;
  }
  // Throttle ends the neutral of a stalled engine, but not that of a running gear change.
  if (dv.throttle > 0 && isNeutral && !isChangingGear) isNeutral = false;

  RunLimiter(dt);
  Shake();
  Boost(dv.throttle, dt);
}

void EngineV2::limiterOn() {
  limiter = isBurnOut ? 0.03f : Rng().Range(0.1f, 0.11f);
}

// The limiter is a time left to run; while it is positive, Revolutions does not let the revs climb
// by torque.
void EngineV2::RunLimiter(float dt) {
  if (rpm > rpmMax && limiter <= 0) limiterOn();
  if (limiter > 0) limiter -= dt;
}

void EngineV2::Shake() {
  if (isBurnOut) {
    extraViberationForce = {Rng().Range(-0.00003f * rpm, 0.00003f * rpm), Rng().Range(-0.00005f * rpm, 0.00005f * rpm)};
  } else {
    extraViberationForce = Vec2(0);
  }
}

void EngineV2::Boost(float throttle, float dt) {
  float target;
  if (throttle <= 0 || (isChangingGear && isUpShift)) {
    if (!turboBlowOnce) {
      turboDrop += dt;
      // turboBlowOnce allows one blow per release; only renewed throttle outside an upshift arms
      // it again.
      if (turboDrop > 0.16f) isTurboBlow = turboBlowOnce = true;
    }
    target = targetTurbo - (3 - targetTurbo) * dt;
  } else {
    turboDrop = 0;
    turboBlowOnce = false;
    // At 8000 rpm the boost target grows by 3.2 per second, up to the limit of 2.
    target = targetTurbo + rpm * rpm * 0.00000005f * dt;
  }
  targetTurbo = std::clamp(target, 0.0f, 2.0f);
  turboAcl = std::clamp(targetTurbo - turbo, -0.1f, 0.1f);
  turboSpeed = (turboSpeed + turboAcl) / (1 + 10 * dt);
  turbo += turboSpeed;
}

float EngineV2::wheelSpeed() {
  const int g = isNeutral ? 0 : _gear;
  if (g >= static_cast<int>(topSpeedD.size())) _gear = 5;
  const int index = isNeutral ? 0 : _gear == -1 ? 1 : _gear;
  return rpm * static_cast<float>(topSpeedD[static_cast<std::size_t>(std::clamp(index, 0, 5))]) * 0.001f;
}

std::uint8_t EngineV2::ByteTurbe() const {
  return static_cast<std::uint8_t>(RoundToEven(std::clamp(turbo / 2, 0.0f, 1.0f) * 255));
}

// Ratios above 1.25 saturate at 255; a ratio of 1 is stored as 204.
std::uint8_t EngineV2::ByteRatio() const {
  return static_cast<std::uint8_t>(RoundToEven(std::clamp(ratio / 1.25f, 0.0f, 1.0f) * 255));
}

}  // namespace cs
