/*
 * Relays datagrams between the clients and one server on a background thread. What is read from
 * either side goes through Schedule, which drops it or queues one or two copies with a due time,
 * and Run sends the copies that have come due. The upstream map, the queue and the random
 * generator belong to that thread alone; the stop flag and the drop count are atomic because the
 * owner's thread uses them too.
 */
#include "support/udp_proxy.h"

#include "engine/net/net_poller.h"
#include "engine/net/udp_socket.h"

#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace cs::test {

using Clock = std::chrono::steady_clock;

class LossyProxy::Loop {
 public:
  Loop(IpEndpoint server, LinkFaults faults) : server_(server), faults_(faults), front_(poller_) {
    if (!front_.Open(IpEndpoint::Loopback(0))) throw std::runtime_error("the proxy could not open its port");
    // Started last, when the members are built and the port is open, so a failed open leaves no
    // thread to join.
    thread_ = std::thread([this] { Run(); });
  }
  ~Loop() {
    // Run must have ended before the members it uses are destroyed. Copies still queued are
    // discarded.
    stopping_ = true;
    thread_.join();
  }
  IpEndpoint Front() const { return front_.LocalEndpoint(); }
  int Dropped() const { return dropped_; }

 private:
  struct Delayed {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
    // Not owned: either the front socket or an upstream one. Upstream entries are not erased while
    // the loop runs, so the pointer outlives the wait.
    UdpSocket* via;
    IpEndpoint to;
  };

  void Schedule(const std::uint8_t* data, std::size_t size, UdpSocket* via, IpEndpoint to) {
    std::uniform_real_distribution<double> chance(0, 1);
    if (chance(random_) < faults_.loss) {
      ++dropped_;
      return;
    }
    // Loss is decided first, so repeats come out of the survivors: with both at 0.2, 1000
    // datagrams lose about 200 and repeat about 160 of the other 800.
    const int copies = chance(random_) < faults_.duplicate ? 2 : 1;
    std::uniform_int_distribution<int> delay(0, faults_.maxDelayMs);
    for (int i = 0; i < copies; ++i)
      delayed_.push_back(
          {Clock::now() + std::chrono::milliseconds(delay(random_)), std::vector(data, data + size), via, to});
  }

  void Run() {
    std::vector<std::uint8_t> buffer(UdpSocket::kMaxReceive);
    while (!stopping_) {
      // The wait is on the front socket alone; its short limit keeps server replies and due copies
      // from waiting for the next client datagram.
      front_.WaitReadable(std::chrono::milliseconds(1));
      while (front_.Available() > 0) {
        UdpRead read = front_.ReceiveFrom(buffer);
        if (!read.received) break;
        auto& up = upstream_[read.from];
        if (!up) {
          up = std::make_unique<UdpSocket>(poller_);
          (void)up->Open(IpEndpoint::Loopback(0));
        }
        Schedule(buffer.data(), read.size, up.get(), server_);
      }
      for (auto& [client, up] : upstream_) {
        while (up->Available() > 0) {
          UdpRead read = up->ReceiveFrom(buffer);
          if (!read.received) break;
          Schedule(buffer.data(), read.size, &front_, client);
        }
      }
      const auto now = Clock::now();
      for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->due <= now) {
          (void)it->via->SendTo(it->bytes, it->to);
          it = delayed_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  IpEndpoint server_;
  LinkFaults faults_;
  NetPoller poller_;
  UdpSocket front_;
  std::map<IpEndpoint, std::unique_ptr<UdpSocket>> upstream_;
  std::vector<Delayed> delayed_;
  std::mt19937 random_{20261229};
  std::atomic<bool> stopping_{false};
  std::atomic<int> dropped_{0};
  std::thread thread_;
};

LossyProxy::LossyProxy(IpEndpoint server, LinkFaults faults)
    : loop_(std::make_unique<Loop>(server, faults)), endpoint_(loop_->Front()) {}

LossyProxy::~LossyProxy() = default;

int LossyProxy::Dropped() const {
  return loop_->Dropped();
}

}  // namespace cs::test
