#pragma once
// The room server's game port. One thread reads the datagrams in batches, in their order of arrival, and hands
// each batch to the rules at once; what the rules forward is sent in batches, by that thread when there is
// little and otherwise by sending threads that each own a share of the destinations, so that every receiver
// gets its records in the order they were forwarded. Most of a relay's work is the system's sending: this
// spreads it over cores and over fewer calls. Owned by the room server.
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

  /// Runs on the reading thread with each batch of datagrams, in their order of arrival; it may call Send.
  using BatchHandler = std::function<void(std::span<const RelayDatagram> batch)>;
  /// Runs on the reading thread or a sending thread with the number and the bytes of datagrams that Send took
  /// but that were not sent.
  using LostHandler = std::function<void(std::int64_t datagrams, std::int64_t bytes)>;

  RelayPort();
  ~RelayPort();
  RelayPort(const RelayPort&) = delete;
  RelayPort& operator=(const RelayPort&) = delete;

  /// Binds the port (0: the system chooses) with kernel buffers of `bufferBytes` each way.
  Status Open(IpEndpoint at, std::size_t bufferBytes);
  /// Starts the reading thread and `senders` sending threads (at least one).
  void Start(BatchHandler onBatch, LostHandler onLost, int senders);
  /// Sends what is queued, stops the threads and closes the port; also done by the destructor.
  void Stop();
  IpEndpoint LocalEndpoint() const;

  /// From the batch handler only: queues a datagram, sent once the batch has been handled. False when it is
  /// longer than a datagram the game sends.
  bool Send(std::span<const std::uint8_t> datagram, IpEndpoint to);

  /// Sending threads for this machine: half its cores, one to four.
  static int SendersForThisMachine();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cs::rooms
