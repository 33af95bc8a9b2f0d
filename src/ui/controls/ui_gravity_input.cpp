/*
 * Builds the car's drive data from the device's sideways reading and the touches on four pedal
 * areas. OnCreate gives the base class the addresses of this scheme's area references, which
 * PedalTest reads later. Each Tick needs a live canvas, reloads the layout when the settings'
 * config number differs, sets the pedals anew and eases the steer on from its last value.
 */
#include "ui/controls/ui_gravity_input.h"

#include "data/setting_data.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

#include <algorithm>

namespace cs {

void UIGravityInput::OnCreate() {
  throttleArea_ = &throttle;
  brakeArea_ = &brake;
  handbrakeArea_ = &handbrake;
  reverseCamArea_ = &reverseCam;
}

void UIGravityInput::OnStart() {
  if (ui::Canvas* found = FindCanvas()) canvas = Ref<ui::Canvas>(*found);
}

void UIGravityInput::LoadConfig() {
  loadedConfigNumber = SettingData::updateInputConfigNumber;
  config = SettingData::Instance().inputGravityData;
  if (!config || !config->valid) return;
  sensitive = config->sensitive;
  rotatory = config->rotatory;
  if (throttle.Live()) SetConfigRect(*throttle, config->throttleRect);
  if (brake.Live()) SetConfigRect(*brake, config->brakeRect);
  if (handbrake.Live()) SetConfigRect(*handbrake, config->handbrakeRect);
  if (reverseCam.Live()) SetConfigRect(*reverseCam, config->reverseCam);
}

void UIGravityInput::Tick(float deltaTime) {
  if (!canvas.Live()) return;
  if (loadedConfigNumber != SettingData::updateInputConfigNumber) LoadConfig();
  BeginCommand(data);
  for (const Touch& touch : Touches()) {
    if (touch.Live()) PedalTest(touch, data);
  }
  // At the default 75 the factor is 1.2, so a reading of 0.5 aims at 0.6.
  const float factor = std::clamp(90 / rotatory, 0.5f, 9.0f);
  const float target = std::clamp(Input::Current().State().Acceleration().x * factor, -1.0f, 1.0f);
  // The floor keeps the steer moving at sensitivity 0, by 0.2 per second.
  const float step = std::max(sensitive, kMinSensitive) * kSteerRate * deltaTime;
  data.steer = MoveToward(data.steer, target, step);
}

}  // namespace cs
