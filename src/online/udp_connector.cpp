/*
 * Runs the lobby channel on top of a resending UDP socket, driven by one Tick per frame. Tick
 * drains the socket, sends pending resends, expires requests that waited too long and then pings.
 * A reply goes to the handler stored under its request id and after that to Processor, while ping
 * echoes feed the averages instead. The frame counter, which advances only while the channel is
 * enabled and has a remote, times requests, pings and server silence alike.
 */
#include "online/udp_connector.h"

#include "data/data_manager.h"
#include "engine/base/log.h"
#include "online/online_dialogs.h"
#include "online/room.h"
#include "wire/lobby_bodies.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace cs::Online {
namespace {

using Quarlo::Net::BodyReader;
using Quarlo::Net::LobbyCmdName;

const auto kApplicationStart = std::chrono::steady_clock::now();

float SecondsSinceStart() {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kApplicationStart).count();
}

bool IsResponseCmd(std::uint8_t cmd) {
  return UdpConnector::responsCmds.contains(static_cast<LobbyCmd>(cmd));
}

// The cap is applied before the cast, so a long delay saturates instead of overflowing 16 bits.
// Halves go to the even number: 12.5 ms becomes 12 and 13.5 becomes 14.
std::int16_t Milliseconds(double seconds, double cap) {
  return static_cast<std::int16_t>(RoundHalfEven(std::min(seconds * 1000.0, cap)));
}

// Keeps an exception from a callback inside the current step, so that Tick still reaches the
// remaining datagrams, resends and timeouts.
template <class F>
void RunGuarded(const char* what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{} failed: {}", what, e.what());
  }
}

}  // namespace

// nearbyint follows the thread's current rounding mode, so the mode is set for this one call and
// then put back for other code.
std::int64_t RoundHalfEven(double value) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(mode);
  return static_cast<std::int64_t>(rounded);
}

std::uint64_t LocalPlayerId() {
  const auto& profile = DataManager::Ins().playerData;
  return profile ? profile->backendID64 : 0;
}

UdpConnector::UdpConnector(NetPoller& poller, std::int32_t port)
    : udp_(poller, *this, 65536, 65536, port), watch_(std::chrono::steady_clock::now()) {}

void UdpConnector::SetRemote(IpEndpoint endpoint) {
  remote_ = endpoint;
  udp_.SetPeer(endpoint);
}

// Without a remote, Tick returns at once and frame_ stands still until SetRemote names a server
// again.
void UdpConnector::Close() {
  remote_.reset();
  udp_.SetPeer(std::nullopt);
  udp_.Close();
}

void UdpConnector::SetEnabled(bool enabled) {
  // Enabling a channel that is already on must not restart its silence count.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    lastReceivedDataFrame = frame_;
  } else {
    ClearSendingAndHandlers();
  }
}

void UdpConnector::Send(const std::shared_ptr<Packet>& packet) {
  if (!enabled_) {
    Log::Error("UdpConnector Not enabled");
    packet->Release();
    return;
  }
  if (!remote_) {
    Log::Error("UdpConnector has no server");
    packet->Release();
    return;
  }
  packet->ep = Quarlo::Net::ToPacketEndpoint(*remote_);
  udp_.Send(packet);
}

void UdpConnector::SendAndHandle(const std::shared_ptr<Packet>& packet, Callback callback, std::int64_t timeOutFrames) {
  if (!IsResponseCmd(packet->cmd)) {
    throw std::invalid_argument("Not responsable cmd : " + LobbyCmdName(packet->cmd));
  }
  // The id and command are copied before Send, which may release the packet.
  handlers_[packet->id] = PacketHandler{std::move(callback), frame_, packet->id, packet->cmd, timeOutFrames};
  Send(packet);
}

void UdpConnector::Tick() {
  if (!remote_ || !enabled_) return;
  ++frame_;

  while (udp_.Available() > 0) {
    try {
      if (!udp_.TryRead(rpk_)) break;
    } catch (const std::exception& e) {
      Log::Error("{}", e.what());
      break;
    }
    if (Quarlo::Net::ToIpEndpoint(rpk_.ep) != *remote_) continue;  // a stranger's, dropped unheard
    // Acknowledgements and ping echoes count as signs of life too, but a stranger's datagram does
    // not get this far.
    lastReceivedDataFrame = frame_;
    // A handler run earlier in this loop may have disabled the channel; the datagrams left are
    // then read and discarded.
    if (rpk_.cmd == Packet::ACK_CMD || !enabled_) continue;
    if (rpk_.cmd == static_cast<std::uint8_t>(LobbyCmd::Ping)) {
      ReceivePingEcho(rpk_);
    } else {
      ProcessReceive(rpk_);
    }
  }

  udp_.CheckReSend();

  longTimeOut_ = frame_ - lastReceivedDataFrame > LongTimeOutFrames;
  // Expired handlers leave the map before any of them is called, because a callback may send a new
  // request or clear the map and so upset the iteration.
  std::vector<PacketHandler> expired;
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    // The comparison is strict: with a limit of 720, a request sent at frame 100 expires at frame
    // 821.
    if (frame_ - it->second.startFrame > it->second.timeOutFrames) {
      expired.push_back(std::move(it->second));
      it = handlers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& handler : expired) {
    Log::Warning("Timeout {}, pid {}", LobbyCmdName(handler.cmd), handler.pid);
    RunGuarded("A lobby reply handler", [&] { handler.callback(nullptr); });
  }

  // The burst sends one ping every 10 frames. It is 10 pings long after a reset, which starts the
  // count at 0, and 11 on a new connector, which starts at -1. Later pings come every 120 or 300
  // frames.
  if (pingedTimes <= 9) {
    if (frame_ % 10 == 0) {
      SendPing();
      ++pingedTimes;
    }
  } else if (frame_ % (FastPingMode ? 120 : 300) == 0) {
    SendPing();
  }
}

