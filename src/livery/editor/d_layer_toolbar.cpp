/*
 * Connects the toolbar's buttons to the pane and its list, and enables them according to the
 * selected layer. SetTarget stores the layer and Refresh recomputes the button states from it; the
 * presses themselves act on the pane's own selection.
 */
#include "livery/editor/d_layer_toolbar.h"

#include "livery/editor/ui_decal_pane.h"

#include <functional>

namespace cs {

void DLayerToolbar::OnCreate() {
  if (wired_) return;
  wired_ = true;
  Ref<DLayerToolbar> self(*this);
  // Each handler keeps its own copy of the action, since it outlives this call, and does nothing
  // once the toolbar is gone or has no master.
  auto wire = [self](const Ref<ui::Button>& button, const std::function<void(UI_DecalPane&)>& action) {
    if (!button.Live()) return;
    button->onClick.Connect(std::function<void()>([self, action] {
      DLayerToolbar* bar = self.TryGet();
      if (bar && bar->master) action(*bar->master);
    }));
  };
  wire(addButton, [](UI_DecalPane& p) { p.ShowLibraryAdd(); });
  wire(dupButton, [](UI_DecalPane& p) { p.TryDuplicate(); });
  wire(repButton, [](UI_DecalPane& p) {
    if (p.list.HasSelection()) p.ShowLibraryReplace();
  });
  wire(uppButton, [](UI_DecalPane& p) { p.list.SelectionMoveUp(); });
  wire(dwnButton, [](UI_DecalPane& p) { p.list.SelectionMoveDown(); });
  wire(ingButton, [](UI_DecalPane& p) { p.list.SelectionInGroup(); });
  wire(ougButton, [](UI_DecalPane& p) { p.list.SelectionOutGroup(); });
  wire(delButton, [](UI_DecalPane& p) { p.list.SelectionDelete(); });
  // SetTarget ignores an unchanged target, so the state for no selection has to be set here once.
  Refresh();
}

bool DLayerToolbar::CanIntoGroup() const {
  // Needs a sibling group to enter and a depth below the limit, the same bound SelectionInGroup
  // checks.
  return target && target->FirstSiblingGroup() && target->DeepDepth() < DecalData::MaxSupportParentCount;
}

bool DLayerToolbar::CanOutGroup() const {
  return target && target->ParentCount() > 1;
}

void DLayerToolbar::SetTarget(const std::shared_ptr<DecalData>& t) {
  if (t == target) return;
  target = t;
  Refresh();
}

void DLayerToolbar::Refresh() {
  const bool selected = static_cast<bool>(target);
  // Up and down follow the selection alone and stay enabled for the first and last layer; the list
  // ignores a press that would leave the range.
  const std::pair<const Ref<ui::Button>*, bool> states[] = {
      {&addButton, true},     {&dupButton, selected},       {&repButton, CanReplace()},  {&uppButton, selected},
      {&dwnButton, selected}, {&ingButton, CanIntoGroup()}, {&ougButton, CanOutGroup()}, {&delButton, selected}};
  for (const auto& [button, on] : states) {
    if (button->Live()) (*button)->SetInteractable(on);
  }
}

}  // namespace cs
