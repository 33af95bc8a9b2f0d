#pragma once
// The online tandem battle: two room members drive two runs, one leading and one chasing, swapping roles for
// the second. Each client scores only its own car; the rival's live score, finish and fails come from the
// three battle bytes of the rival's relay frames, and the rival's run result arrives once per run as a battle
// message. After each run a turn pane, after the second the final pane, from which both may play again.
#include "car/dynamics/drive_data.h"
#include "car/dynamics/suspension_frame_data.h"
#include "engine/base/event.h"
#include "engine/scene/ref.h"
#include "events/course/big_fail.h"
#include "events/race/race.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/score_records.h"
#include "online/race/battle_frame.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace cs {
class BattleFinalScorePane;
class CanvasWaitRivalRestart;
class DriftRaceScorer;
class PauseCountdown;
class PausePane;
class PlayerTitleCanvas;
class RaceFeedback;
class UpdaterCall;
struct FrameData;
struct RivalBattleState;
struct ScoredCar;
namespace Quarlo::Net {
class Packet;
}
}  // namespace cs

namespace cs::Online {

class Lobby;
class Player;
class Room;

/// On the race manager's node for an Online_Battle request, made when the lobby starts a battle room's race.
class BattleRaceOnline : public Race, public IDriverInputModifier {
 public:
  enum class State : std::int32_t {
    GetReady = 0,
    InTrack = 1,
    FailedWaitRival = 2,
    AfterTrack = 3,
    WaitingSynNextTurn = 4,
  };
  /// Frames (at 60 a second) the start handshake may take before the rival counts as gone.
  static constexpr int kHandshakeTimeOutFrames = 600;
  static constexpr const char* kRivalLeft = "Rival has left!";
  static constexpr const char* kRivalTimeOut = "Rival player time out!";
  static constexpr const char* kConnectionTimeOut = "Multiplayer connection time out!";
  static constexpr const char* kSyncing = "Syncing players ...";

  // The relay stream.
  std::shared_ptr<Quarlo::Net::Packet> framePacket;
  std::int32_t contentStartPosition = 5;
  float nextSendFDTime = -1;  // platform time
  SuspensionFrameData suspensionFrame;
  std::map<std::uint8_t, std::shared_ptr<Player>> netPlayers;
  std::set<std::uint8_t> waitPlayers;
  bool waitingBegin = true;
  bool hasBegin = false;
  float firstSendReadyTime = -1;    // lobby time
  float netBeginEstimateTime = -1;  // lobby time
  std::int32_t sendMoreReadyMove = 10;
  std::int32_t sendReadyWaitCount = 60;

  std::shared_ptr<Room> room;
  std::unique_ptr<DriftRaceScorer> scorer;
  std::unique_ptr<RaceFeedback> feedback;  // what the scorer shows and plays; outlives it
  Ref<DriftCarV4> heroCar;
  Ref<DriftCarV4> rivalCar;
  std::shared_ptr<Player> localPlayer;
  std::shared_ptr<Player> rivalPlayer;
  State state = State::GetReady;
  std::int32_t lapIndex = 0;
  bool heroIsLeader = true;
  bool finished = false;
  bool netInterruptted = false;
  std::string netInterrupttedMessage;
  float recordTimeBefore = std::numeric_limits<float>::max();  // platform time
  bool waitRivalTurnScore = false;
  bool rivalInitiatedRestart = false;
  std::int32_t restartedTimes = 0;
  bool toggledToPlayback = false;
  float playbackStartPosition = 0;
  /// Each run's results; an entry is empty until that run's result (own or the rival's) is in.
  std::array<std::shared_ptr<CircuitScore>, 2> leadScoreForms;
  std::array<std::shared_ptr<ChaseScoreForm>, 2> chaseScoreForms;
  Ref<PlayerTitleCanvas> titleCanvas;
  std::shared_ptr<UpdaterCall> waitBeginTimeOutCall;
  BattleFrame battleFrameSt;
  BattleFrame battleFrameRc;
  Ref<PauseCountdown> countdown;
  float failedCameraTime = -1;  // platform time; negative when not due
  Ref<BattleFinalScorePane> finalScorePane;
  Ref<CanvasWaitRivalRestart> waitRivalRestart;
  Ref<PausePane> pausePane;

  BattleRaceOnline();
  ~BattleRaceOnline() override;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return false; }
  void DoLateUpdate(float dt) override;
  void PauseClicked() override;
  void ResumeClick() override;
  void ReStartClick() override {}
  void ReturnGarageClick() override;
  DriveData Modify(DriftCarV4& carV3, DriveData origin, float dt) override;

  /// The handshake of a run ended; `direct` when a rival frame ended it, which skips the countdown.
  void SynBegin(bool direct);
  /// Reads one relay datagram: only its first record counts.
  void OnRelayMessage(Quarlo::Net::Packet& packet);
  /// The local car's recorder hook: sends the frame when one is due.
  void SendFrame(const FrameData& frame);
  void OnBattleMessage(Quarlo::Net::Packet& packet);
  void OnRivalQuit(const std::shared_ptr<Player>& player);
  void OnResumeMessage(int code);
  void ShowTurnScorePane(int run);
  void CloseTurnScorePane();
  void ShowFinalScorePane();
  /// The local player asks for a rematch.
  void RequestRestart();
  void RivalRestart();
  void PlayAgain();
  /// Leaves the room: stops hearing it and the lobby; `sendQuit` tells the server.
  void QuitRoom(bool sendQuit);
  /// The rival's result for this run has arrived (or been recorded for a rival who left).
  bool RivalScoreIn() const;
  /// Seconds of platform time since start-up.
  static float Now();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void BeginRun(int run);
  void DoStartNextTurn();
  void OnCountdown(int count);
  void OnOwnFinish(BigFailType fail);
  void SwitchToAfterTrack();
  void DoInTrack();
  void DoFailedWaitRival();
  void DoAfterTrack();
  void SendOwnScore();
  void StartResynchronisation();
  void RestartHandshakeTimeOut();
  void OnHandshakeTimeOut();
  void HandshakeFrame();
  void OnReady(std::uint8_t sender);
  void SendReady();
  void BeginFromHandshake(bool direct);
  void Interrupt(const std::string& message);
  void LeaveToGarage(const std::string& message);
  void PlaceCars();
  void ClosePausePane();
  void RefreshJudgedCars();
  float SendInterval() const;
  RivalBattleState RivalState() const;

  std::shared_ptr<ScoredCar> heroJudged_;
  std::shared_ptr<ScoredCar> rivalJudged_;
  std::vector<Subscription> lobbyHooks_;
  Subscription roomQuitHook_;
  bool listening_ = false;
  bool leftRoom_ = false;
};

}  // namespace cs::Online
