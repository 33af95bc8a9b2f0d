/*
 * Packs one car's suspension frame into 16 bytes and unpacks it again. Encode and Decode have to
 * visit the fields in the same order and with the same ranges, because the bytes carry no tags:
 * both share the constants below, so a range changed there changes both sides together.
 */
#include "car/dynamics/suspension_frame_data.h"

#include "core/math_utils.h"
#include "wire/packet.h"

namespace cs {

namespace {
constexpr float kAngleSpeedRange = 255;                  // ± degrees per second
constexpr float kVerticalSpeedRange = 10;                // ± m/s
constexpr float kLengthMin = 0.32f, kLengthMax = 0.86f;  // the dampers' packing range, metres
constexpr float kHeightRange = 60;                       // ± metres
}  // namespace

void SuspensionFrameData::Encode(Quarlo::Net::Packet& p) const {
  p.Write(MathUtils::FloatToByte(asx, -kAngleSpeedRange, kAngleSpeedRange));
  p.Write(MathUtils::FloatToByte(asz, -kAngleSpeedRange, kAngleSpeedRange));
  p.Write(MathUtils::FloatToByte(velocityY, -kVerticalSpeedRange, kVerticalSpeedRange));
  // Four lengths of one byte, then four heights of two bytes: with the three speeds before and the
  // flag byte after, 3 + 4 + 8 + 1 = 16, which must equal kWireSize.
  for (float length : {dlFL, dlFR, dlRL, dlRR}) p.Write(MathUtils::FloatToByte(length, kLengthMin, kLengthMax));
  for (float height : {pyFL, pyFR, pyRL, pyRR}) p.Write(MathUtils::FloatToUShort(height, -kHeightRange, kHeightRange));
  std::uint8_t sky = 0;
  if (skyFL) sky |= 1;
  if (skyFR) sky |= 2;
  if (skyRL) sky |= 4;
  if (skyRR) sky |= 8;
  p.Write(sky);
}

bool SuspensionFrameData::Decode(Quarlo::Net::Packet& p) {
  // Checked before the first read, so a short packet leaves both the fields and the read position
  // as they were.
  if (p.Length() - p.Position < kWireSize) return false;
  asx = MathUtils::FloatFromByte(p.ReadByte(), -kAngleSpeedRange, kAngleSpeedRange);
  asz = MathUtils::FloatFromByte(p.ReadByte(), -kAngleSpeedRange, kAngleSpeedRange);
  velocityY = MathUtils::FloatFromByte(p.ReadByte(), -kVerticalSpeedRange, kVerticalSpeedRange);
  for (float* length : {&dlFL, &dlFR, &dlRL, &dlRR}) {
    *length = MathUtils::FloatFromByte(p.ReadByte(), kLengthMin, kLengthMax);
  }
  for (float* height : {&pyFL, &pyFR, &pyRL, &pyRR}) {
    *height = MathUtils::FloatFromUShort(p.ReadUInt16(), -kHeightRange, kHeightRange);
  }
  const std::uint8_t sky = p.ReadByte();
  // A flag byte of 5 (1 + 4) means the two left wheels are in the air.
  skyFL = (sky & 1) != 0;
  skyFR = (sky & 2) != 0;
  skyRL = (sky & 4) != 0;
  skyRR = (sky & 8) != 0;
  rearNormal = kUp;
  return true;
}

}  // namespace cs
