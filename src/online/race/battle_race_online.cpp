/*
 * Runs a two-player online drift battle of two runs, with the roles of leader and chaser swapped
 * for the second. DoInit places both cars and opens a handshake of ready messages; once both sides
 * are ready, BeginRun sets up a run and the countdown releases the cars. From there the `state`
 * field, stepped in DoLateUpdate, leads from driving through an optional wait for the rival to the
 * replay and the score panes. Car motion and live scores travel as relay frames, while final
 * scores, restart requests and pings travel as battle messages. Both feed battleFrameRc and the
 * score form arrays, which decide when a run ends and when its pane can open. Update drives the
 * handshake and the relay reading, and is where a pending interruption turns into leaving the
 * race.
 */
#include "online/race/battle_race_online.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/music_player.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_feedback.h"
#include "events/race/race_manager.h"
#include "events/replay/car_playback.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "events/scoring/drift_race_scorer.h"
#include "events/scoring/scored_car.h"
#include "online/chat/chat_canvas.h"
#include "online/lobby.h"
#include "online/online_dialogs.h"
#include "online/player.h"
#include "online/race/damage_syner.h"
#include "online/race/relay_frames.h"
#include "online/room.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/pause_pane.h"
#include "ui/hud/player_title.h"
#include "ui/hud/racing_total_score.h"
#include "wire/packet.h"

#include <algorithm>
#include <cmath>

