#pragma once
// The datagrams of an online race's relay stream: the 5-byte header every outgoing message starts with, the
// ready and spectator heartbeat messages of the start handshake, the per-frame body (car frame, suspension,
// damage block and, in a battle, what the battle adds), and the forwarded form in which the room server hands
// the other members' messages back: a run of records, each a length byte, the sender's scene id and its body.
// A record that runs past its datagram, is shorter than what it announces or holds a non-finite number is
// skipped, so a peer's bytes never reach the cars unchecked.
#include "car/dynamics/frame_data.h"
#include "car/dynamics/suspension_frame_data.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace cs::Quarlo::Net {
class Packet;
}

namespace cs::Online {

class DamageSyner;

namespace RelayFrames {

inline constexpr std::uint8_t Magic = 250;
inline constexpr int HeaderSize = 5;
/// The frame body without its damage block: the car frame without its wheel block, then the suspension.
inline constexpr int FixedBodySize = FrameData::kSize + SuspensionFrameData::kWireSize;
/// A free-run frame packet of this many bytes or more is not sent.
inline constexpr int MaxFreeRunPacket = 256;

/// Writes the header and leaves the packet holding it alone, its cursor after it.
void WriteHeader(Quarlo::Net::Packet& packet, std::uint16_t roomId, std::uint8_t secret, std::uint8_t sceneId);
/// Cuts the packet back to its header: what a ready message is.
void CutToHeader(Quarlo::Net::Packet& packet);
/// Header and the spectator's player id.
void WriteHeartbeat(Quarlo::Net::Packet& packet, std::uint64_t playerId);
/// Header, then the frame stamped with the lobby clock, the suspension and the damage block. True when the
/// damage block carried drop records. A battle appends its own bytes after this.
bool WriteFrame(Quarlo::Net::Packet& packet, const FrameData& frame, float watchTime,
                const SuspensionFrameData& suspension, DamageSyner* syner);

/// One forwarded record: who sent it and where its body lies in the datagram.
struct Record {
  std::uint8_t sender = 0;
  std::int32_t body = 0;    // offset of the body
  std::int32_t length = 0;  // bytes of body; none for a ready message
  bool IsReady() const { return length <= 0; }
};

/// Walks the forwarded records of a datagram in order; with `firstOnly` just the first. A record that runs past
/// the datagram ends the walk (the records after it cannot be found). Returns the records handed over.
int ForEachRecord(const Quarlo::Net::Packet& packet, bool firstOnly, const std::function<void(const Record&)>& visit);

/// A frame read back from a record.
struct Frame {
  std::shared_ptr<FrameData> frame;
  SuspensionFrameData suspension;
  std::int32_t damageBlock = 0;  // offset of the damage block
  std::int32_t trailer = 0;      // offset of the bytes after the damage block (a battle's)
};

/// Decodes a frame record whose body must hold `trailerSize` bytes after the damage block. False, and the
/// record logged as skipped, when the body is shorter than its contents or holds a non-finite value. On
/// success the packet's cursor stands at the damage block.
bool DecodeFrame(Quarlo::Net::Packet& packet, const Record& record, int trailerSize, Frame& out);

}  // namespace RelayFrames
}  // namespace cs::Online
