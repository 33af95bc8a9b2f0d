/*
 * Drives small widgets that turn a number into button states, captions, fill and colour. The
 * stepper's clicks pass through SetValue, which stores the index, redraws through Refresh and then
 * fires the event if asked. The slider caption redraws itself on start and on each change of its
 * slider, while the two bars redraw when their setter is called.
 */
#include "ui/framework/ui_stepper.h"

#include "engine/scene/node.h"
#include "ui/framework/script_localization.h"

#include <fmt/format.h>

namespace cs {

void UIStepper::OnCreate() {
  Ref<UIStepper> self(*this);
  if (left.Live()) left->onClick.Connect(self, [this] { __Left(); });
  if (right.Live()) right->onClick.Connect(self, [this] { __Right(); });
}

void UIStepper::__Left() {
  if (index > MIN) SetValue(index - STEP, true);
}

void UIStepper::__Right() {
  if (index < MAX) SetValue(index + STEP, true);
}

void UIStepper::SetValue(int i, bool fireEvent) {
  index = i;
  // Index and display are updated before the event, which carries no value, so listeners read the
  // new index.
  Refresh(index);
  if (fireEvent) OnValueChanged.Fire();
}

void UIStepper::SetMinMax(int min, int max, int i, bool fireEvent) {
  MIN = min;
  MAX = max;
  // std::clamp needs an upper bound not below the lower one; with min 3 and max 1 the index
  // becomes 3.
  index = std::clamp(i, min, std::max(min, max));
  Refresh(index);
  if (fireEvent) OnValueChanged.Fire();
}

void UIStepper::SetNames(const std::vector<std::string>& ns) {
  names = ns;
  // An empty list goes back to plain numbers and keeps the old range; the display changes at the
  // next Refresh.
  if (names.empty()) return;
  MIN = 0;
  MAX = static_cast<int>(names.size()) - 1;
  index = 0;
  Refresh(index);
}

void UIStepper::Refresh(int v) {
  if (left.Live() && right.Live()) {
    if (v > MIN) {
      left->SetInteractable(true);
      right->SetInteractable(v < MAX);
    } else {
      left->SetInteractable(false);
      right->SetInteractable(true);
    }
  }
  if (!text.Live()) return;
  if (!names.empty() && v >= 0 && v < static_cast<int>(names.size())) {
    text->SetText(names[static_cast<std::size_t>(v)]);
  } else {
    text->SetText(std::to_string(v));
  }
}

void UISliderValueText::OnCreate() {
  if (!slider.Live()) {
    if (auto* own = GetNode().Get<ui::Slider>()) slider = Ref<ui::Slider>(*own);
  }
  if (slider.Live()) slider->onValueChanged.Connect(Ref<UISliderValueText>(*this), [this](float) { Refresh(); });
}

void UISliderValueText::Refresh() {
  if (!text.Live() || !slider.Live()) return;
  const std::string caption = prefix.empty() ? std::string() : ScriptLocalization::Get(prefix);
  // fmt formats independently of the locale, so "F0"/"F2" read the same on every phone.
  const float value = slider->Value();
  text->SetText(caption + (slider->WholeNumbers() ? fmt::format("{:.0f}", value) : fmt::format("{:.2f}", value)));
}

void ProgressBar::SetLevel(int lv, int maxLv) {
  auto* slider = GetNode().Get<ui::Slider>();
  auto* label = GetNode().GetInChildren<ui::Text>();
  // This test comes first, so level 0 of 0 counts as the maximum; level 3 of 4 fills 0.75.
  if (lv >= maxLv) {
    if (slider) slider->SetNormalisedValue(1);
    if (label) label->SetText("Max Level");
  } else {
    if (slider) slider->SetNormalisedValue(maxLv > 0 ? static_cast<float>(lv) / static_cast<float>(maxLv) : 0);
    if (label) label->SetText("Level " + std::to_string(lv));
  }
}

void UIOverlayProgress::SetProgressValue(float v) {
  const Vec4 white{1, 1, 1, 1};
  const Vec4 firstColour = colors.empty() ? white : colors[0];
  // The first bound not below v picks the band: with bounds 10 and 30, 15 lies in the second and
  // fills (15 - 10) / 20 = 0.25, while 10 itself fills the first.
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i] < v) continue;
    const float lower = i == 0 ? 0.0f : ranges[i - 1];
    const float span = ranges[i] - lower;
    if (slider.Live()) slider->SetNormalisedValue(span > 0 ? (v - lower) / span : 1);
    if (fills.Live()) fills->SetColour(i < colors.size() ? colors[i] : firstColour);
    if (background.Live()) background->SetColour(i == 0 ? white : colors[i - 1]);
    return;
  }
  // Above every bound the bar shows empty.
  if (slider.Live()) slider->SetNormalisedValue(0);
  if (fills.Live()) fills->SetColour(firstColour);
  if (background.Live()) background->SetColour(white);
}

}  // namespace cs