namespace cs::Online {
namespace {

constexpr float kMainCarLift = 0.4f;  // m above the ground
// Countdown value at which OnCountdown hands control to the cars; other counts are ignored.
constexpr int kGo = 3;
constexpr float kPaneScaleIn = 0.25f;      // s
constexpr float kTurnPaneSeconds = 5;      // the turn pane after run 1 closes itself
constexpr float kTipSeconds = 2;           // the finish and fail pictures
constexpr float kReplayDelay = 1;          // s of platform time between the end of a run and its replay
constexpr float kRivalCameraDelay = 2;     // s after an own big fail before the camera turns to the rival
constexpr float kReplaySlowMotion = 0.1f;  // replay speed over the finish
// These three intervals count rendered frames, not seconds, so their real length follows the frame
// rate: 1200 frames last 20 s at 60 frames per second.
constexpr int kPingSendFrames = 1200;
constexpr int kPingCopyFrames = 300;
constexpr int kConnectionCheckFrames = 60;
// The one resume code that lets the race go on; OnResumeMessage leaves the room on any other.
constexpr int kResumeInRoom = 1;

// Send intervals of the relay frames by the distance to the rival.
constexpr float kNearInterval = 0.0333334f;  // s, within kNearDistance
// Has to stay twice kNearInterval: SendInterval ramps from one to two near intervals, and another
// value would make the rate jump at kFarDistance.
constexpr float kFarInterval = 0.0666668f;   // s, beyond kFarDistance
constexpr float kNoRivalInterval = 1;        // s
constexpr float kNearDistance = 15;          // m
constexpr float kFarDistance = 500;          // m

constexpr const char* kLeadRun = "LEAD RUN";
constexpr const char* kChaseRun = "CHASE RUN";
constexpr const char* kMainScene = "Scenes/UI/Main";
constexpr const char* kNetMainScene = "Scenes/UI/NetMain";

/// The form as the rival reads it: the wire keeps tenths, and both screens must add up the same numbers.
template <class Form>
std::shared_ptr<Form> AsSent(const Form& form) {
  // Encodes the form and reads it back into a copy of itself, so fields that the wire does not
  // carry keep their local values. Position is rewound before decoding because encoding leaves it
  // at the end, and the racer name is restored last so that decoding cannot change it.
  Quarlo::Net::Packet wire;
  wire.Position = 0;
  form.Encode(wire);
  wire.Position = 0;
  auto read = std::make_shared<Form>(form);
  read->Decode(wire);
  read->racer = form.racer;
  return read;
}

void Place(World& world, DriftCarV4& car, Node& locator) {
  car.GetNode().SetPosition(Race::GetStartPosition(world, locator.Position()));
  car.GetNode().SetRotation(locator.Rotation());
}

std::int64_t FrameNumber() {
  return Clock::Current().FrameCount();
}

}  // namespace

BattleRaceOnline::BattleRaceOnline() : framePacket(std::make_shared<Quarlo::Net::Packet>()) {}
BattleRaceOnline::~BattleRaceOnline() = default;

// Unscaled time keeps the replay delay, camera delay and send schedule running at real speed while
// simulationTimeScale changes.
float BattleRaceOnline::Now() {
  return static_cast<float>(Clock::Current().UnscaledTime());
}

// --- Set-up ---

void BattleRaceOnline::DoInit() {
  // The order matters here: the room comes first, then the packet header that needs its id and
  // secret, then the hero's car, then the rival's, and last the scorer and the handshake timer.
  // Title canvas and scorer are optional, which is why later code tests both before use.
  RaceManager& rm = manager.Get();
  Lobby& lobby = Lobby::Ins();
  if (GetWorld().GetResources().FindTemplate(PlayerTitleCanvas::kTemplate)) {
    Node* parent = rm.uiRoot ? rm.uiRoot.TryGet() : &GetNode();
    if (auto* canvas = GetWorld().Instantiate(PlayerTitleCanvas::kTemplate, parent).Get<PlayerTitleCanvas>()) {
      titleCanvas = *canvas;
    }
  }
  lobby.udp.FastPingMode = false;
  // The subscriptions are kept so that QuitRoom and OnDestroy can remove them before this object
  // goes away.
  lobbyHooks_.push_back(
      lobby.onBattleMessage.Add([this](Quarlo::Net::Packet& packet) { OnBattleMessage(packet); }, Token()));
  lobbyHooks_.push_back(lobby.onResumeMessage.Add([this](int code) { OnResumeMessage(code); }, Token()));
  listening_ = true;
  room = lobby.GetRoom();
  // Without a room nothing further is set up. Interrupt only leaves a note that Update acts on,
  // and `finished` keeps the connection check from raising a second dialog.
  if (!room) {
    finished = true;
    Interrupt(kRivalLeft);
    return;
  }
  room->SetState(RoomState::Running);
  roomQuitHook_ =
      room->OnPlayerQuit.Add([this](const std::shared_ptr<Player>& player) { OnRivalQuit(player); }, Token());
  localPlayer = room->GetLocalPlayer();
  // The header is written once and reused for the whole race: ready messages cut the packet back
  // to it, and frames are written after it.
  RelayFrames::WriteHeader(*framePacket, room->id, room->Secret, localPlayer ? localPlayer->id_scene : 0);
  contentStartPosition = RelayFrames::HeaderSize;
  // The repeater can hold this handler longer than the race exists, so it goes through a Ref and
  // does nothing once the race is gone.
  lobby.repeater.messageHandler = [self = Ref<BattleRaceOnline>(*this)](Quarlo::Net::Packet& packet) {
    if (BattleRaceOnline* race = self.TryGet()) race->OnRelayMessage(packet);
  };

  // The player at index 0 leads run 1. Both clients derive their role from the index, so they
  // agree without exchanging a message.
  heroIsLeader = room->GetLocalIndex() == 0;
  Node* head = rm.headCarLocator.TryGet();
  Node* back = rm.backCarLocator.TryGet();
  Node* own = heroIsLeader ? head : back;
  Node* other = heroIsLeader ? back : head;
  DriftCarV4* hero = own ? RaceManager::LocateMainCar(*own, kMainCarLift) : nullptr;
  if (!hero) {
    Log::Error("Online battle: the player's car could not be placed at the start");
    return;
  }
  heroCar = *hero;
  rm.ActiveCar(*hero, true, true);
  CarPlayback::ResetPlayback(*hero);
  hero->racerName = PlayerName();
  if (localPlayer) localPlayer->InitAsSender(*hero);
  if (PlayerTitleCanvas* titles = titleCanvas.TryGet()) titles->AddTitle(*hero, rm.driftCamera.TryGet(), true);

  // A rival counts only if the room holds exactly two players, its car data is valid, there is a
  // place for it and its car can be built. Failing any of these is handled as if the rival had
  // left.
  const auto rival = room->players.size() == 2 ? room->GetClientPlayer() : nullptr;
  if (rival && rival->carSB.Valid && other && rival->InitCar(rm, *other, rival->name, true, false)) {
    rivalPlayer = rival;
    rivalCar = rival->car;
    if (PlayerTitleCanvas* titles = titleCanvas.TryGet(); titles && rivalCar) {
      titles->AddTitle(rivalCar.Get(), rm.driftCamera.TryGet(), false);
    }
    // The key is the scene id, which is also the sender id in relay records. waitPlayers holds
    // those whose ready message has yet to arrive.
    netPlayers[rival->id_scene] = rival;
    waitPlayers.insert(rival->id_scene);
    if (raceData) raceData->difficulty = RaceData::GetDifficult(rival->carPower);
  } else {
    finished = true;
    Interrupt(kRivalLeft);
    return;
  }

  // The local player may not start the race alone; the handshake does that through SynBegin.
  rm.SetUserBeginEnabled(false);
  if (GameIntro* intro = rm.Intro.TryGet(); intro && intro->tipText) intro->tipText->SetText(kSyncing);
  waitingBegin = true;

  if (ScorerScene scene; rm.FillScorerScene(scene)) {
    if (!feedback) feedback = std::make_unique<RaceFeedback>(GetWorld());
    // The scene gets a plain pointer, so `feedback` must stay alive for as long as the scorer uses
    // it.
    scene.feedback = feedback.get();
    scene.isBattle = true;
    // The live totals carry the rival's score as its frames bring it.
    if (Node* hud = rm.uiRoot.TryGet()) scene.makeTotalScore = MakeRacingTotalScore(*hud);
    scorer = std::make_unique<DriftRaceScorer>();
    scorer->Init(scene, true);
    scorer->OnFinished.Add([this](BigFailType fail) { OnOwnFinish(fail); }, Token());
  }
  ChatCanvas::CreateChatCanvas(room).IgnoreMargin();
  ChatCanvas::SetVisible(false);
  // Started last, so the rival's time to answer does not include the set-up above.
  RestartHandshakeTimeOut();
}

// Does what is needed once per race on top of starting run 1: it gives the replay both cars and
// hooks the hero's recorder. From then on each recorded frame is offered to SendFrame, so
// recording is what drives sending.
void BattleRaceOnline::Begin() {
  hasBegin = true;
  BeginRun(1);
  RaceManager* rm = manager.TryGet();
  if (rm && rm->playbackManager) {
    rm->playbackManager->SetReplayCars({heroCar.TryGet(), rivalCar.TryGet()});
    rm->playbackManager->playbackSpeedModifier.emplace(kReplaySlowMotion);
  }
  if (DriftCarV4* hero = heroCar.TryGet()) {
    CarPlayback::Of(*hero).OnRecord = [self = Ref<BattleRaceOnline>(*this)](const FrameData& frame) {
      if (BattleRaceOnline* race = self.TryGet()) race->SendFrame(frame);
    };
  }
}

// --- Runs ---

void BattleRaceOnline::SynBegin(bool direct) {
  // Ends the handshake. The timer is stopped first, since leaving it pending would let an old
  // time-out meet a later handshake.
  if (waitBeginTimeOutCall) waitBeginTimeOutCall->Interrupt();
  waitBeginTimeOutCall.reset();
  hasBegin = true;
  waitingBegin = false;
  // Only run 1 of the first game goes through RaceManager::Begin. Run 2 (lapIndex 1) and a rematch
  // (lapIndex 0, restartedTimes at least 1) take the other path, which first clears away the
  // replay.
  if (lapIndex == 0 && restartedTimes == 0) {
    if (RaceManager* rm = manager.TryGet()) rm->Begin();
  } else {
    DoStartNextTurn();
  }
  // A direct start means the rival is already driving, so the countdown is jumped to Go. This has
  // to follow the start of the run, because BeginRun creates the countdown.
  if (direct) {
    if (PauseCountdown* c = countdown.TryGet()) c->ForceComplete(kGo);
  }
}

// Brings the scene back from replay to racing before the next run: triggers and race UI return and
// the replay music stops. lapIndex still holds the previous run here, so 1 leads to run 2 and the
// 0 set by PlayAgain leads to run 1.
void BattleRaceOnline::DoStartNextTurn() {
  if (RaceManager* rm = manager.TryGet()) {
    if (rm->scoreTriggers) rm->scoreTriggers->SetActive(true);
    if (rm->uiRoot) rm->uiRoot->SetActive(true);
    MusicPlayer::instance(GetWorld()).stopPlaying();
    rm->HideDashboardUI();
    if (rm->playbackManager) rm->playbackManager->GoToLastFrame();
  }
  BeginRun(lapIndex + 1);
}

// Resets everything that belongs to a single run and leaves the cars held at the start until
// OnCountdown sees Go.
void BattleRaceOnline::BeginRun(int run) {
  toggledToPlayback = false;
  RaceManager::simulationTimeScale = 1;
  RaceManager* rm = manager.TryGet();
  if (rm && rm->playbackManager) rm->playbackManager->Stop();
  // Both frames must be cleared: a `finished` flag left in battleFrameRc from the last run would
  // end the new one on its first InTrack update.
  battleFrameSt = {};
  battleFrameRc = {};
  finished = false;
  waitRivalTurnScore = false;
  // A negative time means that no camera turn is pending.
  failedCameraTime = -1;
  lapIndex = run;
  // The swap comes before PlaceCars, which picks the start places by role. A rematch does not swap
  // at run 1, so it opens with the roles of the last run: a hero that led and then chased will
  // chase and then lead.
  if (run == 2) heroIsLeader = !heroIsLeader;
  PlaceCars();
  DriftCarV4* hero = heroCar.TryGet();
  DriftCarV4* rival = rivalCar.TryGet();
  for (DriftCarV4* c : {hero, rival}) {
    if (!c) continue;
    c->Reset();
    c->layout.chassis.showCase = false;
    // While this object is the input modifier, Modify resets the driver's input, which keeps both
    // cars from being driven before Go.
    c->inputModifier = this;
  }
  state = State::GetReady;
  if (DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr) {
    if (hero) camera->SetMainTarget(hero->GetNode());
    camera->initRandom();
    camera->startReadyGoCamera(0, hero);
  }
  if (PauseCountdown* c = PopupCountdown(heroIsLeader ? kLeadRun : kChaseRun, false, true)) {
    countdown = *c;
    c->onCountdown.Add([this](int count) { OnCountdown(count); }, Token());
  }
  // The scorer judges these snapshots rather than the cars. They are filled before ResetBattle so
  // that it starts from the new positions and not from empty data.
  if (scorer && hero && rival) {
    heroJudged_ = std::make_shared<ScoredCar>();
    rivalJudged_ = std::make_shared<ScoredCar>();
    heroJudged_->Read(*hero);
    rivalJudged_->Read(*rival);
    scorer->ResetBattle(heroJudged_, rivalJudged_, heroIsLeader);
  }
  // Motion received during the last run must not be played into this one, so the rival's buffer is
  // emptied and it counts as not begun until Go.
  if (rivalPlayer) {
    rivalPlayer->ForceRecountDelta();
    rivalPlayer->ClearData();
    rivalPlayer->began = false;
    if (rival) rival->SetToggleNetplay(false);
  }
  // Update sends these ten extra ready messages on even frames after the start, giving a rival
  // still in the handshake more chances to hear one.
  sendMoreReadyMove = 10;
}

// Puts the leader at the head locator and the chaser at the back one. A missing car or locator
// skips only its own placement.
void BattleRaceOnline::PlaceCars() {
  RaceManager* rm = manager.TryGet();
  if (!rm) return;
  DriftCarV4* hero = heroCar.TryGet();
  DriftCarV4* rival = rivalCar.TryGet();
  DriftCarV4* leader = heroIsLeader ? hero : rival;
  DriftCarV4* chaser = heroIsLeader ? rival : hero;
  if (Node* head = rm->headCarLocator.TryGet(); head && leader) Place(GetWorld(), *leader, *head);
  if (Node* back = rm->backCarLocator.TryGet(); back && chaser) Place(GetWorld(), *chaser, *back);
}

// At Go the rival's playback begins, the input hold is lifted, recording starts and the state
// becomes InTrack.
void BattleRaceOnline::OnCountdown(int count) {
  if (count != kGo) return;
  for (auto& [scene, player] : netPlayers) player->Begin();
  for (const Ref<DriftCarV4>& ref : {heroCar, rivalCar}) {
    if (DriftCarV4* c = ref.TryGet()) c->inputModifier = nullptr;
  }
  // Keeps the replay from starting until SwitchToAfterTrack sets a real time.
  recordTimeBefore = std::numeric_limits<float>::max();
  RaceManager* rm = manager.TryGet();
  // Marks where this run starts in the recording, so that DoAfterTrack replays it from there.
  if (DriftCarV4* hero = heroCar.TryGet()) playbackStartPosition = CarPlayback::Of(*hero).rectime;
  if (rm && rm->playbackManager) rm->playbackManager->StartRecord();
  // SendFrame adds to this time step by step. A value left from the previous run would lie far in
  // the past and let every recorded frame out until it caught up.
  nextSendFDTime = Now();
  state = State::InTrack;
  ApplyCamera(false);
  if (rm) rm->ShowDashboardUI();
}

// Steps the race by state, after which the scorer is updated. GetReady and WaitingSynNextTurn need
// no work here; the countdown and the handshake move them on.
void BattleRaceOnline::DoLateUpdate(float /*dt*/) {
  switch (state) {
    case State::AfterTrack:
      DoAfterTrack();
      break;
    case State::FailedWaitRival:
      DoFailedWaitRival();
      break;
    case State::InTrack:
      DoInTrack();
      break;
    default:
      break;
  }
  // The state is tested again because DoInTrack may just have ended the run, in which case the
  // scorer must not judge another frame.
  if (state == State::InTrack && scorer && heroJudged_ && rivalJudged_) {
    RefreshJudgedCars();
    scorer->DoLateUpdateOnline(RivalState());
  }
}

// Refills the same two objects that ResetBattle was given, so the scorer sees the new values
// without being handed them again.
void BattleRaceOnline::RefreshJudgedCars() {
  if (const DriftCarV4* hero = heroCar.TryGet()) heroJudged_->Read(*hero);
  if (const DriftCarV4* rival = rivalCar.TryGet()) rivalJudged_->Read(*rival);
}

RivalBattleState BattleRaceOnline::RivalState() const {
  return {battleFrameRc.finished, battleFrameRc.bigFail, battleFrameRc.yellowCard};
}

// A rival that finishes properly ends the run for the hero too, so the hero's score is sent as it
// stands. A rival that failed does not: the hero drives on to its own finish.
void BattleRaceOnline::DoInTrack() {
  if (battleFrameRc.finished && battleFrameRc.bigFail == BigFailType::NotFail) {
    SendOwnScore();
    SwitchToAfterTrack();
  }
}

// After an own failure the run lasts until the rival is done, whether it finishes or fails.
// Meanwhile the camera turns to the rival once its delay has passed.
void BattleRaceOnline::DoFailedWaitRival() {
  if (battleFrameRc.finished) {
    SwitchToAfterTrack();
    return;
  }
  if (failedCameraTime < 0 || Now() < failedCameraTime) return;
  Log::Info("Camera look rival!");
  RaceManager* rm = manager.TryGet();
  DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr;
  if (camera && rivalCar) {
    camera->SetMainTarget(rivalCar->GetNode());
    camera->type = CAMERA_TYPE::HELICOPTER;
    camera->SetCamera();
  }
  // Cleared so that the camera is turned only once.
  failedCameraTime = -1;
}

// Runs once per run, when the delay set by SwitchToAfterTrack is over, and starts the replay. The
// state goes back to GetReady, which DoLateUpdate ignores, so the next step comes from the score
// pane.
void BattleRaceOnline::DoAfterTrack() {
  if (toggledToPlayback || Now() < recordTimeBefore) return;
  toggledToPlayback = true;
  RaceManager::simulationTimeScale = 1;
  RaceManager* rm = manager.TryGet();
  if (rm) rm->Playback(false, playbackStartPosition);
  if (DriftCamera* camera = rm ? rm->driftCamera.TryGet() : nullptr; camera && heroCar) {
    camera->SetMainTarget(heroCar->GetNode());
  }
  ApplyCamera(true);
  state = State::GetReady;
  // The rival's score may still be on its way. In that case waitRivalTurnScore leaves the pane to
  // OnBattleMessage, or to OnRivalQuit if the rival goes instead.
  if (RivalScoreIn()) {
    ShowTurnScorePane(lapIndex);
  } else {
    waitRivalTurnScore = true;
  }
  SlowTheReplayedFinish(rm);
}

// Takes the scorer's verdict on the hero. A proper finish, or a failure after the rival is done,
// leads straight to the replay; a failure while the rival still drives leads to FailedWaitRival.
void BattleRaceOnline::OnOwnFinish(BigFailType fail) {
  if (fail != BigFailType::NotFail) {
    RaceFeedback::PopTip("fail", kTipSeconds);
    if (battleFrameRc.finished) {
      SwitchToAfterTrack();
    } else {
      state = State::FailedWaitRival;
      failedCameraTime = Now() + kRivalCameraDelay;
    }
  } else {
    RaceFeedback::PopTip("finish", kTipSeconds);
    SwitchToAfterTrack();
  }
  // Takes the controls away again now that the hero's run is over.
  if (DriftCarV4* hero = heroCar.TryGet()) hero->inputModifier = this;
  // Frames sent from here on carry this result to the rival, whose own state steps depend on it.
  battleFrameSt.bigFail = fail;
  battleFrameSt.finished = true;
  SendOwnScore();
}

// The replay waits one second after the run: a run ending at 100.0 s is replayed from 101.0 s.
void BattleRaceOnline::SwitchToAfterTrack() {
  recordTimeBefore = Now() + kReplayDelay;
  state = State::AfterTrack;
  MusicPlayer::instance(GetWorld()).startPlaying();
}

// Stores and sends the hero's result for the current run. Only runs 1 and 2 have a slot, at index
// lapIndex - 1; the message holds its type, the run and then the form.
void BattleRaceOnline::SendOwnScore() {
  if (!scorer || lapIndex < 1 || lapIndex > 2) return;
  const auto run = static_cast<std::uint8_t>(lapIndex);
  const std::size_t entry = static_cast<std::size_t>(lapIndex - 1);
  if (heroIsLeader) {
    if (!scorer->leadScore) return;
    // The form is stored as the rival will decode it, so rounding on the wire cannot make the two
    // panes differ.
    auto score = AsSent(scorer->leadScore->CreateScore());
    leadScoreForms[entry] = score;
    Lobby::Ins().SendBattleMessage([&](Quarlo::Net::Packet& p) {
      p.Write(static_cast<std::uint8_t>(BattleMessageType::LeaderScore));
      p.Write(run);
      score->Encode(p);
    });
  } else {
    if (!scorer->chasScore) return;
    // The final count has to come first, because AsSent takes a copy that later counting would not
    // reach.
    scorer->CountChaseFinalScore();
    const auto chase = AsSent(*scorer->chasScore);
    chaseScoreForms[entry] = chase;
    Lobby::Ins().SendBattleMessage([&](Quarlo::Net::Packet& p) {
      p.Write(static_cast<std::uint8_t>(BattleMessageType::ChaserScore));
      p.Write(run);
      chase->Encode(p);
    });
  }
}

// The rival always has the opposite role, so its score is the other kind of form: while the hero
// leads run 1, this looks at chaseScoreForms[0].
bool BattleRaceOnline::RivalScoreIn() const {
  if (lapIndex < 1 || lapIndex > 2) return false;
  const std::size_t entry = static_cast<std::size_t>(lapIndex - 1);
  return heroIsLeader ? chaseScoreForms[entry] != nullptr : leadScoreForms[entry] != nullptr;
}

// --- Panes ---

void BattleRaceOnline::ClosePausePane() {
  if (PausePane* pane = pausePane.TryGet()) pane->Destroy();
  pausePane = {};
}

// Shows both results of a run. A form that never arrived is shown as a default one rather than
// holding back the pane.
void BattleRaceOnline::ShowTurnScorePane(int run) {
  if (run < 1 || run > 2) return;
  ClosePausePane();
  waitRivalTurnScore = false;
  const std::size_t entry = static_cast<std::size_t>(run - 1);
  const CircuitScore lead = leadScoreForms[entry] ? *leadScoreForms[entry] : CircuitScore{};
  const ChaseScoreForm chase = chaseScoreForms[entry] ? *chaseScoreForms[entry] : ChaseScoreForm{};
  // With both results of run 2 on show the battle is decided, so a rival leaving or a lost
  // connection no longer interrupts it.
  if (run == 2) finished = true;
  BattleTurnScorePane* pane = BattleTurnScorePane::Create(GetWorld());
  if (!pane) return;
  Node& shown = pane->GetNode();
  shown.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn);
  const Ref<BattleRaceOnline> self(*this);
  pane->SetData(run, lead, chase, [self] {
    if (BattleRaceOnline* race = self.TryGet()) race->CloseTurnScorePane();
  });
  // Only the pane after run 1 closes by itself, since run 2 has to follow.
  if (run == 1) pane->StartCountdown(kTurnPaneSeconds);
}

