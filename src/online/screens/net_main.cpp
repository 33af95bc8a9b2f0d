/*
 * Brings the player from an empty screen to a signed-in lobby, one asynchronous step at a time.
 * Update waits until the region list is in, then ConnectServer asks for the chosen region's
 * server, BuildServerConnection hands its address to the shared Lobby, and Checkin signs in, with
 * __VersionChecked deciding what follows. A lobby that already has its server skips straight to
 * Checkin. Answers can arrive after the screen is gone, so the request callbacks hold a Ref and
 * test it before they touch the screen.
 */
#include "online/screens/net_main.h"

#include "backend/pf_account.h"
#include "car/assembly/main_car.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/net/ip_endpoint.h"
#include "engine/scene/node.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/screens/match_pane.h"
#include "online/screens/region_chooser.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"

namespace cs::Online {
namespace {

constexpr const char* kPlayScene = "Scenes/UI/Play";
constexpr const char* kListScene = "Scenes/UI/NetList";
// Counted in frames, not seconds: at 60 frames per second the ping display refreshes twice a
// second.
constexpr std::int64_t kPingEveryFrames = 30;
constexpr float kCarRise = 0.6f;

void GoPlay() {
  PageManager::LoadScene(kPlayScene);
}

}  // namespace

void NetMain::OnCreate() {
  if (tip.Live()) tip->SetActive(true);
  lobby = &Lobby::Ins();
  if (regionChooser.Live()) regionChooser->GetNode().SetActive(false);
  if (matchPane.Live()) matchPane->SetActive(false);
  PFAccount::Blacklist.CheckRetrieve();
}

// The lobby pointer comes from OnCreate, while onlineManager is set only here, which is why
// UpdateRegionPing tests it for null. The fast ping mode switched on here is switched off again
// when the room screen is created.
void NetMain::OnStart() {
  if (carLocator.Live()) MainCar::LocateMainCar(*carLocator, kCarRise);
  lobby->Restart();
  lobby->udp.FastPingMode = true;
  Ref<NetMain> self(*this);
  if (joinButton.Live()) joinButton->onClick.Connect(self, [this] { __Join(); });
  if (matchButton.Live()) matchButton->onClick.Connect(self, [this] { __Match(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  if (regionButton.Live()) regionButton->onClick.Connect(self, [this] { __RegionClick(); });
  if (settingButton.Live()) settingButton->onClick.Connect(self, [this] { ShowSetting(); });
  onlineManager = &OnlineManager::Ins();
  onlineManager->Init();
  ShowTip(onlineManager->IsInited() ? ScriptLocalization::Online::Connecting_server()
                                    : ScriptLocalization::Online::Fetching_server_list());
  // A server kept from an earlier visit needs no region step. Setting netmainInited keeps Update
  // from connecting a second time.
  if (lobby->IsBuilded()) {
    netmainInited = true;
    Checkin();
  } else {
    netmainInited = false;
    initTimeout = 30;
  }
}

void NetMain::Update() {
  // Runs the region step once, on the first frame that finds the manager inited. A remembered
  // region is connected at once; otherwise the player is asked for one.
  if (!netmainInited) {
    if (onlineManager->IsInited()) {
      netmainInited = true;
      onlineManager->Ping();
      if (onlineManager->IsRegionChoosed()) {
        ConnectServer(onlineManager->ChoosedRegion());
      } else {
        OpenChooser();
      }
    } else if (initTimeout > 0) {
      initTimeout -= Clock::Current().DeltaTime();
      if (initTimeout <= 0) MessageBox::ShowDialog(ScriptLocalization::Dialogs::Net_timeout_tip(), GoPlay);
    }
  }
  if (Clock::Current().FrameCount() % kPingEveryFrames == 0) UpdateRegionPing();
}

void NetMain::OnDestroy() {
  disposed = true;
}

// An answer may still be outstanding when the application comes back, so the check-in starts over,
// with its count of tries back at zero.
void NetMain::OnApplicationPause(bool paused) {
  if (!paused && isDoingCheckin) Checkin();
}

void NetMain::ShowTip(const std::string& line) {
  if (!tip.Live()) return;
  tip->SetActive(true);
  if (auto* text = tip->GetInChildren<ui::Text>()) text->SetText(line + " ...");
}

void NetMain::OpenChooser() {
  if (!regionChooser.Live()) return;
  Ref<NetMain> self(*this);
  regionChooser->ShowChooser([self] {
    // Live tells whether the node still exists, disposed whether OnDestroy has already run; both
    // must hold before the choice is acted on.
    if (self.Live() && !self->disposed) self->__RegionSelected();
  });
}

void NetMain::__Join() {
  PageManager::LoadScene(kListScene);
}

void NetMain::__Match() {
  if (!matchPane.Live()) return;
  if (auto* pane = matchPane->Get<MatchPane>()) pane->StartMatch(*lobby);
}

void NetMain::__Back() {
  GoPlay();
}

void NetMain::__RegionClick() {
  OpenChooser();
}

void NetMain::__RegionSelected() {
  ConnectServer(onlineManager->ChoosedRegion());
}

void NetMain::ShowSetting() {
  if (ScreenHooks::showSettings) ScreenHooks::showSettings(nullptr);
}

// Prefers the ping of the live connection, but only when it has a positive average and belongs to
// the chosen region. Otherwise the manager's own figure for that region is used, and with no
// region chosen the value stays -1, which is also what the text then shows.
void NetMain::UpdateRegionPing() {
  if (!onlineManager) return;
  int ping = -1;
  const bool chosen = onlineManager->IsRegionChoosed();
  if (lobby->udp.avgPing() > 0 && chosen && lobby->Region() == static_cast<int>(onlineManager->ChoosedRegion()) &&
      lobby->IsBuilded()) {
    ping = lobby->udp.instantPing();
  } else if (chosen) {
    ping = onlineManager->GetPing(onlineManager->ChoosedRegion());
  }
  if (regionButton.Live()) {
    if (auto target = regionButton->Target(); target.Live()) target->SetColour(PingColour(ping));
  }
  if (pingText.Live()) pingText->SetText("Ping: " + std::to_string(ping));
  if (regionText.Live()) {
    regionText->SetText(ScriptLocalization::Online::Server() + ": " +
                        std::string(RegionName(onlineManager->ChoosedRegion())));
  }
}

// Asks for the region's server unless the lobby is already set up for that region. Of the three
// callbacks the first carries the server on to ServerDetails, the second can only lead back to the
// play screen, and the third also offers the region chooser.
void NetMain::ConnectServer(Region region) {
  UpdateRegionPing();
  ShowTip(ScriptLocalization::Online::Fetching_server_info());
  if (lobby->Region() == static_cast<int>(region) && lobby->IsBuilded()) {
    Checkin();
    return;
  }
  Ref<NetMain> self(*this);
  OnlineCalls::GetServerRemote(
      region,
      [self](const GetServerRemoteResult& result) {
        if (self.Live() && !self->disposed) self->ServerDetails(result);
      },
      [self](const std::string& message) {
        if (self.Live() && !self->disposed) MessageBox::ShowDialog(message, GoPlay);
      },
      [self](const std::string& message) {
        if (!self.Live() || self->disposed) return;
        MessageBox::ShowDialog(message, GoPlay, [self] {
          if (self.Live() && !self->disposed) self->OpenChooser();
        });
      });
}

void NetMain::ServerDetails(const GetServerRemoteResult& result) {
  // The ports must be stored first, since BuildServerConnection takes only the address and reads
  // them from these members.
  serverPortLobby_ = result.PortLobby;
  serverPortGame_ = result.PortGame;
  BuildServerConnection(result.IPV4Address, result.region);
}

void NetMain::BuildServerConnection(const std::string& address, Region region) {
  // The parsed value serves only as a check; the lobby is given the original string.
  const auto parsed = IpEndpoint::Parse(address);
  if (!parsed) {
    MessageBox::ShowDialog("Can not parse server IP : " + address);
    return;
  }
  if (!lobby->SetServer(address, serverPortLobby_, serverPortGame_, static_cast<int>(region))) {
    MessageBox::ShowDialog("Server info miss port.");
    return;
  }
  Log::Info("lastConnectedRegion {}", RegionName(region));
  Checkin();
}

// Begins a fresh series of tries. IsSignin is cleared first and set again only by a successful
// answer.
void NetMain::Checkin() {
  ShowTip(ScriptLocalization::Online::Checkin());
  lobby->IsSignin = false;
  isDoingCheckin = true;
  retryCheckTimes = 0;
  Ref<NetMain> self(*this);
  lobby->RequestCheckin([self](FailCode code) {
    if (self.Live()) self->__VersionChecked(code);
  });
}

void NetMain::RetryCheckin() {
  ++retryCheckTimes;
  // With a limit of 4, the request from Checkin is followed by retries at counts 1, 2 and 3; the
  // fourth timeout raises the count to 4 and ends the series, so four requests go out in all.
  if (retryCheckTimes >= MaxCheckinTries) {
    Lobby* held = lobby;
    OnlineManager* manager = onlineManager;
    // The callback holds the lobby and the manager instead of the screen, so the server and the
    // region choice are cleared even if this screen has gone by then.
    MessageBox::ShowDialog(ScriptLocalization::Dialogs::Net_timeout_tip(), [held, manager] {
      held->ClearServerInfo();
      manager->ClearChoose();
      GoPlay();
    });
    return;
  }
  isDoingCheckin = true;
  Log::Info("Retry checkin {}", retryCheckTimes);
  Ref<NetMain> self(*this);
  lobby->RequestCheckin([self](FailCode code) {
    if (self.Live()) self->__VersionChecked(code);
  });
}

void NetMain::__VersionChecked(FailCode code) {
  if (disposed) return;
  // Cleared before the code is looked at, because RetryCheckin sets it again for its own request.
  // In the other cases it stays false, and returning from a pause starts nothing.
  isDoingCheckin = false;
  Ref<NetMain> self(*this);
  switch (code) {
    case FailCode::Success:
      lobby->IsSignin = true;
      OpenMain();
      break;
    case FailCode::TimeOut:
      RetryCheckin();
      break;
    case FailCode::Busy:
      MessageBox::ShowDialog(ScriptLocalization::Dialogs::Server_busy_tip(), [self] {
        if (self.Live() && !self->disposed) self->OpenChooser();
      });
      break;
    // This code is answered with the update prompt. The region and server are dropped at once,
    // without waiting for the dialog to be closed.
    case FailCode::Others:
      onlineManager->ClearChoose();
      lobby->ClearServerInfo();
      MessageBox::ShowDialog(ScriptLocalization::Dialogs::Update_version_tip(), [] {
        GoPlay();
        if (OnlineCalls::askUpdate) OnlineCalls::askUpdate();
      });
      break;
    default:
      MessageBox::ShowDialog(Quarlo::Net::FailCodeName(code), GoPlay);
      break;
  }
}

void NetMain::OpenMain() {
  if (tip.Live()) tip->SetActive(false);
}

}  // namespace cs::Online
