#pragma once
// The compact records of a run's results that an online battle sends to the rival, and the result panes read.
#include "events/scoring/score_forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cs {

namespace Quarlo::Net {
class Packet;
}

/// The record of one zone of a leader run; 26 bytes on the wire, scores with one decimal.
struct SegmentScore {
  static constexpr std::int32_t kRecordLength = 26;  // bytes

  float Total = 0;
  std::int32_t zoneIndex = 0;
  ZoneType zoneType = ZoneType::None;
  bool hasClippingZone = false;
  bool hasClippingPoint = false;
  bool hasTouchAndGo = false;
  bool failed = false;
  SegmentFailType failType = SegmentFailType::NotFail;
  float angle = 0;
  float clippingZone = 0;
  float clippingPoint = 0;
  float touchAndGo = 0;
  float maxSpeed = 0;
  float fluency = 0;
  float speed = 0;
  float deaccel = 0;
  float wheelsOut = 0;
  float perfectTransition = 0;

  void Encode(Quarlo::Net::Packet& p) const;
  void Decode(Quarlo::Net::Packet& p);
  /// Tenths of a point, ties to even; out of the int16 range (and NaN) is clamped, positive infinity gives 0.
  static std::int16_t ToShort(float v);
  static float ToFloat(int v) { return static_cast<float>(v) * 0.1f; }
};

/// The record of a leader run: 6 + 26 × n bytes on the wire. `racer` is not carried; the receiver sets it.
struct CircuitScore {
  std::string racer;
  BigFailType bigFail = BigFailType::NotFail;
  float finalScore = 0;
  std::vector<SegmentScore> segments;

  /// At most 255 zones are written.
  void Encode(Quarlo::Net::Packet& p) const;
  /// False, leaving the record as it was, when the packet holds fewer bytes than the record claims.
  bool Decode(Quarlo::Net::Packet& p);
};

}  // namespace cs