// After run 1 both sides shake hands again before run 2; after run 2 the final pane follows.
void BattleRaceOnline::CloseTurnScorePane() {
  if (lapIndex == 1) {
    StartResynchronisation();
  } else {
    ShowFinalScorePane();
  }
}

// Gathers both runs into one pane and connects its ways out: garage, restart or plain closing.
// Missing forms stay at their defaults.
void BattleRaceOnline::ShowFinalScorePane() {
  ClosePausePane();
  BattleFinalScorePane* pane = BattleFinalScorePane::Create(GetWorld());
  if (!pane) return;
  finalScorePane = *pane;
  Node& shown = pane->GetNode();
  shown.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn);
  std::array<CircuitScore, 2> leads{};
  std::array<ChaseScoreForm, 2> chases{};
  for (std::size_t i = 0; i < 2; ++i) {
    if (leadScoreForms[i]) leads[i] = *leadScoreForms[i];
    if (chaseScoreForms[i]) chases[i] = *chaseScoreForms[i];
  }
  const Ref<BattleRaceOnline> self(*this);
  // Run 2 swapped the roles, so the hero led first when it chases now.
  pane->SetData(
      manager.TryGet(), leads, chases,
      [self] {
        // Saved before the Ref is tested, so the profile is stored even if the race is already
        // gone.
        SaveProfile();
        if (BattleRaceOnline* race = self.TryGet()) race->DoReturnGarage();
      },
      !heroIsLeader);
  pane->destroyHandler = [self](BattleFinalScorePane::CloseType type) {
    // A rematch needs the room, so closing for a restart must not leave it; closing in another way
    // does.
    if (type == BattleFinalScorePane::CloseType::Restart) return;
    if (BattleRaceOnline* race = self.TryGet()) race->QuitRoom(true);
  };
  pane->restartHandler = [self] {
    if (BattleRaceOnline* race = self.TryGet()) race->RequestRestart();
  };
  ChatCanvas::SetVisible(true);
  // The rival may have asked for a rematch before this pane existed. A later request is shown by
  // RivalRestart.
  if (rivalInitiatedRestart && pane->OMT) pane->OMT->SetActive(true);
  if (!rivalPlayer || rivalPlayer->offline) {
    if (ui::Button* restart = pane->restartButton.TryGet()) restart->SetInteractable(false);
  }
}

