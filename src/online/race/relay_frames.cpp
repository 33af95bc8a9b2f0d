/*
 * Builds outgoing relay datagrams in one reusable packet and takes forwarded ones apart.
 * WriteHeader has to run first, because the other writers keep the leading HeaderSize bytes and
 * replace only what follows. On the way in, ForEachRecord hands out offsets into the datagram
 * instead of copies, and DecodeFrame reads a frame through such a record, so the bytes must stay
 * unchanged in between.
 */
#include "online/race/relay_frames.h"

#include "engine/base/log.h"
#include "online/race/damage_syner.h"
#include "wire/packet.h"

namespace cs::Online::RelayFrames {

void WriteHeader(Quarlo::Net::Packet& packet, std::uint16_t roomId, std::uint8_t secret, std::uint8_t sceneId) {
  packet.Position = 0;
  packet.Write(Magic);
  packet.Write(roomId);
  packet.Write(secret);
  packet.Write(sceneId);
  // Drops what a longer earlier message left behind; the writes above fill 1 + 2 + 1 + 1 = 5
  // bytes.
  packet.SetLength(HeaderSize);
}

void CutToHeader(Quarlo::Net::Packet& packet) {
  packet.Position = HeaderSize;
  packet.SetLength(HeaderSize);
}

void WriteHeartbeat(Quarlo::Net::Packet& packet, std::uint64_t playerId) {
  CutToHeader(packet);
  packet.Write(playerId);
}

bool WriteFrame(Quarlo::Net::Packet& packet, const FrameData& frame, float watchTime,
                const SuspensionFrameData& suspension, DamageSyner* syner) {
  CutToHeader(packet);
  frame.Encode(packet, watchTime, false);
  suspension.Encode(packet);
  if (syner) return syner->CollectToSend(packet);
  // Two zero bytes stand for an empty damage block, hence the 2 that DecodeFrame adds to
  // FixedBodySize.
  packet.Write(std::uint8_t{0});
  packet.Write(std::uint8_t{0});
  return false;
}

int ForEachRecord(const Quarlo::Net::Packet& packet, bool firstOnly, const std::function<void(const Record&)>& visit) {
  const int end = packet.Length();
  int at = 0;
  int handed = 0;
  while (at < end) {
    // The length byte counts the sender byte too: a 3 at offset 0 puts the sender at 1, a 2-byte
    // body at 2 and the next record at 4. A 0 still steps over its sender byte.
    const int rest = packet.data[static_cast<std::size_t>(at)];
    const int senderAt = at + 1;
    if (senderAt >= end || senderAt + std::max(rest, 1) > end) {
      Log::Warning("Skipped a relay record of {} bytes at {} that runs past its datagram of {}", rest, at, end);
      break;
    }
    Record record;
    record.sender = packet.data[static_cast<std::size_t>(senderAt)];
    record.body = senderAt + 1;
    record.length = rest - 1;
    visit(record);
    ++handed;
    if (firstOnly) break;
    at = senderAt + std::max(rest, 1);
  }
  return handed;
}

bool DecodeFrame(Quarlo::Net::Packet& packet, const Record& record, int trailerSize, Frame& out) {
  const int end = record.body + record.length;
  const bool fits = end <= packet.Length() && record.length >= FixedBodySize + 2 + trailerSize;
  if (!fits) {
    Log::Warning("Skipped a frame of {} bytes from scene id {}: too short", record.length, record.sender);
    return false;
  }
  // The record may be followed by others: decode within its own bytes only.
  const int datagramLength = packet.Length();
  packet.SetLength(end);
  packet.Position = record.body;
  auto frame = std::make_shared<FrameData>();
  SuspensionFrameData suspension;
  bool sound = frame->Decode(packet, false) && suspension.Decode(packet);
  const int damageBlock = packet.Position;
  const auto blockLength = sound ? DamageSyner::CheckBlock(packet, damageBlock, end - trailerSize) : std::nullopt;
  // Restored before either return, or a later record of the same datagram would fail the bounds
  // check above.
  packet.SetLength(datagramLength);
  if (!blockLength) {
    Log::Warning("Skipped a frame from scene id {} that does not hold what it announces", record.sender);
    return false;
  }
  packet.Position = damageBlock;
  frame->suspensionFrame(suspension);
  out.frame = std::move(frame);
  out.suspension = suspension;
  out.damageBlock = damageBlock;
  out.trailer = damageBlock + *blockLength;
  return true;
}

}  // namespace cs::Online::RelayFrames
