/*
 * Pressing a button flips its own state and fires its value signal, which the group's handler
 * turns into a selection change. The group then corrects the buttons silently, so one press does
 * not set off further value signals, and reports the result through its own selection signal.
 * Buttons enter the group's map by index, and that index is the key for selection and disabling.
 * Selections requested before the group starts are held until its start step.
 */
#include "ui/framework/toggle_button.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace cs {

void ToggleButton::Initialise() {
  // A live image marks setup as done. Without one, each refresh searches again, and repeated
  // registration is stopped by the group's index check.
  if (image.Live()) return;
  if (auto* own = GetNode().Get<ui::Image>()) {
    image = Ref<ui::Image>(*own);
    defaultImageColor = own->Colour();
    defaultSprite = own->GetSprite();
  }
  if (auto* label = GetNode().GetInChildren<ui::Text>()) {
    text = Ref<ui::Text>(*label);
    defaultTextColor = label->Colour();
  }
  if (group.Live()) group->RegisterButton(*this);
}

int ToggleButton::Index() {
  // Counted once, then cached: the third child gets 2 and keeps it even if siblings are reordered
  // later, so the group's map key stays valid.
  if (index < 0) {
    int position = 0;
    if (Node* parent = GetNode().Parent()) {
      for (Node& sibling : parent->Children()) {
        if (&sibling == &GetNode()) break;
        ++position;
      }
    }
    index = position;
  }
  return index;
}

void ToggleButton::BindGroup(ToggleButtonGroup& g) {
  group = Ref<ToggleButtonGroup>(g);
  g.RegisterButton(*this);
}

void ToggleButton::UpdateImage() {
  Initialise();
  if (image.Live()) {
    if (selected_) {
      image->SetSprite(selectedSprite);
      image->SetColour(selectedImageColor);
    } else {
      image->SetSprite(defaultSprite);
      image->SetColour(disabled_ ? disabledImageColor : defaultImageColor);
    }
  }
  // Disabled outranks selected for the text, while for the image selected outranks disabled.
  if (text.Live()) text->SetColour(disabled_ ? disabledTextColor : selected_ ? selectedTextColor : defaultTextColor);
  if (selectedShower.Live()) selectedShower->SetActive(selected_);
}

void ToggleButton::OnPointerDown(ui::PointerEvent& event) {
  event.used = true;
  if (!disabled_) SetSelected(!selected_, true);
}

void ToggleButton::SetSelected(bool b, bool fireEvent) {
  if (selected_ == b) return;
  selected_ = b;
  UpdateImage();
  if (fireEvent) onValueChanged.Fire(b);
}

void ToggleButton::SetDisabled(bool b) {
  if (disabled_ == b) return;
  disabled_ = b;
  if (image.Live() || text.Live()) UpdateImage();
}

void ToggleButtonGroup::RegisterButton(ToggleButton& tb) {
  const int i = tb.Index();
  // The first button to take an index keeps it; returning here also prevents a second signal
  // connection.
  if (buttons.contains(i)) return;
  buttons[i] = Ref<ToggleButton>(tb);
  if (auto found = disabledIndexes.find(i); found != disabledIndexes.end() && found->second) tb.SetDisabled(true);
  if (tb.Selected()) {
    if (!selectedButton.Live()) {
      selectedButton = Ref<ToggleButton>(tb);
    } else {
      // A selection made earlier wins, so a late button that arrives selected is switched off
      // without an event.
      tb.SetSelected(false, false);
    }
  }
  Ref<ToggleButton> button(tb);
  tb.onValueChanged.Connect(Ref<ToggleButtonGroup>(*this), [this, button](bool b) {
    if (button.Live()) TrySelection(button.Get(), b, true);
  });
}

void ToggleButtonGroup::OnStart() {
  // Must be set first, or the call below would only store the request again.
  started_ = true;
  if (preSelectedIndex >= 0) {
    SetSelected(preSelectedIndex, preSelectedEvent);
  } else if (!allowSwitchOff && !selectedButton.Live()) {
    if (ToggleButton* first = Find(0)) TrySelection(*first, true, false);
  }
  for (auto& [i, button] : buttons) {
    if (!button.Live()) continue;
    const auto flag = disabledIndexes.find(i);
    button->SetDisabled(flag != disabledIndexes.end() && flag->second);
  }
}

ToggleButton* ToggleButtonGroup::Find(int i) const {
  const auto found = buttons.find(i);
  return found == buttons.end() ? nullptr : found->second.TryGet();
}

void ToggleButtonGroup::SetSelected(int i, bool fireEvent) {
  if (!started_) {
    preSelectedIndex = i;
    preSelectedEvent = fireEvent;
    return;
  }
  if (i >= 0) {
    if (ToggleButton* button = Find(i)) {
      TrySelection(*button, true, fireEvent);
    } else {
      Log::Error("{} no index: {}", GetNode().Name(), i);
    }
  } else if (selectedButton.Live()) {
    TrySelection(selectedButton.Get(), false, fireEvent);
  }
}

void ToggleButtonGroup::TrySelection(ToggleButton& tb, bool sel, bool fireEvent) {
  const bool isSelected = selectedButton.Live() && selectedButton.TryGet() == &tb;
  if (isSelected) {
    if (sel) return;
    if (!allowSwitchOff) {
      // The press has already cleared the button's flag, so it is lit again to keep one choice
      // active.
      tb.SetSelected(true, false);
      return;
    }
    selectedButton.Reset();
    // Switched off by code, the button must not stay lit beside the next choice.
    tb.SetSelected(false, false);
    if (fireEvent) onSelection.Fire(-1, nullptr);
    return;
  }
  if (!sel) return;
  // Silent, because firing would re-enter this method through the handler for the old button. With
  // 0 selected and 2 pressed, 0 goes dark and listeners get only (2, button).
  if (selectedButton.Live()) selectedButton->SetSelected(false, false);
  selectedButton = Ref<ToggleButton>(tb);
  tb.SetSelected(true, false);
  if (fireEvent) onSelection.Fire(tb.Index(), &tb);
}

void ToggleButtonGroup::SetDisabled(int i, bool disabled) {
  // Stored even when no button has this index yet; registration or start applies it.
  disabledIndexes[i] = disabled;
  if (!started_) return;
  if (ToggleButton* button = Find(i)) button->SetDisabled(disabled);
}

int ToggleButtonGroup::SelectedIndex() const {
  return selectedButton.Live() ? selectedButton->Index() : -1;
}

}  // namespace cs
