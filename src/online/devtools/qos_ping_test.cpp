#include "online/devtools/qos_ping_test.h"

#include "data/data_services.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>

namespace cs::Online {

void QosPingTest::OnStart() {
  Services().SetTargetFrameRate(60);
  const Probe& probe =
      probes[static_cast<std::size_t>(Clock::Current().Rng().Range(0, static_cast<int>(probes.size())))];
  region = probe.label;
  if (auto address = IpEndpoint::Parse(probe.address)) {
    endPoint = *address;
    endPoint.port = probePort;
  } else {
    Log::Error("qos probe {} has no IPv4 address: {}", probe.label, probe.address);
  }
  if (!network) return;
  socket_ = std::make_unique<UdpSocket>(*network);
  if (Status s = socket_->Open(IpEndpoint{}); !s) {
    Log::Error("qos bind {}", s.Message());
    return;
  }
  Receive();
}

void QosPingTest::Receive() {
  Ref<QosPingTest> self(*this);
  socket_->AsyncReceive([self](const Status& status, std::span<const std::uint8_t> datagram, IpEndpoint) {
    if (!self.Live() || self->disposed) return;
    QosPingTest& test = *self;
    if (!status) {
      Log::Error("qos receive {}", status.Message());
      return;
    }
    if (datagram.empty()) {
      Log::Warning("Received byte count {}", datagram.size());
    } else {
      const std::size_t count = std::min(datagram.size(), test.recvBuffer.size());
      std::copy_n(datagram.begin(), count, test.recvBuffer.begin());
      ++test.recvCount;
      test.counter500.MarkReceived(test.recvBuffer, count);
      test.counter1472.MarkReceived(test.recvBuffer, count);
    }
    test.Receive();
  });
}

void QosPingTest::Send(LossCounter& counter) {
  if (!socket_ || endPoint.port == 0) return;
  const auto datagram = counter.NextSend();
  Ref<QosPingTest> self(*this);
  socket_->AsyncSendTo(datagram, endPoint, [self](const Status& status) {
    if (!self.Live()) return;
    ++self->sendCount;
    if (status) return;
    if (self->disposed || !self->socket_ || !self->socket_->IsOpen()) {
      Log::Warning("Shutdown qos socket!");
    } else {
      Log::Error("qos send error {}", status.Message());
    }
  });
}

void QosPingTest::Update() {
  const std::uint64_t frame = GetWorld().Time().frame;
  if (frame % 60 == 0) Send(counter500);
  if (frame % 60 == 20) Send(counter1472);
  if (text.Live()) text->SetText(ResultText());
}

std::string QosPingTest::ResultText() const {
  const float loss =
      sendCount == 0 ? 0.0f : 100.0f - static_cast<float>(recvCount) * 100.0f / static_cast<float>(sendCount);
  return fmt::format("{}\n{} -> {} - {:.2f}%\n{}\n{}", region, sendCount, recvCount, loss, counter500.ToString(),
                     counter1472.ToString());
}

void QosPingTest::OnDestroy() {
  disposed = true;
  if (socket_) socket_->Close();
}

}  // namespace cs::Online
