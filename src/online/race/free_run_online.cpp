/*
 * Runs a shared free drive in an online room: places the local car and the other members' cars,
 * agrees a start moment, then exchanges car frames until the player leaves. DoInit fills the
 * member lists and hooks, Update drives the start handshake and afterwards the remote cars, late
 * joiners, pings and connection check, and SendFrame is called by the car's recorder. Relay frames
 * find their car through netPlayers, keyed by scene id; a member enters it once its car is made
 * and moves to offlinePlayers on quitting. isRacing turns false on leaving, which stops sending
 * and receiving frames.
 */
#include "online/race/free_run_online.h"

#include "backend/livery_server.h"
#include "backend/pf_account.h"
#include "car/assembly/car_structure.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/dynamics/frame_data.h"
#include "car/dynamics/suspension.h"
#include "car/presentation/start_signal_tower.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/race/game_intro.h"
#include "events/race/race_element.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "online/chat/chat_canvas.h"
#include "online/ghost/online_ghost.h"
#include "online/lobby.h"
#include "online/online_dialogs.h"
#include "online/placer/contest_elements.h"
#include "online/player.h"
#include "online/race/damage_syner.h"
#include "online/race/relay_frames.h"
#include "online/room.h"
#include "online/udp_simple.h"
#include "ui/controls/ui_drone_controller.h"
#include "ui/controls/ui_race_watcher.h"
#include "ui/hud/pause_pane.h"
#include "ui/hud/player_title.h"
#include "wire/lobby_protocol.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace cs::Online {
namespace {

constexpr int kLateBeginFrames = 2;
/// Battle messages this race reads or writes.
constexpr std::uint8_t kUpdatePing = 2;
constexpr std::uint8_t kContestStartSignal = 7;
constexpr int kFramesPerPingMs = 17;

float PlatformTime() {
  return static_cast<float>(Clock::Current().Time());
}

std::int64_t FrameNumber() {
  return Clock::Current().FrameCount();
}

}  // namespace

// The time between two sent frames grows with the distance to the nearest car: midway between
// NearDistance and FarDistance it is NearInterval plus half of FarExtraInterval. Without another
// car the distance is empty, and the presence of spectators decides the rate.
float FreeRunOnline::SendInterval(std::optional<float> distance, bool audienceWatching) {
  if (!distance) return audienceWatching ? AudienceInterval : AloneInterval;
  if (*distance < NearDistance) return NearInterval;
  if (*distance > FarDistance) return NearInterval + FarExtraInterval;
  const float t = std::min((*distance - NearDistance) / (FarDistance - NearDistance), 1.0f);
  return NearInterval + t * FarExtraInterval;
}

Lobby& FreeRunOnline::TheLobby() const {
  return Lobby::Ins();
}

UdpSimple& FreeRunOnline::Repeater() const {
  return Lobby::Ins().repeater;
}

Node* FreeRunOnline::StartSlot(int index) const {
  RaceManager* rm = manager.TryGet();
  if (!rm) return nullptr;
  const auto at = [index](const std::vector<Ref<Node>>& slots) -> Node* {
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return nullptr;
    return slots[static_cast<std::size_t>(index)].TryGet();
  };
  // An exact slot in either list is preferred to sharing: with 4 online slots and 8 multi slots,
  // index 5 takes multi slot 5. With 4 in both lists it wraps to slot 5 % 4 = 1.
  if (Node* slot = at(rm->onlineLocators)) return slot;
  if (Node* slot = at(rm->multiLocators)) return slot;
  // Fewer slots than members: the rest share the first ones.
  for (const auto* slots : {&rm->onlineLocators, &rm->multiLocators}) {
    if (!slots->empty()) {
      if (Node* slot = (*slots)[static_cast<std::size_t>(std::max(index, 0)) % slots->size()].TryGet()) return slot;
    }
  }
  return nullptr;
}