// A reply starts with the id of its request, and one too short to hold that is dropped here. Other
// replies reach Processor as well, whether or not a handler was waiting.
void UdpConnector::ProcessReceive(Packet& packet) {
  packet.Position = Packet::HeaderLength;
  if (IsResponseCmd(packet.cmd)) {
    BodyReader in(packet);
    std::uint32_t requestId = 0;
    try {
      requestId = in.UInt32();
    } catch (const std::exception& e) {
      Log::Error("Reply {} without its request id: {}", LobbyCmdName(packet.cmd), e.what());
      return;
    }
    udp_.RemoveReSend(requestId);
    const auto found = handlers_.find(requestId);
    if (found != handlers_.end()) {
      // Taken out of the map before the call, so the callback is free to change handlers_.
      PacketHandler handler = std::move(found->second);
      handlers_.erase(found);
      if (handler.cmd == packet.cmd) {
        RunGuarded("A lobby reply handler", [&] { handler.callback(&packet); });
      } else {
        const auto text = fmt::format("Wrong cmd response for {0}, {1} -> {2}", requestId, LobbyCmdName(handler.cmd),
                                      LobbyCmdName(packet.cmd));
        Log::Error("{}", text);
        OnlineDialogs::Show(text);
      }
      CheckOutOfLength(packet, true);
    }
  }
  if (Processor) {
    RunGuarded("The lobby's packet processor", [&] { Processor(packet); });
    CheckOutOfLength(packet, false);
  }
}

void UdpConnector::CheckOutOfLength(Packet& packet, bool dialog) {
  if (packet.Position <= packet.Length()) return;
  Log::Error("Read out of length {}, position {}", packet.Length(), packet.Position);
  if (dialog) {
    OnlineDialogs::Show(
        fmt::format("{}  out of length {}, position {}", LobbyCmdName(packet.cmd), packet.Length(), packet.Position));
  }
}

float UdpConnector::WatchSeconds() const {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - watch_).count();
}

// The ping carries this side's own clock reading and the echo brings it back, so no record of sent
// pings is kept.
void UdpConnector::SendPing() {
  auto packet = Packet::Pop();
  Quarlo::Net::BeginCommand(*packet, LobbyCmd::Ping);
  packet->MakeNoACK();
  Quarlo::Net::PingBody{fixedBackendID != 0 ? fixedBackendID : LocalPlayerId(), WatchSeconds()}.Write(*packet);
  Send(packet);
}

void UdpConnector::ReceivePingEcho(Packet& packet) {
  packet.Position = Packet::HeaderLength;
  BodyReader in(packet);
  try {
    // Read throws on a malformed echo before the audience count or the averages are touched.
    const auto echo = Quarlo::Net::PingEcho::Read(in);
    Room::AudienceCount = echo.audiences;
    AddPingValue(WatchSeconds() - echo.sentSeconds);
  } catch (const std::exception& e) {
    Log::Warning("Bad ping echo: {}", e.what());
  }
}

void UdpConnector::AddPingValue(float seconds) {
  pings.push_back(seconds);
  // The eleventh value forces one out, and the newest five are never candidates. With 0.050 first
  // and 0.053 the highest of the next five, 0.053 does not exceed 0.055, so the first is dropped.
  if (pings.size() > 10) {
    // Drop the worst of the oldest six; the very first gets a small handicap so that ties favour dropping it.
    std::size_t worst = 0;
    float largest = pings[0] + 0.005f;
    for (std::size_t i = 1; i < 6; ++i) {
      if (pings[i] > largest) {
        largest = pings[i];
        worst = i;
      }
    }
    pings.erase(pings.begin() + static_cast<std::ptrdiff_t>(worst));
  }
  double sum = 0;
  for (const float ping : pings) sum += ping;
  avgPing_ = Milliseconds(sum / static_cast<double>(pings.size()), 10000.0);
  instantPing_ = Milliseconds(seconds, 32767.0);
}

void UdpConnector::ClearReceiveBuffer() {
  while (udp_.Available() > 0) {
    try {
      if (!udp_.TryRead(rpk_)) break;
    } catch (const std::exception&) {
      break;
    }
  }
}

// Dropped handlers are not called, and a reply that arrives later goes to Processor alone.
void UdpConnector::ClearSendingAndHandlers() {
  udp_.Clear();
  handlers_.clear();
}

void UdpConnector::ResetPings() {
  avgPing_ = -1;
  pings.clear();
  lastResetFastingPingTime = SecondsSinceStart();
  pingedTimes = 0;
}

// Unlike ResetPings, this keeps the old average on show until the first echo of the new burst.
void UdpConnector::ResetFastPing() {
  const float now = SecondsSinceStart();
  if (now - lastResetFastingPingTime <= 100.0f) return;
  lastResetFastingPingTime = now;
  pings.clear();
  pingedTimes = 0;
}

Color32 UdpConnector::GetPingColor(int ping) {
  // The lower bound passes a negative ping, meaning none measured yet, on to the second colour.
  if (ping >= 0 && ping < 50) return pingColors[0];
  if (ping < 100) return pingColors[1];
  if (ping < 200) return pingColors[2];
  return pingColors[3];
}

std::string UdpConnector::PingText(int ping) {
  return ping < 0 ? "..." : std::to_string(ping);
}

}  // namespace cs::Online
