#pragma once
// Tab bars and radio choices: buttons that stay pressed, grouped so that at most one is, whose selection may
// be asked for before the group has had its first frame.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/signal.h"

#include <map>

namespace cs {

class ToggleButtonGroup;

/// A button that is selected or not; pressing it flips it unless it is disabled.
class ToggleButton : public Component, public ui::PointerHandler {
 public:
  Ref<ui::Image> image;
  Ref<ui::Text> text;
  ui::Sprite defaultSprite;
  Vec4 defaultTextColor{1, 1, 1, 1};
  Vec4 defaultImageColor{1, 1, 1, 1};
  ui::Sprite selectedSprite;
  Vec4 selectedTextColor{1, 1, 1, 1};
  Vec4 selectedImageColor{1, 1, 1, 1};
  Vec4 disabledTextColor{0.5f, 0.5f, 0.5f, 1};
  Vec4 disabledImageColor{0.5f, 0.5f, 0.5f, 1};
  Ref<Node> selectedShower;
  /// -1: the button's sibling position is its index.
  int index = -1;
  Ref<ToggleButtonGroup> group;
  ui::Signal<bool> onValueChanged;

  bool Selected() const { return selected_; }
  bool Disabled() const { return disabled_; }
  int Index();
  void BindGroup(ToggleButtonGroup& g);
  void SetSelected(bool b, bool fireEvent);
  void SetDisabled(bool b);
  void UpdateImage();

  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown; }
  void OnPointerDown(ui::PointerEvent& event) override;

 protected:
  void OnCreate() override { Initialise(); }
  void OnStart() override { UpdateImage(); }

 private:
  void Initialise();
  bool selected_ = false;
  bool disabled_ = false;
};

/// At most one of its buttons selected. Selections asked for before its first frame are remembered (the
/// last one wins) and applied then; disabled flags are kept by index, also for buttons not registered yet.
class ToggleButtonGroup : public Component {
 public:
  /// (index, button); -1 and null for "none".
  using SelectionEvent = ui::Signal<int, ToggleButton*>;

  bool allowSwitchOff = true;
  SelectionEvent onSelection;
  std::map<int, Ref<ToggleButton>> buttons;
  std::map<int, bool> disabledIndexes;
  Ref<ToggleButton> selectedButton;
  int preSelectedIndex = -1;
  bool preSelectedEvent = false;

  bool Started() const { return started_; }
  void SetSelected(int i, bool fireEvent);
  void TrySelection(ToggleButton& tb, bool sel, bool fireEvent);
  void SetDisabled(int i, bool disabled);
  int SelectedIndex() const;
  void RegisterButton(ToggleButton& tb);

 protected:
  void OnStart() override;

 private:
  ToggleButton* Find(int i) const;
  bool started_ = false;
};

}  // namespace cs
