/*
 * Sends packets over one UDP socket and repeats those that need an acknowledgement until it
 * arrives or their resends run out. Send files such a packet under its id in sendingPackets,
 * CheckReSend repeats it from there, and TryRead takes it out when the matching acknowledgement
 * comes in. Nothing runs by itself: the owner has to keep calling CheckReSend and TryRead.
 */
#include "online/reliable_udp.h"

#include "engine/base/log.h"
#include "wire/lobby_protocol.h"

#include <vector>

namespace cs::Quarlo::Net {

// The first address byte becomes the highest: 1, 2, 3, 4 give 0x01020304.
IpEndpoint ToIpEndpoint(const IPEndPoint& endpoint) {
  const auto& a = endpoint.address;
  return {(std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) | a[3], endpoint.port};
}

IPEndPoint ToPacketEndpoint(const IpEndpoint& endpoint) {
  IPEndPoint out;
  for (int i = 0; i < 4; ++i) out.address[i] = static_cast<std::uint8_t>(endpoint.address >> (24 - 8 * i));
  out.port = endpoint.port;
  return out;
}

ReliableUdp::ReliableUdp(NetPoller& poller, const FrameCounter& framer, std::int32_t sendBuffer, std::int32_t recBuffer,
                         std::int32_t port)
    : socket_(poller), framer_(framer), sendBuffer_(sendBuffer), recBuffer_(recBuffer), port_(port) {
  RecreateSocket();
}

void ReliableUdp::RecreateSocket() {
  socket_.Close();
  const auto status = socket_.Open({IpEndpoint::kAnyAddress, static_cast<std::uint16_t>(port_)},
                                   {static_cast<std::size_t>(sendBuffer_), static_cast<std::size_t>(recBuffer_)});
  if (!status) Log::Error("Bind error : {}", status.Message());
}

void ReliableUdp::SendOne(Packet& packet) {
  packet.SetCheckFrame(framer_.Frame());
  if (!socket_.IsOpen()) {
    // The socket was shut down under us: carry on with a new one; a pending packet goes with the next resend.
    Log::Error("Recreate reliable socket!");
    RecreateSocket();
    // A packet sent without acknowledgement is lost here, since Send releases it after this one
    // attempt.
    return;
  }
  const auto length = static_cast<std::size_t>(packet.Length());
  if (length == 0) {
    ++NS.SentFails;
    Log::Error("Send length == 0");
    return;
  }
  const auto status = socket_.SendTo(std::span(packet.data.data(), length), ToIpEndpoint(packet.ep));
  if (!status) {
    Log::Error("Send Error : {}", status.Message());
    ++NS.SentFails;
    return;
  }
  NS.SentBytes += packet.Length();
  if (DebugLog && packet.cmd != static_cast<std::uint8_t>(LobbyCmd::Ping)) {
    Log::Info("Sent {}, pid = {}", LobbyCmdName(packet.cmd), packet.id);
  }
}

void ReliableUdp::Send(const std::shared_ptr<Packet>& packet) {
  const bool reliable = packet->IsNeedACK();
  // Filed before sending, so a failed first attempt is still repeated by CheckReSend.
  if (reliable) sendingPackets[packet->id] = packet;
  SendOne(*packet);
  ++NS.SentCount;
  if (!reliable) packet->Release();
}

void ReliableUdp::CheckReSend() {
  if (sendingPackets.empty()) return;
  const std::int64_t frame = framer_.Frame();
  // Works on a copy because the callback run before a resend could change sendingPackets and break
  // the iteration; the shared pointers also keep each packet alive.
  std::vector<std::shared_ptr<Packet>> snapshot;
  snapshot.reserve(sendingPackets.size());
  for (const auto& [id, packet] : sendingPackets) snapshot.push_back(packet);
  for (const auto& packet : snapshot) {
    if (!packet->ReSentCheck(frame)) continue;
    packet->InvokeBeforeResend();
    SendOne(*packet);
    ++NS.ResentCount;
    // Tested after sending, so the last copy still goes out, but its acknowledgement is no longer
    // waited for.
    if (packet->IsOutofResendTimes()) {
      const auto found = sendingPackets.find(packet->id);
      // The id may by now belong to another packet, which must stay filed.
      if (found != sendingPackets.end() && found->second == packet) sendingPackets.erase(found);
      packet->Release();
    }
  }
}

void ReliableUdp::RemoveReSend(std::uint32_t pid) {
  const auto found = sendingPackets.find(pid);
  // A repeated or late acknowledgement finds nothing and changes nothing.
  if (found == sendingPackets.end()) return;
  auto packet = std::move(found->second);
  sendingPackets.erase(found);
  packet->Release();
  if (DebugLog) Log::Info("Remove resend pid  {}", pid);
}

// True means a datagram was taken off the socket, not that it is usable: cmd 0 marks one to
// ignore. False means nothing was read, and a failed receive throws.
bool ReliableUdp::TryRead(Packet& p) {
  if (socket_.Available() == 0) return false;
  const auto read = socket_.ReceiveFrom(p.data);
  if (!read.received) {
    if (!read.status) throw std::runtime_error(read.status.Message());
    return false;
  }
  p.ep = ToPacketEndpoint(read.from);
  p.SetLength(static_cast<std::int32_t>(read.size));
  p.Position = 0;
  if (peer_ && read.from != *peer_) {
    // Nobody but the server speaks on this channel: a stranger's datagram is neither heard nor acknowledged.
    p.cmd = 0;
    return true;
  }
  // Has to precede the header reads below, which rely on a full header being present.
  if (read.size < static_cast<std::size_t>(Packet::HeaderLength) ||
      read.size > static_cast<std::size_t>(Packet::MAX_LENGTH)) {
    p.cmd = 0;
    ++NS.WrongLengthCount;
    return true;
  }
  const std::uint8_t magic = p.data[0];
  if (magic != Packet::MagicHeaderACK && magic != Packet::MagicHeaderNoACK) {
    Log::Error("Unknown packet header {}", magic);
    p.cmd = 0;
    ++NS.WrongHeadCount;
    return true;
  }
  ++NS.RecvCount;
  NS.RecvBytes += static_cast<std::int64_t>(read.size);
  // Byte 0 is the magic, bytes 1 to 4 the id and byte 5 the command.
  p.id = Packet::GetIDFromBytes(p.data, 1);
  p.cmd = p.data[5];
  p.Position = Packet::HeaderLength;
  // Tested first, so an acknowledgement is never itself acknowledged.
  if (p.cmd == Packet::ACK_CMD) {
    RemoveReSend(p.id);
  } else if (magic == Packet::MagicHeaderACK) {
    // Each copy received is answered and returned again, as the earlier acknowledgement may have
    // been lost; callers can therefore see the same id twice.
    Packet::FillIDHeader(ackData, p.id, Packet::ACK_CMD);
    const auto status = socket_.SendTo(ackData, read.from);
    if (status) {
      NS.SentBytes += 6;
      ++NS.SentAcknowledge;
    } else {
      ++NS.SentFails;
    }
  }
  if (DebugLog && p.cmd != static_cast<std::uint8_t>(LobbyCmd::Ping)) {
    Log::Info("Received cmd {}, pid = {} len {}", LobbyCmdName(p.cmd), p.id, read.size);
  }
  return true;
}

}  // namespace cs::Quarlo::Net
