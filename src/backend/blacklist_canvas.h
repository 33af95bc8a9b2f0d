#pragma once
// The window of the players this account blocks: one row per blocked player, a remove button for the
// selected row and a close button. Opened from the settings pane over everything else.
#include "backend/player_records.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/framework/list_view.h"

namespace cs {

class UIPleaseWait;

/// One blocked player: display name and account id over a background that lights while selected.
class FriendListItem : public AbstractListItem<FriendEntry> {
 public:
  Ref<ui::Text> nameText, idText;
  Ref<ui::Image> bg;
  Ref<ui::Button> button;

  void SetData(const FriendEntry& data, int index) override;
  void SetSelected(bool b) override;

 protected:
  void OnCreate() override;
};

/// Lives from Show until closed, on a canvas of its own.
class BlacklistCanvas : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/BlacklistCanvas";
  static constexpr const char* ROW_PATH = "UI/BlacklistCanvas/FriendRow";
  /// Where the settings pane opens it: just above the pane itself.
  static constexpr int kSettingsOrder = 9801;

  Ref<FriendListItem> originItem;
  Ref<ui::Button> removeButton, closeButton;
  ListView<FriendListItem, FriendEntry> listView;
  bool disposed = false;
  Ref<UIPleaseWait> uiwait;

  /// Opens the window at this sorting order and fetches the list.
  static BlacklistCanvas& Show(int sortingOrder);
  void ShowList();
  void __Remove();
  void __Close();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void UpdateRemoveButton();
};

}  // namespace cs
