/*
 * Holds one value within a range and shows it by moving the anchors of the fill and handle.
 * Pointer positions become a fraction of the track, then a value, and pass through Set like values
 * from code. Set settles the value, stores it, redraws and then notifies; LateUpdate redraws as
 * well, which picks up changes of range or direction.
 */
#include "engine/ui/slider.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"

#include <algorithm>
#include <cmath>

namespace cs::ui {

float Slider::Settle(float value) const {
  // The range may run backwards (min above max), while std::clamp needs its bounds in order.
  const float low = std::min(min_, max_), high = std::max(min_, max_);
  value = std::clamp(value, low, high);
  return wholeNumbers_ ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
  const float settled = Settle(value);
  // Comparing after settling means that, with whole numbers, a drag from 3.1 to 3.4 stays at 3 and
  // raises no event.
  if (settled == value_) return;
  value_ = settled;
  ShowValue();
  if (notify) onValueChanged.Fire(value_);
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  // Runs the current value through the new limits. If it survives unchanged, Set returns early and
  // the new proportions appear at the next LateUpdate.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::NormalisedValue() const {
  // An empty range would divide by zero. A backwards range works: from 10 to 0, the value 7.5
  // gives -2.5 / -10 = 0.25.
  return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
}

void Slider::SetNormalisedValue(float t) {
  SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

std::uint32_t Slider::HandledPointerEvents() const {
  return Selectable::HandledPointerEvents() | kDragBegin | kDrag | kDragEnd;
}

void Slider::OnPointerDown(PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (Interactable()) FollowPointer(event.position);
}

void Slider::OnDrag(PointerEvent& event) {
  if (Interactable()) FollowPointer(event.position);
}

void Slider::FollowPointer(Vec2 pixels) {
  Element& track = track_.Live() ? *track_ : ElementOf(GetNode());
  const auto local = track.ScreenToLocal(pixels);
  // When the pointer cannot be mapped onto the track, the value stays as it is.
  if (!local) return;
  const Rect r = track.LocalRect();
  float t = 0;
  switch (direction_) {
    case SliderDirection::LeftToRight:
      // With the left edge at -100 and a width of 200, a pointer at 50 gives 0.75, or 0.25 from
      // right to left. The floor on the width avoids dividing by zero, and SetNormalisedValue
      // clamps pointers beyond the ends.
      t = (local->x - r.x) / std::max(r.width, 1e-3f);
      break;
    case SliderDirection::RightToLeft:
      t = 1 - (local->x - r.x) / std::max(r.width, 1e-3f);
      break;
    case SliderDirection::BottomToTop:
      t = (local->y - r.y) / std::max(r.height, 1e-3f);
      break;
    case SliderDirection::TopToBottom:
      t = 1 - (local->y - r.y) / std::max(r.height, 1e-3f);
      break;
  }
  SetNormalisedValue(t);
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  ShowValue();
}

void Slider::ShowValue() {
  const float t = std::clamp(NormalisedValue(), 0.0f, 1.0f);
  const bool horizontal = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
  const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (auto* fill = fill_.TryGet()) {
    Vec2 low = fill->AnchorMin(), high = fill->AnchorMax();
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The anchors of the other
    // axis are kept.
    low[axis] = reversed ? 1 - t : 0;
    high[axis] = reversed ? 1 : t;
    fill->SetAnchors(low, high);
  }
  if (auto* handle = handle_.TryGet()) {
    Vec2 low = handle->AnchorMin(), high = handle->AnchorMax();
    low[axis] = high[axis] = reversed ? 1 - t : t;
    handle->SetAnchors(low, high);
  }
}

}  // namespace cs::ui
