#pragma once
// The room-server load test, a developer scene: hundreds of scripted lobby clients in this process against a
// room server named by its IPv4 address, started one every ten frames, with their counts and the server's own
// statistics in a debug text. Clients are never removed and keep their last state.
#include "engine/net/ip_endpoint.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "online/devtools/mock_client.h"
#include "online/statist/statist_data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {
class NetPoller;
}

namespace cs::Online {

class TXServerTest : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/Dev/ServerTest";
  static constexpr std::uint16_t PortLobby = 56100;
  static constexpr std::uint16_t PortGame = 56101;
  /// Clients each press of start or add brings.
  static constexpr std::int32_t ClientsPerPress = 500;
  static constexpr std::uint64_t FirstPlayerId = 1000000;
  static constexpr int StartEveryFrames = 10;
  static constexpr int StatistsEveryFrames = 600;
  static constexpr int TextEveryFrames = 60;

  /// The network the clients' sockets live on; the app gives it once.
  static inline NetPoller* network = nullptr;
  /// Where the clients go; set by the start button. Tests may name other ports.
  static inline std::optional<IpEndpoint> ipAddress;
  static inline std::uint16_t lobbyPort = PortLobby;
  static inline std::uint16_t gamePort = PortGame;
  static inline std::uint64_t idCounter = FirstPlayerId;

  Ref<ui::InputField> ipInput;
  Ref<ui::Button> startButton, addButton, gameButton;
  Ref<ui::Text> debugText;

  std::vector<std::unique_ptr<MockClient>> clients;
  std::int32_t toBeAddedCount = 0;
  MockClient* client0 = nullptr;
  StatistData statistData;

  /// Fills the room creation settings the clients create with: open free-run rooms "mockroom" on track 1.
  static void FillRoomCreate();

  void __Start();
  void __Add();
  void __Game();
  /// One frame of the test at the world's frame number.
  void Step(std::uint64_t frameNumber);
  void RefreshText();

  int CountIn(MockState state) const;
  const std::string& DebugText() const { return builder; }

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void AddClient();
  void OnStatists(Quarlo::Net::Packet& packet);

  std::string builder;
};

/// Lifts the soft limit on open files to the hard one: each mock client holds two sockets.
void RaiseDescriptorLimit();

}  // namespace cs::Online
