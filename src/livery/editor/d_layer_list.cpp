/*
 * Keeps the shown group and the selection in step with each other, and turns user actions into
 * commands. Toolbar actions check their conditions and hand a command to the master's command
 * system, while UpDownLayer, RemoveLayer and the Add methods edit the group's children directly.
 * Those direct edits recount from Root first and refresh afterwards. Selection changes that are
 * announced pass through SelectionChanged, which tells the master and remembers the state for the
 * next recorded change.
 */
#include "livery/editor/d_layer_list.h"

#include "engine/base/log.h"
#include "livery/editor/decal_commands.h"
#include "livery/editor/ui_decal_pane.h"

#include <algorithm>
#include <stdexcept>

namespace cs {

using namespace DecalCommands;

void DLayerList::SetLayers(const std::shared_ptr<DecalData>& g, bool modify) {
  if (!g || !g->IsGroup()) throw std::invalid_argument("Not a group!");
  g->visible = true;  // a shown group is always visible
  if (header.Live()) header->SetData(g);
  Group = g;
  // Group must already hold the new group here: a selection from elsewhere is dropped, and no
  // command is recorded for that.
  if (selected_ && selected_->parent.lock() != Group) {
    selected_.reset();
    SelectionChanged(false);
  }
  if (onRefresh) onRefresh();
  if (master) {
    master->SetDirty(modify);
    master->SetEditingGroup(g);
  }
}

void DLayerList::RefreshList(bool modify) {
  if (header.Live()) header->UpdateHeader();
  if (selected_ && Group && selected_->parent.lock() != Group) {
    selected_.reset();
    SelectionChanged(false);
  }
  if (onRefresh) onRefresh();
  if (master) master->SetDirty(modify);
}

std::string DLayerList::HeaderText() const {
  if (!Group || Group->IsRoot()) return {};
  return "\u25B2" + Group->CountString();
}

void DLayerList::OutGroup() {
  if (!Group || Group->IsRoot() || !master) return;
  // The root has no group above it to show, hence the early return. The last argument is the group
  // being left, where IntoGroup passes null.
  master->commandSystem().Do(std::make_shared<CmdShowGroup>(*master, Group->parent.lock(), Group, selected_, Group));
}

void DLayerList::IntoGroup(const std::shared_ptr<DecalData>& d) {
  if (!d || !d->IsGroup()) {
    Log::Warning("Can not into none group layer : {}", d ? d->IndexString() : std::string("null"));
    return;
  }
  if (master) master->commandSystem().Do(std::make_shared<CmdShowGroup>(*master, d, Group, selected_, nullptr));
}

void DLayerList::ClearSelection() {
  if (!selected_) return;
  selected_.reset();
  SelectionChanged(false);
  if (master) master->dirty = true;
}

int DLayerList::SelectedIndex() const {
  // -1 stands for no selection, which AddLayerAfter takes as "append at the end".
  return selected_ && Group ? Group->IndexOfChild(selected_.get()) : -1;
}

void DLayerList::TapRow(const std::shared_ptr<DecalData>& d) {
  if (d == selected_) return;
  selected_ = d;
  SelectionChanged(true);
}

void DLayerList::SetSelection(const std::shared_ptr<DecalData>& d, bool fireEvent) {
  if (d == selected_) return;
  selected_ = d;
  // With `fireEvent` false neither the master nor lastSelection learns of the change, so the
  // caller has to bring them in line.
  if (fireEvent) SelectionChanged(false);
}

void DLayerList::SelectionChanged(bool userOperate) {
  if (master) {
    master->SetSelection(selected_);
    master->dirty = true;
    if (userOperate) {
      // The command gets the previous selection and scroll position as well as the new ones, so it
      // has to be built before the two `last` fields are overwritten below.
      master->commandSystem().Do(
          std::make_shared<CmdSelection>(*master, lastSelection, lastSelectionScrollPos, selected_, scrollPosition));
    }
  }
  lastSelection = selected_;
  lastSelectionScrollPos = scrollPosition;
}

void DLayerList::UpdateSelection() {
  if (!selected_) return;
  if (onRefresh) onRefresh();
  if (master) master->SetDirty(true);
}

void DLayerList::UpdateItem(const std::shared_ptr<DecalData>&) {
  if (onRefresh) onRefresh();
}

void DLayerList::NotifyDirty() {
  if (master) master->SetDirty(true);
}

void DLayerList::SelectionMoveUp() {
  const int i = SelectedIndex();
  // An index of 0 is already the first place, and -1 means the selection is not in the shown
  // group.
  if (!selected_ || !master || i <= 0) return;
  master->commandSystem().Do(std::make_shared<CmdUpDownLayer>(*master, selected_, i, i - 1));
}

void DLayerList::SelectionMoveDown() {
  const int i = SelectedIndex();
  // The last layer stays put: of three children, indexes 0 and 1 can move down and 2 cannot.
  if (!selected_ || !master || i < 0 || i >= static_cast<int>(Group->children->size()) - 1) return;
  master->commandSystem().Do(std::make_shared<CmdUpDownLayer>(*master, selected_, i, i + 1));
}

void DLayerList::SelectionInGroup() {
  if (!selected_ || !master) return;
  const auto g = selected_->FirstSiblingGroup();
  if (!g) return;
  // A layer whose depth equals the limit is refused too, which matches the toolbar's CanIntoGroup.
  if (selected_->DeepDepth() > DecalData::MaxSupportParentCount - 1) {
    master->Message("Reach max deep group!");
    return;
  }
  master->commandSystem().Do(
      std::make_shared<CmdChangeParent>(*master, selected_, selected_->parent.lock(), g, selected_->NextSibling()));
}

void DLayerList::SelectionOutGroup() {
  // The parent test matters because the command is given Group as the old parent; the layer must
  // really be in it.
  if (!selected_ || !master || selected_->ParentCount() <= 1 || selected_->parent.lock() != Group) return;
  master->commandSystem().Do(
      std::make_shared<CmdChangeParent>(*master, selected_, Group, Group->parent.lock(), selected_->NextSibling()));
}

void DLayerList::SelectionDelete() {
  if (!selected_ || !master) return;
  master->commandSystem().Do(std::make_shared<CmdDelLayer>(*master, selected_));
}

void DLayerList::UpDownLayer(const std::shared_ptr<DecalData>& d, int toIndex) {
  if (!d || d->parent.lock() != Group) return;
  auto& children = *Group->children;
  const int from = Group->IndexOfChild(d.get());
  if (toIndex < 0 || toIndex >= static_cast<int>(children.size())) return;
  // Exchanges two places instead of shifting a range: moving index 0 to 2 in A B C gives C B A.
  // The actions above ask for neighbours only.
  std::swap(children[from], children[toIndex]);
  Group->InvalidateIcon();
  // Counted before the refresh, since the header and the view read their texts during it.
  Root->CountIndex();
  RefreshList(true);
}

void DLayerList::RemoveLayer(const std::shared_ptr<DecalData>& d, bool modified) {
  if (!d) return;
  Group->RemoveChild(d, true);
  Root->CountIndex();
  RefreshList(modified);
}

void DLayerList::AddLayer(const std::shared_ptr<DecalData>& d, int index, bool modified) {
  // A negative index becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // position.
  Group->InsertChild(static_cast<std::size_t>(std::max(index, 0)), d);
  Root->CountIndex();
  RefreshList(modified);
}

void DLayerList::AddLayerAfter(const std::shared_ptr<DecalData>& d, int index, bool modified) {
  // Index 2 inserts at position 3, right behind the given layer; a negative one appends.
  if (index < 0) {
    Group->AddChild(d);
  } else {
    Group->InsertChild(static_cast<std::size_t>(index) + 1, d);
  }
  Root->CountIndex();
  RefreshList(modified);
}

std::shared_ptr<DecalData> DLayerList::AddEmptyLayer() {
  auto d = DecalData::CreateEmpty();
  AddLayerAfter(d, SelectedIndex(), false);
  // Selected only after the insertion, so the position came from the old selection and the new
  // layer already has its parent.
  selected_ = d;
  SelectionChanged(false);
  return d;
}

}  // namespace cs
