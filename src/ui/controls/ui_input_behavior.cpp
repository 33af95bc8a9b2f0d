/*
 * Gives the touch schemes their pedal test, their layout storage and their placement helpers.
 * Within a frame a scheme calls BeginCommand first and then PedalTest for each touch, so several
 * fingers add up in one DriveData. The reverse look does not travel in that data: both calls write
 * it to a flag of DriftCamera.
 */
#include "ui/controls/ui_input_behavior.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/input_layouts.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace cs {

float MoveToward(float value, float target, float step) {
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

namespace {

/// Where the element's anchor point lies in its parent's local space.
Vec2 AnchorPoint(const ui::Element& element) {
  const Node* parent = element.GetNode().Parent();
  const ui::Element* frame = parent ? parent->Get<ui::Element>() : nullptr;
  if (!frame) return {0, 0};
  // The anchor is a share of the parent's rectangle: with a minimum of (-100, -50) and a size of
  // 200 by 100, anchor (1, 0) gives (100, -50).
  const ui::Rect& rect = frame->LocalRect();
  const Vec2 anchor = element.AnchorMin();
  return rect.Min() + anchor * rect.Size();
}

}  // namespace

Vec2 LocalPositionOf(const ui::Element& element) {
  return AnchorPoint(element) + element.AnchoredPosition();
}

void SetLocalPositionOf(ui::Element& element, Vec2 local) {
  element.SetAnchoredPosition(local - AnchorPoint(element));
}

void UIInputBehavior::Show(DriftCarV4*) {
  GetNode().SetActive(true);
}

void UIInputBehavior::Hide() {
  GetNode().SetActive(false);
}

ui::Canvas* UIInputBehavior::FindCanvas() const {
  for (Node* node = GetNode().Parent(); node; node = node->Parent()) {
    if (auto* canvas = node->Get<ui::Canvas>()) return canvas;
  }
  return nullptr;
}

ConfigRect UIInputBehavior::GetConfigRect(const ui::Element& rt) {
  const Vec2 at = rt.AnchoredPosition();
  // A point-anchored area's size is its size delta, right even before its first layout.
  const Vec2 size = rt.AnchorMin() == rt.AnchorMax() ? rt.SizeDelta() : rt.Size();
  return {at.x, at.y, size.x, size.y};
}

void UIInputBehavior::SetConfigRect(ui::Element& rt, const ConfigRect& r) {
  if (r.width <= 0) return;
  rt.SetAnchoredPosition({r.x, r.y});
  rt.SetSizeDelta({r.width, r.height});
  const Node* parent = rt.GetNode().Parent();
  if (const ui::Element* frame = parent ? parent->Get<ui::Element>() : nullptr) rt.Relayout(frame->LocalRect());
}

void UIInputBehavior::SetImageAlpha(ui::Image* image, float a) {
  if (!image) return;
  Vec4 colour = image->Colour();
  colour.a = a;
  image->SetColour(colour);
}

const std::vector<Touch>& UIInputBehavior::Touches() {
  return Input::Current().State().Touches();
}

bool UIInputBehavior::IsIn(const Ref<ui::Element>& area, const Touch& touch) {
  // Hidden areas still count: the test is on their placement, not on what is drawn.
  return area.Live() && area->ContainsScreenPoint(touch.position);
}

void UIInputBehavior::BeginCommand(DriveData& drive) {
  // The steer is left alone, because UIGravityInput eases it from the previous frame's value. The
  // reverse look is let go here, so a finger must be found on its area again each frame to hold
  // it.
  drive.throttle = drive.brake = drive.handBrake = 0;
  drive.light0 = GlobalPlayerInput::light0;
  drive.light1 = GlobalPlayerInput::light1;
  DriftCamera::toggleInputReverseCam = false;
}

// Pedals are only set here, so a second finger on the brake keeps the first one's throttle. A
// touch that hits a pedal also returns -1, just like one that hits nothing.
int UIInputBehavior::PedalTest(const Touch& touch, DriveData& drive,
                               std::initializer_list<const Ref<ui::Element>*> extra) {
  if (IsInThrottle(touch)) {
    drive.throttle = 1;
  } else if (IsInBrake(touch)) {
    drive.brake = 1;
  } else if (IsInHandbrake(touch)) {
    drive.handBrake = 1;
  } else {
    int index = 0;
    for (const Ref<ui::Element>* area : extra) {
      if (IsIn(*area, touch)) return index;
      ++index;
    }
    if (IsInReverseCamp(touch)) DriftCamera::toggleInputReverseCam = true;
  }
  return -1;
}

}  // namespace cs
