/*
 * Keeps this client's session with the room server: it sends lobby commands over one UDP channel,
 * matches replies to their requests and applies the server's pushes to the current room. A node
 * kept across scene loads calls Update, which drives both channels. Replies go to the handler
 * given with the request, and pushes go through __Process. Joining and matching finish only when a
 * RoomUpdate push arrives, so a pending callback doubles as the mark that one is awaited, and
 * pushes that come too early are copied and replayed. SetServer must have accepted an address
 * before requests can reach a server.
 */
#include "online/lobby.h"

#include "backend/livery_server.h"
#include "backend/pf_account.h"
#include "car/presentation/pop_out_text.h"
#include "core/file_utils.h"
#include "core/updater.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/data_services.h"
#include "data/track_define.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "online/online_dialogs.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"
#include "wire/nano_buf.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

namespace cs::Online {

using Quarlo::Net::BodyReader;
using Quarlo::Net::Packet;

namespace {

// Both are borrowed: Attach stores them, Ins uses them to build the lobby, and Detach forgets them
// without deleting.
NetPoller* g_net = nullptr;
World* g_world = nullptr;

std::string Term(std::string_view key) {
  return ScriptLocalization::Get(key);
}

// Counts in units of 100 nanoseconds, so one second is 10,000,000 ticks; the Unix epoch's own tick
// count shifts the system clock's zero to that of the tick scale.
std::int64_t UtcTicksNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

std::shared_ptr<CarData> MainCar() {
  const auto& profile = DataManager::Ins().playerData;
  return profile ? profile->mainCar() : nullptr;
}

// A missing car, a missing database and a model that is not found all go out as 0, because the
// wire field is an unsigned byte and cannot carry -1.
std::uint8_t ModelIndex(const CarData* car) {
  const auto* database = DataManager::Database();
  const int index = car && database ? database->dbCars.GetCarModelIndex(car->modelName) : -1;
  return static_cast<std::uint8_t>(index < 0 ? 0 : index);
}

std::string ShortPlayerName() {
  const auto& profile = DataManager::Ins().playerData;
  return profile ? profile->PlayerNameShort() : std::string();
}

/// Ticks the lobby once per frame from a node kept across scene loads, and tells it of the background.
class UdpManager : public Component {
 protected:
  // Exists is asked first because Ins would create a lobby, or throw once the network has been
  // detached.
  void Update() override {
    if (Lobby::Exists()) Lobby::Ins().Update();
  }
  void OnApplicationPause(bool paused) override {
    if (Lobby::Exists()) Lobby::Ins().OnApplicationPause(paused);
  }
};

// Logs a standard exception and returns normally, so the caller's code after the guarded part
// still runs. The create reply depends on this to switch its caching off again.
template <class F>
void Guarded(const char* what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{}: {}", what, e.what());
  }
}

}  // namespace

RaceType GetRaceType(GameMode mode) {
  return mode == GameMode::Battle ? RaceType::Online_Battle : RaceType::Online_Free;
}

// Clamps to what 16 bits can hold before the cast: -3 becomes 0 and 70000 becomes 65535 instead of
// wrapping round.
std::uint16_t PowerOf(float torque) {
  const auto rounded = RoundHalfEven(torque);
  return static_cast<std::uint16_t>(rounded < 0 ? 0 : (rounded > 65535 ? 65535 : rounded));
}

// Must come before the first Ins. With a null world no ticking node is made, and the owner has to
// call Update itself.
void Lobby::Attach(NetPoller& net, World* world) {
  g_net = &net;
  g_world = world;
}

// Builds the lobby on first use, together with the node that ticks it. The node is kept across
// scene loads so that the connection goes on while a race scene replaces the menu.
Lobby& Lobby::Ins() {
  if (instance_) return *instance_;
  if (!g_net) throw std::logic_error("Lobby: no network attached; call Lobby::Attach at start-up");
  instance_ = new Lobby(*g_net);
  if (g_world) {
    Node& node = g_world->SceneRoot().AddChild("UdpManager");
    g_world->KeepAcrossLoads(node);
    node.Add<UdpManager>();
  }
  return *instance_;
}

// The ticking node may outlive the lobby; its check of Exists makes it idle from here on. Ins
// throws until Attach is called again.
void Lobby::Detach() {
  delete instance_;
  instance_ = nullptr;
  g_net = nullptr;
  g_world = nullptr;
}

Lobby::Lobby(NetPoller& net) : udp(net, 0), repeater(net, 0), watch_(std::chrono::steady_clock::now()) {
  udp.Processor = [this](Packet& packet) { __Process(packet); };
  Packet::Resend_Frame_Interval = 30;
  // This hook is static and can outlive the lobby, so it looks the instance up at each call
  // instead of capturing this, and reports a ping of 0 when there is none.
  Player::ownPingSource = [] { return Lobby::Exists() ? Lobby::Ins().udp.avgPing() : std::int16_t{0}; };
  ResetCommandIds();
}

Lobby::~Lobby() {
  // Compares first, so that destroying some other Lobby object does not unhook the live one.
  if (instance_ == this) instance_ = nullptr;
}

// An id of 0 means none is fixed, and MyId then falls back to the local player's. The channel gets
// the same id so that both name one player.
void Lobby::SetPlayerId(std::uint64_t id) {
  fixedPlayerId_ = id;
  udp.fixedBackendID = id;
}

std::uint64_t Lobby::MyId() const {
  return fixedPlayerId_ != 0 ? fixedPlayerId_ : LocalPlayerId();
}

std::uint16_t Lobby::Client_Version() {
  return static_cast<std::uint16_t>(DataManager::IntVersion);
}

bool Lobby::EnabledWithRoom() {
  return instance_ && instance_->enabled_ && instance_->_room;
}

