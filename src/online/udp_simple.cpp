/*
 * Sends and receives raw datagrams for one remote endpoint, handing what arrives to messageHandler
 * from within Tick.
 */
#include "online/udp_simple.h"

#include "engine/base/log.h"

#include <exception>

namespace cs::Online {

UdpSimple::UdpSimple(NetPoller& poller, std::int32_t port) : gsok(poller), port_(port) {
  Open();
}

void UdpSimple::Open() {
  const auto status = gsok.Open({IpEndpoint::kAnyAddress, static_cast<std::uint16_t>(port_)}, {32768, 65536});
  if (!status) Log::Error("Bind error : {}", status.Message());
}

void UdpSimple::Send(const Quarlo::Net::Packet& packet) {
  if (!Enabled) {
    Log::Error("UdpSimple Not enabled");
    return;
  }
  if (!remote_) return;
  if (!gsok.IsOpen()) {
    Log::Warning("Recreate reliable socket!");
    Open();
    // The packet that finds the socket closed is not sent; the reopened socket serves the next
    // one.
    return;
  }
  const auto status = gsok.SendTo(std::span(packet.data.data(), static_cast<std::size_t>(packet.Length())), *remote_);
  if (!status) Log::Error("Send Error : {}", status.Message());
}

void UdpSimple::Tick() {
  while (gsok.Available() > 0) {
    const auto read = gsok.ReceiveFrom(rpk_.data);
    if (!read.received) break;
    // Frames come from the server only; anyone else's would be another player's car put in the race.
    if (!remote_ || read.from != *remote_) continue;
    // rpk_ is reused for each datagram, so a handler must copy whatever it wants to keep after it
    // returns.
    rpk_.SetLength(static_cast<std::int32_t>(read.size));
    rpk_.Position = 0;
    rpk_.ep = {};
    if (read.size == 0) continue;
    if (messageHandler && Enabled) {
      // An exception from the handler costs one datagram, and the loop goes on with the next.
      try {
        messageHandler(rpk_);
      } catch (const std::exception& e) {
        Log::Error("Relay message handler failed: {}", e.what());
      }
    }
  }
}

}  // namespace cs::Online
