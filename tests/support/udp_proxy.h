#pragma once
// A UDP proxy in front of a server port that loses, repeats, delays and so reorders datagrams both ways.
// Each client gets its own upstream socket, so the server sees one address per client.
#include "engine/net/ip_endpoint.h"

#include <atomic>
#include <memory>
#include <thread>

namespace cs::test {

struct LinkFaults {
  double loss = 0.2;
  double duplicate = 0.2;
  /// Each copy waits a random time up to this; copies overtake each other.
  int maxDelayMs = 40;
};

class LossyProxy {
 public:
  LossyProxy(IpEndpoint server, LinkFaults faults);
  ~LossyProxy();
  LossyProxy(const LossyProxy&) = delete;
  LossyProxy& operator=(const LossyProxy&) = delete;

  /// Where clients send instead of the server.
  IpEndpoint Endpoint() const { return endpoint_; }
  /// Datagrams lost on purpose so far, both ways.
  int Dropped() const;

 private:
  class Loop;
  std::unique_ptr<Loop> loop_;
  IpEndpoint endpoint_;
};

}  // namespace cs::test
