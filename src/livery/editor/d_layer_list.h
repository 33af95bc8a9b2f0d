#pragma once
// The layer list: one group of the working tree at a time (at first the root), its selection, and the structural
// actions of the toolbar, each made an undoable command. The rows it shows are re-read through `onRefresh`.
#include "engine/scene/ref.h"
#include "livery/editor/d_layer_rows.h"
#include "livery/model/decal_data.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class UI_DecalPane;

class DLayerList {
 public:
  static constexpr float kRowHeight = 51;  // pixels of one row, for scrolling a row into view

  UI_DecalPane* master = nullptr;
  /// The header over the rows, when the list is on the screen.
  Ref<DLayerListHeader> header;
  std::shared_ptr<DLayerRoot> Root;
  std::shared_ptr<DecalData> Group;
  std::shared_ptr<DecalData> lastSelection;
  float lastSelectionScrollPos = 1;
  /// Normalised vertical scroll position of the rows: 1 = top.
  float scrollPosition = 1;
  float viewportHeight = 8 * kRowHeight;
  /// The rows of the shown group changed: the view rebuilds them.
  std::function<void()> onRefresh;

  void SetRoot(std::shared_ptr<DLayerRoot> r) { Root = std::move(r); }
  /// Shows a group; the selection stays when it is still among the group's layers. Throws for a layer.
  void SetLayers(const std::shared_ptr<DecalData>& g, bool modify);
  void RefreshList(bool modify);
  /// The header's text: "▲" and the group's count string inside a group; empty at the root.
  std::string HeaderText() const;

  void OutGroup();
  void IntoGroup(const std::shared_ptr<DecalData>& d);
  void ClearSelection();

  const std::shared_ptr<DecalData>& SelectedLayer() const { return selected_; }
  bool HasSelection() const { return static_cast<bool>(selected_); }
  int SelectedIndex() const;

  /// A tap on a row: selects it, and records the change when it is not the selected row already.
  void TapRow(const std::shared_ptr<DecalData>& d);
  void SetSelection(const std::shared_ptr<DecalData>& d, bool fireEvent);
  void UpdateSelection();
  void UpdateItem(const std::shared_ptr<DecalData>& d);
  void NotifyDirty();

  void SelectionMoveUp();
  void SelectionMoveDown();
  void SelectionInGroup();
  void SelectionOutGroup();
  void SelectionDelete();

  void UpDownLayer(const std::shared_ptr<DecalData>& d, int toIndex);
  void RemoveLayer(const std::shared_ptr<DecalData>& d, bool modified);
  void AddLayer(const std::shared_ptr<DecalData>& d, int index, bool modified);
  void AddLayerAfter(const std::shared_ptr<DecalData>& d, int index, bool modified);
  std::shared_ptr<DecalData> AddEmptyLayer();

 private:
  void SelectionChanged(bool userOperate);

  std::shared_ptr<DecalData> selected_;
};

}  // namespace cs