// Setting the same room again raises no event. Listeners get a local copy of the pointer, which
// keeps the room alive even if one of them calls SetRoom again during the event.
void Lobby::SetRoom(std::shared_ptr<Room> room) {
  if (room == _room) return;
  _room = std::move(room);
  const auto current = _room;
  onRoomChanged.Invoke(current);
}

std::int64_t Lobby::ServerTime() const {
  return UtcTicksNow() - clientServerDelta - clientSeverTravel;
}

void Lobby::Update() {
  if (editorSimulatePaused) return;
  // The steady clock is used because a change of the system time would make the frame delta jump
  // or run backwards.
  const double reading = std::chrono::duration<double>(std::chrono::steady_clock::now() - watch_).count();
  watchDelta_ = static_cast<float>(reading - lastWatchTime);
  _watchTimeDouble += watchDelta_;
  lastWatchTime = reading;
  // Counts a pending sleep down by one per frame and keeps the channels ticking meanwhile, which
  // gives commands queued just before Sleep some frames to leave. A count of 3 leaves two more
  // frames on and switches off in the third.
  if (sleepCall && --*sleepCall <= 0) {
    sleepCall.reset();
    enabled_ = false;
    udp.SetEnabled(false);
    repeater.Enabled = false;
  }
  udp.Tick();
  repeater.Tick();
}

// Forgets the last accepted id of each filtered push. Kept over a reconnect, the old ids could
// make the first pushes of the new session look out of date.
void Lobby::ResetCommandIds() {
  lastStartRaceCmdId = lastPrepareRaceCmdId = lastChatCmdId = lastBulletinCmdId = lastBattleMessageCmdId =
      Packet::PID_NA;
  lastKickCmdId = lastBlockCmdId = Packet::PID_NA;
}

// Brings the lobby back to a fresh, enabled state and drops the room, which tells the listeners if
// there was one. It also cancels a sleep still counting down.
void Lobby::Restart() {
  sleepCall.reset();
  watch_ = std::chrono::steady_clock::now();
  // Has to be cleared together with the watch: an old reading against a new start would give a
  // negative delta in the next Update.
  lastWatchTime = 0;
  _watchTimeDouble = 0;
  // Stands in as one frame at 60 per second until the first Update measures a real one.
  watchDelta_ = 0.016667f;
  enabled_ = true;
  udp.SetEnabled(true);
  repeater.Enabled = true;
  ResetCommandIds();
  SetRoom(nullptr);
  udp.ResetFastPing();
  bulletinCache.clear();
  mycardata.reset();
  // The list of players who blocked this one is gathered from Block pushes, so it starts anew with
  // the session.
  PFAccount::Blacklist.ClearBeenBlocks();
}

// Nothing is switched off here; Update does that once the countdown ends, unless a Restart clears
// it first.
void Lobby::Sleep() {
  LiveryServer::EndCycle();
  sleepCall = SleepFrames;
}

// The restart happens before the address is checked. A bad address or port therefore still ends
// the old session, leaves no server address and returns false.
bool Lobby::SetServer(const std::string& address, int portLobby, int portGame, int region) {
  IsSignin = false;
  // A sleep and a restart at once, and the restart cancels the sleep; only the hosted livery's cycle, which the
  // play screen starts just before the online screens connect, is kept: ended here, the car data would go
  // without the livery's address and no other player would ever see a hosted livery.
  sleepCall = SleepFrames;
  Restart();
  udp.ResetPings();
  region_ = region;
  const auto parsed = IpEndpoint::Parse(address);
  // Ports must lie in 1 to 65535 because they are narrowed to 16 bits below, where 65536 would
  // turn into 0.
  if (!parsed || portLobby <= 0 || portGame <= 0 || portLobby > 65535 || portGame > 65535) {
    ipAddress.reset();
    return false;
  }
  ipAddress = *parsed;
  PortLobby = portLobby;
  PortGame = portGame;
  // One host serves both channels: lobby commands go to the first port, and the repeater uses the
  // second.
  udp.SetRemote({parsed->address, static_cast<std::uint16_t>(portLobby)});
  repeater.SetRemote({parsed->address, static_cast<std::uint16_t>(portGame)});
  return true;
}

// Connects again to the address already known. Without one, the zero ports make SetServer fail,
// but it still restarts the lobby and stores the region.
bool Lobby::BuildServerInfo(int region) {
  if (!ipAddress) return SetServer("", 0, 0, region);
  return SetServer(ipAddress->AddressText(), PortLobby, PortGame, region);
}

bool Lobby::BuildTestServerInfo() {
  return SetServer(TestServerAddress, TestPortLobby, TestPortGame, region_);
}

// The channels are not stopped here. Without an address OnApplicationPause does nothing and
// BuildServerInfo returns false.
void Lobby::ClearServerInfo() {
  ipAddress.reset();
  PortLobby = 0;
  PortGame = 0;
}

// Every command sent from here starts with this call, which takes a packet from Pop and opens it
// for the command; the caller then appends the body in wire order.
std::shared_ptr<Packet> Lobby::NewCommand(LobbyCmd cmd) {
  auto packet = Packet::Pop();
  Quarlo::Net::BeginCommand(*packet, cmd);
  return packet;
}

void Lobby::SendPlayerIdCommand(LobbyCmd cmd, bool noAck) {
  auto packet = NewCommand(cmd);
  if (noAck) packet->MakeNoACK();
  Quarlo::Net::PlayerIdBody{MyId()}.Write(*packet);
  udp.Send(packet);
}

// ---- Requests with a reply ----