// A rematch starts once both players have asked for it. The request is sent in either case,
// because the rival's side waits for it too; whoever asks second starts at once, and the first
// waits behind an overlay.
void BattleRaceOnline::RequestRestart() {
  Lobby::Ins().SendBattleMessage(
      [](Quarlo::Net::Packet& p) { p.Write(static_cast<std::uint8_t>(BattleMessageType::RestartBattle)); });
  if (rivalInitiatedRestart) {
    PlayAgain();
    return;
  }
  RaceManager* rm = manager.TryGet();
  Node* parent = rm && rm->uiRoot ? rm->uiRoot.TryGet() : &GetNode();
  if (!GetWorld().GetResources().FindTemplate(CanvasWaitRivalRestart::kTemplate)) return;
  auto* overlay = GetWorld().Instantiate(CanvasWaitRivalRestart::kTemplate, parent).Get<CanvasWaitRivalRestart>();
  if (!overlay) return;
  waitRivalRestart = *overlay;
  const Ref<BattleRaceOnline> self(*this);
  overlay->OnPlaybackClicked = [self] {
    BattleRaceOnline* race = self.TryGet();
    if (!race) return;
    // The room is left before the replay starts, so watching it gives up the rematch.
    race->QuitRoom(true);
    if (RaceManager* manager = race->manager.TryGet()) manager->Playback(true, 0);
  };
  overlay->OnExitClicked = [self] {
    SaveProfile();
    BattleRaceOnline* race = self.TryGet();
    if (!race) return;
    race->QuitRoom(true);
    race->DoReturnGarage();
  };
  if (rivalPlayer && rivalPlayer->offline) overlay->ToggleRivalQuit();
}

