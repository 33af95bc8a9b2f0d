#include "online/devtools/mock_client.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "online/lobby.h"
#include "online/statist/statist_pane.h"
#include "wire/lobby_bodies.h"

#include <exception>

namespace cs::Online {
namespace {

using Quarlo::Net::BodyReader;
using Quarlo::Net::FailCode;
using Quarlo::Net::Packet;

constexpr float kTrailingFlagChance = 0.95f;
constexpr float kLongFrameChance = 0.01f;
constexpr std::uint8_t kFreeRunMode = static_cast<std::uint8_t>(GameMode::Free);

Random& Rng() {
  return Clock::Current().Rng();
}

}  // namespace

std::string_view MockStateName(MockState state) {
  static constexpr std::string_view kNames[] = {"Wait",     "Error",      "Offline",     "Checkin",   "SearchJoin",
                                                "JoinRoom", "CreateRoom", "PrepareRace", "ReadyRace", "Racing"};
  const auto index = static_cast<std::size_t>(state);
  return index < std::size(kNames) ? kNames[index] : std::string_view("?");
}

MockClient::MockClient(NetPoller& net, std::uint64_t id, IpEndpoint lobby, IpEndpoint game)
    : udp(net, 0), repeater(net, 0), pfID_(id), name_("mock" + std::to_string(id)) {
  udp.fixedBackendID = id;
  udp.Processor = [this](Packet& packet) { Process(packet); };
  udp.SetRemote(lobby);
  repeater.SetRemote(game);
  frame = Rng().Range(0, 2);
}

void MockClient::Update() {
  ++frame;
  udp.Tick();
  repeater.Tick();
  if (state_ == MockState::Racing) SendFrame();
  if (state_ == MockState::Offline) Checkin();
}

std::shared_ptr<Packet> MockClient::NewCommand(LobbyCmd cmd) {
  auto packet = Packet::Pop();
  Quarlo::Net::BeginCommand(*packet, cmd);
  return packet;
}

void MockClient::SendPlayerId(LobbyCmd cmd) {
  auto packet = NewCommand(cmd);
  packet->Write(pfID_);
  udp.Send(packet);
}

std::string MockClient::CarName() const {
  return "car" + std::to_string(pfID_);
}

void MockClient::Fail(const std::string& message) {
  errorMessage_ = message;
  Log::Warning("{} {}", pfID_, message);
}

void MockClient::Checkin() {
  state_ = MockState::Wait;
  auto packet = NewCommand(LobbyCmd::Checkin);
  packet->Write(pfID_);
  packet->Write(ClientLobbyVersion);
  packet->Write(Lobby::PackageIdentifier);
  udp.SendAndHandle(packet, [this](Packet* reply) {
    if (!reply) return Fail("Checkin timeout");
    BodyReader in(*reply);
    if (!in.Bool()) return Fail("Checkin error");
    SearchJoin();
  });
}

void MockClient::SearchJoin() {
  state_ = MockState::SearchJoin;
  auto packet = NewCommand(LobbyCmd::ListPage);
  packet->Write(kFreeRunMode);
  packet->Write(static_cast<std::int16_t>(searchIndex));
  udp.SendAndHandle(packet, [this](Packet* reply) { OnPage(reply); });
}

void MockClient::OnPage(Packet* reply) {
  Quarlo::Net::ListPageReply page;
  if (reply) {
    BodyReader in(*reply);
    try {
      page = Quarlo::Net::ListPageReply::Read(in);
    } catch (const std::exception& e) {
      Fail(std::string("Damaged room page: ") + e.what());
      page = {};
    }
  }
  if (page.rooms.empty()) return CreateRoom();
  searchTotal = page.total;
  searchIndex = page.startIndex + static_cast<std::int32_t>(page.rooms.size());
  for (const auto& entry : page.rooms)
    if (entry.currentPlayers < entry.maxPlayers) return JoinRoom(entry.roomId);
  if (searchIndex < searchTotal) return SearchJoin();
  CreateRoom();
}

void MockClient::JoinRoom(std::uint16_t roomId) {
  state_ = MockState::JoinRoom;
  room_.reset();
  roomJoinCallback = [this](std::shared_ptr<Online::Room> room) { OnJoined(std::move(room)); };
  auto packet = NewCommand(LobbyCmd::Join);
  packet->Write(pfID_);
  packet->Write(std::string_view(name_));
  packet->Write(udp.avgPing());
  packet->Write(roomId);
  packet->Write(std::string_view());  // key
  packet->Write(std::string_view());  // password
  packet->Write(Client_Version);
  packet->Write(CarModelIndex);
  packet->Write(JoinCarPower);
  packet->Write(std::string_view(CarName()));
  packet->Write(Rng().Value() < kTrailingFlagChance);
  udp.SendAndHandle(packet, [this](Packet* reply) {
    if (!reply) {
      Fail("Request join room, network time out.");
      state_ = MockState::Error;
    } else {
      BodyReader in(*reply);
      if (in.Bool()) return;  // the room arrives with the server's room update
      switch (static_cast<FailCode>(in.Int32())) {
        case FailCode::AlreadyInRoom:
          Fail("Request join but Already in room!");
          state_ = MockState::Error;
          break;
        case FailCode::FullPlayers:
          Fail("Full room, please try another.");
          break;
        case FailCode::NotExistsKey:
          Fail("No such key room : ");
          break;
        case FailCode::Blocked:
          Fail("You have been voted to leave this room!");
          break;
        default:
          Fail("Room dissoved, please try another.");
          break;
      }
    }
    if (state_ == MockState::Error) {
      roomJoinCallback = nullptr;
      return;
    }
    auto callback = std::move(roomJoinCallback);
    roomJoinCallback = nullptr;
    if (callback) callback(nullptr);
  });
}

void MockClient::OnJoined(std::shared_ptr<Online::Room> room) {
  if (!room) return CreateRoom();
  room_ = std::move(room);
  Log::Info("{} start with joined {}", name_, room_->id);
  StartRacing();
}

void MockClient::CreateRoom() {
  state_ = MockState::CreateRoom;
  const Cmd::RoomCreate& settings = Cmd::RoomCreate::Ins();
  auto packet = NewCommand(LobbyCmd::Create);
  packet->Write(pfID_);
  packet->Write(std::string_view(name_));
  packet->Write(udp.avgPing());
  packet->Write(settings.trackId);
  packet->Write(static_cast<std::uint8_t>(settings.mode));
  packet->Write(static_cast<std::uint8_t>(Rng().Range(MinRoomPlayers, MaxRoomPlayers + 1)));
  packet->Write(settings.isPrivate);
  packet->Write(settings.allowNewPlayer);
  packet->Write(std::string_view(settings.name));
  packet->Write(std::string_view(settings.key));
  packet->Write(settings.collision);
  packet->Write(settings.ping);
  packet->Write(Client_Version);
  packet->Write(CarModelIndex);
  packet->Write(CreateCarPower);
  packet->Write(std::string_view(CarName()));
  packet->Write(Rng().Value() < kTrailingFlagChance);
  udp.SendAndHandle(packet, [this](Packet* reply) { OnCreated(reply); });
}

void MockClient::OnCreated(Packet* reply) {
  // A refused or unanswered creation leaves the client in Error with nothing more sent, so that it is counted.
  if (!reply) {
    Fail("Request create room, network time out!");
    state_ = MockState::Error;
    return;
  }
  BodyReader in(*reply);
  if (!in.Bool()) {
    Fail("Create fail : " + Quarlo::Net::FailCodeName(static_cast<FailCode>(in.Int32())) + "\nPlease try later.");
    state_ = MockState::Error;
    return;
  }
  const Cmd::RoomCreate& settings = Cmd::RoomCreate::Ins();
  auto room = std::make_shared<Online::Room>();
  room->localId = pfID_;
  room->mode = settings.mode;
  room->name = settings.name;
  room->key = settings.key;
  room->isPrivate = settings.isPrivate;
  room->trackId = settings.trackId;
  room->freeAddin = settings.allowNewPlayer;
  room->collision = settings.collision;
  room->Update(*reply, false);
  room_ = room;
  SendPlayerId(LobbyCmd::PrepareRace);
  state_ = MockState::PrepareRace;
}

void MockClient::Process(Packet& packet) {
  packet.Position = Packet::HeaderLength;
  switch (static_cast<LobbyCmd>(packet.cmd)) {
    case LobbyCmd::RoomUpdate:
      if (roomJoinCallback) {
        auto room = std::make_shared<Online::Room>();
        room->localId = pfID_;
        room->Update(packet, true);
        auto callback = std::move(roomJoinCallback);
        roomJoinCallback = nullptr;
        callback(room);
      }
      return;
    case LobbyCmd::PrepareRace:
      if (state_ == MockState::PrepareRace) {
        state_ = MockState::ReadyRace;
        SendPlayerId(LobbyCmd::ReadyRace);
      }
      return;
    case LobbyCmd::StartRace:
      if (packet.IsNewCmd(lastStartRaceCmdId)) {
        lastStartRaceCmdId = packet.id;
        Log::Info("{} start with created {}", name_, room_ ? static_cast<int>(room_->id) : -1);
        StartRacing();
      }
      return;
    case LobbyCmd::AdminStatist:
      if (statistsHandler) statistsHandler(packet);
      return;
    default:
      return;
  }
}

void MockClient::StartRacing() {
  const auto self = room_ ? room_->GetPlayer(pfID_) : nullptr;
  if (!self) {
    state_ = MockState::Error;
    Fail("Can not find player id in room list!");
    return;
  }
  id_scene_ = self->id_scene;
  room_->SetState(RoomState::Running);
  state_ = MockState::Racing;
  framePacket.Reset();
  Quarlo::Net::RelayHeader{room_->id, room_->Secret, id_scene_}.Write(framePacket);
  for (int i = 0; i < MAX_FRAME_DATA_LENGTH; ++i) framePacket.Write(std::uint8_t{0});
}

void MockClient::SendFrame() {
  if (frame % 2 != 0) return;
  framePacket.SetLength(Rng().Value() < kLongFrameChance ? MAX_FRAME_DATA_LENGTH : FrameLength);
  repeater.Send(framePacket);
}

void MockClient::RequestStatists() {
  auto packet = NewCommand(LobbyCmd::AdminStatist);
  packet->MakeNoACK();
  packet->Write(std::int32_t{0});
  packet->Write(std::string_view(StatistPane::AccessWord));
  udp.Send(packet);
}

}  // namespace cs::Online