void Lobby::RequestCheckin(const std::function<void(FailCode)>& callback) {
  auto packet = NewCommand(LobbyCmd::Checkin);
  // Write returns where the send time lies in the packet, so that a resend can overwrite just that
  // field.
  timeOfCKPPosition =
      Quarlo::Net::CheckinRequest{MyId(), ClientLobbyVersion, std::string(PackageIdentifier), UtcTicksNow()}.Write(
          *packet);
  const std::int32_t at = timeOfCKPPosition;
  // Every resend carries its own send time, so the echo measures the copy that was answered.
  packet->beforeResendHandler = [at](Packet& resent) {
    // Position and length are saved and put back, so that rewriting the stamp in the middle leaves
    // the rest of the packet as it was.
    const auto keep = resent.Position;
    const auto length = resent.Length();
    resent.Position = at;
    resent.Write(UtcTicksNow());
    resent.Position = keep;
    resent.SetLength(length);
  };
  udp.SendAndHandle(
      packet,
      [this, callback](Packet* reply) {
        // Here and in the other handlers a null reply means that no answer came in time. The
        // earlier clock estimate is then left as it was.
        if (!reply) {
          if (callback) callback(FailCode::TimeOut);
          return;
        }
        BodyReader in(*reply);
        const auto body = Quarlo::Net::CheckinReply::Read(in);
        if (!body.ok) {
          if (callback) callback(body.fail);
          return;
        }
        // Half the round trip is taken as the one-way time, which assumes both directions are
        // equally fast. A stamp of 1000 echoed at local 1800 gives a travel of 400.
        const std::int64_t travel = (UtcTicksNow() - body.clientTicks) / 2;
        clientSeverTravel = travel;
        // What remains after the travel is the offset between the two clocks: local 1800, server
        // stamp 500 and travel 400 give 900, as the server's 500 fell at local 1400.
        clientServerDelta = UtcTicksNow() - body.serverTicks - travel;
        if (callback) callback(FailCode::Success);
      },
      CheckinTimeOutFrames);
}

// A timeout gives an empty list, which the callback cannot tell from a server without rooms.
void Lobby::RequestRoomList(GameMode mode, const std::function<void(std::vector<std::shared_ptr<Room>>)>& callback) {
  auto packet = NewCommand(LobbyCmd::List);
  Quarlo::Net::ListRequest{static_cast<std::uint8_t>(mode)}.Write(*packet);
  udp.SendAndHandle(packet, [callback](Packet* reply) {
    std::vector<std::shared_ptr<Room>> rooms;
    if (reply) {
      BodyReader in(*reply);
      for (const auto& entry : Quarlo::Net::ListReply::Read(in).rooms) {
        auto room = std::make_shared<Room>();
        room->ReadListData(entry);
        rooms.push_back(room);
      }
    }
    if (callback) callback(rooms);
  });
}

void Lobby::RequestRoomPageList(
    GameMode mode, std::int16_t startIndex,
    const std::function<void(std::vector<std::shared_ptr<Room>>, int total, int start)>& callback) {
  auto packet = NewCommand(LobbyCmd::ListPage);
  Quarlo::Net::ListPageRequest{static_cast<std::uint8_t>(mode), startIndex, udp.avgPingRestricted()}.Write(*packet);
  // On a timeout the callback still runs, with no rooms and with total and start both 0.
  udp.SendAndHandle(packet, [callback](Packet* reply) {
    std::vector<std::shared_ptr<Room>> rooms;
    int total = 0;
    int start = 0;
    if (reply) {
      BodyReader in(*reply);
      const auto page = Quarlo::Net::ListPageReply::Read(in);
      total = page.total;
      start = page.startIndex;
      for (const auto& entry : page.rooms) {
        auto room = std::make_shared<Room>();
        room->ReadListData(entry);
        rooms.push_back(room);
      }
    }
    if (callback) callback(rooms, total, start);
  });
}

// The callback gets null both for a timeout and for an unknown key; the dialog shown here is what
// tells the player which it was.
void Lobby::RequestKeyRoomInfo(const std::string& key, const std::function<void(std::shared_ptr<Room>)>& callback) {
  auto packet = NewCommand(LobbyCmd::KeyRoom);
  Quarlo::Net::KeyRoomRequest{key}.Write(*packet);
  udp.SendAndHandle(packet, [key, callback](Packet* reply) {
    std::shared_ptr<Room> room;
    if (!reply) {
      OnlineDialogs::Show("Request key room, network time out.");
    } else {
      BodyReader in(*reply);
      const auto body = Quarlo::Net::KeyRoomReply::Read(in);
      if (body.room) {
        room = std::make_shared<Room>();
        room->ReadListData(*body.room);
      } else {
        OnlineDialogs::Show(fmt::format(fmt::runtime(Term("Online/No room exist for key")), key));
      }
    }
    if (callback) callback(room);
  });
}

