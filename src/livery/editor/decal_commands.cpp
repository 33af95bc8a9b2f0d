/*
 * Carries out and reverts the livery editor's changes on the layer tree, the layer list and the
 * tool panes. Commands that change one property send Do and Undo through a shared Apply, which
 * gets the new or the old value, so both directions refresh the same things. Commands that add,
 * remove or move layers save in advance what their Undo needs. A command is constructed before its
 * change is made, because some constructors read the layer's parent, index, matrix or siblings at
 * that moment.
 */
#include "livery/editor/decal_commands.h"

#include "core/math_utils.h"
#include "engine/base/log.h"
#include "livery/editor/ui_decal_pane.h"

#include <algorithm>
#include <cmath>

namespace cs::DecalCommands {
namespace {

// Clamping comes first so that the result fits a byte: 0.2 gives 51, while 1.7 is cut to 1 and
// gives 255, and -0.3 gives 0.
std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(MathUtils::RoundToInt(static_cast<double>(std::clamp(channel, 0.0f, 1.0f) * 255)));
}

DLayerList& List(UI_DecalPane& master) {
  return master.list;
}

void Recount(UI_DecalPane& master) {
  if (master.layerRoot()) master.layerRoot()->CountIndex();
}

}  // namespace

void CombinedCommand::Do() {
  for (const auto& command : list) command->Do();
}

// Runs backwards because a later command may build on an earlier one: a layer added and then moved
// must be moved back before it is removed.
void CombinedCommand::Undo() {
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Undo();
}

CmdAddLayer::CmdAddLayer(UI_DecalPane& m, Layer prev, int i, Layer d)
    : master(m), prevSelection(std::move(prev)), index(i), data(std::move(d)) {}

// The check for a disposed layer matters on redo, when the same object comes back after Undo has
// removed it.
void CmdAddLayer::Do() {
  data->CheckCreateIfDisposed();
  List(master).AddLayer(data, index, true);
  List(master).SetSelection(data, true);
  List(master).UpdateSelection();
}

void CmdAddLayer::Undo() {
  List(master).RemoveLayer(data, true);
  List(master).SetSelection(prevSelection, true);
}

// Parent and index are read while the layer is still in the tree, since after Do its place could
// no longer be found. A layer without a parent gets index -1. The parameter has been moved from by
// now, so the body reads the member.
CmdDelLayer::CmdDelLayer(UI_DecalPane& m, Layer d) : master(m), data(std::move(d)) {
  parent = data->parent.lock();
  index = parent ? parent->IndexOfChild(data.get()) : -1;
}

void CmdDelLayer::Do() {
  if (parent) parent->RemoveChild(data, true);
  Recount(master);
  List(master).RefreshList(true);
}

void CmdDelLayer::Undo() {
  data->InvalidateIcon();
  data->InvalidateBounds();
  data->CheckCreateIfDisposed();
  // AddLayer is given no parent and works on the list's group, so the undo goes ahead only while
  // the list shows the group the layer came from. The exception makes the command system keep its
  // cursor here.
  if (List(master).Group != parent) throw UndoRefused("Wrong imp!!!");
  List(master).AddLayer(data, index, true);
  List(master).SetSelection(data, true);
  List(master).RefreshList(true);
}

CmdReplaceImage::CmdReplaceImage(UI_DecalPane& m, Layer d, const DecalDefine* o, const DecalDefine* n)
    : master(m), data(std::move(d)), oldDefine(o), newDefine(n) {}

// Every command marks the livery changed, this one too: else undo and redo leave the car's picture stale and an
// applied tree loses the change unasked.
void CmdReplaceImage::Do() {
  data->Replace(newDefine);
  Recount(master);
  List(master).UpdateItem(data);
  master.SetDirty(true);
}

void CmdReplaceImage::Undo() {
  data->Replace(oldDefine);
  List(master).UpdateItem(data);
  Recount(master);
  master.SetDirty(true);
}

CmdUpDownLayer::CmdUpDownLayer(UI_DecalPane& m, Layer d, int o, int n)
    : master(m), data(std::move(d)), oldIndex(o), newIndex(n) {}

// Both directions pass an absolute index, not a step up or down.
void CmdUpDownLayer::Do() {
  List(master).UpDownLayer(data, newIndex);
}

void CmdUpDownLayer::Undo() {
  List(master).UpDownLayer(data, oldIndex);
}

CmdChangeParent::CmdChangeParent(UI_DecalPane& m, Layer d, Layer o, Layer n, Layer next)
    : master(m), data(std::move(d)), oldParent(std::move(o)), newParent(std::move(n)), nextSelection(std::move(next)) {
  oldMatrix = data->matrix;
}