// The other half of RequestRestart. An open overlay means that the hero asked first, so both now
// agree; otherwise the request is remembered until the hero decides. It is accepted only at run 2,
// the last of a game.
void BattleRaceOnline::RivalRestart() {
  if (lapIndex != 2) {
    Log::Error("WTF, received rival restart message at lapIndex : {}", lapIndex);
    return;
  }
  rivalInitiatedRestart = true;
  if (CanvasWaitRivalRestart* overlay = waitRivalRestart.TryGet()) {
    overlay->Destroy();
    waitRivalRestart = {};
    PlayAgain();
    return;
  }
  if (BattleFinalScorePane* pane = finalScorePane.TryGet(); pane && pane->OMT) pane->OMT->SetActive(true);
}

// lapIndex 0 makes the next start run 1, while the raised restartedTimes steers SynBegin away from
// the first-time set-up.
void BattleRaceOnline::PlayAgain() {
  ++restartedTimes;
  finished = false;
  lapIndex = 0;
  rivalInitiatedRestart = false;
  // A new game: last game's results must not count as the rival's being in.
  leadScoreForms = {};
  chaseScoreForms = {};
  StartResynchronisation();
}

// --- The start handshake ---

void BattleRaceOnline::StartResynchronisation() {
  // Opens another handshake: with hasBegin false, Update calls HandshakeFrame again, and the
  // time-out starts afresh.
  state = State::WaitingSynNextTurn;
  waitingBegin = true;
  hasBegin = false;
  RestartHandshakeTimeOut();
}

