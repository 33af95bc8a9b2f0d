#pragma once
// The relay socket: a plain UDP socket for the per-frame race data sent to the room server's Game port, with
// no header, acknowledgement or resend. Only the server's datagrams are heard. Main thread only.
#include "engine/net/ip_endpoint.h"
#include "engine/net/udp_socket.h"
#include "wire/packet.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace cs::Online {

class UdpSimple {
 public:
  UdpSimple(NetPoller& poller, std::int32_t port);

  void SetRemote(IpEndpoint endpoint) { remote_ = endpoint; }
  const std::optional<IpEndpoint>& Remote() const { return remote_; }
  void ClearRemote() { remote_.reset(); }
  bool Enabled = true;

  /// Sends the packet's bytes to the server; the packet stays with the caller.
  void Send(const Quarlo::Net::Packet& packet);
  /// Reads every waiting datagram and hands each to the handler (while enabled); the others are dropped.
  void Tick();
  /// The same, for a race that wants the newest frames at once.
  void ReadMessagesAgain() { Tick(); }

  std::function<void(Quarlo::Net::Packet& packet)> messageHandler;
  IpEndpoint LocalEndpoint() const { return gsok.LocalEndpoint(); }

 private:
  void Open();

  std::optional<IpEndpoint> remote_;
  UdpSocket gsok;
  std::int32_t port_;
  Quarlo::Net::ReadingPacket rpk_{65536};
};

}  // namespace cs::Online
