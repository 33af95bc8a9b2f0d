/*
 * Turns held arrow buttons into a steering value that ramps at a steady rate, and shows held
 * controls through image alphas. OnCreate lends the pedal areas to the base class, OnStart finds
 * the canvas and images, and LoadConfig places the controls. Tick then reloads the layout whenever
 * the shared config number has changed, and does nothing without a live canvas.
 */
#include "ui/controls/ui_virtual_arrow.h"

#include "data/setting_data.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace cs {
namespace {

Ref<ui::Image> ImageOf(const Ref<ui::Element>& area) {
  if (!area.Live()) return {};
  ui::Image* image = area->GetNode().Get<ui::Image>();
  return image ? Ref<ui::Image>(*image) : Ref<ui::Image>();
}

}  // namespace

void UIVirtualArrow::OnCreate() {
  // Addresses are stored, not copies, so a Ref assigned to these members later is still seen.
  throttleArea_ = &throttle;
  brakeArea_ = &brake;
  handbrakeArea_ = &handbrake;
  reverseCamArea_ = &reverseCam;
}

void UIVirtualArrow::OnStart() {
  if (ui::Canvas* found = FindCanvas()) canvas = Ref<ui::Canvas>(*found);
  leftImage = ImageOf(left);
  rightImage = ImageOf(right);
  throttleImage = ImageOf(throttle);
  brakeImage = ImageOf(brake);
  handbrakeImage = ImageOf(handbrake);
  LoadConfig();
}

void UIVirtualArrow::LoadConfig() {
  // Noted before the validity check, so a missing or invalid layout is not retried every tick; the
  // current rects and sensitivity then stay.
  loadedConfigNumber = SettingData::updateInputConfigNumber;
  config = SettingData::Instance().inputVirtualArrowData;
  if (!config || !config->valid) return;
  if (throttle.Live()) SetConfigRect(*throttle, config->throttleRect);
  if (brake.Live()) SetConfigRect(*brake, config->brakeRect);
  if (handbrake.Live()) SetConfigRect(*handbrake, config->handbrakeRect);
  if (left.Live()) SetConfigRect(*left, config->leftRect);
  if (right.Live()) SetConfigRect(*right, config->rightRect);
  if (reverseCam.Live()) SetConfigRect(*reverseCam, config->reverseCam);
  sensitive = config->sensitive;
}

void UIVirtualArrow::Tick(float deltaTime) {
  if (!canvas.Live()) return;
  if (loadedConfigNumber != SettingData::updateInputConfigNumber) LoadConfig();
  BeginCommand(dv);
  int direction = 0;
  for (const Touch& touch : Touches()) {
    if (!touch.Live()) continue;
    const int arrow = PedalTest(touch, dv, {&left, &right});
    if (arrow == 0) direction = -1;
    if (arrow == 1) direction = 1;
  }
  // Sensitivity 1 over 0.02 s gives a step of 0.02, so full lock takes one second.
  const float step = std::max(sensitive, kMinSensitive) * deltaTime;
  if (direction < 0) {
    // Opposite steer is dropped first: 0.6 becomes -0.02 with that step, not 0.58.
    dv.steer = std::min(dv.steer, 0.0f) - step;
    SetImageAlpha(leftImage.TryGet(), kArrowHeld);
    SetImageAlpha(rightImage.TryGet(), kArrowIdle);
  } else if (direction > 0) {
    dv.steer = std::max(dv.steer, 0.0f) + step;
    SetImageAlpha(leftImage.TryGet(), kArrowIdle);
    SetImageAlpha(rightImage.TryGet(), kArrowHeld);
  } else {
    dv.steer = 0;
    SetImageAlpha(leftImage.TryGet(), kArrowIdle);
    SetImageAlpha(rightImage.TryGet(), kArrowIdle);
  }
  dv.steer = std::clamp(dv.steer, -1.0f, 1.0f);
  SetImageAlpha(throttleImage.TryGet(), kPedalIdle + kPedalHeldExtra * dv.throttle);
  SetImageAlpha(brakeImage.TryGet(), kPedalIdle + kPedalHeldExtra * dv.brake);
  SetImageAlpha(handbrakeImage.TryGet(), kPedalIdle + kPedalHeldExtra * dv.handBrake);
}

}  // namespace cs