// Takes two steps: the reply just accepts or refuses, and the room follows as a push that
// CompleteJoin turns into the current room. The callback then gets that room, or null on a refusal
// or timeout.
void Lobby::RequestRoomJoin(std::uint16_t roomId, const std::string& key, const std::string& password, bool audience,
                            std::function<void(std::shared_ptr<Room>)> callback) {
  SetRoom(nullptr);
  // An empty callback is replaced by one that does nothing, because OnRoomUpdate recognises a
  // pending join by this member being set. It is set before sending, so a room update that
  // overtakes the reply is still taken as the join's.
  roomJoinCallback = callback ? std::move(callback) : [](const std::shared_ptr<Room>&) {};
  roomJoinWaitingCache.clear();
  const auto car = MainCar();
  Quarlo::Net::JoinRequest body;
  body.playerId = MyId();
  body.playerName = ShortPlayerName();
  body.audience = audience;
  body.avgPing = udp.avgPing();
  body.roomId = roomId;
  body.key = key;
  body.password = password;
  body.clientVersion = Client_Version();
  body.carModel = ModelIndex(car.get());
  body.carPower = car && car->engine ? PowerOf(car->engine->torque) : 0;
  body.carName = car ? car->CarNameShort() : std::string();
  auto packet = NewCommand(LobbyCmd::Join);
  body.Write(*packet);
  udp.SendAndHandle(packet, [this, key](Packet* reply) {
    auto fail = [this] {
      // If the room update came first, the join has already completed and its callback is used up,
      // so a late failure changes nothing.
      if (!roomJoinCallback) return;
      auto pending = std::move(roomJoinCallback);
      // Cleared before the call, so that a callback which starts another join does not have its
      // new one wiped out.
      roomJoinCallback = nullptr;
      roomJoinWaitingCache.clear();
      pending(nullptr);
    };
    if (!reply) {
      OnlineDialogs::Show("Request join room, network time out.");
      fail();
      return;
    }
    BodyReader in(*reply);
    const auto result = Quarlo::Net::OkOrFail::Read(in);
    if (result.ok) {
      // The room itself arrives as a RoomUpdate.
      SendMyBlacklist();
      return;
    }
    switch (result.fail) {
      case FailCode::AlreadyInRoom:
        // The server still counts this player in some room. Quitting there clears the way for
        // another try, while this join still fails without a dialog.
        RequestRoomQuit(nullptr);
        break;
      case FailCode::FullPlayers:
        OnlineDialogs::Show(Term("Online/Full of players tip"));
        break;
      case FailCode::NotExistsKey:
        OnlineDialogs::Show(fmt::format(fmt::runtime(Term("Online/No room exist for key")), key));
        break;
      case FailCode::Blocked:
        OnlineDialogs::Show(Term("Online/You are blocked from this room"));
        break;
      case FailCode::WrongPassword:
        OnlineDialogs::Show(Term("Online/Wrong Password"));
        break;
      default:
        OnlineDialogs::Show(Term("Online/Room dissoved tip"));
        break;
    }
    fail();
  });
}

void Lobby::RequestRoomQuit(const std::function<void(FailCode)>& callback) {
  // The room is dropped locally at once, whatever the server answers; the result merely informs
  // the callback.
  SetRoom(nullptr);
  auto packet = NewCommand(LobbyCmd::Quit);
  Quarlo::Net::PlayerIdBody{MyId()}.Write(*packet);
  udp.SendAndHandle(packet, [callback](Packet* reply) {
    FailCode code = FailCode::TimeOut;
    if (reply) {
      BodyReader in(*reply);
      const auto result = Quarlo::Net::OkOrFail::Read(in);
      code = result.ok ? FailCode::Success : result.fail;
    }
    if (callback) callback(code);
  });
}

// Unlike a join, the create reply itself carries the room. Room and element updates that overtake
// it are held and applied on top of it, so none is lost or applied to a room that does not exist
// yet.
void Lobby::RequestRoomCreate(const std::function<void(std::shared_ptr<Room>)>& callback) {
  bulletinCache.clear();
  SetRoom(nullptr);
  const auto& settings = Cmd::RoomCreate::Ins();
  const auto car = MainCar();
  Quarlo::Net::CreateRequest body;
  body.playerId = MyId();
  body.playerName = ShortPlayerName();
  body.avgPing = udp.avgPing();
  body.trackId = settings.trackId;
  body.mode = static_cast<std::uint8_t>(settings.mode);
  body.maxPlayers = settings.maxPlayers;
  body.isPrivate = settings.isPrivate;
  body.allowNewPlayer = settings.allowNewPlayer;
  body.name = settings.name;
  body.key = settings.key;
  body.password = settings.password;
  body.maxAudiences = settings.maxAudiences;
  body.collision = settings.collision;
  body.pingLimit = settings.ping;
  body.clientVersion = Client_Version();
  body.carModel = ModelIndex(car.get());
  body.carPower = car && car->engine ? PowerOf(car->engine->torque) : 0;
  body.carName = car ? car->CarNameShort() : std::string();
  auto packet = NewCommand(LobbyCmd::Create);
  body.Write(*packet);
  udp.SendAndHandle(packet, [this, callback](Packet* reply) {
    if (!reply) {
      OnlineDialogs::Show("Request create room, network time out!");
    } else {
      Guarded("The create reply", [&] {
        BodyReader in(*reply);
        if (in.Bool()) {
          // The new room is filled from the settings as they stand when the reply arrives, so they
          // should stay unchanged while the request is out.
          const auto& made = Cmd::RoomCreate::Ins();
          auto room = std::make_shared<Room>();
          room->mode = made.mode;
          room->name = made.name;
          room->key = made.key;
          room->isPrivate = made.isPrivate;
          room->trackId = made.trackId;
          room->maxPlayers = made.maxPlayers;
          room->freeAddin = made.allowNewPlayer;
          room->localId = MyId();
          auto local = Player::CreateLocal();
          local->id = MyId();
          room->players.push_back(local);
          room->Update(*reply, false);
          // Held pushes are applied after the reply and in the order they came, so that later
          // state wins over earlier.
          for (const auto& copy : cachedRoomUpdates) room->Update(*copy, true);
          for (const auto& copy : cachedElementUpdates) room->UpdateElement(*copy);
          SendMyBlacklist();
          // Set last, so that listeners see the room with its players and the held updates already
          // in place.
          SetRoom(room);
        } else {
          const auto fail = static_cast<FailCode>(in.Int32());
          if (fail == FailCode::NoAvailableRoom) {
            OnlineDialogs::Show(Term("Online/Full of rooms tip"));
          } else {
            if (fail == FailCode::AlreadyInRoom) RequestRoomQuit(nullptr);
            OnlineDialogs::Show("Create fail : " + Quarlo::Net::FailCodeName(fail) + "\nPlease try later.");
          }
        }
      });
    }
    // Reached after success, refusal, timeout and a damaged reply alike. Left on, the flags would
    // keep storing updates, and those would never reach a room.
    cacheRoomUpdate = false;
    cacheElementUpdate = false;
    cachedRoomUpdates.clear();
    cachedElementUpdates.clear();
    // The request emptied the current room at its start, so a failure hands over null unless
    // another room was set meanwhile.
    if (callback) callback(_room);
  });
  cachedRoomUpdates.clear();
  cachedElementUpdates.clear();
  // Switched on after the request is queued, and off again by the reply handler; the handler must
  // therefore run later than these lines, not inside the send call.
  cacheRoomUpdate = true;
  cacheElementUpdate = true;
}