// The order matters: the room and the local member are found first, because the header of outgoing
// packets, the start slots and the waiting lists depend on them. Returning early leaves inited
// false, so Update does nothing.
void FreeRunOnline::DoInit() {
  RaceManager& rm = manager.Get();
  Lobby& lobby = TheLobby();
  MakeWatcherAndTitles(rm);
  lobby.udp.FastPingMode = false;
  lobbyHooks_.push_back(lobby.onBattleMessage.Add([this](Quarlo::Net::Packet& p) { OnBattleMessage(p); }, Token()));
  lobbyHooks_.push_back(lobby.onResumeMessage.Add([this](int code) { OnResumeMessage(code); }, Token()));
  room = lobby.GetRoom();
  if (!room) {
    Log::Error("The online free run started without a room");
    isRacing = false;
    return;
  }
  roomHooks_.push_back(room->OnPlayerComein.Add(
      [this](const std::shared_ptr<Player>& player, int index) { OnPlayerComein(player, index); }, Token()));
  roomHooks_.push_back(
      room->OnPlayerQuit.Add([this](const std::shared_ptr<Player>& player) { OnPlayerQuit(player); }, Token()));
  room->SetState(RoomState::Running);

  localAudience = room->localAudience;
  localPlayer = localAudience ? nullptr : room->GetLocalPlayer();
  if (raceData) raceData->carCollision(room->collision);

  const std::uint8_t sceneId = localAudience ? localAudience->id_scene : localPlayer ? localPlayer->id_scene : 0;
  RelayFrames::WriteHeader(framePacket, room->id, room->Secret, sceneId);
  contentStartPosition = RelayFrames::HeaderSize;
  Repeater().messageHandler = [this](Quarlo::Net::Packet& packet) { OnRelayMessage(packet); };

  if (rm.scoreTriggers) rm.scoreTriggers->SetActive(false);
  if (rm.pathArrows) rm.pathArrows->SetActive(false);

  const int localIndex = localPlayer ? room->GetLocalIndex() : -1;
  if (localPlayer) {
    Node* slot = StartSlot(localIndex);
    DriftCarV4* placed = slot ? RaceManager::LocateMainCar(*slot, MainCarLift) : nullptr;
    if (placed) {
      car = *placed;
      rm.ActiveCar(*placed, true, true);
      placed->Reset();
      CarPlayback::ResetPlayback(*placed);
      placed->racerName = PlayerName();
      if (CarStructure* structure = placed->GetNode().Get<CarStructure>()) carData = structure->data();
      localPlayer->InitAsSender(*placed);
      placed->inputModifier = this;
      AddTitle(*placed, true);
    } else {
      Log::Error("Online free run: the player's car could not be placed at start slot {}", localIndex);
    }
  } else {
    // A spectator drives nothing: no steering, and no dials, g-force or light buttons of a car of its own.
    rm.HideDashboardRoot();
  }

  const auto players = room->players;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const auto& member = players[i];
    if (!member || member == localPlayer) continue;
    // Only members whose car could be made are waited for; one whose car data are still missing is
    // queued as a late joiner and does not delay the start.
    if (member->carSB.Valid) {
      Node* slot = StartSlot(static_cast<int>(i));
      if (slot && member->InitCar(rm, *slot, member->name, true, false)) {
        netPlayers[member->id_scene] = member;
        waitPlayers.insert(member->id_scene);
        if (DriftCarV4* spawned = member->car.TryGet()) AddTitle(*spawned, false);
      }
    } else {
      member->initPositionIndex = static_cast<int>(i);
      comingPlayers.push_back(member);
    }
    if (PFAccount::Blacklist.IsBlocking(member->id)) lobby.SendBlock(member->id_scene, false);
  }

  if (GameIntro* intro = rm.Intro.TryGet()) {
    intro->SetUserBeginEnabled(false);
    if (ui::Text* tip = intro->tipText.TryGet()) tip->SetText("Syncing players ...");
  }
  waitingBegin = true;
  WireChat();
  // With no one to wait for, no ready packet will complete the handshake, so this countdown, run
  // in Update, is what starts the race; with others it caps the wait for their ready packets.
  forceStartCall = waitPlayers.empty() ? ForceStartAloneFrames : ForceStartFrames;

  // Contest rooms: the elements the host placed are replayed from the room. Placing them, muting spectators and
  // the signal button belong to the room chat's contest pane and the placement screen, which call in here.
  isContest = room->mode == GameMode::Contest;
  if (isContest) {
    roomHooks_.push_back(
        room->OnRoomElementUpdate.Add([this](const ElementData& element) { OnRoomElementUpdate(element); }, Token()));
    // Comes after the hook above, through which the elements already placed reach this race.
    room->FireElementsUpdate();
  }

  // A hosted livery's address that changes goes to the room with the car data at once.
  if (const auto& cycle = LiveryServer::currentCycle) {
    lobbyHooks_.push_back(cycle->OnUrlChanged.Add(
        [] {
          if (Lobby::Exists()) Lobby::Ins().SendMyCarData(true);
        },
        Token()));
  }

  // Opens Update and the join and quit handlers, so it is set only after the lists and the
  // countdown are ready.
  inited = true;
  if (raceData && raceData->track.id == OnlineGhost::kTrackId) {
    auto& made = GetNode().Add<OnlineGhost>();
    made.serverTime = [] { return Lobby::Exists() ? Lobby::Ins().ServerTime() : Clock::Current().UtcNow(); };
    made.Load();
    ghost = made;
  }
}

void FreeRunOnline::MakeWatcherAndTitles(RaceManager& rm) {
  World& world = GetWorld();
  Node* parent = rm.uiRoot ? rm.uiRoot.TryGet() : &GetNode();
  if (world.GetResources().FindTemplate(PlayerTitleCanvas::kTemplate)) {
    if (auto* titles = world.Instantiate(PlayerTitleCanvas::kTemplate, parent).Get<PlayerTitleCanvas>()) {
      titleCanvas = *titles;
    }
  }
  if (world.GetResources().FindTemplate(UIRaceWatcher::PREFAB_PATH)) {
    Node& view = world.Instantiate(UIRaceWatcher::PREFAB_PATH, parent);
    watcherCanvas = view;
    if (UIRaceWatcher* bar = view.GetInChildren<UIRaceWatcher>()) {
      watcherUI = *bar;
      bar->Init(*this);
    }
    view.SetActive(false);
  }
  if (!titleCanvas || !watcherCanvas) Log::Warning("The online free run is missing its name tags or spectator view");
}

