/*
 * Packs the controls into one byte and back, and supplies the driver and the race rule that keep a
 * car still.
 */
#include "car/dynamics/drive_data.h"

#include <fmt/format.h>

namespace cs {

void DriveData::Reset(bool stop) {
  throttle = 0;
  brake = stop ? 1.0f : 0.0f;
  handBrake = stop ? 1.0f : 0.0f;
  steer = 0;
  gear = 0;
}

// Strength is lost: throttle 0.3 with light0 held gives 1 + 8 = 9, and NetDecode returns that
// throttle as 1.
std::uint8_t DriveData::NetEncode() const {
  std::uint8_t b = 0;
  if (throttle > 0) b |= 1;
  if (brake > 0) b |= 2;
  if (handBrake > 0) b |= 4;
  if (light0) b |= 8;
  if (light1) b |= 16;
  return b;
}

void DriveData::NetDecode(std::uint8_t b) {
  throttle = (b & 1) ? 1.0f : 0.0f;
  brake = (b & 2) ? 1.0f : 0.0f;
  handBrake = (b & 4) ? 1.0f : 0.0f;
  light0 = (b & 8) != 0;
  light1 = (b & 16) != 0;
}

std::string DriveData::ToString() const {
  return fmt::format("DriveData[throttle:{}, brake:{}, handBrake:{}, steer:{}]", throttle, brake, handBrake, steer);
}

NoneInput& NoneInput::Ins() {
  static NoneInput instance;
  return instance;
}

void NoneInput::Tick(float /*deltaTime*/) {
  dv.light0 = GlobalPlayerInput::light0;
  dv.light1 = GlobalPlayerInput::light1;
}

DriveData StopDriverInputModifier::Modify(DriftCarV4& /*carV3*/, DriveData origin, float /*dt*/) {
  // Starting from a default value drops the driver's throttle, steer and gear.
  DriveData stop;
  stop.brake = 1;
  stop.handBrake = 1;
  stop.light0 = origin.light0;
  stop.light1 = origin.light1;
  return stop;
}

}  // namespace cs
