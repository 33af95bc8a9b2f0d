/*
 * Steers by the horizontal distance between a finger and a wheel centre, and moves the wheel and
 * thumb images to match. Tick refreshes the layout, scale and radius first, because both steering
 * modes measure against them in screen pixels. The fixed mode looks for a steering finger afresh
 * each tick, while the follow mode keeps one finger's id and a centre that it drags along. Element
 * positions live in the parent's local space, so ToScreen and ToParent convert on the way in and
 * out.
 */
#include "ui/controls/ui_virtual_wheel.h"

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

void UIVirtualWheel::OnCreate() {
  throttleArea_ = &throttle;
  brakeArea_ = &brake;
  handbrakeArea_ = &handbrake;
  reverseCamArea_ = &reverseCam;
}

void UIVirtualWheel::OnStart() {
  if (ui::Canvas* found = FindCanvas()) canvas = Ref<ui::Canvas>(*found);
  if (Node* parent = GetNode().Parent()) {
    if (auto* element = parent->Get<ui::Element>()) parentTr = Ref<ui::Element>(*element);
  }
  throttleImage = ImageOf(throttle);
  brakeImage = ImageOf(brake);
  handbrakeImage = ImageOf(handbrake);
  wheelImage = ImageOf(wheel);
  LoadConfig();
}

void UIVirtualWheel::LoadConfig() {
  loadedConfigNumber = SettingData::updateInputConfigNumber;
  config = SettingData::Instance().inputSteerWheelData;
  if (!config || !config->valid) return;
  if (throttle.Live()) SetConfigRect(*throttle, config->throttleRect);
  if (brake.Live()) SetConfigRect(*brake, config->brakeRect);
  if (handbrake.Live()) SetConfigRect(*handbrake, config->handbrakeRect);
  if (wheel.Live()) SetConfigRect(*wheel, config->wheelRect);
  if (reverseCam.Live()) SetConfigRect(*reverseCam, config->reverseCam);
  // Starts the thumb on the wheel's new centre, so it does not have to glide there from the old
  // layout.
  if (wheel.Live() && thumb.Live()) SetLocalPositionOf(*thumb, LocalPositionOf(*wheel));
  // The sign of the local x picks the steering half; exactly 0 counts as right.
  if (wheel.Live()) wheelLeft = LocalPositionOf(*wheel).x < 0;
  sensitive = config->sensitive;
  stick = config->fixedStick;
}

Vec2 UIVirtualWheel::ToScreen(Vec2 local) const {
  if (!parentTr.Live()) return local;
  return Vec2(parentTr->GetNode().TransformPoint(Vec3(local, 0)));
}

Vec2 UIVirtualWheel::ToParent(Vec2 screen) const {
  if (!parentTr.Live()) return screen;
  return Vec2(parentTr->GetNode().InverseTransformPoint(Vec3(screen, 0)));
}

// On a canvas 1920 pixels wide the split is at 960, and a touch exactly there belongs to neither
// side. The canvas is not checked here, so call this only after Tick's check.
bool UIVirtualWheel::OnWheelSide(const Touch& touch) const {
  const float half = canvas->UnitSize().x * canvas->Scale() * 0.5f;
  return wheelLeft ? touch.position.x < half : touch.position.x > half;
}

void UIVirtualWheel::Steer(float dt, float dx) {
  // With radius 100, a dx of 50 aims at half lock. A radius of 0, as when the wheel is gone, aims
  // at centre instead of dividing by zero.
  const float target = radius > 0 ? std::clamp(dx / radius, -1.0f, 1.0f) : 0.0f;
  const float step = std::max(sensitive, kMinSensitive) * kSteerRate * dt;
  dv.steer = MoveToward(dv.steer, target, step);
}

void UIVirtualWheel::Tick(float deltaTime) {
  if (!canvas.Live()) return;
  if (loadedConfigNumber != SettingData::updateInputConfigNumber) LoadConfig();
  scale = canvas->Scale();
  // Half the wheel's width in pixels: 200 units at scale 1.5 give 150.
  radius = wheel.Live() ? scale * wheel->Size().x * 0.5f : 0.0f;
  BeginCommand(dv);
  if (stick) {
    TickFixedStick(deltaTime);
  } else {
    TickFollow(deltaTime);
  }
  SetImageAlpha(throttleImage.TryGet(), kPedalIdle + kPedalHeldExtra * dv.throttle);
  SetImageAlpha(brakeImage.TryGet(), kPedalIdle + kPedalHeldExtra * dv.brake);
  SetImageAlpha(handbrakeImage.TryGet(), kPedalIdle + kPedalHeldExtra * dv.handBrake);
  SetImageAlpha(wheelImage.TryGet(), touchID >= 0 ? kWheelHeld : kWheelIdle);
}

