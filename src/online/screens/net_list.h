#pragma once
// The room list: pages of five rooms filtered by mode, Join and Watch for the selected room, a key lookup,
// Create, and Back to the entry screen.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "online/room.h"
#include "ui/framework/list_view.h"

#include <memory>
#include <string>

namespace cs {
class UIPleaseWait;
}

namespace cs::Online {

/// One room of the list: name, track, mode, places, host power and state over a background that lights up
/// when selected.
class RoomListItem : public AbstractListItem<std::shared_ptr<Room>> {
 public:
  Ref<ui::Text> nameText, trackText, modeText, countText, carPowerText, stateText;
  Ref<ui::Image> bg;
  Ref<ui::Button> button;
  Vec4 trackOriginColor{1, 1, 1, 1};
  Vec4 nameOriginColor{1, 1, 1, 1};

  void SetData(const std::shared_ptr<Room>& room, int index) override;
  void SetSelected(bool b) override;

 protected:
  void OnCreate() override;
};

class NetList : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/UI/NetList";
  static constexpr int PageSize = 5;

  Ref<ui::Text> titleText;
  Ref<ui::Button> createButton, joinButton, watchButton, backButton, keyButton, prevButton, nextButton;
  Ref<ui::Button> refreshButton;
  Ref<ui::Toggle> togFree, togBattle;
  Ref<ui::Text> pageText;
  Ref<Node> noroomTip;
  Ref<ui::Text> noroomText;
  std::string noroomStr;
  Ref<RoomListItem> originItem;
  /// Makes further cells like `originItem` beside it.
  Template<RoomListItem> itemTemplate;
  ListView<RoomListItem, std::shared_ptr<Room>> listView;

  bool waitingFreshBack = false;
  bool needRefreshAgain = false;
  bool disposed = false;
  int total = 0;
  int startIndex = 0;
  std::shared_ptr<Room> tryJoinRoom;
  Ref<UIPleaseWait> uiwait;

  void __Create();
  void __Back();
  void __Join();
  void __Watch();
  void __Key();
  void __ModeRefresh();
  void __Prev();
  void __Next();
  void __Refresh();
  void __Selection();
  void __List(std::vector<std::shared_ptr<Room>> rooms, int total, int start);
  void __Joined(const std::shared_ptr<Room>& room);
  void RequestList();
  void TryJoin(const std::shared_ptr<Room>& room, bool audience);
  void AskUnlock(int trackId, bool audience);
  void RequestJoin(std::uint16_t id, const std::string& password, bool audience);
  void GetKeyRoom(const std::string& key);
  /// The mode filter of the two toggles: one alone gives its mode, both or neither give all.
  GameMode FilterMode() const;

  /// The screen and its room cell.
  static void BuildScene(Node& root);
  static void BuildCell(Node& root);

 protected:
  void OnStart() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  /// Sends a page request now, or marks one as due when a request is outstanding.
  void WantList();
  void ShowWait();
  void CloseWait();
};

}  // namespace cs::Online