// The previous call is interrupted first, so no more than one time-out is pending.
void BattleRaceOnline::RestartHandshakeTimeOut() {
  if (waitBeginTimeOutCall) waitBeginTimeOutCall->Interrupt();
  waitBeginTimeOutCall = Updater::Later(
      UpdaterAction::Of(Ref<BattleRaceOnline>(*this), &BattleRaceOnline::OnHandshakeTimeOut), kHandshakeTimeOutFrames);
}

// Gives up on a rival that never became ready. If the run has begun in the meantime, nothing
// happens.
void BattleRaceOnline::OnHandshakeTimeOut() {
  waitBeginTimeOutCall.reset();
  if (hasBegin) return;
  finished = true;
  LeaveToGarage(kRivalTimeOut);
}

// A ready message is the bare packet header, so whatever the last frame left behind it is cut off.
void BattleRaceOnline::SendReady() {
  if (!framePacket) return;
  RelayFrames::CutToHeader(*framePacket);
  Lobby& lobby = Lobby::Ins();
  lobby.repeater.Send(*framePacket);
  // Only the first send is timed; OnReady measures the rival's answer against it.
  if (firstSendReadyTime < 0) firstSendReadyTime = lobby.watchTime();
}

// Has two phases. Until the rival is ready it repeats the ready message each frame, once
// sendReadyWaitCount has run down; after that it keeps sending until the agreed start time is
// reached.
void BattleRaceOnline::HandshakeFrame() {
  if (waitingBegin) {
    if (sendReadyWaitCount > 0) {
      --sendReadyWaitCount;
    } else {
      SendReady();
    }
    return;
  }
  if (Lobby::Ins().watchTime() >= netBeginEstimateTime) {
    BeginFromHandshake(false);
  } else {
    SendReady();
  }
}

// Called for each ready message, including repeats. It acts only while this side waits, has not
// begun, is still in the room and has no other player to wait for.
void BattleRaceOnline::OnReady(std::uint8_t sender) {
  waitPlayers.erase(sender);
  if (!waitingBegin || hasBegin || !waitPlayers.empty() || leftRoom_) return;
  waitingBegin = false;
  Lobby& lobby = Lobby::Ins();
  // The ping is in milliseconds and watchTime in seconds. With a ping of 80 ms and a first send at
  // 10.00 s, an answer at 10.03 s sets the start to 10.08 s, which HandshakeFrame waits for. An
  // answer at 10.20 s is later than one ping and starts the run at once.
  const float ping = static_cast<float>(lobby.udp.avgPing()) * 0.001f;
  const float elapsed = lobby.watchTime() - firstSendReadyTime;
  if (firstSendReadyTime >= 0 && elapsed < ping) {
    netBeginEstimateTime = firstSendReadyTime + ping;
    Log::Info("Wait to begin : {}", (netBeginEstimateTime - lobby.watchTime()) * 1000);
    return;
  }
  SendReady();
  Log::Info("Directly begin!");
  BeginFromHandshake(false);
}

// Both the handshake and the rival's first movement can lead here; hasBegin makes the second call
// do nothing.
void BattleRaceOnline::BeginFromHandshake(bool direct) {
  if (hasBegin) return;
  SynBegin(direct);
}

// --- The relay stream ---

float BattleRaceOnline::SendInterval() const {
  // The closer the cars, the more often the hero's motion is sent: about 30 times a second within
  // 15 m, falling to about 15 beyond 500 m. Without both cars it is once a second.
  const DriftCarV4* hero = heroCar.TryGet();
  const DriftCarV4* rival = rivalCar.TryGet();
  if (!hero || !rival) return kNoRivalInterval;
  const float d = glm::length(hero->GetNode().Position() - rival->GetNode().Position());
  if (d < kNearDistance) return kNearInterval;
  if (d > kFarDistance) return kFarInterval;
  // At 257.5 m the fraction is 242.5 / 485 = 0.5, which gives 1.5 near intervals, or about 0.05 s.
  return kNearInterval + std::min((d - kNearDistance) / (kFarDistance - kNearDistance), 1.0f) * kNearInterval;
}

void BattleRaceOnline::SendFrame(const FrameData& frame) {
  Lobby& lobby = Lobby::Ins();
  if (leftRoom_ || Now() < nextSendFDTime || lobby.editorSimulatePaused) return;
  // Adding to the planned time rather than to Now() keeps the average rate when a recorded frame
  // comes a little late.
  nextSendFDTime += SendInterval();
  DriftCarV4* hero = heroCar.TryGet();
  if (hero && hero->suspSim) hero->suspSim->SnapState(suspensionFrame);
  if (scorer) {
    if (heroIsLeader && scorer->leadScore) battleFrameSt.SetScore(scorer->leadScore->InstantTotal());
    if (!heroIsLeader && scorer->chasScore) battleFrameSt.SetScore(scorer->chasScore->InstantTotal());
    battleFrameSt.yellowCard = heroIsLeader ? scorer->leaderYellow.IsYellow() : scorer->chaserYellow.IsYellow();
  }
  battleFrameSt.slowMotion = state == State::AfterTrack;
  DamageSyner* syner = localPlayer ? localPlayer->damageSyner.get() : nullptr;
  // The battle frame goes in right after the motion and damage data. OnRelayMessage finds it there
  // by its fixed length, so the order and size must match on both sides.
  RelayFrames::WriteFrame(*framePacket, frame, lobby.watchTime(), suspensionFrame, syner);
  battleFrameSt.Encode(*framePacket);
  lobby.repeater.Send(*framePacket);
}

