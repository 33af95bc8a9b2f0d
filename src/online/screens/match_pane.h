#pragma once
// The quick-match pane of the online entry screen: asks the room server for a rival, keeps the request alive,
// shows both players' cards once a match room is made, and gives up when the rival leaves or the race does not
// start in time.
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <memory>

namespace cs::Online {

class Lobby;
class Player;
class Room;

/// A player's card: name, car and power.
class MatchPanePlayerInfo : public Component {
 public:
  Ref<ui::Text> playerNameText, carNameText, hpText;

  /// The local player's name, main car and its engine torque.
  void SetLocal();
  void SetData(const Player& player);
};

class MatchPane : public Component {
 public:
  static constexpr float StartLimit = 15;
  static constexpr float WaitDotsCycle = 3;
  static constexpr std::int64_t TickEveryFrames = 60;
  static constexpr std::int16_t TickIncrease = 30;

  Ref<MatchPanePlayerInfo> localInfo, clientInfo;
  Ref<ui::Button> cancelButton;
  Ref<ui::Text> waitText, tipText, serverText;

  float waitStartCountdown = 0;
  std::shared_ptr<Room> room;
  Lobby* lobby = nullptr;
  float waitTextInteval = 0;
  bool startIncrease = false;

  void StartMatch(Lobby& lobby);
  void Close();
  void __Cancel();
  void __RoomCreated(std::shared_ptr<Room> made);
  void __RivalQuit(const std::shared_ptr<Player>& player);
  void __ResumeMessage(int result);

 protected:
  void OnStart() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Subscription resume_;
  Subscription rivalQuit_;
};

}  // namespace cs::Online