// ---- Quick match ----

void Lobby::RequestMatch(std::function<void(std::shared_ptr<Room>)> callback) {
  // No reply handler is used: the first RoomUpdate that arrives while the callback is set is the
  // match. The callback is therefore replaced by an empty function when the caller gives none.
  SetRoom(nullptr);
  matchInterceptCallback = callback ? std::move(callback) : [](const std::shared_ptr<Room>&) {};
  roomJoinWaitingCache.clear();
  const auto& profile = DataManager::Ins().playerData;
  const auto car = MainCar();
  Quarlo::Net::MatchRequest body;
  body.playerId = MyId();
  body.playerName = profile ? profile->playerName : std::string();
  body.avgPing = udp.avgPing();
  body.clientVersion = Client_Version();
  body.carModel = ModelIndex(car.get());
  body.carPower = car && car->engine ? PowerOf(car->engine->torque) : 0;
  body.carName = car ? car->carName : std::string();
  // Without a database the request goes out with the track fields at their defaults.
  if (const auto* database = DataManager::Database()) {
    body.trackBits = database->dBTracks.GetBattleTrackIndexBits();
    body.trackIds = database->dBTracks.GetBattleTrackIds();
  }
  auto packet = NewCommand(LobbyCmd::Match);
  body.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendTickMatch(std::int16_t increaseDelta) {
  auto packet = NewCommand(LobbyCmd::TickMatch);
  // Asks for no acknowledgement, unlike the match request itself, which has to arrive.
  packet->MakeNoACK();
  Quarlo::Net::TickMatchBody{MyId(), increaseDelta}.Write(*packet);
  udp.Send(packet);
}

// Drops the callback without calling it. If a matched room still arrives and no join, create or
// room is in progress, OnRoomUpdate answers it with a quit.
void Lobby::CancelMatch(bool sendCancel) {
  matchInterceptCallback = nullptr;
  roomJoinWaitingCache.clear();
  if (sendCancel) SendPlayerIdCommand(LobbyCmd::CancelMatch);
}

// ---- Commands without a reply ----

void Lobby::RequestPrepareRace() {
  // Outside a room the command is silently left out.
  if (_room) SendPlayerIdCommand(LobbyCmd::PrepareRace);
}

void Lobby::RequestPrepareTimeout() {
  if (_room) SendPlayerIdCommand(LobbyCmd::PrepareTimeout);
}

void Lobby::SendReadyRace() {
  SendPlayerIdCommand(LobbyCmd::ReadyRace);
}

void Lobby::SendChat(const std::string& message) {
  auto packet = NewCommand(LobbyCmd::Chat);
  Quarlo::Net::ChatBody{MyId(), ShortPlayerName(), message}.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendKick(std::uint8_t idScene) {
  auto packet = NewCommand(LobbyCmd::Kick);
  Quarlo::Net::TargetBody{MyId(), idScene}.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendBlock(std::uint8_t idScene, bool recordBlock) {
  auto packet = NewCommand(LobbyCmd::Block);
  Quarlo::Net::BlockRequest{MyId(), idScene, recordBlock}.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendAdminTransfer(std::uint8_t idScene) {
  auto packet = NewCommand(LobbyCmd::AdminTransfer);
  Quarlo::Net::TargetBody{MyId(), idScene}.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendBulletin(const std::string& message) {
  if (!_room) return;
  auto packet = NewCommand(LobbyCmd::Bulletin);
  Quarlo::Net::BulletinBody{MyId(), _room->id, message}.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendElementUpdate(RoomElement element, const std::vector<std::uint8_t>& bytes) {
  if (!_room) return;
  // Over-long data is refused whole instead of being cut, since part of an element would be of no
  // use to the other players.
  if (bytes.size() > 255) {
    Log::Error("Room element {} of {} bytes is too long to send", static_cast<int>(element), bytes.size());
    return;
  }
  auto packet = NewCommand(LobbyCmd::ElementUpdate);
  Quarlo::Net::ElementUpdateBody body{MyId(), _room->id, {{static_cast<std::uint8_t>(element), bytes}}};
  body.Write(*packet);
  udp.Send(packet);
}

void Lobby::SendMyBlacklist() {
  const int count = PFAccount::Blacklist.Count();
  // Goes out in slices of at most 60 entries: 130 entries make three packets, from indexes 0, 60
  // and 120. An empty list sends nothing.
  for (int index = 0; index < count; index += 60) {
    auto packet = NewCommand(LobbyCmd::Blacklist);
    packet->Write(MyId());
    PFAccount::Blacklist.EncodeBytes(*packet, index, 60);
    udp.Send(packet);
  }
}

void Lobby::RequestCarData(std::uint64_t playerId) {
  auto packet = NewCommand(LobbyCmd::AskCarData);
  Quarlo::Net::AskCarDataBody{MyId(), playerId}.Write(*packet);
  udp.Send(packet);
}

// Encodes and compresses the main car once, then sends the stored bytes in chunks at each call.
// The store lasts until forceNew or Restart, so a caller that changed the car has to pass forceNew
// for others to see it.
void Lobby::SendMyCarData(bool forceNew) {
  if (forceNew) mycardata.reset();
  if (!mycardata) {
    const auto car = MainCar();
    if (!car) {
      Log::Error("No main car to send");
      return;
    }
    // A hosted livery goes as its address in place of its layer bytes; otherwise no stale address goes along.
    const auto& cycle = LiveryServer::currentCycle;
    // The address is used only if the hosting cycle belongs to this very car; another car's
    // address would dress it in the wrong livery.
    const std::string url = cycle && cycle->cd == car ? cycle->url : std::string();
    auto keptBody = car->bodyDecal;
    auto keptWindow = car->windowDecal;
    // The encoder works on the live car object, so address and decals are changed on it for the
    // moment of encoding and restored right after.
    car->liveryUrl = url;
    if (!url.empty()) {
      car->bodyDecal.reset();
      car->windowDecal.reset();
    }
    std::vector<std::uint8_t> encoded;
    std::string failure;
    try {
      encoded = Pelnet::NanoBuf::Encode(car, 0, false);
    } catch (const std::exception& e) {
      // The failure is noted instead of returning here, because the lines below have to give the
      // car its decals back in either case.
      failure = e.what();
    }
    car->liveryUrl.clear();
    car->bodyDecal = std::move(keptBody);
    car->windowDecal = std::move(keptWindow);
    if (!failure.empty()) {
      Log::Error("The main car could not be encoded: {}", failure);
      return;
    }
    mycardata = FileUtils::Compress(encoded);
    // A new encoding gets a new batch id, while sending the stored bytes again keeps the old one.
    // Chunks of different encodings can thus be told apart.
    batchId = Packet::NextPID();
  }
  const auto& bytes = *mycardata;
  const std::size_t chunkBytes = Quarlo::Net::CarDataChunkBytes;
  // Rounds up: with chunks of 1000 bytes, 2500 bytes give (2500 + 999) / 1000 = 3 chunks, the last
  // holding 500.
  const std::size_t count = (bytes.size() + chunkBytes - 1) / chunkBytes;
  // Count and index travel as single bytes, so a larger number would wrap in the casts below.
  if (count > 255) {
    Log::Error("The car data of {} bytes need more than 255 chunks", bytes.size());
    return;
  }
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t from = index * chunkBytes;
    const std::size_t size = std::min(chunkBytes, bytes.size() - from);
    Quarlo::Net::CarDataChunk chunk;
    chunk.ownerId = MyId();
    chunk.batchId = batchId;
    chunk.count = static_cast<std::uint8_t>(count);
    chunk.index = static_cast<std::uint8_t>(index);
    chunk.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
    auto packet = NewCommand(LobbyCmd::CarData);
    chunk.Write(*packet);
    udp.Send(packet);
  }
}

// The player id goes first and the filler, if there is one, appends the rest. The packet is
// returned so that the caller can keep hold of it after sending.
std::shared_ptr<Packet> Lobby::SendBattleMessage(const std::function<void(Packet&)>& filler) {
  auto packet = NewCommand(LobbyCmd::BattleMessage);
  packet->Write(MyId());
  if (filler) filler(*packet);
  udp.Send(packet);
  return packet;
}

// The field order is the message format: player id, message kind, scene id, ping. It asks for no
// acknowledgement, as a ping reading soon goes out of date.
void Lobby::SendMyPing(std::uint8_t myIdScene) {
  auto packet = NewCommand(LobbyCmd::BattleMessage);
  packet->MakeNoACK();
  packet->Write(MyId());
  packet->Write(std::uint8_t{2});  // UpdatePing
  packet->Write(myIdScene);
  packet->Write(udp.avgPing());
  udp.Send(packet);
}

// ---- Pause and resume ----

void Lobby::OnApplicationPause(bool paused) {
  if (!ipAddress || !udp.Enabled()) return;
  if (paused) {
    if (!IsSignin) return;
    // A join under way is given up without calling its callback, because the reply it waits for is
    // thrown away below.
    roomJoinCallback = nullptr;
    roomJoinWaitingCache.clear();
    cachedRoomUpdates.clear();
    // Clearing the handlers also removes the create handler, which would otherwise have switched
    // the caching off.
    cacheRoomUpdate = false;
    cacheElementUpdate = false;
    // Has to come before the pause command is queued, or that command would be thrown away with
    // the rest.
    udp.ClearSendingAndHandlers();
    udp.ClearReceiveBuffer();
    SendPlayerIdCommand(LobbyCmd::PauseToBackground, true);
  } else {
    // Packets that piled up in the background are dropped; the resume answer tells where the
    // player now stands.
    udp.ClearReceiveBuffer();
    if (IsSignin) SendResume();
  }
}

void Lobby::SendResume() {
  auto packet = NewCommand(LobbyCmd::Resume);
  Quarlo::Net::PlayerIdBody{MyId()}.Write(*packet);
  udp.SendAndHandle(packet, [this](Packet* reply) {
    // Without an answer nothing is known of the room: it counts as gone, which sends the player back to the
    // online entry screen.
    int code = 0;
    if (reply) {
      BodyReader in(*reply);
      code = Quarlo::Net::ResumeReply::Read(in).code;
    }
    // The room is dropped before the message goes out, so listeners to the resume code already
    // find the final room state.
    if (code != Quarlo::Net::ResumeInRoom && _room) SetRoom(nullptr);
    onResumeMessage.Invoke(code);
  });
}

// ---- Pushes ----

bool Lobby::AcceptNewest(Packet& packet, std::uint32_t& lastId) {
  // Turns away repeats and late older pushes by comparing with the last id accepted for the same
  // command. The id is stored only on acceptance, so a refused packet does not move the mark.
  if (!packet.IsNewCmd(lastId)) return false;
  lastId = packet.id;
  return true;
}

void Lobby::__Process(Packet& packet) {
  // Replayed copies come through here too, so reading is set back to the start of the body for
  // every packet.
  packet.Position = Packet::HeaderLength;
  switch (static_cast<LobbyCmd>(packet.cmd)) {
    case LobbyCmd::CarData:
      OnCarData(packet);
      break;
    case LobbyCmd::KickOffBecauseLogin:
      OnlineDialogs::Show(Term("Online/Your account is connected at another device"), true);
      onResumeMessage.Invoke(Quarlo::Net::ResumeKicked);
      break;
    case LobbyCmd::RoomUpdate:
      OnRoomUpdate(packet);
      break;
    case LobbyCmd::Closed:
      // Outside a room the closing concerns nothing on screen and is ignored.
      if (_room) {
        OnlineDialogs::Show(Term("Online/Contest finished"), true);
        onResumeMessage.Invoke(Quarlo::Net::ResumeContestClosed);
      }
      break;
    case LobbyCmd::PrepareRace:
      OnPrepareRace(packet);
      break;
    case LobbyCmd::StartRace:
      OnStartRace(packet);
      break;
    case LobbyCmd::Kick:
      OnKick(packet);
      break;
    case LobbyCmd::Block:
      OnBlock(packet);
      break;
    case LobbyCmd::AskCarData:
      // Answers with the stored encoding, so repeated requests do not compress the car again.
      SendMyCarData(false);
      break;
    case LobbyCmd::Chat:
      OnChat(packet);
      break;
    case LobbyCmd::BattleMessage:
      if (AcceptNewest(packet, lastBattleMessageCmdId)) onBattleMessage.Invoke(packet);
      break;
    case LobbyCmd::Bulletin:
      OnBulletin(packet);
      break;
    case LobbyCmd::ElementUpdate:
      if (cacheElementUpdate) {
        // A copy is kept, as the packet itself is handed in by the channel just for this call.
        cachedElementUpdates.push_back(packet.Backup());
      } else if (_room) {
        // The local copy keeps the room alive should something during the update replace the
        // current one.
        const auto room = _room;
        room->UpdateElement(packet);
      }
      break;
    default:
      break;
  }
}

// The order of the tests matters: a pending match or join claims the update as its new room, a
// pending create stores it, and otherwise it refreshes the room at hand.
void Lobby::OnRoomUpdate(Packet& packet) {
  if (matchInterceptCallback) {
    CompleteMatch(packet);
  } else if (roomJoinCallback) {
    CompleteJoin(packet);
  } else if (cacheRoomUpdate) {
    cachedRoomUpdates.push_back(packet.Backup());
  } else if (_room) {
    const auto room = _room;
    room->Update(packet, true);
  } else {
    // The server holds us in a room this client does not know: leave it there too.
    RequestRoomQuit(nullptr);
  }
}

// The list is moved out first, so that a replayed push which has to wait again goes into the fresh
// list and not into the one being walked. Callers clear their pending callback beforehand, or the
// same pushes would be stored once more.
void Lobby::ReplayWaitingCache() {
  auto cache = std::move(roomJoinWaitingCache);
  roomJoinWaitingCache.clear();
  for (const auto& copy : cache) __Process(*copy);
}

void Lobby::CompleteJoin(Packet& packet) {
  auto room = std::make_shared<Room>();
  room->localId = MyId();
  room->Update(packet, true);
  // The room is current before the callback and the replay, since the replayed handlers work on
  // _room.
  SetRoom(room);
  auto callback = std::move(roomJoinCallback);
  roomJoinCallback = nullptr;
  if (callback) callback(room);
  ReplayWaitingCache();
  // A bulletin can arrive ahead of its room and is then kept under the room's id. Those for other
  // ids are thrown away with the cache.
  const auto found = bulletinCache.find(room->id);
  if (found != bulletinCache.end()) room->SetBulletin(found->second);
  bulletinCache.clear();
}

void Lobby::CompleteMatch(Packet& packet) {
  auto room = std::make_shared<Room>();
  room->localId = MyId();
  room->Update(packet, true);
  SetRoom(room);
  // Set before the replay, because car data completes the preparation with a ready message only
  // while the room is in this state.
  room->SetState(RoomState::Prepare);
  auto callback = std::move(matchInterceptCallback);
  matchInterceptCallback = nullptr;
  ReplayWaitingCache();
  if (callback) callback(room);
  bulletinCache.clear();
}

void Lobby::OnCarData(Packet& packet) {
  // Until the join or match completes there is no room whose players could take the data, so a
  // copy waits for ReplayWaitingCache.
  if (roomJoinCallback || matchInterceptCallback) {
    Log::Warning("back up car data because : {}", matchInterceptCallback ? "a quick match" : "a join");
    roomJoinWaitingCache.push_back(packet.Backup());
    return;
  }
  BodyReader in(packet);
  std::uint64_t owner = 0;
  try {
    owner = in.UInt64();
  } catch (const std::exception&) {
    return;
  }
  if (!_room) {
    Log::Error("CarData no room");
    return;
  }
  const auto room = _room;
  // Data for a player not in the room is ignored. The chunk update gets the packet itself, after
  // the owner id has been read from it.
  if (const auto player = room->GetPlayer(owner)) player->carSB.Update(packet, player->name);
  // The chunk that completes the last missing car is what reports this client ready.
  if (room->IsAllCarDataReady() && room->state == RoomState::Prepare) SendReadyRace();
}

void Lobby::OnPrepareRace(Packet& packet) {
  // Stored before AcceptNewest sees it: once its id had been recorded, the replayed copy would be
  // refused as a repeat.
  if (roomJoinCallback) {
    roomJoinWaitingCache.push_back(packet.Backup());
    return;
  }
  if (!AcceptNewest(packet, lastPrepareRaceCmdId)) return;
  if (!_room) return;
  const auto room = _room;
  room->SetState(RoomState::Prepare);
  SendMyCarData(false);
  // Alone in the room there is no other car to wait for. Otherwise, if data is still missing,
  // OnCarData sends the ready message later.
  if (room->players.size() == 1 || room->IsAllCarDataReady()) SendReadyRace();
}

void Lobby::OnStartRace(Packet& packet) {
  if (!AcceptNewest(packet, lastStartRaceCmdId)) return;
  if (!_room) return;
  const auto room = _room;
  room->SetState(RoomState::Starting);
  BodyReader in(packet);
  std::uint16_t startedId = 0;
  try {
    startedId = Quarlo::Net::StartRaceBody::Read(in).roomId;
  } catch (const std::exception& e) {
    Log::Error("StartRace without its room id: {}", e.what());
    return;
  }
  // A start meant for another room must not load a race here, so it is reported and dropped.
  if (startedId != room->id) {
    OnlineDialogs::Show("Wrong room ID, please restart game to reconnect server.");
    Log::Error("My room id {} But server start me {}", room->id, startedId);
    return;
  }
  StartRaceScene(room);
}

void Lobby::StartRaceScene(const std::shared_ptr<Room>& room) {
  if (!room) return;
  // A race cannot start in the middle of a page load, so the call is put off and repeated until
  // the load is over. The weak pointer does not keep the room alive, and the retry stops if the
  // player has left or changed rooms.
  if (PageManager::isLoading) {
    std::weak_ptr<Room> waiting = room;
    Updater::Later(
        [waiting] {
          const auto again = waiting.lock();
          if (again && Exists() && Ins().GetRoom() == again) StartRaceScene(again);
        },
        1);
    return;
  }
  // When this hook is set it takes the place of loading the race scene.
  if (loadRace) {
    loadRace(*room);
    return;
  }
  auto request = std::make_shared<RaceData>();
  request->type = GetRaceType(room->mode);
  if (const auto* track = room->Track()) request->track = *track;
  RaceManager::LoadRace(request);
}

// Listeners get the same code as for a login on another device; a kick is also added to the
// player's statistics.
void Lobby::OnKick(Packet& packet) {
  if (!AcceptNewest(packet, lastKickCmdId)) return;
  OnlineDialogs::Show(Term("Online/You have been kicked"), true);
  onResumeMessage.Invoke(Quarlo::Net::ResumeKicked);
  PFAccount::KickedStatists.Increse();
}

void Lobby::OnBlock(Packet& packet) {
  if (!AcceptNewest(packet, lastBlockCmdId)) return;
  BodyReader in(packet);
  Quarlo::Net::BlockPush body;
  try {
    body = Quarlo::Net::BlockPush::Read(in);
  } catch (const std::exception& e) {
    Log::Warning("A damaged Block push: {}", e.what());
    return;
  }
  // The counts and the blocker's id are recorded before the room is tested, so a block that
  // arrives just after quitting still takes effect on later chat.
  if (body.record) PFAccount::BlockedStatists.Increse();
  PFAccount::Blacklist.AddBeenBlocked(body.blockerId);
  // Only with a room (just after quitting there is none), and never for the host's block.
  if (!_room || _room->IsHost(body.blockerId)) return;
  RaceManager* race = RaceManager::instance.TryGet();
  Node* uiRoot = race ? race->uiRoot.TryGet() : nullptr;
  // Without a race on screen there is nowhere to show the notice, and the block stays recorded
  // silently.
  if (!uiRoot) return;
  // The notice is placed relative to the screen size: at 1920 by 1080 it appears at 960, 765.
  const Vec2 screen(static_cast<float>(Services().ScreenWidth()), static_cast<float>(Services().ScreenHeight()));
  PopOutText::Create(Term("Online/Been blocked by one"), uiRoot, {0.52f, 0.98f, 0.43f, 1.0f},
                     {screen.x * 0.5f, screen.y * 0.7083333f, 0}, 80, 1.5f);
}

void Lobby::OnChat(Packet& packet) {
  if (!AcceptNewest(packet, lastChatCmdId)) return;
  if (!_room) return;
  BodyReader in(packet);
  Quarlo::Net::ChatBody body;
  try {
    body = Quarlo::Net::ChatBody::Read(in);
  } catch (const std::exception& e) {
    Log::Warning("A damaged chat line: {}", e.what());
    return;
  }
  // Lines are hidden in both directions: from players this one blocked and from players who
  // blocked this one.
  if (PFAccount::Blacklist.IsBlockingOrBeen(body.playerId)) return;
  onChatMessage.Invoke(body.name, body.message);
}

void Lobby::OnBulletin(Packet& packet) {
  if (!AcceptNewest(packet, lastBulletinCmdId)) return;
  BodyReader in(packet);
  Quarlo::Net::BulletinBody body;
  try {
    body = Quarlo::Net::BulletinBody::Read(in);
  } catch (const std::exception& e) {
    Log::Warning("A damaged bulletin: {}", e.what());
    return;
  }
  if (_room) {
    const auto room = _room;
    room->SetBulletin(body.text);
  } else {
    // No room is held yet, so the text waits under its room id for CompleteJoin; a later bulletin
    // for the same room replaces it.
    bulletinCache[body.roomId] = body.text;
  }
}

}  // namespace cs::Online
