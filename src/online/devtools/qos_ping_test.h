#pragma once
// The datagram loss test, a developer scene: sends a 500-byte probe every second and a 1424-byte one a third
// of a second later to a latency probe server, and shows how many came back. The socket's completions run in
// the network poll on the main thread, so the counters are never touched from two threads.
#include "engine/net/ip_endpoint.h"
#include "engine/net/udp_socket.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "online/devtools/loss_counter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cs {
class NetPoller;
}

namespace cs::Online {

class QosPingTest : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/Dev/QosPingTest";
  static constexpr std::uint16_t ProbePort = 3075;
  static constexpr std::size_t RecvBufferLength = 10240;

  /// One built-in probe server: its label and its IPv4 address.
  struct Probe {
    std::string label;
    std::string address;
  };
  /// The probe servers one of which each run picks; all default to this machine's own probe server.
  static inline std::array<Probe, 3> probes{
      {{"EastAsia", "127.0.0.1"}, {"JapanWest", "127.0.0.1"}, {"Euroup", "127.0.0.1"}}};
  /// The probe servers' echo port; tests and the tour may use another.
  static inline std::uint16_t probePort = ProbePort;
  /// The network the socket lives on; the app gives it once.
  static inline NetPoller* network = nullptr;

  Ref<ui::Text> text;
  LossCounter counter500{500};
  LossCounter counter1472{1424};
  std::int32_t sendCount = 0;
  std::int32_t recvCount = 0;
  bool disposed = false;
  std::string region;
  IpEndpoint endPoint;
  /// Where each echo is read into; a longer one is cut to its size.
  std::vector<std::uint8_t> recvBuffer = std::vector<std::uint8_t>(RecvBufferLength);

  /// The result text as it stands.
  std::string ResultText() const;

 protected:
  void OnStart() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Send(LossCounter& counter);
  void Receive();

  std::unique_ptr<UdpSocket> socket_;
};

}  // namespace cs::Online