void FreeRunOnline::ShowWatcher(bool show) {
  if (Node* view = watcherCanvas.TryGet()) view->SetActive(show);
}

void FreeRunOnline::AddTitle(DriftCarV4& target, bool hero) {
  RaceManager* rm = manager.TryGet();
  if (PlayerTitleCanvas* titles = titleCanvas.TryGet()) {
    titles->AddTitle(target, rm ? rm->driftCamera.TryGet() : nullptr, hero);
  }
}

// A chat that cannot be created is logged and the race goes on, which is why other methods test
// ChatCanvas::Instance(). The buttons past the mode check are wired in contest rooms alone.
void FreeRunOnline::WireChat() {
  ChatCanvas* chat = nullptr;
  try {
    chat = &ChatCanvas::CreateChatCanvas(room);
  } catch (const std::exception& e) {
    Log::Error("The online free run has no room chat: {}", e.what());
    return;
  }
  chatCanvas = *chat;
  ChatCanvas::SetVisible(false);
  lobbyHooks_.push_back(chat->onPopupChanged.Add([this](bool open) { OnChatPopup(open); }, Token()));
  if (room->mode != GameMode::Contest) return;
  const Ref<FreeRunOnline> self(*this);
  // The button keeps its own copy of self, not the race's address, so a click after the race is
  // destroyed does nothing.
  const auto connect = [&self](Ref<ui::Button>& button, const std::function<void(FreeRunOnline&)>& run) {
    if (!button.Live()) return;
    button->onClick.Connect(self, [self, run] {
      if (self.Live()) run(self.Get());
    });
  };
  connect(chat->placeStartButton, [](FreeRunOnline& r) { r.PlaceElement(Quarlo::Net::RoomElement::StartPoint); });
  connect(chat->placeEndButton, [](FreeRunOnline& r) { r.PlaceElement(Quarlo::Net::RoomElement::EndPoint); });
  connect(chat->signalButton, [](FreeRunOnline& r) {
    if (ChatCanvas* c = ChatCanvas::Instance()) c->ClickClose();
    r.SendStartSignal();
  });
  if (chat->muteAudiencesToggle.Live()) {
    chat->muteAudiencesToggle->onValueChanged.Connect(self, [self](bool mute) {
      if (self.Live()) self->MuteAudiences(mute);
    });
  }
  if (localPlayer) {
    connect(chat->watchButton, [](FreeRunOnline& r) { r.Watch(); });
    connect(chat->driveButton, [](FreeRunOnline& r) { r.Drive(); });
    if (chat->driveButton.Live()) chat->driveButton->GetNode().SetActive(false);
  }
}

void FreeRunOnline::OnChatPopup(bool open) {
  // Typing holds the car; closing the chat lets it go unless the player is watching.
  if (open) {
    HoldCar(true);
  } else if (!watching_) {
    HoldCar(false);
  }
}

void FreeRunOnline::ShowDrivingControls(bool show) {
  if (RaceManager* rm = manager.TryGet(); rm && rm->control) rm->control->SetActive(show && localPlayer);
}

// The chat closes before the car is held: OnChatPopup releases the car on closing while watching_
// is still false, so a hold made earlier could be undone. The camera type is saved for Drive to
// restore.
void FreeRunOnline::Watch() {
  ChatCanvas* chat = ChatCanvas::Instance();
  if (chat) {
    chat->SetWatching(true);
    chat->ClickClose();
  }
  watching_ = true;
  HoldCar(true);
  RaceManager* rm = manager.TryGet();
  if (DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr) lastDriveCameraType = camera->type;
  ShowDrivingControls(false);
  ShowWatcher(true);
  if (chat && chat->watchButton.Live()) chat->watchButton->GetNode().SetActive(false);
  if (chat && chat->driveButton.Live()) chat->driveButton->GetNode().SetActive(true);
}

// Undoes Watch. Drone mode ends before the camera is aimed at the own car again, and SetCamera
// comes last so that it acts on the restored target and type.
void FreeRunOnline::Drive() {
  ChatCanvas* chat = ChatCanvas::Instance();
  if (chat) chat->SetWatching(false);
  watching_ = false;
  HoldCar(false);
  ShowDrivingControls(true);
  ShowWatcher(false);
  RaceManager* rm = manager.TryGet();
  DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr;
  // Leave drone mode, closing the drone pads if they are open.
  if (UIRaceWatcher* bar = watcherUI.TryGet(); bar && bar->drone.Live()) bar->drone->__Exit();
  if (camera) camera->DroneMode = false;
  if (camera && car.Live()) {
    camera->SetMainTarget(car->GetNode());
    if (lastDriveCameraType) camera->type = *lastDriveCameraType;
    camera->SetCamera();
  }
  if (chat && chat->watchButton.Live()) chat->watchButton->GetNode().SetActive(true);
  if (chat && chat->driveButton.Live()) chat->driveButton->GetNode().SetActive(false);
}

