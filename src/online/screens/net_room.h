#pragma once
// The room screen: the members of the current room with their cars and pings, the host's Start and automatic
// countdown, the race preparation with its time limit, the room key to invite friends, and Back to leave.
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/framework/list_view.h"

#include <memory>
#include <string>

namespace cs {
class UIPleaseWait;
}

namespace cs::Online {

class Lobby;
class Player;
class Room;

/// One member's row: driver, car, power and ping over a background lit while selected.
class PlayerListItem : public AbstractListItem<std::shared_ptr<Player>> {
 public:
  Ref<ui::Text> driverText, carNameText, carPowerText, pingLabel, pingText;
  Ref<ui::Image> bg;

  void SetData(const std::shared_ptr<Player>& player, int index) override;
  void SetSelected(bool flag) override;
};

class NetRoom : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/UI/NetRoom";
  static constexpr const char* ROW_PATH = "UI/NetRoom/PlayerRow";
  static constexpr float AutoStartSeconds = 5;
  static constexpr float AutoStartEnd = 0.02f;
  static constexpr float PrepareLimit = 15;

  Ref<ui::Text> titleText, serverText, trackText, privateText, playercountText, countdownText;
  Ref<ui::Button> startButton, backButton, inviteButton;
  Ref<PlayerListItem> originItem;
  ListView<PlayerListItem, std::shared_ptr<Player>> listView;

  Lobby* lobby = nullptr;
  std::shared_ptr<Room> room;
  float countdownTime = 0;
  float preparingTime = -1;
  /// s since the host's start went to the server, until the room enters preparation; -1 when not waiting.
  float startingTime = -1;
  Ref<UIPleaseWait> uWait;

  void UpdatePlayers();
  void StateChanged();
  void __Start();
  void __Back();
  void __Invite();
  void __ResumeMessage(int result);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshPlayerCount();
  void ShowWait(const std::string& line);
  void CloseWait();
  Subscription resume_;
};

/// `term` with its "{0}" replaced by `value`, or followed by a blank and `value` when it has none.
std::string FillTerm(const std::string& term, const std::string& value);

}  // namespace cs::Online
