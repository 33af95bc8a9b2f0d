#pragma once
// Traffic counters of the online channels; the server's statistics reply carries the same eleven in this order.
#include "wire/packet.h"

#include <cstdint>
#include <vector>

namespace cs::Quarlo::Net {

struct NetStatist {
  std::int64_t SentBytes = 0;
  std::int64_t SentCount = 0;
  std::int64_t SentFails = 0;
  std::int64_t RecvCount = 0;
  std::int64_t RecvBytes = 0;
  std::int64_t ResentCount = 0;
  std::int64_t SentAcknowledge = 0;
  std::int64_t WrongLengthCount = 0;
  std::int64_t WrongHeadCount = 0;
  std::int64_t RoomStarted = 0;
  std::int64_t MatchStarted = 0;

  /// The eleven counters as int64, 88 bytes.
  void Encode(Packet& packet) const;
  void Decode(Packet& packet);
};

enum class RoomElement : std::uint8_t { NA = 0, StartPoint = 1, EndPoint = 2, MuteAudiences = 3 };

/// One room element as the lobby reports it: its kind and raw payload.
struct ElementData {
  RoomElement Element = RoomElement::NA;
  std::vector<std::uint8_t> data;
};

}  // namespace cs::Quarlo::Net
