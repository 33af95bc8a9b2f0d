/*
 * Runs a quick match from the request to the wait for the race. StartMatch resets the pane,
 * listens for the lobby's resume message and asks for a rival; Update animates the wait text and
 * sends ticks until __RoomCreated swaps it for the tip and starts the countdown. After that, the
 * rival's leaving or the end of the countdown quits the room and shows a message. Lobby and room
 * callbacks hold a Ref and test it, so they do nothing once the pane is gone.
 */
#include "online/screens/match_pane.h"

#include "core/math_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/player.h"
#include "online/room.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"

namespace cs::Online {

void MatchPanePlayerInfo::SetLocal() {
  const auto& profile = DataManager::Ins().playerData;
  if (!profile) return;
  if (playerNameText.Live()) playerNameText->SetText(profile->playerName);
  const auto car = profile->mainCar();
  if (carNameText.Live()) carNameText->SetText(car ? car->carName : std::string());
  if (hpText.Live()) {
    // Halves go to the even number, so 250.5 shows as 250 and 251.5 as 252; without a car or
    // engine it is 0.
    const double torque = car && car->engine ? MathUtils::RoundHalfEven(car->engine->torque) : 0;
    hpText->SetText(std::to_string(static_cast<long long>(torque)) + ScriptLocalization::HP());
  }
}

void MatchPanePlayerInfo::SetData(const Player& player) {
  if (playerNameText.Live()) playerNameText->SetText(player.name);
  if (carNameText.Live()) carNameText->SetText(player.carName);
  if (hpText.Live()) hpText->SetText(std::to_string(player.carPower) + ScriptLocalization::HP());
}

void MatchPane::OnStart() {
  Ref<MatchPane> self(*this);
  if (cancelButton.Live()) cancelButton->onClick.Connect(self, [this] { __Cancel(); });
}

void MatchPane::StartMatch(Lobby& held) {
  lobby = &held;
  lobby->udp.FastPingMode = false;
  resume_.Unsubscribe();
  Ref<MatchPane> self(*this);
  resume_ = lobby->onResumeMessage.Add(
      [self](int result) {
        if (self.Live()) self->__ResumeMessage(result);
      },
      self.Token());
  GetNode().SetActive(true);
  if (tipText.Live()) tipText->GetNode().SetActive(false);
  if (clientInfo.Live()) clientInfo->GetNode().SetActive(false);
  if (cancelButton.Live()) cancelButton->GetNode().SetActive(true);
  if (waitText.Live()) waitText->GetNode().SetActive(true);
  waitStartCountdown = 0;
  waitTextInteval = 0;
  startIncrease = false;
  if (localInfo.Live()) localInfo->SetLocal();
  // Asked for only after the reset above, so that even an answer given at once keeps the countdown
  // and texts that __RoomCreated sets.
  lobby->RequestMatch([self](std::shared_ptr<Room> made) {
    if (self.Live()) self->__RoomCreated(std::move(made));
  });
  if (serverText.Live() && OnlineManager::Ins().IsRegionChoosed()) {
    serverText->SetText(std::string(RegionName(OnlineManager::Ins().ChoosedRegion())));
  }
}

void MatchPane::Update() {
  if (!lobby) return;
  const float dt = Clock::Current().DeltaTime();
  // Ticks depend on waitText being shown, so hiding it in __RoomCreated also stops them.
  if (waitText.Live() && waitText->GetNode().Active()) {
    waitTextInteval += dt;
    const std::string term = ScriptLocalization::Online::Wait_Matching();
    // At 0.4, 1.4 and 2.4 seconds the text has one, two and three dots. At 3 the timer restarts
    // and startIncrease stays on until the next StartMatch, so no tick goes out before the first
    // cycle ends; from then on one is sent on each frame whose number divides by 60.
    if (waitTextInteval < 1) {
      waitText->SetText(term + " .");
    } else if (waitTextInteval < 2) {
      waitText->SetText(term + " ..");
    } else if (waitTextInteval < WaitDotsCycle) {
      waitText->SetText(term + " ...");
    } else {
      startIncrease = true;
      waitTextInteval = 0;
    }
    if (startIncrease && Clock::Current().FrameCount() % TickEveryFrames == 0) lobby->SendTickMatch(TickIncrease);
  }
  // Zero means no countdown is running; __RoomCreated sets it to 15 seconds.
  if (waitStartCountdown > 0) {
    waitStartCountdown -= dt;
    if (waitStartCountdown <= 0) {
      lobby->RequestRoomQuit(nullptr);
      Close();
      MessageBox::ShowDialog(ScriptLocalization::Online::Preparing_time_out());
    }
  }
}

void MatchPane::__RoomCreated(std::shared_ptr<Room> made) {
  resume_.Unsubscribe();
  room = std::move(made);
  lobby->SendMyCarData(false);
  rivalQuit_.Unsubscribe();
  if (room) {
    Ref<MatchPane> self(*this);
    rivalQuit_ = room->OnPlayerQuit.Add(
        [self](const std::shared_ptr<Player>& player) {
          if (self.Live()) self->__RivalQuit(player);
        },
        self.Token());
    // The rival's card is filled only if another player is already in the room; otherwise it stays
    // hidden.
    if (auto rival = room->GetClientPlayer(); rival && clientInfo.Live()) {
      clientInfo->GetNode().SetActive(true);
      clientInfo->SetData(*rival);
    }
  }
  if (cancelButton.Live()) cancelButton->GetNode().SetActive(false);
  if (waitText.Live()) waitText->GetNode().SetActive(false);
  if (tipText.Live()) tipText->GetNode().SetActive(true);
  waitStartCountdown = StartLimit;
}

void MatchPane::__RivalQuit(const std::shared_ptr<Player>& player) {
  lobby->RequestRoomQuit(nullptr);
  Close();
  MessageBox::ShowDialog((player ? player->name : std::string()) + " " + ScriptLocalization::Online::left());
}

void MatchPane::__Cancel() {
  // Must come before Close, which makes its own CancelMatch call with false.
  if (lobby) lobby->CancelMatch(true);
  Close();
}

void MatchPane::Close() {
  waitStartCountdown = 0;
  // A closed pane no longer answers a resume; a later StartMatch subscribes again.
  resume_.Unsubscribe();
  if (lobby) lobby->CancelMatch(false);
  GetNode().SetActive(false);
}

// A negative result closes the pane and returns to the main menu, 2 leaves the pane waiting, and
// other results, such as 0 or 1, only close it.
void MatchPane::__ResumeMessage(int result) {
  if (result < 0) {
    Close();
    PageManager::LoadScene("Scenes/UI/Main");
  } else if (result != 2) {
    Close();
  }
}

void MatchPane::OnDestroy() {
  resume_.Unsubscribe();
  rivalQuit_.Unsubscribe();
}

}  // namespace cs::Online
