/*
 * Measures round-trip times to the region servers over a single UDP socket. The constructor opens
 * the socket and starts the host look-ups; TryPing then probes the servers whose address is known.
 * An echo carries back the server index and order number, which OnEcho uses to find the matching
 * QosQuality and add the elapsed time. Completions hold a weak reference to alive_, which Dispose
 * replaces to cut them off.
 */
#include "online/qos_counter.h"

#include "engine/base/log.h"

namespace cs::Online {

void QosQuality::AddPing(float milliseconds) {
  pings.push_back(milliseconds);
  // The new sample goes in before the oldest is dropped, so the division below never sees an empty
  // queue.
  if (pings.size() > MaxSamples) pings.pop_front();
  float sum = 0;
  for (const float ping : pings) sum += ping;
  avgPing_ = sum / static_cast<float>(pings.size());
}

QosCounter::QosCounter(NetPoller& poller, std::vector<QosServer> servers)
    : poller_(poller), servers_(std::move(servers)), endPoints(servers_.size()) {
  // Entries are added in server order because the position in `qualities` is also the index sent
  // in the probe. If two servers share a region, GetQuality reports the first.
  for (const auto& server : servers_) {
    auto quality = std::make_shared<QosQuality>();
    quality->domain = server.host;
    qualities.push_back(quality);
    map_.try_emplace(server.region, quality);
  }
  OpenSocket();
  std::weak_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    lookups_.push_back(
        poller_.LookUpHost(servers_[i].host, servers_[i].port, [this, alive, i](const HostLookup& found) {
          if (alive.expired()) return;
          // Of the addresses found, the last IPv4 one wins.
          for (const auto& endpoint : found.endpoints) endPoints[i] = endpoint;
          if (!found.Ok()) Log::Warning("qos lookup {}: {}", found.host, found.error);
        }));
  }
}

QosCounter::~QosCounter() {
  Dispose();
}

void QosCounter::OpenSocket() {
  socket_ = std::make_unique<UdpSocket>(poller_);
  const auto status = socket_->Open();
  if (!status) {
    Log::Error("qos bind {}", status.Message());
    return;
  }
  Receive();
}

void QosCounter::Receive() {
  if (!socket_) return;
  std::weak_ptr<bool> alive = alive_;
  socket_->AsyncReceive([this, alive](const Status& status, std::span<const std::uint8_t> datagram, IpEndpoint) {
    if (alive.expired()) return;
    if (!status) {
      Log::Warning("qos receive {}", status.Message());
      return;
    }
    OnEcho(datagram);
    // One receive delivers one datagram, so the next is requested once this one is handled.
    Receive();
  });
}

void QosCounter::OnEcho(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < 4) return;
  const std::size_t index = datagram[2];
  // An echo that names no server of ours is ignored; receiving goes on for the others.
  if (index >= qualities.size()) return;
  auto& quality = *qualities[index];
  // An echo of an earlier probe is dropped: `watch` was restarted by the newer probe, and the time
  // would come out too short.
  if (datagram[3] != static_cast<std::uint8_t>(quality.order)) return;
  const auto elapsed = std::chrono::steady_clock::now() - quality.watch;
  quality.AddPing(std::chrono::duration<float, std::milli>(elapsed).count());
}

bool QosCounter::TryPing() {
  const auto now = std::chrono::steady_clock::now();
  // watch_ is empty before the first pass, so that pass is not held back.
  if (watch_ && now - *watch_ < PassInterval) return false;
  watch_ = now;
  if (!socket_) return true;
  std::weak_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    if (!endPoints[i]) continue;
    auto& quality = *qualities[i];
    quality.watch = std::chrono::steady_clock::now();
    // Stays within 0 to 255 so that it fits the probe's last byte; 255 is followed by 0.
    quality.order = (quality.order + 1) % 256;
    const std::array<std::uint8_t, 4> probe{0xFF, 0xFF, static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(quality.order)};
    socket_->AsyncSendTo(probe, *endPoints[i], [this, alive](const Status& status) {
      if (alive.expired() || status) return;
      if (!socket_ || !socket_->IsOpen()) {
        Log::Warning("Recreate qos socket!");
        OpenSocket();
      } else {
        Log::Warning("qos send error {}", status.Message());
      }
    });
  }
  return true;
}

// The counter owns the result. Its average is -1 until a first echo arrives.
const QosQuality* QosCounter::GetQuality(const std::string& region) const {
  const auto found = map_.find(region);
  return found == map_.end() ? nullptr : found->second.get();
}

void QosCounter::Dispose() {
  // Comes first, so that completions run by the clearing and closing below already find their
  // reference expired. The destructor may repeat the call after an explicit one.
  alive_ = std::make_shared<bool>(true);
  lookups_.clear();
  if (socket_) socket_->Close();
  socket_.reset();
}

}  // namespace cs::Online