void BattleRaceOnline::OnRelayMessage(Quarlo::Net::Packet& packet) {
  RelayFrames::ForEachRecord(packet, true, [&](const RelayFrames::Record& record) {
    if (record.IsReady()) {
      OnReady(record.sender);
      return;
    }
    // Movement from the rival proves that its run has started, even if its ready message was
    // missed, so this side begins at once and skips the countdown.
    if (!hasBegin && !leftRoom_) {
      Log::Info("After rival move begin!");
      waitingBegin = false;
      BeginFromHandshake(true);
    }
    // Also drops late frames of a player who has quit, since OnRivalQuit removes it from
    // netPlayers.
    const auto found = netPlayers.find(record.sender);
    if (found == netPlayers.end()) return;
    Player& sender = *found->second;
    RelayFrames::Frame decoded;
    if (!RelayFrames::DecodeFrame(packet, record, BattleFrame::kLength, decoded)) return;
    decoded.frame->suspensionFrame(decoded.suspension);
    // Damage is read from every decoded frame, but the battle state only from a newer one. An old
    // frame arriving late could otherwise take back a finish or a score.
    const bool newer = sender.PushFrame(decoded.frame, Lobby::Ins().watchTime());
    packet.Position = decoded.damageBlock;
    if (sender.damageSyner) sender.damageSyner->PushReceived(packet);
    if (!newer) return;
    packet.Position = decoded.trailer;
    BattleFrame received;
    if (!received.Decode(packet)) return;
    battleFrameRc = received;
    if (!scorer) return;
    if (heroIsLeader) {
      scorer->RenderChaserInstantScore(battleFrameRc.score);
    } else {
      scorer->RenderLeaderInstantScore(battleFrameRc.score);
    }
  });
}

// --- Battle messages ---

void BattleRaceOnline::OnBattleMessage(Quarlo::Net::Packet& packet) {
  const auto head = BattleMessageHead::Read(packet);
  // Messages carrying the hero's own id are ignored, as is one whose head cannot be read.
  if (!head || head->sender == Lobby::Ins().MyId()) return;
  switch (head->type) {
    case BattleMessageType::RestartBattle:
      RivalRestart();
      return;
    case BattleMessageType::UpdatePing: {
      // One byte of scene id and two of ping must remain.
      if (packet.Length() - packet.Position < 3) return;
      const std::uint8_t scene = packet.ReadByte();
      const std::int16_t ping = packet.ReadInt16();
      if (auto found = netPlayers.find(scene); found != netPlayers.end()) found->second->ping = ping;
      ChatCanvas::UpdatePing();
      return;
    }
    case BattleMessageType::LeaderScore:
    case BattleMessageType::ChaserScore:
      break;
    default:
      return;
  }
  const int run = head->lapIndex;
  const std::string rivalName = rivalCar ? rivalCar->racerName : std::string();
  // A score counts only for the current run and the rival's role: while the hero leads run 1, only
  // a chaser score for run 1 is taken.
  const bool wanted =
      run == lapIndex && lapIndex >= 1 && lapIndex <= 2 &&
      (heroIsLeader ? head->type == BattleMessageType::ChaserScore : head->type == BattleMessageType::LeaderScore);
  if (!wanted) {
    Log::Warning("Wrong battle message {} - {}", run, BattleMessageName(head->type));
    return;
  }
  const std::size_t entry = static_cast<std::size_t>(run - 1);
  if (heroIsLeader) {
    // The chase is decoded into the scorer's own form when there is one, so the scorer and the
    // stored result share one object.
    auto chase = scorer && scorer->chasScore ? scorer->chasScore : std::make_shared<ChaseScoreForm>();
    if (!chase->Decode(packet)) {
      Log::Warning("A chaser score of run {} too short to read", run);
      return;
    }
    chase->racer = rivalName;
    chaseScoreForms[entry] = chase;
  } else {
    auto lead = std::make_shared<CircuitScore>();
    if (!lead->Decode(packet)) {
      Log::Warning("A leader score of run {} too short to read", run);
      return;
    }
    lead->racer = rivalName;
    leadScoreForms[entry] = lead;
  }
  // The replay was already running without this score, so its pane opens now.
  if (waitRivalTurnScore && RivalScoreIn()) ShowTurnScorePane(lapIndex);
}

// --- The rival leaving, and leaving ---

void BattleRaceOnline::OnRivalQuit(const std::shared_ptr<Player>& player) {
  // What follows depends on how far the battle is. Before run 2 it is interrupted, during run 2 it
  // is played to its end with the rival counted as off track, and after that only the restart
  // controls change.
  if (!player || player == localPlayer) return;
  if (!heroCar) {
    Log::Info("{} has quit!", player->name);
    return;
  }
  player->SetOffline();
  if (DriftCarV4* c = player->car.TryGet()) c->GetNode().SetActive(false);
  // Leaving waitPlayers as well keeps the handshake from waiting for someone who is gone.
  netPlayers.erase(player->id_scene);
  waitPlayers.erase(player->id_scene);
  Log::Info("{} quit!", player->name);
  if (player != rivalPlayer) return;
  if (!finished) {
    if (lapIndex == 2) {
      // Releases a hero in FailedWaitRival. A hero still driving is not stopped, because DoInTrack
      // ends a run early only for a rival that did not fail.
      battleFrameRc.finished = true;
      battleFrameRc.bigFail = BigFailType::OffTrack;
      // A result the rival already sent stands; only a run left unfinished counts as failed.
      if (scorer && !RivalScoreIn()) {
        if (heroIsLeader && scorer->chasScore) {
          scorer->chasScore->InitFinal(BigFailType::OffTrack);
          chaseScoreForms[1] = scorer->chasScore;
        } else if (!heroIsLeader && scorer->leadScore) {
          auto lead = std::make_shared<CircuitScore>(scorer->leadScore->CreateScore());
          lead->bigFail = BigFailType::OffTrack;
          leadScoreForms[1] = lead;
        }
      }
      if (waitRivalTurnScore) ShowTurnScorePane(2);
    } else {
      finished = true;
      Interrupt(kRivalLeft);
    }
  }
  if (CanvasWaitRivalRestart* overlay = waitRivalRestart.TryGet()) overlay->ToggleRivalQuit();
  if (BattleFinalScorePane* pane = finalScorePane.TryGet()) {
    if (ui::Button* restart = pane->restartButton.TryGet()) restart->SetInteractable(false);
    if (pane->OMT) pane->OMT->SetActive(false);
  }
}