void UIVirtualWheel::TickFixedStick(float deltaTime) {
  touchID = -1;
  for (const Touch& touch : Touches()) {
    if (!touch.Live()) continue;
    if (OnWheelSide(touch)) {
      touchID = touch.fingerId;
      MoveSteerStick(touch.position, deltaTime);
    }
    TouchButtons(touch);
  }
  // With no finger on the wheel's side, the wheel's own centre stands in for one: dx is 0, so
  // steer returns at the usual rate and the thumb glides back.
  if (touchID == -1 && wheel.Live()) MoveSteerStick(ToScreen(LocalPositionOf(*wheel)), deltaTime);
}

void UIVirtualWheel::TickFollow(float deltaTime) {
  // A finger lifted while the car ticked no input (a pause) never shows its end: let go of it too.
  if (touchID >= 0 && !Input::Current().State().FindTouch(touchID)) touchID = -1;
  for (const Touch& touch : Touches()) {
    switch (touch.phase) {
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (touch.fingerId == touchID) {
          MoveSteerFollow(touch.position, deltaTime);
        } else {
          TouchButtons(touch);
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (touch.fingerId == touchID) touchID = -1;
        break;
      case TouchPhase::Began:
        // Only a touch that begins on this side can take the wheel, and only while no other finger
        // holds it. Starting the centre under the finger makes dx 0, so the car does not jerk.
        if (OnWheelSide(touch) && touchID == -1) {
          originPoint = touch.position;
          touchID = touch.fingerId;
        } else {
          TouchButtons(touch);
        }
        break;
    }
  }
  if (touchID == -1) {
    // The centre serves as the finger, which unwinds the steering. This call shows the wheel
    // again, so the hiding test must come after it.
    MoveSteerFollow(originPoint, deltaTime);
    HideWheelThumb();
  }
}

void UIVirtualWheel::MoveSteerStick(Vec2 p, float deltaTime) {
  if (!wheel.Live()) return;
  const Vec2 centre = ToScreen(LocalPositionOf(*wheel));
  const float dx = std::clamp(p.x - centre.x, -radius, radius);
  Steer(deltaTime, dx);
  Glide(thumb, ToParent({centre.x + dx, centre.y}));
  SetWheelThumbActive(true);
}

void UIVirtualWheel::MoveSteerFollow(Vec2 p, float deltaTime) {
  // The centre takes the finger's height, so only sideways movement steers.
  originPoint.y = p.y;
  const float dx = p.x - originPoint.x;
  // Drags the centre so that it trails by one radius. With radius 100, centre 500 and finger 650,
  // the centre moves to 550; coming back to 640 then gives 90 and eases the lock at once.
  if (std::abs(dx) > radius) originPoint.x = MoveToward(originPoint.x, p.x, std::abs(dx) - radius);
  Steer(deltaTime, dx);
  ShowWheelThumb(originPoint, p);
}

void UIVirtualWheel::ShowWheelThumb(Vec2 origin, Vec2 p) {
  SetWheelThumbActive(true);
  Glide(wheel, ToParent(origin));
  Glide(thumb, ToParent(p));
}

void UIVirtualWheel::HideWheelThumb() {
  if (touchID != -1 || !thumb.Live()) return;
  // The thumb must be near the centre on both axes. A gap of 20 units shrinks through 14, 9.8 and
  // 6.9 to 4.8, so the wheel goes on the fourth tick.
  const Vec2 gap = glm::abs(LocalPositionOf(*thumb) - ToParent(originPoint));
  if (gap.x <= kHideWithin && gap.y <= kHideWithin) SetWheelThumbActive(false);
}

void UIVirtualWheel::Glide(const Ref<ui::Element>& element, Vec2 target) {
  if (!element.Live()) return;
  const Vec2 at = LocalPositionOf(*element);
  SetLocalPositionOf(*element, at + (target - at) * kGlide);
}

void UIVirtualWheel::SetWheelThumbActive(bool active) {
  if (wheel.Live()) wheel->GetNode().SetActive(active);
  if (thumb.Live()) thumb->GetNode().SetActive(active);
}

}  // namespace cs
