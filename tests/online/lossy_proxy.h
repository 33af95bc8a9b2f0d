#pragma once
// A UDP relay on loopback between one client and a server that loses, repeats and reorders datagrams in both
// directions, with a fixed seed so that a run can be repeated. It runs on a thread of its own and stops when
// destroyed.
#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace cs::test {

class LossyProxy {
 public:
  /// `loss`, `repeat` and `reorder` are chances per datagram.
  LossyProxy(IpEndpoint server, double loss, double repeat, double reorder, std::uint32_t seed = 7)
      : server_(server), loss_(loss), repeat_(repeat), reorder_(reorder), random_(seed), front_(net_), back_(net_) {
    EXPECT_TRUE(front_.Open(IpEndpoint::Loopback(0)).Ok());
    EXPECT_TRUE(back_.Open(IpEndpoint::Loopback(0)).Ok());
    thread_ = std::thread([this] { Run(); });
  }
  ~LossyProxy() {
    stop_ = true;
    thread_.join();
  }

  /// Where the client sends.
  IpEndpoint Endpoint() const { return IpEndpoint::Loopback(front_.LocalEndpoint().port); }
  int Dropped() const { return dropped_; }

 private:
  struct Held {
    std::vector<std::uint8_t> bytes;
    bool toServer = false;
  };

  void Run() {
    std::vector<std::uint8_t> buffer(65536);
    while (!stop_) {
      bool any = false;
      for (UdpSocket* socket : {&front_, &back_}) {
        while (socket->Available() > 0) {
          const auto read = socket->ReceiveFrom(buffer);
          if (!read.received) break;
          any = true;
          const bool toServer = socket == &front_;
          if (toServer) client_ = read.from;
          Pass({{buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.size)}, toServer});
        }
      }
      if (!any) front_.WaitReadable(std::chrono::milliseconds(1));
    }
  }

  void Pass(Held datagram) {
    std::uniform_real_distribution<double> chance(0, 1);
    if (chance(random_) < loss_) {
      ++dropped_;
      return;
    }
    if (chance(random_) < reorder_ && !held_) {
      held_ = std::move(datagram);  // goes out after the next one
      return;
    }
    Forward(datagram);
    if (chance(random_) < repeat_) Forward(datagram);
    if (held_) {
      Forward(*held_);
      held_.reset();
    }
  }

  void Forward(const Held& datagram) {
    if (datagram.toServer) {
      (void)back_.SendTo(datagram.bytes, server_);
    } else if (client_) {
      (void)front_.SendTo(datagram.bytes, *client_);
    }
  }

  IpEndpoint server_;
  double loss_, repeat_, reorder_;
  std::mt19937 random_;
  NetPoller net_;
  UdpSocket front_, back_;
  std::optional<IpEndpoint> client_;
  std::optional<Held> held_;
  std::atomic<bool> stop_{false};
  std::atomic<int> dropped_{0};
  std::thread thread_;
};

}  // namespace cs::test
