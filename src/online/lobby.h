#pragma once
// The client side of the lobby protocol: one long-lived object that owns the lobby channel and the relay
// socket, keeps the lobby clock that stamps every online frame, checks the player in, lists, creates, joins,
// matches and quits rooms, keeps the current room, and turns the server's pushes into room changes, race
// starts, dialogs and events. Screens and races reach it through Lobby::Ins and its events; it survives every
// scene change. Main thread only.
#include "data/track_define.h"
#include "engine/base/event.h"
#include "engine/net/ip_endpoint.h"
#include "online/room.h"
#include "online/udp_connector.h"
#include "online/udp_simple.h"
#include "wire/lobby_bodies.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {
class World;
class NetPoller;
}  // namespace cs

namespace cs::Online {

using Quarlo::Net::FailCode;

/// The settings of the next room to create, filled by the room creation screen.
namespace Cmd {
struct RoomCreate {
  GameMode mode = static_cast<GameMode>(0);
  std::string name;
  std::string key;
  bool isPrivate = false;
  std::uint8_t maxPlayers = 0;
  std::uint8_t trackId = 0;
  bool allowNewPlayer = false;
  bool collision = false;
  std::int16_t ping = 0;
  std::string password;
  std::uint8_t maxAudiences = 0;
  static RoomCreate& Ins() {
    static RoomCreate instance;
    return instance;
  }
};
}  // namespace Cmd

using ChatEvent = Event<std::string, std::string>;
using RoomEvent = Event<std::shared_ptr<Room>>;
using PacketMessageEvent = Event<Quarlo::Net::Packet&>;
using ResumeMessageEvent = Event<int>;

/// The race a started room runs: an online battle for a battle room, else an online free run.
RaceType GetRaceType(GameMode mode);

class Lobby {
 public:
  static constexpr int ClientLobbyVersion = Quarlo::Net::ClientLobbyVersion;
  static constexpr std::string_view PortNameLobby = Quarlo::Net::PortNameLobby;
  static constexpr std::string_view PortNameGame = Quarlo::Net::PortNameGame;
  /// The application's package identifier, sent in every check-in.
  static constexpr std::string_view PackageIdentifier = "com.olvarpensk.tarvex";
  /// Frames between Sleep and the sockets being switched off.
  static constexpr int SleepFrames = 360;
  static constexpr std::int64_t CheckinTimeOutFrames = 120;
  /// The LAN test server's ports; its address is a setting.
  static constexpr std::uint16_t TestPortLobby = 56100;
  static constexpr std::uint16_t TestPortGame = 56101;
  static inline std::string TestServerAddress = "127.0.0.1";

  /// Where the lobby lives: the network it opens its sockets on and, when there is one, the world whose
  /// persistent "UdpManager" node ticks it once per frame. Made on the first Ins after this.
  static void Attach(NetPoller& net, World* world);
  /// The single instance; made on first use once attached.
  static Lobby& Ins();
  static bool Exists() { return instance_ != nullptr; }
  /// Drops the instance (tests, and the app on shut-down).
  static void Detach();
  static UdpConnector& Udp() { return Ins().udp; }
  static UdpSimple& Repeater() { return Ins().repeater; }

  explicit Lobby(NetPoller& net);
  ~Lobby();
  Lobby(const Lobby&) = delete;
  Lobby& operator=(const Lobby&) = delete;

  /// The per-frame work: the lobby clock, then both channels.
  void Update();
  /// The application went to or came back from the background.
  void OnApplicationPause(bool paused);

  // State.
  const std::shared_ptr<Room>& GetRoom() const { return _room; }
  void SetRoom(std::shared_ptr<Room> room);
  float watchTime() const { return static_cast<float>(_watchTimeDouble); }
  float watchDelta() const { return watchDelta_; }
  static std::uint16_t Client_Version();
  static bool EnabledWithRoom();
  bool IsRunning() const { return ipAddress.has_value() && udp.Enabled(); }
  bool IsBuilded() const { return ipAddress.has_value(); }
  bool IsLongTimeout() const { return udp.LongTimeOut(); }
  bool Enabled() const { return enabled_; }
  /// The server's clock as estimated at check-in, in UTC ticks.
  std::int64_t ServerTime() const;

  bool BuildServerInfo(int region);
  bool BuildTestServerInfo();
  /// Points the lobby at a server by address and ports; false when one is missing.
  bool SetServer(const std::string& address, int portLobby, int portGame, int region);
  void Restart();
  void Sleep();
  void ClearServerInfo();
  void InvalideMyCarData() { mycardata.reset(); }

  // Requests with a reply.
  void RequestCheckin(const std::function<void(FailCode)>& callback);
  void RequestRoomList(GameMode mode, const std::function<void(std::vector<std::shared_ptr<Room>>)>& callback);
  void RequestRoomPageList(
      GameMode mode, std::int16_t startIndex,
      const std::function<void(std::vector<std::shared_ptr<Room>>, int total, int start)>& callback);
  void RequestKeyRoomInfo(const std::string& key, const std::function<void(std::shared_ptr<Room>)>& callback);
  void RequestRoomJoin(std::uint16_t roomId, const std::string& key, const std::string& password, bool audience,
                       std::function<void(std::shared_ptr<Room>)> callback);
  void RequestRoomQuit(const std::function<void(FailCode)>& callback);
  void RequestRoomCreate(const std::function<void(std::shared_ptr<Room>)>& callback);