// The own car is registered for replay first, the others are added to it, and recording starts
// after that. Recording also drives the sending: OnRecord hands the own car's frames to SendFrame.
// A spectator has no car, so it sends none.
void FreeRunOnline::Begin() {
  hasBegin = true;
  waitingBegin = false;
  forceStartCall = -1;
  ApplyCamera(false);
  RaceManager* rm = manager.TryGet();
  if (rm && localPlayer) rm->ShowDashboardUI();
  PlaybackManager* playback = rm ? rm->playbackManager.get() : nullptr;
  if (DriftCarV4* own = car.TryGet()) {
    own->layout.chassis.showCase = false;
    if (playback) playback->SetReplayCars({own});
    if (own->playback) own->playback->OnRecord = [this](const FrameData& frame) { SendFrame(frame); };
  } else if (playback) {
    playback->ClearReplayCars();
  }
  for (auto& [sceneId, player] : netPlayers) {
    if (DriftCarV4* remote = player->car.TryGet(); remote && playback) playback->AddReplayCar(*remote);
    player->Begin();
  }
  if (playback) playback->StartRecord();
  nextSendFDTime = PlatformTime();
  if (ChatCanvas* chat = ChatCanvas::Instance()) chat->SetRaceRunning();
  ChatCanvas::SetVisible(true);
  if (localAudience) ShowWatcher(true);
  if (OnlineGhost* looping = ghost.TryGet()) looping->Begin();
}

// Reached from the countdown, the handshake and an early car frame, so a second call has to do
// nothing; the flag it tests is set in Begin.
void FreeRunOnline::BeginNow() {
  if (hasBegin) return;
  waitingBegin = false;
  if (RaceManager* rm = manager.TryGet()) rm->Begin();
  // The race's start shows the driving controls; a spectator or a watching driver has no car to steer.
  ShowDrivingControls(!watching_);
}

void FreeRunOnline::Update() {
  if (!inited) return;
  const std::int64_t frame = FrameNumber();
  // Acts in the one frame where the count reaches 0. If the handshake has already settled a start
  // time, waitingBegin is false and that time stands.
  if (forceStartCall > 0 && --forceStartCall == 0) {
    forceStartCall = -1;
    if (waitingBegin && !hasBegin) {
      waitingBegin = false;
      Log::Info("__ForceStart");
      BeginNow();
    }
  }
  if (!isRacing) return;
  Lobby& lobby = TheLobby();
  if (!hasBegin) {
    UpdateHandshake(frame);
  } else {
    Repeater().ReadMessagesAgain();
    for (auto& [sceneId, player] : netPlayers) player->UpdateCar(lobby.watchTime(), true);
  }
  UpdateLateJoiners(Clock::Current().DeltaTime());
  if (localAudience) {
    SendHeartbeatWhenDue(frame);
  } else {
    UpdatePing(frame);
  }
  CheckConnection(frame);
  // CheckConnection may have left the room.
  if (!isRacing) return;
  // Sends one copy a frame, which spreads them out so that a short loss need not swallow them all.
  if (!waterfallSignals.empty()) {
    lobby.udp.Send(waterfallSignals.back());
    waterfallSignals.pop_back();
  }
  // With a count of 5 this fires on the sixth pass: 4, 3, 2, 1, 0, then -1, which also means idle.
  if (ownSignalCall >= 0 && --ownSignalCall < 0) FireStartSignal();
}

// While waiting, ready packets go out on even frames. Once everyone is ready, they go out frame by
// frame until netBeginEstimateTime, so a member who missed one can still get it.
void FreeRunOnline::UpdateHandshake(std::int64_t frame) {
  // A spectator's heartbeats, sent every frame's work below, stand in for its ready packets.
  if (waitingBegin) {
    if (!localAudience && frame % 2 == 0) SendReady();
    return;
  }
  if (TheLobby().watchTime() >= netBeginEstimateTime) {
    BeginNow();
  } else if (!localAudience) {
    SendReady();
  }
}

// A ready packet is the bare header. The time of the first one is kept, because TestAllReady
// measures the wait from it.
void FreeRunOnline::SendReady() {
  if (firstSendReadyTime < 0) firstSendReadyTime = TheLobby().watchTime();
  RelayFrames::CutToHeader(framePacket);
  Repeater().Send(framePacket);
}

// The first audienceWaterfall heartbeats use the quick rhythm, later ones the slow one. They set
// firstSendReadyTime as well, so a spectator goes through the same start calculation as a driver.
void FreeRunOnline::SendHeartbeatWhenDue(std::int64_t frame) {
  if (!localAudience) return;
  const bool due = audienceWaterfall > 0 ? frame % HeartbeatFastEvery == 0 : frame % HeartbeatSlowEvery == 0;
  if (!due) return;
  if (audienceWaterfall > 0) --audienceWaterfall;
  if (firstSendReadyTime < 0) firstSendReadyTime = TheLobby().watchTime();
  RelayFrames::WriteHeartbeat(framePacket, localAudience->id);
  Repeater().Send(framePacket);
}

