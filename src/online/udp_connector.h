#pragma once
// The lobby channel: reliable request and reply traffic to the room server's Lobby port. It matches replies to
// their requests by packet id, times out requests that get no reply, measures the round trip with its own pings
// and tells when the server has been silent for long. Everything counts frames of its own tick, which the lobby
// calls once per displayed frame. Main thread only.
#include "core/color32.h"
#include "engine/base/clock.h"
#include "online/reliable_udp.h"
#include "wire/lobby_protocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs::Online {

using Quarlo::Net::LobbyCmd;
using Quarlo::Net::Packet;

class UdpConnector : public Quarlo::Net::FrameCounter {
 public:
  static constexpr std::int64_t TimeOutFrames = 720;
  /// Frames without any datagram after which the server counts as silent.
  static constexpr std::int64_t LongTimeOutFrames = 1200;

  /// Receives the reply positioned after its request id, or null when the request timed out.
  using Callback = std::function<void(Packet* reply)>;

  struct PacketHandler {
    Callback callback;
    std::int64_t startFrame = 0;
    std::uint32_t pid = 0;
    std::uint8_t cmd = 0;
    std::int64_t timeOutFrames = TimeOutFrames;
  };

  UdpConnector(NetPoller& poller, std::int32_t port);

  std::int64_t Frame() const override { return frame_; }
  void SetRemote(IpEndpoint endpoint);
  const std::optional<IpEndpoint>& Remote() const { return remote_; }
  void Close();

  bool Enabled() const { return enabled_; }
  /// Off forgets every pending resend and reply handler without calling it; on restarts the silence count.
  void SetEnabled(bool enabled);

  /// Sends the packet to the server; the channel owns it from here on.
  void Send(const std::shared_ptr<Packet>& packet);
  /// Sends a request and calls `callback` once with its reply, or with null after `timeOutFrames`. Throws
  /// std::invalid_argument for a command that has no reply.
  void SendAndHandle(const std::shared_ptr<Packet>& packet, Callback callback,
                     std::int64_t timeOutFrames = TimeOutFrames);
  /// The per-frame step: receive, resend, time out, ping.
  void Tick();

  void ClearReceiveBuffer();
  void ClearSendingAndHandlers();
  void ResetPings();
  /// Starts a new ping burst when the last one began more than 100 s ago.
  void ResetFastPing();
  void AddPingValue(float seconds);

  std::int16_t avgPing() const { return avgPing_; }
  std::int16_t instantPing() const { return instantPing_; }
  /// avgPing when it lies between 1 and 399, else 400.
  std::int16_t avgPingRestricted() const { return avgPing_ >= 1 && avgPing_ <= 399 ? avgPing_ : 400; }
  bool LongTimeOut() const { return longTimeOut_; }
  bool FastPingMode = false;
  /// Sent in pings when not zero; else the local player's id.
  std::uint64_t fixedBackendID = 0;
  /// Every accepted packet that is neither an acknowledgement nor a ping echo.
  std::function<void(Packet& packet)> Processor;

  /// Ping colour bands: below 50 ms, below 100 ms, below 200 ms, and above.
  static constexpr std::array<Color32, 4> pingColors{
      {{0, 217, 210, 255}, {0, 219, 39, 255}, {238, 190, 1, 255}, {236, 81, 3, 255}}};
  static Color32 GetPingColor(int ping);
  /// A ping as a member's row shows it: the milliseconds, or "..." while none has been measured (negative).
  static std::string PingText(int ping);
  /// The commands that the server answers with a reply.
  static inline const std::set<LobbyCmd> responsCmds{LobbyCmd::Checkin, LobbyCmd::Resume,   LobbyCmd::List,
                                                     LobbyCmd::Create,  LobbyCmd::Join,     LobbyCmd::Quit,
                                                     LobbyCmd::KeyRoom, LobbyCmd::ListPage, LobbyCmd::MTUPing};

  Quarlo::Net::ReliableUdp& Udp() { return udp_; }
  const std::vector<float>& Pings() const { return pings; }
  std::size_t PendingHandlers() const { return handlers_.size(); }

 private:
  void ProcessReceive(Packet& packet);
  void ReceivePingEcho(Packet& packet);
  void SendPing();
  void CheckOutOfLength(Packet& packet, bool dialog);
  float WatchSeconds() const;

  std::optional<IpEndpoint> remote_;
  std::vector<float> pings;
  std::int16_t avgPing_ = -1;
  std::int16_t instantPing_ = 400;
  bool longTimeOut_ = false;
  Quarlo::Net::ReliableUdp udp_;
  std::map<std::uint32_t, PacketHandler> handlers_;
  Quarlo::Net::ReadingPacket rpk_{65536};
  std::int32_t pingedTimes = -1;
  std::int64_t lastReceivedDataFrame = 0;
  std::int64_t frame_ = 0;
  std::chrono::steady_clock::time_point watch_;
  bool enabled_ = true;
  float lastResetFastingPingTime = 0;
};

/// The local player's id on the wire: the backend account id, read as hexadecimal (0 without a profile).
std::uint64_t LocalPlayerId();

/// Rounds to the nearest integer, halves to even.
std::int64_t RoundHalfEven(double value);

}  // namespace cs::Online
