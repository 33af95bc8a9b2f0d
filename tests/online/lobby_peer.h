#pragma once
// A stand-in for the room server's Lobby port on loopback: it reads what the client sends and answers with
// hand-made packets, so that the client's side of the protocol can be tested without the real server.
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"
#include "wire/lobby_bodies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace cs::test {

class LobbyPeer {
 public:
  explicit LobbyPeer(NetPoller& poller) : socket_(poller) { EXPECT_TRUE(socket_.Open(IpEndpoint::Loopback(0)).Ok()); }

  IpEndpoint Endpoint() const { return IpEndpoint::Loopback(socket_.LocalEndpoint().port); }

  /// Every datagram waiting, as packets positioned after their header; `from` becomes the last sender.
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> Drain() {
    std::vector<std::shared_ptr<Quarlo::Net::Packet>> out;
    std::vector<std::uint8_t> buffer(65536);
    while (socket_.Available() > 0) {
      const auto read = socket_.ReceiveFrom(buffer);
      if (!read.received) break;
      from = read.from;
      auto packet = std::make_shared<Quarlo::Net::Packet>(std::span(buffer.data(), read.size));
      if (read.size >= 6) {
        packet->id = Quarlo::Net::Packet::GetIDFromBytes(packet->data, 1);
        packet->cmd = packet->data[5];
        packet->Position = 6;
      }
      out.push_back(packet);
    }
    return out;
  }

  /// Drains and keeps only packets of one command, ignoring acknowledgements and pings.
  std::vector<std::shared_ptr<Quarlo::Net::Packet>> DrainCommand(Quarlo::Net::LobbyCmd cmd) {
    std::vector<std::shared_ptr<Quarlo::Net::Packet>> out;
    for (auto& packet : Drain()) {
      if (packet->Length() >= 6 && packet->cmd == static_cast<std::uint8_t>(cmd)) out.push_back(packet);
    }
    return out;
  }

  void Send(const Quarlo::Net::Packet& packet) { SendBytes(packet.ToBytes()); }
  void SendBytes(const std::vector<std::uint8_t>& bytes) { ASSERT_TRUE(socket_.SendTo(bytes, from).Ok()); }

  /// A reply to `request`: the same command, a new id, the request's id, then what `body` writes.
  void Reply(const Quarlo::Net::Packet& request, const std::function<void(Quarlo::Net::Packet&)>& body) {
    Quarlo::Net::Packet reply;
    Quarlo::Net::BeginReply(reply, static_cast<Quarlo::Net::LobbyCmd>(request.cmd), request.id);
    body(reply);
    Send(reply);
  }

  /// A push of `cmd` whose body `body` writes; its packet id is returned.
  std::uint32_t Push(Quarlo::Net::LobbyCmd cmd, const std::function<void(Quarlo::Net::Packet&)>& body) {
    Quarlo::Net::Packet push;
    Quarlo::Net::BeginCommand(push, cmd);
    body(push);
    Send(push);
    return push.id;
  }

  UdpSocket& Socket() { return socket_; }
  IpEndpoint from;

 private:
  UdpSocket socket_;
};

/// Waits briefly for loopback datagrams to land.
inline void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace cs::test
