/*
 * Shows the current room and drives it from waiting to the start of the race. OnStart hooks the
 * room's UpdateHandler and StateHandler, which lead to UpdatePlayers and StateChanged, while
 * Update runs the clocks: the automatic countdown, the wait after the host's start, and the
 * preparation limit. The two wait clocks use -1 for "not running", and the countdown runs only
 * while its text is visible. One wait overlay, held in uWait, serves both waits.
 */
#include "online/screens/net_room.h"

#include "core/math_utils.h"
#include "core/simple_star_mask_filter.h"
#include "data/track_define.h"
#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "online/chat/chat_canvas.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/player.h"
#include "online/room.h"
#include "online/screens/region_chooser.h"
#include "online/udp_connector.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_manager.h"

#include <cmath>

namespace cs::Online {
namespace {

constexpr const char* kMainScene = "Scenes/UI/Main";
constexpr const char* kNetMainScene = "Scenes/UI/NetMain";
// As the room list names a track the game does not have.
constexpr const char* kUnknownTrack = "Unknown Track";

std::string ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Free:
      return "Free";
    case GameMode::Battle:
      return "Battle";
    case GameMode::Contest:
      return "Contest";
    default:
      return "";
  }
}

}  // namespace

// Replaces only the first "{0}"; the 3 skipped after it is the length of that marker. "Players:
// {0}" with "2/8" is found at 9 and gives "Players: 2/8", while "Players" gives "Players 2/8".
std::string FillTerm(const std::string& term, const std::string& value) {
  const auto at = term.find("{0}");
  if (at == std::string::npos) return term + " " + value;
  return term.substr(0, at) + value + term.substr(at + 3);
}

void PlayerListItem::SetData(const std::shared_ptr<Player>& player, int /*index*/) {
  // Stored even when null, in which case the texts keep what they showed before.
  StoreData(player);
  if (!player) return;
  if (driverText.Live()) driverText->SetText(player->name);
  if (carNameText.Live()) carNameText->SetText(player->carName);
  if (carPowerText.Live()) carPowerText->SetText(std::to_string(player->carPower) + ScriptLocalization::HP());
  if (pingText.Live()) pingText->SetText(UdpConnector::PingText(player->ping));
  const Vec4 colour = PingColour(player->ping);
  if (pingText.Live()) pingText->SetColour(colour);
  if (pingLabel.Live()) pingLabel->SetColour(colour);
}

// Touches only the alpha, so the row's light keeps the tint its layout gave it. An unchanged flag
// returns early.
void PlayerListItem::SetSelected(bool flag) {
  if (flag == Selected()) return;
  StoreSelected(flag);
  if (bg.Live()) {
    Vec4 colour = bg->Colour();
    colour.a = flag ? 1.0f : 0.0f;
    bg->SetColour(colour);
  }
}

void NetRoom::OnCreate() {
  lobby = &Lobby::Ins();
  lobby->udp.FastPingMode = false;
  // Taken once and kept for the life of the screen. It can be null, which OnStart answers by going
  // back to the entry screen.
  room = lobby->GetRoom();
  Ref<NetRoom> self(*this);
  resume_ = lobby->onResumeMessage.Add(
      [self](int result) {
        if (self.Live()) self->__ResumeMessage(result);
      },
      self.Token());
}

void NetRoom::OnStart() {
  if (!room) {
    PageManager::LoadScene(kNetMainScene);
    return;
  }
  if (titleText.Live()) titleText->SetText(SimpleStarMaskFilter::Instance.Mask(room->name));
  if (serverText.Live() && OnlineManager::Ins().IsRegionChoosed()) {
    serverText->SetText(std::string(RegionName(OnlineManager::Ins().ChoosedRegion())));
  }
  if (playercountText.Live()) playercountText->GetNode().SetActive(room->mode == GameMode::Free);
  if (countdownText.Live()) countdownText->GetNode().SetActive(false);
  RefreshPlayerCount();
  if (trackText.Live()) {
    // The room may name a track with no definition here; a Free room then reads "Unknown Track -
    // Free".
    const TrackDefine* track = room->Track();
    trackText->SetText((track ? track->name : std::string(kUnknownTrack)) + " - " + ModeName(room->mode));
  }
  if (privateText.Live()) privateText->GetNode().SetActive(room->isPrivate);
  Ref<NetRoom> self(*this);
  if (startButton.Live()) {
    startButton->onClick.Connect(self, [this] { __Start(); });
    // Stays disabled until UpdatePlayers has looked at the member list.
    startButton->SetInteractable(false);
  }
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  if (inviteButton.Live()) {
    inviteButton->onClick.Connect(self, [this] { __Invite(); });
    // Only a room with a key has something to pass on to friends.
    inviteButton->GetNode().SetActive(!room->key.empty());
  }
  if (originItem.Live()) listView.Init(*originItem, Template<PlayerListItem>(ROW_PATH), false);
  room->UpdateHandler = [self] {
    if (self.Live()) self->UpdatePlayers();
  };
  room->StateHandler = [self] {
    if (self.Live()) self->StateChanged();
  };
  // The handlers report later changes only, so the members already in the room are filled in by
  // hand. The list view must have been initialised before this.
  UpdatePlayers();
  ChatCanvas::CreateChatCanvas(room);
}

void NetRoom::RefreshPlayerCount() {
  if (!playercountText.Live() || !room) return;
  playercountText->SetText(FillTerm(ScriptLocalization::Online::Players_n(),
                                    std::to_string(room->players.size()) + "/" + std::to_string(room->maxPlayers)));
}

