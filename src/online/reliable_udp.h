#pragma once
// The datagram channel under the lobby connection: a packet sent with magic 0xF9 is held and sent again every
// few frames of its owner until the peer acknowledges its id or the resends run out; every 0xF9 packet that
// arrives is acknowledged at once. Nothing is put in order or filtered for duplicates here. Main thread only.
#include "engine/net/ip_endpoint.h"
#include "engine/net/udp_socket.h"
#include "wire/net_statist.h"
#include "wire/packet.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace cs {
class NetPoller;
}

namespace cs::Quarlo::Net {

/// The owner's frame number, the clock of resends and time-outs.
class FrameCounter {
 public:
  virtual ~FrameCounter() = default;
  virtual std::int64_t Frame() const = 0;
};

IpEndpoint ToIpEndpoint(const IPEndPoint& endpoint);
IPEndPoint ToPacketEndpoint(const IpEndpoint& endpoint);

class ReliableUdp {
 public:
  /// When on, sends, receives and removals are logged.
  static inline bool DebugLog = false;

  ReliableUdp(NetPoller& poller, const FrameCounter& framer, std::int32_t sendBuffer, std::int32_t recBuffer,
              std::int32_t port);

  /// Closes the socket and opens a new one bound to the same port.
  void RecreateSocket();
  /// Sends the packet to its `ep`. A 0xF9 packet stays pending until acknowledged; a 0xFA one goes back to
  /// the pool at once.
  void Send(const std::shared_ptr<Packet>& packet);
  /// Sends again what is overdue; the owner calls it once a frame.
  void CheckReSend();
  void RemoveReSend(std::uint32_t pid);
  /// Reads one datagram into `packet`; false when none waits. A malformed datagram, or one from a sender other
  /// than the peer (when one is set), comes back with cmd 0 and is not acknowledged.
  bool TryRead(Packet& packet);
  std::size_t Available() const { return socket_.Available(); }
  void Close() { socket_.Close(); }
  /// Forgets every pending packet without sending or releasing it.
  void Clear() { sendingPackets.clear(); }

  /// Only datagrams from this address are heard; none set, every sender is.
  void SetPeer(std::optional<IpEndpoint> peer) { peer_ = peer; }
  IpEndpoint LocalEndpoint() const { return socket_.LocalEndpoint(); }
  std::size_t PendingCount() const { return sendingPackets.size(); }
  bool IsPending(std::uint32_t pid) const { return sendingPackets.contains(pid); }

  NetStatist NS;

 private:
  void SendOne(Packet& packet);

  UdpSocket socket_;
  const FrameCounter& framer_;
  std::int32_t sendBuffer_;
  std::int32_t recBuffer_;
  std::int32_t port_;
  std::map<std::uint32_t, std::shared_ptr<Packet>> sendingPackets;
  std::array<std::uint8_t, 6> ackData{};
  std::optional<IpEndpoint> peer_;
};

}  // namespace cs::Quarlo::Net
