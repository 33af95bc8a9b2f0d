/*
 * Writes run results into a packet as compact binary records and reads them back. The bytes carry
 * no field names, so each Encode and its Decode must keep the same order and widths. Most scores
 * travel as 16-bit tenths, while a leader run's finalScore goes as a full float. The run decoders
 * check the remaining length first; the zone decoder relies on its caller for that.
 */
#include "events/scoring/score_records.h"

#include "wire/packet.h"

#include <cmath>
#include <limits>

namespace cs {

namespace {

using Quarlo::Net::Packet;

void WriteScore(Packet& p, float v) {
  p.Write(SegmentScore::ToShort(v));
}
float ReadScore(Packet& p) {
  return SegmentScore::ToFloat(p.ReadInt16());
}

// Clamping keeps an out-of-range value from wrapping: 300 is sent as 255 and -1 as 0.
std::uint8_t ToByte(std::int32_t v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

std::int32_t Remaining(const Packet& p) {
  return p.Length() - p.Position;
}

}  // namespace

std::int16_t SegmentScore::ToShort(float v) {
  const float tenths = v * 10.0f;
  // NaN must be caught here, because clamp would pass it on and converting it to an integer is
  // undefined. Negative infinity goes on to the clamp and becomes -32768.
  if (std::isnan(tenths) || tenths == std::numeric_limits<float>::infinity()) return 0;
  // 0.25 gives 2.5 tenths, which rounds to 2 and reads back as about 0.2; 5000 is clamped to 32767
  // and reads back as about 3276.7.
  const float rounded = std::nearbyint(tenths);  // the default rounding mode: ties to even
  return static_cast<std::int16_t>(std::clamp(rounded, -32768.0f, 32767.0f));
}

void SegmentScore::Encode(Packet& p) const {
  WriteScore(p, Total);
  p.Write(ToByte(zoneIndex));
  p.Write(ToByte(static_cast<std::int32_t>(zoneType)));
  // One bit per flag: a failed zone with a clipping zone is sent as 1 + 8 = 9.
  const std::uint8_t flags =
      (hasClippingZone ? 1 : 0) | (hasClippingPoint ? 2 : 0) | (hasTouchAndGo ? 4 : 0) | (failed ? 8 : 0);
  p.Write(flags);
  p.Write(ToByte(static_cast<std::int32_t>(failType)));
  for (float v : {angle, clippingZone, clippingPoint, touchAndGo, maxSpeed, fluency, speed, deaccel, wheelsOut,
                  perfectTransition})
    WriteScore(p, v);
}

void SegmentScore::Decode(Packet& p) {
  Total = ReadScore(p);
  zoneIndex = p.ReadByte();
  zoneType = static_cast<ZoneType>(p.ReadByte());
  const std::uint8_t flags = p.ReadByte();
  hasClippingZone = flags & 1;
  hasClippingPoint = flags & 2;
  hasTouchAndGo = flags & 4;
  failed = flags & 8;
  failType = static_cast<SegmentFailType>(p.ReadByte());
  for (float* v : {&angle, &clippingZone, &clippingPoint, &touchAndGo, &maxSpeed, &fluency, &speed, &deaccel,
                   &wheelsOut, &perfectTransition})
    *v = ReadScore(p);
}

void CircuitScore::Encode(Packet& p) const {
  // The count has to fit in one byte. With 300 zones the first 255 are sent, but finalScore still
  // covers the whole run.
  const std::size_t count = std::min<std::size_t>(segments.size(), 255);
  p.Write(ToByte(static_cast<std::int32_t>(bigFail)));
  p.Write(finalScore);
  p.Write(static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) segments[i].Encode(p);
}

bool CircuitScore::Decode(Packet& p) {
  const std::int32_t start = p.Position;
  // The fixed head takes 6 bytes: fail type 1, score 4, count 1. It is read into locals, and a
  // count of 2 then needs 52 more bytes before any member changes.
  if (Remaining(p) < 6) return false;
  const auto fail = static_cast<BigFailType>(p.ReadByte());
  const float score = p.ReadFloat();
  const std::int32_t count = p.ReadByte();
  if (Remaining(p) < SegmentScore::kRecordLength * count) {
    p.Position = start;
    return false;
  }
  bigFail = fail;
  finalScore = score;
  segments.clear();
  for (std::int32_t i = 0; i < count; ++i) segments.emplace_back().Decode(p);
  return true;
}

void ChaseScoreForm::Encode(Packet& p) const {
  for (float v : {finalScore, chaseScore, flipSyncScore, speedScore, straighten, oppositeDrift, hitwall, hitcar,
                  twoWheelOut, threeWheelOut, fourWheelOut})
    WriteScore(p, v);
  p.Write(ToByte(static_cast<std::int32_t>(bigFail)));
}

bool ChaseScoreForm::Decode(Packet& p) {
  // Eleven scores of 2 bytes and one fail byte make the 23.
  if (Remaining(p) < kRecordLength) return false;
  for (float* v : {&finalScore, &chaseScore, &flipSyncScore, &speedScore, &straighten, &oppositeDrift, &hitwall,
                   &hitcar, &twoWheelOut, &threeWheelOut, &fourWheelOut})
    *v = ReadScore(p);
  bigFail = static_cast<BigFailType>(p.ReadByte());
  return true;
}

}  // namespace cs
