#pragma once
// The race of an online free-run room: up to twelve drivers share a track without scoring, each driving its
// own car and seeing the others drawn from their relay frames; spectators join without a car. Members come
// and go while it runs. On the race manager's node for an online free-run request; the lobby and its room
// outlive it. Main thread only.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drive_data.h"
#include "car/dynamics/suspension_frame_data.h"
#include "engine/base/event.h"
#include "engine/scene/ref.h"
#include "events/race/race.h"
#include "wire/packet.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace cs::Quarlo::Net {
struct ElementData;
enum class RoomElement : std::uint8_t;
}  // namespace cs::Quarlo::Net

namespace cs {
class CarData;
class DriftCarV4;
class Playback;
class PlaybackManager;
class PlayerTitleCanvas;
class RaceManager;
class UIRaceWatcher;
struct FrameData;
}  // namespace cs

namespace cs::Online {

class ChatCanvas;
class Lobby;
class OnlineGhost;
class Player;
class Room;
class UdpSimple;

class FreeRunOnline : public Race, public IDriverInputModifier {
 public:
  /// Copies of a start signal sent after it without acknowledgement, one a frame.
  static constexpr int SignalCopies = 3;

  /// Frames after set-up before the run begins anyway: nobody to wait for, or members who never answered.
  static constexpr int ForceStartAloneFrames = 30;
  static constexpr int ForceStartFrames = 480;
  /// Send intervals by the distance to the nearest other car.
  static constexpr float NearInterval = 0.0333334f;      // s, within NearDistance
  static constexpr float FarExtraInterval = 0.0666668f;  // s added at FarDistance and beyond
  static constexpr float NearDistance = 15;              // m
  static constexpr float FarDistance = 600;              // m
  static constexpr float AloneInterval = 1;              // s, no other car
  static constexpr float AudienceInterval = 0.1f;        // s, no other car but spectators watching a contest
  /// A car standing still with no input sends at most every this long.
  static constexpr float ParkedInterval = 0.5f;  // s
  static constexpr int ResendCarDataFrames = 10;
  /// Late joiners drop in from this high.
  static constexpr float LateJoinLift = 2;    // m
  static constexpr float MainCarLift = 0.4f;  // m
  /// Cars on the track, left members' included, before the oldest left one is removed.
  static constexpr std::size_t MaxCars = 12;
  static constexpr float ReaskCarDataSeconds = 10;
  static constexpr int HeartbeatFastEvery = 5;    // frames, for the first AudienceWaterfall heartbeats
  static constexpr int HeartbeatSlowEvery = 600;  // frames
  static constexpr int AudienceWaterfall = 10;
  static constexpr int PingEveryFewFrames = 600;    // frames, under 4 remote cars
  static constexpr int PingEveryManyFrames = 1200;  // frames, 4 or more
  static constexpr int PingRefreshFrames = 300;
  static constexpr int ConnectionCheckFrames = 60;

  // The relay stream.
  Quarlo::Net::Packet framePacket;
  int contentStartPosition = 0;
  float nextSendFDTime = -1;
  float lastSendFDTime = -1;
  int resendCardataFrame = -1;
  SuspensionFrameData suspensionFrame;
  std::map<std::uint8_t, std::shared_ptr<Player>> netPlayers;
  std::set<std::uint8_t> waitPlayers;
  bool waitingBegin = true;
  bool hasBegin = false;
  float firstSendReadyTime = -1;
  float netBeginEstimateTime = -1;
  int audienceWaterfall = AudienceWaterfall;

