/*
 * Turns a drag into a two-axis value and touches into a pad's fill. For the slider, press and
 * release just switch `draging`; meanwhile Update reads the pointer, and SetValue clamps the
 * value, moves the dot and writes the text. The pads share one hit test and leave the resulting
 * share to the virtual RatioAt.
 */
#include "ui/framework/rect_slider.h"

#include "engine/base/format.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace cs {
namespace {

// An empty or reversed range gives 0 instead of a division by zero.
float Fraction(float v, float min, float max) {
  return max > min ? std::clamp((v - min) / (max - min), 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void RectSlider::OnCreate() {
  if (auto* element = GetNode().Get<ui::Element>()) rectTransform = Ref<ui::Element>(*element);
  if (titleText.Live()) titleText->SetText(title);
  SetValue(defaultValue, false);
  lastUpdateV = defaultValue;
}

void RectSlider::SetValue(Vec2 v, bool fireEvent) {
  value_ = glm::clamp(v, min, max);
  const Vec2 size = rectTransform.Live() ? rectTransform->Size() : Vec2{0, 0};
  // Offsets count from the centre: 0.75 on a 0 to 1 axis, 200 wide, gives (0.75 - 0.5) * 200 = 50.
  const Vec2 at{(Fraction(value_.x, min.x, max.x) - 0.5f) * size.x, (Fraction(value_.y, min.y, max.y) - 0.5f) * size.y};
  if (dot.Live()) dot->SetAnchoredPosition(CheckReverse(at));
  if (fireEvent) onValueChanged.Fire(value_);
  if (valueText.Live()) valueText->SetText(Format("({0}, {1})", value_.x, value_.y));
}

void RectSlider::Reset() {
  SetValue(defaultValue, false);
}

void RectSlider::OnPointerDown(ui::PointerEvent&) {
  draging = true;
}

void RectSlider::OnPointerUp(ui::PointerEvent&) {
  draging = false;
}

void RectSlider::OnPointerClick(ui::PointerEvent& e) {
  if (e.clickCount == 2) SetValue(defaultValue, true);
}

void RectSlider::Update() {
  if (!draging || !rectTransform.Live()) return;
  const auto local = rectTransform->ScreenToLocal(Input::Current().State().MousePosition());
  if (!local) return;
  const Vec2 size = rectTransform->Size();
  if (size.x <= 0 || size.y <= 0) return;
  const Vec2 f = *local / size + Vec2{0.5f, 0.5f};
  const Vec2 v = CheckReverse({min.x + f.x * (max.x - min.x), min.y + f.y * (max.y - min.y)});
  // Measured from the last value applied by a drag, so slow moves add up until they pass the
  // threshold.
  if (glm::length(v - lastUpdateV) > kMinChange) {
    SetValue(v, true);
    lastUpdateV = v;
  }
}

void PressThumb::OnStart() {
  if (auto* element = GetNode().Get<ui::Element>()) rt = Ref<ui::Element>(*element);
}

float PressThumb::RatioAt(Vec2, Vec2, Vec2) const {
  return 1;
}

// Bottom edge 0, top edge 1: with the centre at 100 and a height of 80, a touch at 120 gives (120
// - 60) / 80 = 0.75.
float RatioThumb::RatioAt(Vec2 position, Vec2 centre, Vec2 size) const {
  return std::clamp((position.y - (centre.y - size.y / 2)) / size.y, 0.0f, 1.0f);
}

void PressThumb::Update(float) {
  // Cleared every time, so the fill drops to 0 once no finger is on the pad.
  ratio_ = 0;
  if (rt.Live()) {
    const Vec2 centre(GetNode().Position());
    const Vec2 size = rt->Size();
    for (const Touch& touch : Input::Current().State().Touches()) {
      if (!touch.Live()) continue;
      const Vec2 p = touch.position;
      if (centre.x - size.x / 2 < p.x && p.x < centre.x + size.x / 2 && centre.y - size.y / 2 < p.y &&
          p.y < centre.y + size.y / 2) {
        ratio_ = RatioAt(p, centre, size);
        break;
      }
    }
  }
  if (filler.Live()) filler->SetFillAmount(ratio_);
}

}  // namespace cs