void FreeRunOnline::OnReady(std::uint8_t sender) {
  if (waitPlayers.erase(sender) > 0) TestAllReady();
}

// Aims to start one average ping after the first ready packet was sent. With a ping of 80 ms and a
// first packet at 10.00 s, being complete at 10.05 sets the start to 10.08, which UpdateHandshake
// awaits; being complete at 10.10 starts at once.
void FreeRunOnline::TestAllReady() {
  if (!waitingBegin || hasBegin || !waitPlayers.empty()) return;
  waitingBegin = false;
  const float ping = static_cast<float>(TheLobby().udp.avgPing()) * 0.001f;
  const float elapsed = firstSendReadyTime < 0 ? 0 : TheLobby().watchTime() - firstSendReadyTime;
  Log::Info("avgPing {:.6f}", ping);
  if (firstSendReadyTime >= 0 && elapsed < ping) {
    netBeginEstimateTime = firstSendReadyTime + ping;
    Log::Info("Wait to begin : {}", (netBeginEstimateTime - TheLobby().watchTime()) * 1000);
    return;
  }
  // The last chance to announce readiness, as no ready packets are sent once the race has begun.
  if (!localAudience) SendReady();
  Log::Info("Directly begin : {:.2f}", elapsed * 1000);
  BeginNow();
}

void FreeRunOnline::OnRelayMessage(Quarlo::Net::Packet& packet) {
  if (!isRacing) return;
  RelayFrames::ForEachRecord(packet, false, [&](const RelayFrames::Record& record) {
    if (record.IsReady()) {
      OnReady(record.sender);
      return;
    }
    // A car frame shows that its sender has started, so waiting any longer would put this client
    // behind. This comes before the lookup, so the frame of an unlisted sender counts too.
    if (!hasBegin) {
      waitingBegin = false;
      BeginNow();
    }
    const auto member = netPlayers.find(record.sender);
    if (member == netPlayers.end()) return;
    RelayFrames::Frame frame;
    if (!RelayFrames::DecodeFrame(packet, record, 0, frame)) return;
    Player& player = *member->second;
    player.PushFrame(frame.frame, TheLobby().watchTime());
    if (player.damageSyner) player.damageSyner->PushReceived(packet);
  });
}

// Empty without an own car or another online car, which SendInterval treats as driving alone.
// Hidden cars of members who quit are skipped.
std::optional<float> FreeRunOnline::NearestCarDistance() const {
  const DriftCarV4* own = car.TryGet();
  if (!own) return std::nullopt;
  std::optional<float> nearest;
  for (const auto& [sceneId, player] : netPlayers) {
    const DriftCarV4* other = player->car.TryGet();
    if (!other || player->offline) continue;
    const float d = glm::length(other->GetNode().Position() - own->GetNode().Position());
    if (!nearest || d < *nearest) nearest = d;
  }
  return nearest;
}

void FreeRunOnline::SendFrame(const FrameData& frame) {
  DriftCarV4* own = car.TryGet();
  if (!isRacing || !own || !localPlayer) return;
  Lobby& lobby = TheLobby();
  const float now = PlatformTime();
  const DriveData& drive = own->dv;
  // A parked car with no throttle or steering sends about once per ParkedInterval. Moving the due
  // time along by the frame time keeps it from falling behind; otherwise driving off would send a
  // burst, for example 20 extra frames after 2 s at an interval of 0.1 s.
  if (own->speed == 0 && drive.throttle == 0 && drive.steer == 0 && now - lastSendFDTime < ParkedInterval) {
    nextSendFDTime += Clock::Current().DeltaTime();
    return;
  }
  if (now < nextSendFDTime || lobby.editorSimulatePaused) return;
  const bool audience = isContest && ChatCanvas::AudienceCount() > 0;
  // Added to the due time, not to the present, so lateness does not add up: due at 10.00 and sent
  // at 10.01, with an interval of 0.05 the next is due at 10.05.
  nextSendFDTime += SendInterval(NearestCarDistance(), audience);

  if (own->suspSim) own->suspSim->SnapState(suspensionFrame);
  const bool drops =
      RelayFrames::WriteFrame(framePacket, frame, lobby.watchTime(), suspensionFrame, localPlayer->damageSyner.get());
  const std::int64_t frameNumber = FrameNumber();
  // New drops push the resend back, so the full car data go out once after the drop records have
  // stopped, not with each of them.
  if (drops) resendCardataFrame = static_cast<int>(frameNumber) + ResendCarDataFrames;
  if (framePacket.Length() >= RelayFrames::MaxFreeRunPacket) {
    Log::Warning("frame packet too large : {}", framePacket.Length());
  } else {
    Repeater().Send(framePacket);
    lastSendFDTime = now;
  }
  if (!drops && resendCardataFrame >= 0 && frameNumber > resendCardataFrame) {
    resendCardataFrame = -1;
    lobby.SendMyCarData(true);
  }
}

