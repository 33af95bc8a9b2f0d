#pragma once
// The region ping probe: sends each region's latency probe server a 4-byte datagram at most every 2 s, matches
// the echoes to the probes by order number and keeps the mean of each server's last 10 times. Look-ups, sends
// and receives complete inside the network poll of the main thread, so nothing here is shared with another
// thread and the main thread never waits for the network.
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "online/online_calls.h"

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs::Online {

class QosQuality {
 public:
  static constexpr std::size_t MaxSamples = 10;
  void AddPing(float milliseconds);
  float AvgPing() const { return avgPing_; }
  const std::deque<float>& Pings() const { return pings; }

  std::chrono::steady_clock::time_point watch{};
  std::string domain;
  std::int32_t order = 0;

 private:
  std::deque<float> pings;
  float avgPing_ = -1;
};

class QosCounter {
 public:
  static constexpr std::uint16_t ProbePort = 3075;
  static constexpr auto PassInterval = std::chrono::milliseconds(2000);

  QosCounter(NetPoller& poller, std::vector<QosServer> servers);
  ~QosCounter();
  QosCounter(const QosCounter&) = delete;
  QosCounter& operator=(const QosCounter&) = delete;

  /// Sends a probe pass unless one went out in the last 2 s; whether it did.
  bool TryPing();
  /// The quality of a region, or null when no probe server stands for it.
  const QosQuality* GetQuality(const std::string& region) const;
  void Dispose();

  const std::vector<QosServer>& Servers() const { return servers_; }
  const std::vector<std::optional<IpEndpoint>>& EndPoints() const { return endPoints; }
  /// Tests put a resolved address in place of the look-up.
  void SetEndPoint(std::size_t index, IpEndpoint endpoint) { endPoints.at(index) = endpoint; }

 private:
  void OpenSocket();
  void Receive();
  void OnEcho(std::span<const std::uint8_t> datagram);

  NetPoller& poller_;
  std::vector<QosServer> servers_;
  std::vector<std::optional<IpEndpoint>> endPoints;
  std::vector<std::shared_ptr<QosQuality>> qualities;
  std::map<std::string, std::shared_ptr<QosQuality>> map_;
  std::unique_ptr<UdpSocket> socket_;
  std::optional<std::chrono::steady_clock::time_point> watch_;
  std::vector<NetRequest> lookups_;
  /// Completions check this before touching the probe: they may run once more after it is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cs::Online