// A negative code loads the main scene, and codes other than 1 from zero up load the net main
// scene. No quit request is sent on this path.
void BattleRaceOnline::OnResumeMessage(int code) {
  if (code == kResumeInRoom) return;
  QuitRoom(false);
  if (RaceManager::sceneLoader) RaceManager::sceneLoader(code < 0 ? kMainScene : kNetMainScene);
}

// May be called more than once: the subscriptions are dropped each time, while leftRoom_ lets the
// rest happen only once.
void BattleRaceOnline::QuitRoom(bool sendQuit) {
  roomQuitHook_.Unsubscribe();
  for (Subscription& hook : lobbyHooks_) hook.Unsubscribe();
  lobbyHooks_.clear();
  listening_ = false;
  if (leftRoom_) return;
  leftRoom_ = true;
  ChatCanvas::DestroyChatCanvas();
  if (!Lobby::Exists()) return;
  Lobby& lobby = Lobby::Ins();
  lobby.repeater.messageHandler = nullptr;
  if (sendQuit) lobby.RequestRoomQuit([](FailCode) {});
}

// Only notes the reason. Callers are in the middle of set-up or of a room event, so the actual
// leaving waits for the next Update.
void BattleRaceOnline::Interrupt(const std::string& message) {
  netInterruptted = true;
  netInterrupttedMessage = message;
}

void BattleRaceOnline::LeaveToGarage(const std::string& message) {
  // Cleared first so that a further Update does not leave a second time.
  netInterruptted = false;
  OnlineDialogs::Show(message, true);
  QuitRoom(true);
  DoReturnGarage();
}

// --- Per frame ---

void BattleRaceOnline::Update() {
  // A pending interruption comes before all other work. Otherwise this sends handshake or extra
  // ready messages, moves the rival's car while a run or its end is on, and looks after pings and
  // the connection.
  if (netInterruptted) {
    LeaveToGarage(netInterrupttedMessage);
    return;
  }
  if (leftRoom_ || !Lobby::Exists()) return;
  Lobby& lobby = Lobby::Ins();
  const std::int64_t frame = FrameNumber();
  if (!hasBegin && room) {
    HandshakeFrame();
  } else if (hasBegin && sendMoreReadyMove >= 1 && (state == State::GetReady || state == State::WaitingSynNextTurn) &&
             frame % 2 == 0) {
    SendReady();
    --sendMoreReadyMove;
  }
  if (state == State::InTrack || state == State::FailedWaitRival || state == State::AfterTrack) {
    lobby.repeater.ReadMessagesAgain();
    if (rivalPlayer && rivalPlayer->HasDataRecieved()) rivalPlayer->UpdateCar(lobby.watchTime(), false);
  }
  if (localPlayer) {
    if (frame % kPingSendFrames == 0) lobby.SendMyPing(localPlayer->id_scene);
    if (frame % kPingCopyFrames == 0) {
      localPlayer->ping = lobby.udp.avgPing();
      ChatCanvas::UpdatePing();
    }
  }
  if (frame % kConnectionCheckFrames == 0 && lobby.IsLongTimeout() && !finished) {
    finished = true;
    LeaveToGarage(kConnectionTimeOut);
  }
}

// --- Race slots ---

void BattleRaceOnline::PauseClicked() {
  if (RaceManager::Paused || RaceManager::PauseCountdowning) return;
  RaceManager* rm = manager.TryGet();
  Node* parent = rm && rm->uiRoot ? rm->uiRoot.TryGet() : &GetNode();
  // An online race goes on behind its pause pane: the rival keeps driving.
  PausePane* pane = PausePane::Show(*this, false, *parent);
  if (!pane) return;
  pausePane = *pane;
  // One player cannot restart a shared race, so the button is disabled.
  if (ui::Button* restart = pane->restartButton.TryGet()) restart->SetInteractable(false);
}

void BattleRaceOnline::ResumeClick() {
  pausePane = {};
}

void BattleRaceOnline::ReturnGarageClick() {
  // The room is left before the base class goes to the garage, so the rival is told.
  RaceManager::PauseCountdowning = false;
  QuitRoom(true);
  Race::ReturnGarageClick();
}

DriveData BattleRaceOnline::Modify(DriftCarV4& /*carV3*/, DriveData origin, float /*dt*/) {
  // Gives back a reset copy of the input. It applies to both cars before Go and to the hero after
  // its finish.
  origin.Reset(true);
  return origin;
}

void BattleRaceOnline::OnDestroy() {
  // The pending time-out and the hooks point back to this race, so they are removed here even if
  // QuitRoom never ran.
  if (waitBeginTimeOutCall) waitBeginTimeOutCall->Interrupt();
  waitBeginTimeOutCall.reset();
  // These values are static and outlive the race; left as they are, a pause or slow motion would
  // carry over into the next one.
  RaceManager::PauseCountdowning = false;
  RaceManager::Paused = false;
  RaceManager::simulationTimeScale = 1;
  RaceManager::playbackSpeed = 1;
  if (DriftCarV4* hero = heroCar.TryGet(); hero && hero->playback) hero->playback->OnRecord = nullptr;
  if (localPlayer && localPlayer->damageSyner) {
    localPlayer->damageSyner->Dispose();
    localPlayer->damageSyner.reset();
  }
  roomQuitHook_.Unsubscribe();
  for (Subscription& hook : lobbyHooks_) hook.Unsubscribe();
  lobbyHooks_.clear();
  if (Lobby::Exists()) {
    Lobby& lobby = Lobby::Ins();
    lobby.repeater.messageHandler = nullptr;
    lobby.Sleep();
  }
}

}  // namespace cs::Online