void NetRoom::UpdatePlayers() {
  if (!room) return;
  listView.SetListData(room->players);
  const bool host = room->AmIHoster();
  if (startButton.Live()) {
    // Two members are enough to start, and a room with freeAddin can start with one.
    startButton->SetInteractable(room->players.size() >= 2 || room->freeAddin);
    startButton->GetNode().SetActive(host);
  }
  RefreshPlayerCount();
  if (!host || !countdownText.Live()) return;
  // A full, waiting room arms the countdown on the host's side alone. Each update that finds it
  // full sets the time back to 5 s, so a change of members at 2 s left starts the count again.
  if (static_cast<int>(room->players.size()) >= room->maxPlayers && room->state == RoomState::Wait) {
    countdownText->GetNode().SetActive(true);
    countdownTime = AutoStartSeconds;
  } else {
    countdownText->GetNode().SetActive(false);
  }
}

void NetRoom::Update() {
  if (!room) return;
  const float dt = Clock::Current().DeltaTime();
  // The host's start waits behind an overlay for the server to put the room into preparation; a server that
  // has gone, or come back knowing nothing of the room, never does. The wait is held to the preparation's own
  // limit and ends the same way.
  if (startingTime >= 0 && room->state == RoomState::Wait) {
    startingTime += dt;
    if (startingTime > PrepareLimit) {
      startingTime = -1;
      CloseWait();
      MessageBox::ShowDialog(ScriptLocalization::Online::Preparing_time_out());
      lobby->RequestPrepareTimeout();
    }
  }
  if (room->state == RoomState::Wait) {
    if (room->AmIHoster() && countdownText.Live() && countdownText->GetNode().Active()) {
      countdownTime -= dt;
      // Held at zero for display, so a long frame that takes the time to -0.3 shows 0 and not a
      // negative number.
      const double shown = MathUtils::RoundHalfEven(std::max(countdownTime, 0.0f));
      countdownText->SetText(ScriptLocalization::Online::Auto_start_countdown() + " " +
                             std::to_string(static_cast<int>(shown)));
      // __Start hides the countdown text, and the test above then fails, which keeps the next
      // frame from starting again.
      if (countdownTime <= AutoStartEnd) __Start();
    }
  } else if (room->state == RoomState::Prepare) {
    if (preparingTime >= 0) {
      preparingTime += dt;
      if (preparingTime > PrepareLimit) {
        // Back to -1 first, so the limit is reported once. The room is returned to Wait locally
        // before the server is told, without waiting for its answer.
        preparingTime = -1;
        CloseWait();
        MessageBox::ShowDialog(ScriptLocalization::Online::Preparing_time_out());
        room->SetState(RoomState::Wait);
        lobby->RequestPrepareTimeout();
      }
    }
  }
}

void NetRoom::OnDestroy() {
  resume_.Unsubscribe();
  CloseWait();
}

void NetRoom::ShowWait(const std::string& line) {
  // uWait can hold one overlay, so the earlier one is closed before the reference is overwritten.
  CloseWait();
  UIPleaseWait& wait = UIPleaseWait::Show(line + " ...");
  wait.MakeConsist();
  uWait = Ref<UIPleaseWait>(wait);
}

void NetRoom::CloseWait() {
  // The overlay may have been closed by other means, hence both tests. The reference is emptied in
  // either case, and a second call does nothing.
  if (uWait.Live() && !uWait->disposed) uWait->Close();
  uWait = {};
}

// Reached from the Start button and from the end of the countdown. Setting startingTime to 0
// starts the 15 s wait that Update watches.
void NetRoom::__Start() {
  ShowWait(ScriptLocalization::Please_wait());
  startingTime = 0;
  if (countdownText.Live()) countdownText->GetNode().SetActive(false);
  lobby->RequestPrepareRace();
}

void NetRoom::StateChanged() {
  if (!room) return;
  // Any state but Wait means the server has reacted, so the start wait ends here and the
  // preparation clock can take over.
  if (room->state != RoomState::Wait) startingTime = -1;
  switch (room->state) {
    case RoomState::Starting:
      room->UpdateHandler = nullptr;
      room->StateHandler = nullptr;
      CloseWait();
      break;
    // Zero arms the limit in Update, and the new overlay replaces the one from __Start.
    case RoomState::Prepare:
      preparingTime = 0;
      ShowWait(ScriptLocalization::Online::Preparing_race());
      break;
    // Covers the return to Wait, where an overlay from a dropped preparation must go.
    default:
      CloseWait();
      break;
  }
}

void NetRoom::__Invite() {
  if (!room) return;
  MessageBox::ShowDialog(FillTerm(ScriptLocalization::Online::Tell_your_friends_to_Enter_Key(), room->key));
}

void NetRoom::__Back() {
  Ref<NetRoom> self(*this);
  MessageBox::ShowDialog(
      ScriptLocalization::Online::Ensure_quit_room(), [] {},
      [self] {
        if (!self.Live()) return;
        ChatCanvas::DestroyChatCanvas();
        self->lobby->RequestRoomQuit(nullptr);
        PageManager::LoadScene(kNetMainScene);
      });
}

// A result of 1 keeps the player in the room. A negative one leads to the main scene, and the
// rest, such as 0, to the online entry screen.
void NetRoom::__ResumeMessage(int result) {
  if (result == 1) return;
  ChatCanvas::DestroyChatCanvas();
  PageManager::LoadScene(result < 0 ? kMainScene : kNetMainScene);
}

}  // namespace cs::Online
