#pragma once
// The layer library: decal pictures by tag, from which the editor adds a layer or a group, or replaces the
// selected layer's picture. Each pick is previewed on the car at once through the editor's callback.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <string>
#include <vector>

namespace cs {

class DecalDefine;
class Node;

class DecalLibrary : public Component {
 public:
  static constexpr int kTabsShown = 5;
  static constexpr int kItemsShown = 24;

  struct DecalItem {
    Ref<ui::Button> button;
    Ref<ui::Image> icon;
    /// The icon's rectangle, fitted into the cell.
    Ref<ui::Element> rtrans;
    Ref<ui::Image> selectBG;
    const DecalDefine* data = nullptr;
  };

  std::function<void(const DecalDefine*, bool)> confirmSelection;
  std::function<void(const DecalDefine*)> previewSelection;
  bool loaded = false;
  const DecalDefine* selectedDD = nullptr;
  bool isGlass = false;
  bool loadedIsGlass = false;
  std::vector<std::string> tags;
  std::vector<Ref<ui::Toggle>> tagTs;
  std::vector<DecalItem> items;
  Ref<ui::Button> okButton, cancelButton, addGroupButton;
  int tag = 0;
  int firstTab = 0;
  int firstItem = 0;

  void Show(std::function<void(const DecalDefine*, bool)> confim, std::function<void(const DecalDefine*)> preview,
            bool enableGroup);
  void Cancel();
  void InitFolders();
  void GotoTag(int i);
  /// A tap on an item.
  void Pick(int item);
  void OK();
  void AddGroup();
  void ShiftTabs(int by);
  void ShiftItems(int by);

 private:
  void RefreshTabs();
  void RefreshItems();
  std::vector<const DecalDefine*> shown_;
};

/// Builds the library's panel under `parent`, hidden.
DecalLibrary& BuildDecalLibrary(Node& parent);

}  // namespace cs
