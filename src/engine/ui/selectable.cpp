/*
 * Derives one look from four flags (interactable, selected, hovered, pressed) and applies it to
 * the target, labels and mark. Pointer handlers change the flags and refresh at once, while plain
 * setters rely on the refresh in LateUpdate. Buttons and toggles add clicks on top, and a toggle
 * that turns on has its group turn the others off.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/node.h"

#include <algorithm>

namespace cs::ui {

Vec4 StateColours::For(SelectionState state) const {
  switch (state) {
    case SelectionState::Normal:
      return normal;
    case SelectionState::Highlighted:
      return highlighted;
    case SelectionState::Pressed:
      return pressed;
    case SelectionState::Selected:
      return selected;
    case SelectionState::Disabled:
      return disabled;
  }
  return normal;
}

SelectionState Selectable::State() const {
  if (!interactable_) return SelectionState::Disabled;
  // The order ranks the states. A press that has slid off the widget no longer counts as Pressed
  // and shows Selected or Highlighted instead.
  if (pressed_ && hovered_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (hovered_ || pressed_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::AddLabel(Ref<Graphic> label, const StateColours& colours) {
  labels_.emplace_back(label, colours);
}

std::uint32_t Selectable::HandledPointerEvents() const {
  return kPointerDown | kPointerUp | kPointerEnter | kPointerExit;
}

void Selectable::OnPointerDown(PointerEvent&) {
  if (interactable_) pressed_ = true;
  // A press implies the pointer is over the widget, so Pressed shows even if no enter event came
  // first.
  hovered_ = true;
  ShowState();
}

void Selectable::OnPointerUp(PointerEvent&) {
  pressed_ = false;
  ShowState();
}

void Selectable::OnPointerEnter(PointerEvent&) {
  hovered_ = true;
  ShowState();
}

void Selectable::OnPointerExit(PointerEvent&) {
  hovered_ = false;
  ShowState();
}

void Selectable::OnDisable() {
  hovered_ = pressed_ = false;
}

void Selectable::LateUpdate() {
  ShowState();
}

void Selectable::ShowState() {
  const SelectionState state = State();
  if (auto* target = target_.TryGet()) target->SetColour(colours_.For(state));
  for (const auto& [label, colours] : labels_)
    if (auto* graphic = label.TryGet()) graphic->SetColour(colours.For(state));
  if (auto* mark = selectedMark_.TryGet())
    mark->SetActive(state == SelectionState::Selected || (selected_ && state != SelectionState::Disabled));
}

std::uint32_t Button::HandledPointerEvents() const {
  return Selectable::HandledPointerEvents() | kPointerClick;
}

void Button::OnPointerClick(PointerEvent&) {
  Press();
}

void Button::Press() {
  if (!Interactable() || !ActiveAndEnabled()) return;
  // Firing comes last because a listener may destroy this button.
  onClick.Fire();
}

std::uint32_t Toggle::HandledPointerEvents() const {
  return Selectable::HandledPointerEvents() | kPointerClick;
}

void Toggle::OnPointerClick(PointerEvent&) {
  if (!Interactable()) return;
  // In a group that forbids switching off, a click on the toggle that is on does nothing; SetIsOn
  // from code is not held to this.
  if (on_ && group_.Live() && !group_->AllowSwitchOff()) return;
  SetIsOn(!on_);
}

void Toggle::SetIsOn(bool on, bool notify) {
  // Returning on no change keeps events to real changes and ends loops between listeners that set
  // each other.
  if (on == on_) return;
  on_ = on;
  // The others go off, and raise their own events, before this toggle raises its event.
  if (on && group_.Live()) group_->TurnedOn(*this);
  if (auto* mark = checkmark_.TryGet()) mark->SetActive(on_);
  if (notify) onValueChanged.Fire(on_);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
  if (group_.Live()) group_->Unregister(*this);
  group_ = group;
  if (group_.Live()) {
    group_->Register(*this);
    // A toggle that joins while on wins over the one already on.
    if (on_) group_->TurnedOn(*this);
  }
}

void Toggle::LateUpdate() {
  // The selected flag mirrors on_ and must be set before the base class draws the state, or the
  // look would lag a frame.
  SetSelected(on_);
  Selectable::LateUpdate();
  if (auto* mark = checkmark_.TryGet()) mark->SetActive(on_);
}

void Toggle::OnDestroy() {
  if (group_.Live()) group_->Unregister(*this);
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (const auto& toggle : toggles_)
    if (toggle.Live() && toggle->IsOn()) return toggle.TryGet();
  return nullptr;
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase(toggles_, Ref<Toggle>(toggle));
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
  // Turning a toggle off runs listeners that may change the group, so the loop walks a copy and
  // checks that each entry is still live.
  const auto others = toggles_;
  for (const auto& other : others) {
    if (other.Live() && other.TryGet() != &toggle) other->SetIsOn(false);
  }
}

}  // namespace cs::ui
