#pragma once
// The room server's game port. Several threads serve it, each with a socket of its own bound to the same port:
// the system hands every datagram of one sender to the same socket, so each sender's datagrams are read in
// their order of arrival by one thread, which hands its batch to the rules and sends what the batch forwards
// before it reads again. Every receiver thus gets each sender's records in the order they were sent. Most of a
// relay's work is the system's sending: this spreads it over cores and over fewer calls, with no hand-over
// between threads on the way. Owned by the room server.
#include "engine/base/status.h"
#include "engine/net/ip_endpoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace cs::rooms {

/// One datagram of a batch; `bytes` is valid during the batch handler only.
struct RelayDatagram {
  std::span<const std::uint8_t> bytes;
  IpEndpoint from;
};

class RelayPort {
 public:
  /// Datagrams read at most in one system call.
  static constexpr int kBatch = 64;

  /// Runs on a serving thread with each batch of datagrams it read, in their order of arrival; it may call Send.
  /// Threads run it at the same time, each with its own batches.
  using BatchHandler = std::function<void(std::span<const RelayDatagram> batch)>;
  /// Runs on a serving thread with the number and the bytes of datagrams that Send took but that were not sent.
  using LostHandler = std::function<void(std::int64_t datagrams, std::int64_t bytes)>;

  RelayPort();
  ~RelayPort();
  RelayPort(const RelayPort&) = delete;
  RelayPort& operator=(const RelayPort&) = delete;

  /// Binds `threads` sockets (at least one) to the port (0: the system chooses), with kernel buffers of
  /// `bufferBytes` each way shared among them. Fails when anything else holds the port.
  Status Open(IpEndpoint at, std::size_t bufferBytes, int threads);
  /// Starts a serving thread for each socket.
  void Start(BatchHandler onBatch, LostHandler onLost);
  /// Sends what is queued, stops the threads and closes the port; also done by the destructor.
  void Stop();
  IpEndpoint LocalEndpoint() const;

  /// From the batch handler only: queues a datagram, sent from the same thread's socket once the batch has been
  /// handled. False when it is longer than a datagram the game sends.
  bool Send(std::span<const std::uint8_t> datagram, IpEndpoint to);

  /// Serving threads for this machine: one a core, at most 16.
  static int ThreadsForThisMachine();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cs::rooms