  // Commands without a reply.
  void RequestMatch(std::function<void(std::shared_ptr<Room>)> callback);
  void SendTickMatch(std::int16_t increaseDelta);
  void CancelMatch(bool sendCancel);
  void RequestPrepareRace();
  void RequestPrepareTimeout();
  void SendReadyRace();
  void SendChat(const std::string& message);
  void SendKick(std::uint8_t idScene);
  void SendBlock(std::uint8_t idScene, bool recordBlock);
  void SendAdminTransfer(std::uint8_t idScene);
  void SendBulletin(const std::string& message);
  void SendElementUpdate(RoomElement element, const std::vector<std::uint8_t>& bytes);
  void SendMyBlacklist();
  void RequestCarData(std::uint64_t playerId);
  void SendMyCarData(bool forceNew);
  /// Header 42 and the player id, then `filler` writes the message; the sent packet is returned.
  std::shared_ptr<Quarlo::Net::Packet> SendBattleMessage(const std::function<void(Quarlo::Net::Packet&)>& filler);
  void SendMyPing(std::uint8_t myIdScene);

  ChatEvent onChatMessage;
  RoomEvent onRoomChanged;
  PacketMessageEvent onBattleMessage;
  ResumeMessageEvent onResumeMessage;

  /// The player id this lobby speaks for: the local player's, unless a test or tool gives another.
  std::uint64_t MyId() const;
  void SetPlayerId(std::uint64_t id);

  /// Set after a successful check-in by the connection screen.
  bool IsSignin = false;
  /// When true the lobby does no per-frame work (a developer switch).
  bool editorSimulatePaused = false;

  UdpConnector udp;
  UdpSimple repeater;

  // Where the pending requests stand (read by tests and screens).
  bool JoinPending() const { return static_cast<bool>(roomJoinCallback); }
  bool MatchPending() const { return static_cast<bool>(matchInterceptCallback); }
  bool CreatePending() const { return cacheRoomUpdate; }
  std::uint32_t CarDataBatchId() const { return batchId; }
  const std::optional<std::vector<std::uint8_t>>& CachedCarData() const { return mycardata; }
  std::int64_t ClientServerDelta() const { return clientServerDelta; }
  int Region() const { return region_; }

  /// Loads the race of a started room; the race manager by default, tests put their own in its place.
  static inline std::function<void(const Room& room)> loadRace;
  /// Loads the room's race (through `loadRace` when set). While another scene is still loading, which would
  /// refuse the race's, it waits for that load to end, and gives up once the room is no longer current.
  static void StartRaceScene(const std::shared_ptr<Room>& room);

 private:
  std::shared_ptr<Quarlo::Net::Packet> NewCommand(LobbyCmd cmd);
  void SendPlayerIdCommand(LobbyCmd cmd, bool noAck = false);
  void __Process(Quarlo::Net::Packet& packet);
  bool AcceptNewest(Quarlo::Net::Packet& packet, std::uint32_t& lastId);
  void OnRoomUpdate(Quarlo::Net::Packet& packet);
  void OnCarData(Quarlo::Net::Packet& packet);
  void OnPrepareRace(Quarlo::Net::Packet& packet);
  void OnStartRace(Quarlo::Net::Packet& packet);
  void OnKick(Quarlo::Net::Packet& packet);
  void OnBlock(Quarlo::Net::Packet& packet);
  void OnChat(Quarlo::Net::Packet& packet);
  void OnBulletin(Quarlo::Net::Packet& packet);
  void CompleteJoin(Quarlo::Net::Packet& packet);
  void CompleteMatch(Quarlo::Net::Packet& packet);
  void ReplayWaitingCache();
  void ResetCommandIds();
  void SendResume();

  static inline Lobby* instance_ = nullptr;

  std::uint64_t fixedPlayerId_ = 0;
  std::optional<IpEndpoint> ipAddress;
  int PortLobby = 0;
  int PortGame = 0;
  int region_ = 0;
  bool cacheRoomUpdate = false;
  bool cacheElementUpdate = false;
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> cachedRoomUpdates;
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> cachedElementUpdates;
  std::function<void(std::shared_ptr<Room>)> matchInterceptCallback;
  std::function<void(std::shared_ptr<Room>)> roomJoinCallback;
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> roomJoinWaitingCache;
  std::map<std::uint16_t, std::string> bulletinCache;
  std::chrono::steady_clock::time_point watch_;
  double lastWatchTime = 0;
  double _watchTimeDouble = 0;
  float watchDelta_ = 0.016667f;
  std::uint32_t lastStartRaceCmdId = Quarlo::Net::Packet::PID_NA;
  std::uint32_t lastPrepareRaceCmdId = Quarlo::Net::Packet::PID_NA;
  std::uint32_t lastChatCmdId = Quarlo::Net::Packet::PID_NA;
  std::uint32_t lastBulletinCmdId = Quarlo::Net::Packet::PID_NA;
  std::uint32_t lastBattleMessageCmdId = Quarlo::Net::Packet::PID_NA;
  // Kick and Block pushes are resent when our acknowledgement is lost: a repeat of the same id is ignored.
  std::uint32_t lastKickCmdId = Quarlo::Net::Packet::PID_NA;
  std::uint32_t lastBlockCmdId = Quarlo::Net::Packet::PID_NA;
  std::shared_ptr<Room> _room;
  bool enabled_ = true;
  /// Frames left before the pending sleep switches the sockets off; none when no sleep is pending.
  std::optional<int> sleepCall;
  std::optional<std::vector<std::uint8_t>> mycardata;
  std::uint32_t batchId = 0;
  std::int32_t timeOfCKPPosition = 0;
  std::int64_t clientServerDelta = 0;
  std::int64_t clientSeverTravel = 0;
};

/// Rounds an engine's torque to the wire's power figure, halves to even.
std::uint16_t PowerOf(float torque);

}  // namespace cs::Online