  Ref<DriftCarV4> car;
  std::shared_ptr<CarData> carData;
  std::shared_ptr<Room> room;
  std::shared_ptr<Player> localPlayer, localAudience;
  std::list<std::shared_ptr<Player>> comingPlayers;
  std::deque<std::shared_ptr<Player>> offlinePlayers;
  bool isRacing = true;
  bool inited = false;
  bool isContest = false;
  /// Frames left before the pending forced start; none when none is pending.
  int forceStartCall = -1;
  bool carHeld = false;
  /// Copies of the last start signal still to send.
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> waterfallSignals;
  /// Identity of the last start signal sent or received: its wall-clock ticks.
  std::int64_t justStartedSignal = 0;
  /// Frames until the host's own signal fires; none when none is pending.
  int ownSignalCall = -1;
  /// The looping ghost car, on the ghost track only.
  Ref<OnlineGhost> ghost;
  /// The camera kind to go back to after watching.
  std::optional<CAMERA_TYPE> lastDriveCameraType;
  /// The spectator view: shown to a spectator once the run begins, and to a driver who watches.
  Ref<Node> watcherCanvas;
  Ref<UIRaceWatcher> watcherUI;
  /// The room chat, made when the race is set up.
  Ref<ChatCanvas> chatCanvas;
  /// The name tags over the cars.
  Ref<PlayerTitleCanvas> titleCanvas;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return true; }
  void DoLateUpdate(float /*dt*/) override {}
  void PauseClicked() override;
  void PlaybackClick() override;
  void ResumeClick() override;
  void ReStartClick() override {}
  void ReturnGarageClick() override;
  DriveData Modify(DriftCarV4& c, DriveData origin, float dt) override;

  /// Seconds between frames when the nearest other car is `distance` metres away (none: no other car).
  static float SendInterval(std::optional<float> distance, bool audienceWatching);

  /// The room's mute flag sets the chat's toggle; a start or end element replaces the one on the track.
  void OnRoomElementUpdate(const Quarlo::Net::ElementData& element);
  /// Host: opens the placement of the start or end element over the held car.
  void PlaceElement(Quarlo::Net::RoomElement kind);
  void MuteAudiences(bool mute);
  /// Watching holds the car and frees the camera; driving takes the car back.
  void Watch();
  void Drive();
  bool IsWatching() const { return watching_; }
  /// The host's signal: sent to the room reliably and three times more, fired here once the ping has passed.
  void SendStartSignal();
  /// Lights the start element's signal tower, when there is one.
  void FireStartSignal();

  /// The relay reader: every record of a forwarded datagram.
  void OnRelayMessage(Quarlo::Net::Packet& packet);
  /// The recorder's hook: sends the frame when due.
  void SendFrame(const FrameData& frame);
  /// Leaves the room: no more frames, listeners or chat; `sendQuit` tells the server.
  void QuitRoom(bool sendQuit);
  void OnPlayerComein(const std::shared_ptr<Player>& player, int index);
  void OnPlayerQuit(const std::shared_ptr<Player>& player);
  void OnResumeMessage(int code);
  void OnBattleMessage(Quarlo::Net::Packet& packet);

 protected:
  void OnDestroy() override;
  void Update() override;

 private:
  Lobby& TheLobby() const;
  UdpSimple& Repeater() const;
  Node* StartSlot(int index) const;
  void SendReady();
  void SendHeartbeatWhenDue(std::int64_t frame);
  void OnReady(std::uint8_t sender);
  void TestAllReady();
  void BeginNow();
  void UpdateHandshake(std::int64_t frame);
  void UpdateLateJoiners(float dt);
  void UpdatePing(std::int64_t frame);
  void CheckConnection(std::int64_t frame);
  void SpawnComing(const std::shared_ptr<Player>& player);
  void DestroyPlayerCar(Player& player);
  void RemoveNetPlayer(std::uint8_t sceneId);
  std::optional<float> NearestCarDistance() const;
  void UnhookLocalCar();
  void HoldCar(bool hold);
  void WireChat();
  void OnChatPopup(bool open);
  void ShowDrivingControls(bool show);
  void MakeWatcherAndTitles(RaceManager& rm);
  void ShowWatcher(bool show);
  void AddTitle(DriftCarV4& target, bool hero);

  std::vector<Subscription> roomHooks_;
  std::vector<Subscription> lobbyHooks_;
  /// Late joiners made a replay car two frames after their car was spawned.
  std::vector<std::pair<int, std::shared_ptr<Player>>> pendingBegins_;
  bool watching_ = false;
};

}  // namespace cs::Online