// Starts cars made earlier, makes at most one new car a frame, then asks again for missing car
// data. A car made in one pass is counted from 2 to 1 on the next and from 1 to 0 on the one
// after, where it starts.
void FreeRunOnline::UpdateLateJoiners(float dt) {
  for (auto it = pendingBegins_.begin(); it != pendingBegins_.end();) {
    if (--it->first > 0) {
      ++it;
      continue;
    }
    const auto player = it->second;
    it = pendingBegins_.erase(it);
    DriftCarV4* joined = player->car.TryGet();
    if (!joined || player->offline) continue;
    if (RaceManager* rm = manager.TryGet(); rm && rm->playbackManager) rm->playbackManager->AddReplayCar(*joined);
    player->Begin();
    Log::Info("Inited coming player car : {} {}", player->name, player->id_scene);
  }

  // The first queued member whose car data are complete: one whose data never come must not hold up the rest.
  const auto ready = std::find_if(comingPlayers.begin(), comingPlayers.end(),
                                  [](const std::shared_ptr<Player>& p) { return p->carSB.Valid; });
  if (ready != comingPlayers.end()) {
    const auto player = *ready;
    comingPlayers.erase(ready);
    SpawnComing(player);
  }
  for (const auto& player : comingPlayers) {
    player->synWaitTime += dt;
    if (player->synWaitTime > ReaskCarDataSeconds) {
      player->synWaitTime = 0;
      TheLobby().RequestCarData(player->id);
      Log::Info("Re ask player car data : {}", player->name);
    }
  }
}

void FreeRunOnline::SpawnComing(const std::shared_ptr<Player>& player) {
  // Relay records are matched by scene id, so an id has to lead to one car; the previous holder's
  // car is destroyed.
  if (const auto same = netPlayers.find(player->id_scene); same != netPlayers.end()) {
    Log::Info("remove same id player {} {}", same->second->name, player->id_scene);
    const auto old = same->second;
    netPlayers.erase(same);
    DestroyPlayerCar(*old);
  }
  // Cars of members who quit count towards MaxCars until they are destroyed here, the longest gone
  // first. Members still online are not touched.
  while (!offlinePlayers.empty() && offlinePlayers.size() + netPlayers.size() > MaxCars) {
    const auto gone = offlinePlayers.front();
    offlinePlayers.pop_front();
    DestroyPlayerCar(*gone);
  }
  RaceManager* rm = manager.TryGet();
  Node* slot = StartSlot(player->initPositionIndex);
  if (!rm || !slot || !player->InitCar(*rm, *slot, player->name, false, true)) return;
  netPlayers[player->id_scene] = player;
  if (DriftCarV4* spawned = player->car.TryGet()) AddTitle(*spawned, false);
  pendingBegins_.emplace_back(kLateBeginFrames, player);
}

// Damage hooks, replay, name tag and camera let go of the car before it is destroyed, since they
// refer to it.
void FreeRunOnline::DestroyPlayerCar(Player& player) {
  if (player.damageSyner) player.damageSyner->Dispose();
  DriftCarV4* gone = player.car.TryGet();
  if (!gone) return;
  RaceManager* rm = manager.TryGet();
  if (rm && rm->playbackManager) rm->playbackManager->RemoveReplayCar(*gone);
  if (PlayerTitleCanvas* titles = titleCanvas.TryGet()) titles->DisposeTitle(*gone);
  if (rm) {
    if (DriftCamera* camera = rm->driftCamera.TryGet()) {
      // Asked before RemoveTarget, which may change the answer.
      const bool wasTarget = camera->TargetCar() == gone;
      camera->RemoveTarget(gone->GetNode());
      if (wasTarget) {
        if (DriftCarV4* own = car.TryGet()) camera->SetMainTarget(own->GetNode());
      }
    }
  }
  if (CarStructure* structure = gone->GetNode().Get<CarStructure>()) {
    structure->Destroy();
  } else {
    gone->GetNode().Destroy();
  }
  player.car.Reset();
}

// Only queues the member; UpdateLateJoiners makes the car once the car data are valid. Before
// inited is set, DoInit's loop over the room's members does this work.
void FreeRunOnline::OnPlayerComein(const std::shared_ptr<Player>& player, int index) {
  if (!player) return;
  if (!inited) {
    Log::Info("{} has came in!", player->name);
    return;
  }
  Log::Info("{} has come in!", player->name);
  player->initPositionIndex = index;
  player->synWaitTime = 0;
  comingPlayers.push_back(player);
  if (PFAccount::Blacklist.IsBlocking(player->id)) TheLobby().SendBlock(player->id_scene, false);
}

