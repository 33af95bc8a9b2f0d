#pragma once
// A non-blocking IPv4 UDP socket: plain sends and reads for a loop that polls, and asynchronous sends and
// receives whose callbacks run in NetPoller::Poll.
#include "engine/base/status.h"
#include "engine/net/ip_endpoint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace cs {

class NetPoller;

/// Kernel buffer sizes, bytes; 0 keeps the system's.
struct UdpBuffers {
  std::size_t send = 0;
  std::size_t receive = 0;
};

/// One datagram read without waiting.
struct UdpRead {
  /// False when nothing was waiting, or on error.
  bool received = false;
  /// The datagram's length (an empty datagram is a datagram).
  std::size_t size = 0;
  IpEndpoint from;
  Status status = Status::Success();
};

/// Owned by whoever talks through it (the lobby channels, the ping probe, the room server). No call throws and
/// none waits, except WaitReadable. Callbacks never run after the socket is destroyed; after Close they run
/// once more, with an error.
class UdpSocket {
 public:
  /// Longest datagram the game sends, bytes: what fits one 1500-byte Ethernet frame. The lobby's packets stop
  /// at 1400, the loss test's largest probe is 1424. Longer sends are refused; longer datagrams are still read.
  static constexpr std::size_t kMaxDatagram = 1472;
  /// Longest datagram the socket can read, bytes.
  static constexpr std::size_t kMaxReceive = 65536;

  explicit UdpSocket(NetPoller& poller);
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  /// Opens the socket (closing any earlier one) and binds it to `local`: port 0 lets the system choose. When
  /// only the bind fails, the socket stays open and unbound, and the system gives it a port on its first send.
  Status Open(IpEndpoint local = {}, UdpBuffers buffers = {});
  void Close();
  bool IsOpen() const;
  /// The bound address and port; empty-valued when closed.
  IpEndpoint LocalEndpoint() const;

  /// Sends at once or fails (a full send buffer fails too); nothing is queued.
  Status SendTo(std::span<const std::uint8_t> datagram, IpEndpoint to);
  /// Bytes waiting to be read; at least 1 while any datagram waits, even an empty one, so a loop that reads
  /// while this is above 0 drains the socket.
  std::size_t Available() const;
  /// Waits at most `timeout` for a datagram; for a loop that has nothing else to do, such as the server's.
  bool WaitReadable(std::chrono::milliseconds timeout) const;
  /// Reads one waiting datagram into `buffer`. One longer than the buffer is dropped with an error, never cut.
  UdpRead ReceiveFrom(std::span<std::uint8_t> buffer);

  using SendCallback = std::function<void(const Status& status)>;
  /// Copies the datagram and sends it when the socket can take it; `done` runs once in a later Poll.
  void AsyncSendTo(std::span<const std::uint8_t> datagram, IpEndpoint to, SendCallback done = {});

  /// `datagram` is valid during the call only. A callback may start the next receive.
  using ReceiveCallback =
      std::function<void(const Status& status, std::span<const std::uint8_t> datagram, IpEndpoint from)>;
  /// Receives the next datagram, whole; `done` runs once in a later Poll. One receive may be pending at a time.
  void AsyncReceive(ReceiveCallback done);

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace cs