// Keeps the layer in place on the car while its parent changes. The global matrix must be read
// before the layer leaves the old parent; the new local matrix is the inverse of the new parent's
// global matrix times it. With plain shifts: a layer at 5 in a parent at 10 is at 15 globally, so
// under a parent at 4 it gets 11.
void CmdChangeParent::Do() {
  const Matrix3x3 global = data->MatrixGlobal();
  oldParent->RemoveChild(data, false);
  newParent->AddChild(data);
  data->SetMatrix(newParent->MatrixGlobal().inverse() * global);
  Recount(master);
  List(master).RefreshList(true);
  List(master).SetSelection(nextSelection, true);
}

void CmdChangeParent::Undo() {
  newParent->RemoveChild(data, false);
  oldParent->AddChild(data);
  // Restores the saved matrix and does not compute it back, so repeated undo and redo add no
  // rounding error.
  data->SetMatrix(oldMatrix);
  Recount(master);
  List(master).RefreshList(true);
  List(master).SetSelection(data, true);
}

CmdShowGroup::CmdShowGroup(UI_DecalPane& m, Layer n, Layer o, Layer os, Layer ns)
    : master(m),
      newGroup(std::move(n)),
      oldGroup(std::move(o)),
      oldSelection(std::move(os)),
      newSelection(std::move(ns)) {}

// The scroll is delayed, so by the time it runs the pane or the group may be gone; the call
// therefore holds a Ref and a weak pointer and checks both. An earlier pending scroll is cancelled
// even when nothing is selected, or it would move the list of the newly shown group. A selection
// requires a group, which is asked for its index.
void CmdShowGroup::Show(const Layer& group, const Layer& selection) {
  DLayerList& list = List(master);
  list.SetLayers(group, false);
  list.SetSelection(selection, true);
  if (scrollCall) scrollCall->Interrupt();
  scrollCall.reset();
  if (!selection) return;
  const int index = group->IndexOfChild(selection.get());
  Ref<UI_DecalPane> owner(master);
  std::weak_ptr<DecalData> shown = group;
  scrollCall = Updater::Later(
      [owner, shown, index] {
        UI_DecalPane* pane = owner.TryGet();
        const auto g = shown.lock();
        if (!pane || !g || !g->children) return;
        const float size = static_cast<float>(g->children->size());
        const float rows = pane->list.viewportHeight / DLayerList::kRowHeight;
        // Position 1 is the top and 0 the bottom. With 20 layers and 5 visible rows, index 3 gives
        // 1 - 3/15 = 0.8, and index 18 gives -0.2, clamped to 0. The divisor is at least 1, so a
        // list barely taller than the view does not divide by a tiny fraction. A list that fits
        // stays at 1.
        pane->list.scrollPosition =
            size > rows ? std::clamp(1 - index / std::max(size - rows, 1.0f), 0.0f, 1.0f) : 1.0f;
      },
      2);
}

void CmdShowGroup::Do() {
  Show(newGroup, newSelection);
}

void CmdShowGroup::Undo() {
  Show(oldGroup, oldSelection);
}

CmdSelection::CmdSelection(UI_DecalPane& m, Layer os, float op, Layer ns, float np)
    : master(m), oldSelection(std::move(os)), oldPos(op), newSelection(std::move(ns)), newPos(np) {}

// Sets the recorded scroll position after the selection, so that the recorded value is the one
// that remains.
void CmdSelection::Do() {
  List(master).SetSelection(newSelection, true);
  List(master).scrollPosition = newPos;
}

void CmdSelection::Undo() {
  List(master).SetSelection(oldSelection, true);
  List(master).scrollPosition = oldPos;
}

CmdTransform::CmdTransform(UI_DecalPane& m, Layer d, Matrix3x3 o, Matrix3x3 n, int tag)
    : master(m), data(std::move(d)), oldMatrix(o), newMatrix(n), controlTag(tag) {}

// Switches to the tool that made the change before refreshing the values, so an undo also shows
// the player which property moved.
void CmdTransform::Apply(const Matrix3x3& m) {
  data->SetMatrix(m);
  master.SetDirty(true);
  master.controls.GotoTag(controlTag);
  master.controls.UpdateInfo();
}

void CmdTransform::Do() {
  Apply(newMatrix);
}

void CmdTransform::Undo() {
  Apply(oldMatrix);
}

CmdColor::CmdColor(UI_DecalPane& m, Layer d, Vec4 o, Vec4 n)
    : master(m), data(std::move(d)), oldColor(o), newColor(n) {}

// The colour is written straight into the layer's bytes, so the parents' icons must be invalidated
// here.
void CmdColor::Apply(Vec4 c) {
  data->cl = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  data->InvalidateParentIcon();
  master.SetDirty(true);
  master.controls.GotoTag(DLayerControls::kColour);
  master.controls.UpdateInfo();
  List(master).UpdateSelection();
}