// The car is hidden, not destroyed, and stays in the replay list; SpawnComing removes it when room
// is needed.
void FreeRunOnline::OnPlayerQuit(const std::shared_ptr<Player>& player) {
  if (!player) return;
  if (!inited) {
    Log::Info("{} has quit!", player->name);
    return;
  }
  player->SetOffline();
  if (DriftCarV4* gone = player->car.TryGet()) gone->GetNode().SetActive(false);
  // The scene id may already belong to someone else, so the entry goes only if it holds this
  // player.
  if (const auto it = netPlayers.find(player->id_scene); it != netPlayers.end() && it->second == player) {
    netPlayers.erase(it);
    offlinePlayers.push_back(player);
  }
  waitPlayers.erase(player->id_scene);
  comingPlayers.remove(player);
  Log::Info("{} quit!", player->name);
  // The member who left may have been the last one awaited.
  TestAllReady();
}

// Fewer than 4 others use one rhythm and 4 or more the other. The own ping refreshed here also
// sets the delay in SendStartSignal.
void FreeRunOnline::UpdatePing(std::int64_t frame) {
  Lobby& lobby = TheLobby();
  const int every = netPlayers.size() < 4 ? PingEveryFewFrames : PingEveryManyFrames;
  if (localPlayer && frame % every == 0) lobby.SendMyPing(localPlayer->id_scene);
  if (localPlayer && frame % PingRefreshFrames == 0) {
    localPlayer->ping = lobby.udp.avgPing();
    ChatCanvas::UpdatePing();
  }
}

void FreeRunOnline::CheckConnection(std::int64_t frame) {
  if (frame % ConnectionCheckFrames != 0 || !isRacing) return;
  if (!TheLobby().IsLongTimeout()) return;
  OnlineDialogs::Show("Multiplayer connection time out!", true);
  QuitRoom(false);
  DoReturnGarage();
}

// Skips 8 bytes, then reads the kind. The position is put back at the end, also after a message
// that ran out, so that another listener can read the packet from the same place.
void FreeRunOnline::OnBattleMessage(Quarlo::Net::Packet& packet) {
  const std::int32_t start = packet.Position;
  try {
    packet.ReadUInt64();
    const auto kind = packet.ReadByte();
    if (kind == kUpdatePing) {
      // The member's ping drives the travel time of its frames.
      const std::uint8_t sceneId = packet.ReadByte();
      const std::int16_t ping = packet.ReadInt16();
      if (const auto it = netPlayers.find(sceneId); it != netPlayers.end()) it->second->ping = ping;
    } else if (kind == kContestStartSignal) {
      const std::int64_t signal = packet.ReadInt64();
      // The own signal coming back, or a copy of one already fired.
      if (signal != justStartedSignal) {
        justStartedSignal = signal;
        FireStartSignal();
      }
    }
  } catch (const std::out_of_range&) {
    Log::Warning("A battle message too short for its kind");
  }
  packet.Position = start;
}

void FreeRunOnline::OnRoomElementUpdate(const ElementData& element) {
  using Quarlo::Net::RoomElement;
  if (element.Element == RoomElement::MuteAudiences) {
    ChatCanvas* chat = ChatCanvas::Instance();
    if (chat && chat->muteAudiencesToggle.Live()) chat->muteAudiencesToggle->SetIsOn(room->MuteAudiences, false);
    return;
  }
  RaceManager* rm = manager.TryGet();
  if (!rm || !rm->evironment) return;
  ContestElements::Apply(GetWorld(), *rm->evironment, element.Element, element.data);
}

// For the host alone. The chat closes before the car is held, because its closing releases the
// car; the second callback restores chat, car and controls when placing ends.
void FreeRunOnline::PlaceElement(Quarlo::Net::RoomElement kind) {
  RaceManager* rm = manager.TryGet();
  if (!rm || !rm->evironment || !room || !room->AmIHoster()) return;
  if (ChatCanvas* chat = ChatCanvas::Instance()) chat->ClickClose();
  ChatCanvas::SetVisible(false);
  HoldCar(true);
  ShowDrivingControls(false);
  const Ref<FreeRunOnline> self(*this);
  ContestElements::Place(
      GetWorld(), *rm->evironment, kind,
      [](Quarlo::Net::RoomElement placed, const std::vector<std::uint8_t>& payload) {
        if (Lobby::Exists()) Lobby::Ins().SendElementUpdate(placed, payload);
      },
      [self] {
        if (!self.Live()) return;
        ChatCanvas::SetVisible(true);
        self->HoldCar(false);
        self->ShowDrivingControls(true);
      });
}

void FreeRunOnline::MuteAudiences(bool mute) {
  if (!room) return;
  room->SetMuteAudiences(mute);
  TheLobby().SendElementUpdate(Quarlo::Net::RoomElement::MuteAudiences, {static_cast<std::uint8_t>(mute ? 1 : 0)});
}

