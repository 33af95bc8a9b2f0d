#pragma once
// Widgets the player presses: the shared state machine and its looks, buttons, toggles and toggle groups.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/signal.h"

#include <vector>

namespace cs::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// Tints for each state; the theme fills them.
struct StateColours {
  Vec4 normal{1, 1, 1, 1};
  Vec4 highlighted{1, 1, 1, 1};
  Vec4 pressed{0.8f, 0.8f, 0.8f, 1};
  Vec4 selected{1, 1, 1, 1};
  Vec4 disabled{0.5f, 0.5f, 0.5f, 0.6f};
  Vec4 For(SelectionState state) const;
};

/// Base of buttons, toggles, sliders and fields: hover, press, selection and disabling, shown by tinting
/// its target graphic (and optionally a second graphic, such as its label).
class Selectable : public Component, public PointerHandler {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  /// The lasting "chosen" look (a picked card or tab), apart from hover and press.
  bool IsSelected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }
  SelectionState State() const;

  void SetTarget(Ref<Graphic> target) { target_ = target; }
  Ref<Graphic> Target() const { return target_; }
  void SetColours(const StateColours& colours) { colours_ = colours; }
  const StateColours& Colours() const { return colours_; }
  /// Further graphics tinted by state (a label, an icon), with their own colours.
  void AddLabel(Ref<Graphic> label, const StateColours& colours);
  /// Shown only while selected (a frame or underline).
  void SetSelectedMark(Ref<Node> mark) { selectedMark_ = mark; }

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerDown(PointerEvent& event) override;
  void OnPointerUp(PointerEvent& event) override;
  void OnPointerEnter(PointerEvent& event) override;
  void OnPointerExit(PointerEvent& event) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  /// Applies the look of the present state now.
  void ShowState();
  bool PressedNow() const { return pressed_; }

 private:
  bool interactable_ = true;
  bool selected_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  Ref<Graphic> target_;
  std::vector<std::pair<Ref<Graphic>, StateColours>> labels_;
  Ref<Node> selectedMark_;
  StateColours colours_;
};

/// Runs `onClick` when pressed and released over it.
class Button : public Selectable {
 public:
  Signal<> onClick;

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerClick(PointerEvent& event) override;
  /// What a tap does, for code that presses it (keyboard shortcuts); nothing while not interactable.
  void Press();
};

class ToggleGroup;

/// On or off; in a group, at most one is on.
class Toggle : public Selectable {
 public:
  Signal<bool> onValueChanged;

  bool IsOn() const { return on_; }
  /// Raises onValueChanged when it changes and `notify` is true.
  void SetIsOn(bool on, bool notify = true);
  void SetGroup(Ref<ToggleGroup> group);
  Ref<ToggleGroup> Group() const { return group_; }
  /// Shown only while on (a tick, or the bright face of a tab).
  void SetCheckmark(Ref<Node> mark) { checkmark_ = mark; }

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerClick(PointerEvent& event) override;

 protected:
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  bool on_ = false;
  Ref<ToggleGroup> group_;
  Ref<Node> checkmark_;
};

/// Keeps at most one of its toggles on; with `allowSwitchOff` false the one that is on stays on when pressed.
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }
  /// The toggle that is on, or null.
  Toggle* ActiveToggle() const;
  const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void TurnedOn(Toggle& toggle);

  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace cs::ui