void CmdColor::Do() {
  Apply(newColor);
}

void CmdColor::Undo() {
  Apply(oldColor);
}

// The old colour is left alone: a drag from red through green to blue stays one command, and a
// single undo returns to red.
void CmdColor::SetNewColor(Vec4 cl) {
  newColor = cl;
  Do();
}

CmdBlendMode::CmdBlendMode(UI_DecalPane& m, Layer d, std::uint8_t o, std::uint8_t n)
    : master(m), data(std::move(d)), oldBM(o), newBM(n) {}

void CmdBlendMode::Apply(std::uint8_t bm) {
  data->bm = bm;
  data->InvalidateParentIcon();
  master.SetDirty(true);
  master.controls.GotoTag(DLayerControls::kColour);
  master.controls.UpdateInfo();
}

void CmdBlendMode::Do() {
  Apply(newBM);
}

void CmdBlendMode::Undo() {
  Apply(oldBM);
}

CmdMirror::CmdMirror(UI_DecalPane& m, Layer d, bool ox, bool oy, bool nx, bool ny)
    : master(m), data(std::move(d)), oldMirrorX(ox), oldMirrorY(oy), newMirrorX(nx), newMirrorY(ny) {}

// Mirroring invalidates the parents' bounds as well as their icons. There is no GotoTag, because
// the mirror pane is not among the tabbed tools.
void CmdMirror::Apply(bool x, bool y) {
  data->mirrorX = x;
  data->mirrorY = y;
  data->InvalidateParentIcon();
  data->InvalidateParentBounds();
  master.SetDirty(true);
  master.controls.mirrorPane.UpdateInfo();
}

void CmdMirror::Do() {
  Apply(newMirrorX, newMirrorY);
}

void CmdMirror::Undo() {
  Apply(oldMirrorX, oldMirrorY);
}

CmdVisible::CmdVisible(UI_DecalPane& m, Layer d, bool o, bool n)
    : master(m), data(std::move(d)), oldVisible(o), newVisible(n) {}

// Writes the panel's toggle too, so that it agrees with the layer after an undo or redo and not
// only after the player's own click.
void CmdVisible::Apply(bool visible) {
  data->visible = visible;
  data->InvalidateParentIcon();
  master.SetDirty(true);
  master.controls.visibleToggle = data->visible;
  List(master).UpdateItem(data);
}

void CmdVisible::Do() {
  Apply(newVisible);
}

void CmdVisible::Undo() {
  Apply(oldVisible);
}

CmdMipmap::CmdMipmap(UI_DecalPane& m, Layer d, bool o, bool n)
    : master(m), data(std::move(d)), oldMipmap(o), newMipmap(n) {}

void CmdMipmap::Apply(bool mipmap) {
  data->mipmap = mipmap;
  data->InvalidateParentIcon();
  master.SetDirty(true);
  master.controls.mipmapToggle = data->mipmap;
}

void CmdMipmap::Do() {
  Apply(newMipmap);
}

void CmdMipmap::Undo() {
  Apply(oldMipmap);
}

CmdClear::CmdClear(UI_DecalPane& m, Layer p, Layers c) : master(m), parent(std::move(p)), children(std::move(c)) {}

void CmdClear::Do() {
  parent->Clear();
  Recount(master);
  List(master).RefreshList(true);
}

// The saved children go back first, then the check on the parent runs with them in place.
void CmdClear::Undo() {
  parent->AddChildren(children);
  parent->CheckCreateIfDisposed();
  Recount(master);
  List(master).RefreshList(true);
}

CmdImport::CmdImport(UI_DecalPane& m, Layer p, Layers c, bool clear)
    : master(m), parent(std::move(p)), children(std::move(c)), clearExists(clear) {
  // Copies the list of pointers, not the layers, before Do can empty it. The parent must already
  // have a child list, since the pointer is dereferenced unchecked.
  exists = *parent->children;
}

void CmdImport::Do() {
  if (clearExists) parent->Clear();
  parent->AddChildren(children);
  for (const auto& child : children) {
    child->InvalidateIcon();
    child->InvalidateBounds();
  }
  parent->CheckCreateIfDisposed();
  Recount(master);
  List(master).RefreshList(true);
}

// With A and B in the group and C and D imported, a replacing import is undone by clearing and
// putting A and B back; an adding one by removing just C and D.
void CmdImport::Undo() {
  if (clearExists) {
    parent->Clear();
    parent->AddChildren(exists);
  } else {
    for (const auto& child : children) parent->RemoveChild(child, true);
  }
  parent->CheckCreateIfDisposed();
  Recount(master);
  List(master).RefreshList(true);
}

}  // namespace cs::DecalCommands