// The local time serves as the signal's identity: it is stored before sending, so when the own
// signal or one of its copies comes back, OnBattleMessage does not fire it again.
void FreeRunOnline::SendStartSignal() {
  if (!isRacing) return;
  Lobby& lobby = TheLobby();
  justStartedSignal = Clock::Current().LocalNow();
  const std::int64_t signal = justStartedSignal;
  const auto sent = lobby.SendBattleMessage([signal](Quarlo::Net::Packet& packet) {
    packet.Write(kContestStartSignal);
    packet.Write(signal);
  });
  waterfallSignals.clear();
  for (int i = 0; i < SignalCopies && sent; ++i) {
    auto copy = sent->CloneAsNew();
    copy->MakeNoACK();
    waterfallSignals.push_back(std::move(copy));
  }
  const int ping = localPlayer ? std::max<int>(localPlayer->ping, 0) : 0;
  // Holds the own signal back by roughly the ping, so that it shows nearer the time the others see
  // it: 100 / 17 gives a count of 5, and a ping under 17 gives 0 and fires at once.
  ownSignalCall = ping / kFramesPerPingMs;
  if (ownSignalCall == 0) {
    ownSignalCall = -1;
    FireStartSignal();
  }
}

void FreeRunOnline::FireStartSignal() {
  RaceManager* rm = manager.TryGet();
  if (rm && rm->evironment) ContestElements::FireSignal(*rm->evironment);
}

// Code 1 lets the race carry on; any other code leaves without a quit request, a negative one for
// the main scene and the rest for the online one.
void FreeRunOnline::OnResumeMessage(int code) {
  if (code == 1) return;
  QuitRoom(false);
  if (RaceManager::sceneLoader) RaceManager::sceneLoader(code < 0 ? "Scenes/UI/Main" : "Scenes/UI/NetMain");
}

// The isRacing test makes a second call do nothing, so callers need not check. lobbyHooks_ are
// left in place; PlaybackClick and OnDestroy remove them.
void FreeRunOnline::QuitRoom(bool sendQuit) {
  if (!isRacing) return;
  isRacing = false;
  if (Lobby::Exists()) Repeater().messageHandler = nullptr;
  for (Subscription& hook : roomHooks_) hook.Unsubscribe();
  roomHooks_.clear();
  ChatCanvas::DestroyChatCanvas();
  if (sendQuit && Lobby::Exists()) TheLobby().RequestRoomQuit([](FailCode) {});
}

void FreeRunOnline::HoldCar(bool hold) {
  carHeld = hold;
}

// HoldCar only sets a flag; it takes effect here, when the car asks for its inputs. The reset is
// done on a copy.
DriveData FreeRunOnline::Modify(DriftCarV4& /*c*/, DriveData origin, float /*dt*/) {
  if (!carHeld) return origin;
  DriveData held = origin;
  held.Reset(true);
  return held;
}

// PauseCountdowning is raised while the pane is open and blocks a second click until ResumeClick,
// PlaybackClick or OnDestroy lowers it. A shared race offers no restart, so that button is hidden.
void FreeRunOnline::PauseClicked() {
  if (RaceManager::Paused || RaceManager::PauseCountdowning) return;
  ShowWatcher(false);
  RaceManager::PauseCountdowning = true;
  RaceManager* rm = manager.TryGet();
  Node* parent = rm && rm->uiRoot ? rm->uiRoot.TryGet() : &GetNode();
  if (PausePane* pane = PausePane::Show(*this, true, *parent)) {
    if (ui::Button* restart = pane->restartButton.TryGet()) restart->GetNode().SetActive(false);
  }
}

void FreeRunOnline::ResumeClick() {
  RaceManager::PauseCountdowning = false;
  if (watching_ || localAudience) ShowWatcher(true);
}

// The lobby and room are let go before the replay starts, so their messages can no longer act on
// this race.
void FreeRunOnline::PlaybackClick() {
  ShowWatcher(false);
  RaceManager::PauseCountdowning = false;
  for (Subscription& hook : lobbyHooks_) hook.Unsubscribe();
  lobbyHooks_.clear();
  QuitRoom(true);
  if (RaceManager* rm = manager.TryGet()) rm->Playback(true, 0);
  // No more frames are sent, so further damage events would only pile up in the queue.
  if (localPlayer && localPlayer->damageSyner) localPlayer->damageSyner->Dispose();
}

void FreeRunOnline::ReturnGarageClick() {
  QuitRoom(true);
  Race::ReturnGarageClick();
}

// The car holds pointers to this race, which must not outlive it. The modifier is cleared only if
// it is still this race.
void FreeRunOnline::UnhookLocalCar() {
  if (DriftCarV4* own = car.TryGet()) {
    if (own->playback) own->playback->OnRecord = nullptr;
    if (own->inputModifier == this) own->inputModifier = nullptr;
  }
}

// The pause flags are static and would carry over into the next race. The lobby may be gone by
// now, so it is tested before use.
void FreeRunOnline::OnDestroy() {
  forceStartCall = -1;
  RaceManager::Paused = false;
  RaceManager::PauseCountdowning = false;
  UnhookLocalCar();
  for (Subscription& hook : lobbyHooks_) hook.Unsubscribe();
  lobbyHooks_.clear();
  for (Subscription& hook : roomHooks_) hook.Unsubscribe();
  roomHooks_.clear();
  if (Lobby::Exists()) {
    Repeater().messageHandler = nullptr;
    TheLobby().Sleep();
  }
  if (localPlayer && localPlayer->damageSyner) localPlayer->damageSyner->Dispose();
}

}  // namespace cs::Online
