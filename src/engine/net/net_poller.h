#pragma once
// The network's one place in the frame: socket completions, host look-ups and HTTP all answer in Poll.
#include "engine/net/http_client.h"
#include "engine/net/ip_endpoint.h"
#include "engine/net/net_request.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace asio {
class io_context;
}

namespace cs {

/// The answer to a host-name look-up.
struct HostLookup {
  std::string host;
  /// Every IPv4 address found, in the resolver's order, each with the port that was asked for.
  std::vector<IpEndpoint> endpoints;
  /// Empty on success.
  std::string error;

  bool Ok() const { return error.empty(); }
};

/// Owns the event queue that the UDP sockets and look-ups complete into, and the HTTP client. The app owns one
/// and calls Poll once per frame; the server owns its own and polls it from its loop. Nothing in Poll waits for
/// the network. Every completion callback runs inside Poll, on the polling thread; one that throws is logged as
/// an error and the others still run.
class NetPoller {
 public:
  NetPoller();
  ~NetPoller();
  NetPoller(const NetPoller&) = delete;
  NetPoller& operator=(const NetPoller&) = delete;

  /// Runs the socket and look-up completions that are ready, then moves the HTTP transfers on.
  void Poll();

  HttpClient& Http() { return http_; }

  using LookupCallback = std::function<void(const HostLookup& lookup)>;
  /// Resolves `host` (a name or a dotted address) to IPv4 addresses off the main thread; `done` runs once in a
  /// later Poll unless the handle was dropped first.
  NetRequest LookUpHost(const std::string& host, std::uint16_t port, LookupCallback done);

 private:
  friend class UdpSocket;
  class Lookups;

  std::shared_ptr<asio::io_context> io_;
  std::shared_ptr<Lookups> lookups_;
  HttpClient http_;
};

}  // namespace cs
