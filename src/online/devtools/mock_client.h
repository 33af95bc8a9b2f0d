#pragma once
// A scripted lobby client for the room-server load test: it checks in, finds a free-run room with space or
// creates one, prepares and races with fake frames on the relay socket. It speaks the older lobby protocol 7
// with its own request bodies, and owns its two sockets. The load test makes hundreds of them and steps each
// once a frame; none retries, so each ends in the state where it stopped. Main thread only.
#include "engine/net/ip_endpoint.h"
#include "online/room.h"
#include "online/udp_connector.h"
#include "online/udp_simple.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cs {
class NetPoller;
}

namespace cs::Online {

enum class MockState : std::int32_t {
  Wait = 0,
  Error = 1,
  Offline = 2,
  Checkin = 3,
  SearchJoin = 4,
  JoinRoom = 5,
  CreateRoom = 6,
  PrepareRace = 7,
  ReadyRace = 8,
  Racing = 9,
};

std::string_view MockStateName(MockState state);

class MockClient {
 public:
  static constexpr std::int32_t ClientLobbyVersion = 7;
  static constexpr std::uint16_t Client_Version = 205;
  static constexpr std::uint8_t CarModelIndex = 2;
  static constexpr std::uint16_t JoinCarPower = 197;
  static constexpr std::uint16_t CreateCarPower = 202;
  static constexpr std::int32_t MAX_FRAME_DATA_LENGTH = 220;
  /// Bytes of an ordinary fake frame; one in a hundred is MAX_FRAME_DATA_LENGTH long.
  static constexpr std::int32_t FrameLength = 76;
  /// The players a created room takes, drawn for each request.
  static constexpr int MinRoomPlayers = 8;
  static constexpr int MaxRoomPlayers = 12;

  /// A client with player id `id` against the server's lobby and game ports; it starts Offline.
  MockClient(NetPoller& net, std::uint64_t id, IpEndpoint lobby, IpEndpoint game);

  /// One step: ticks both channels, sends a frame while racing, checks in while offline.
  void Update();
  /// Asks the server for its statistics; the reply goes to statistsHandler.
  void RequestStatists();

  MockState state() const { return state_; }
  std::uint64_t pfID() const { return pfID_; }
  const std::string& name() const { return name_; }
  const std::shared_ptr<Online::Room>& Room() const { return room_; }
  std::uint8_t id_scene() const { return id_scene_; }
  const std::string& errorMessage() const { return errorMessage_; }
  const UdpConnector& Lobby() const { return udp; }

  /// Receives each statistics reply, positioned at its header's end.
  std::function<void(Quarlo::Net::Packet& packet)> statistsHandler;

 private:
  void Checkin();
  void SearchJoin();
  void OnPage(Quarlo::Net::Packet* reply);
  void JoinRoom(std::uint16_t roomId);
  void OnJoined(std::shared_ptr<Online::Room> room);
  void CreateRoom();
  void OnCreated(Quarlo::Net::Packet* reply);
  void Process(Quarlo::Net::Packet& packet);
  void StartRacing();
  void SendFrame();
  void SendPlayerId(LobbyCmd cmd);
  std::shared_ptr<Quarlo::Net::Packet> NewCommand(LobbyCmd cmd);
  std::string CarName() const;
  void Fail(const std::string& message);

  MockState state_ = MockState::Offline;
  UdpConnector udp;
  UdpSimple repeater;
  Quarlo::Net::Packet framePacket{Quarlo::Net::Packet::MAX_LENGTH};
  std::uint8_t id_scene_ = 0;
  std::uint32_t lastStartRaceCmdId = Quarlo::Net::Packet::PID_NA;
  std::uint64_t pfID_ = 0;
  std::string name_;
  std::shared_ptr<Online::Room> room_;
  std::int32_t frame = 0;
  std::int32_t searchTotal = 0;
  std::int32_t searchIndex = 0;
  std::function<void(std::shared_ptr<Online::Room>)> roomJoinCallback;
  std::string errorMessage_;
};

}  // namespace cs::Online
