/*
 * Turns a car's frame into a compact byte record, reads it back, and blends two frames into one in
 * between. Encode and Decode mirror each other field by field, so order, widths and bit positions
 * must change in both at once, together with kSize and kSizeWithExtra. Decode fills a copy and
 * commits it after checking the raw floats. Lerp, SetTo and LerpDetails write into the caller's
 * record and leave its time as it was.
 */
#include "car/dynamics/frame_data.h"

#include "car/dynamics/vector_slerp.h"
#include "core/math_utils.h"
#include "wire/packet.h"

#include <cmath>

namespace cs {

namespace {
// The byte ranges below are shared by writer and reader: a record written with one range comes
// back rescaled under another. A byte has 256 values, so over these 130 degrees a step is about
// half a degree.
constexpr float kWheelAngleRange = 65;  // ± degrees
constexpr float kGForceRange = 2;       // ±
constexpr float kDamperMin = 0.32f, kDamperMax = 0.86f;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The record does not say whether the extra part follows, so the reader must pass the same `extra`
// as the writer.
void FrameData::Encode(Quarlo::Net::Packet& wr, float ptime, bool extra) const {
  wr.Write(ptime);
  wr.Write(dv.NetEncode());
  wr.Write(position.x);
  wr.Write(position.y);
  wr.Write(position.z);
  wr.Write(rotation.x);
  wr.Write(rotation.y);
  wr.Write(rotation.z);
  wr.Write(rotation.w);
  // One angle stands for the direction, so its height and length are lost. A zero direction gives
  // the angle 0 and reads back as (1, 0, 0).
  wr.Write(std::atan2(moveDirection.z, moveDirection.x));
  wr.Write(speed);
  wr.Write(MathUtils::FloatToByte(frontWheelAngle, -kWheelAngleRange, kWheelAngleRange));
  wr.Write(rpm);
  wr.Write(ratio);
  wr.Write(turbo);
  // The gear is stored plus one so that −1 fits three unsigned bits. Gear 3 on sand gives 4 | 2 <<
  // 3 = 20, which Decode splits into (20 & 7) − 1 = 3 and 20 >> 3 = 2. Gear 7 would wrap to 0 and
  // read back as −1.
  std::uint8_t engineBits = static_cast<std::uint8_t>((gear + 1) & 7);
  engineBits |= static_cast<std::uint8_t>((static_cast<int>(groundType) & 3) << 3);
  if (isTurboBlow) engineBits |= 1 << 5;
  if (throttlePedal) engineBits |= 1 << 6;
  if (toggleDrift) engineBits |= 1 << 7;
  wr.Write(engineBits);
  std::uint8_t stateBits = 0;
  if (offline) stateBits |= 1;
  if (grounded) stateBits |= 2;
  if (isBurnOut) stateBits |= 4;
  if (isNeutral) stateBits |= 8;
  if (dFLinSky) stateBits |= 16;
  if (dFRinSky) stateBits |= 32;
  if (dRLinSky) stateBits |= 64;
  if (dRRinSky) stateBits |= 128;
  wr.Write(stateBits);
  wr.Write(MathUtils::FloatToByte(gforce.x, -kGForceRange, kGForceRange));
  wr.Write(MathUtils::FloatToByte(gforce.y, -kGForceRange, kGForceRange));
  wr.Write(MathUtils::FloatToByte(lightUpRatio, 0, 1));
  std::uint8_t lightBits = static_cast<std::uint8_t>((lightType & 3) | ((lightHazardMode & 3) << 2));
  if (isFullLocked) lightBits |= 16;
  if (isFrontAtTheEdge) lightBits |= 32;
  wr.Write(lightBits);
  if (extra) {
    for (float length : {dlFL, dlFR, dlRL, dlRR}) wr.Write(MathUtils::FloatToByte(length, kDamperMin, kDamperMax));
    wr.Write(static_cast<std::uint8_t>(idle ? 1 : 0));
  }
}

bool FrameData::Decode(Quarlo::Net::Packet& rd, bool extra) {
  // The length is checked once for the whole record, before the first read, so the reads below
  // need no checks of their own.
  if (rd.Length() - rd.Position < (extra ? kSizeWithExtra : kSize)) return false;
  const std::int32_t start = rd.Position;
  // Starting from a copy keeps what the record does not carry: the suspension frame and, without
  // `extra`, the damper lengths and the idle flag.
  FrameData f = *this;
  f.time = rd.ReadFloat();
  f.dv.NetDecode(rd.ReadByte());
  f.position.x = rd.ReadFloat();
  f.position.y = rd.ReadFloat();
  f.position.z = rd.ReadFloat();
  f.rotation.x = rd.ReadFloat();
  f.rotation.y = rd.ReadFloat();
  f.rotation.z = rd.ReadFloat();
  f.rotation.w = rd.ReadFloat();
  const float direction = rd.ReadFloat();
  f.moveDirection = Vec3(std::cos(direction), 0, std::sin(direction));
  f.speed = rd.ReadFloat();
  f.frontWheelAngle = MathUtils::FloatFromByte(rd.ReadByte(), -kWheelAngleRange, kWheelAngleRange);
  f.rpm = rd.ReadInt16();
  f.ratio = rd.ReadByte();
  f.turbo = rd.ReadByte();
  const std::uint8_t engineBits = rd.ReadByte();
  f.gear = (engineBits & 7) - 1;
  f.groundType = static_cast<GroundType>((engineBits >> 3) & 3);
  f.isTurboBlow = (engineBits & (1 << 5)) != 0;
  f.throttlePedal = (engineBits & (1 << 6)) != 0;
  f.toggleDrift = (engineBits & (1 << 7)) != 0;
  const std::uint8_t stateBits = rd.ReadByte();
  f.offline = (stateBits & 1) != 0;
  f.grounded = (stateBits & 2) != 0;
  f.isBurnOut = (stateBits & 4) != 0;
  f.isNeutral = (stateBits & 8) != 0;
  f.dFLinSky = (stateBits & 16) != 0;
  f.dFRinSky = (stateBits & 32) != 0;
  f.dRLinSky = (stateBits & 64) != 0;
  f.dRRinSky = (stateBits & 128) != 0;
  f.gforce.x = MathUtils::FloatFromByte(rd.ReadByte(), -kGForceRange, kGForceRange);
  f.gforce.y = MathUtils::FloatFromByte(rd.ReadByte(), -kGForceRange, kGForceRange);
  f.lightUpRatio = MathUtils::FloatFromByte(rd.ReadByte(), 0, 1);
  const std::uint8_t lightBits = rd.ReadByte();
  f.lightType = lightBits & 3;
  f.lightHazardMode = (lightBits >> 2) & 3;
  f.isFullLocked = (lightBits & 16) != 0;
  f.isFrontAtTheEdge = (lightBits & 32) != 0;
  if (extra) {
    for (float* length : {&f.dlFL, &f.dlFR, &f.dlRL, &f.dlRR}) {
      *length = MathUtils::FloatFromByte(rd.ReadByte(), kDamperMin, kDamperMax);
    }
    f.idle = rd.ReadByte() != 0;
  }

  // Only values sent as raw floats can arrive as NaN or infinity. The dot product covers all four
  // rotation components at once; it must be above zero because a rotation of no length cannot be
  // normalised.
  const Vec4 quaternion(f.rotation.x, f.rotation.y, f.rotation.z, f.rotation.w);
  const bool sound = std::isfinite(f.time) && Finite(f.position) && std::isfinite(direction) &&
                     std::isfinite(f.speed) && std::isfinite(glm::dot(quaternion, quaternion)) &&
                     glm::dot(quaternion, quaternion) > 0;
  if (!sound) {
    rd.Position = start;
    return false;
  }
  *this = f;
  return true;
}

// Each statement reads and writes one field, so `o` may be the same record as f0 or f1. The
// suspension frame is not touched.
FrameData& FrameData::Lerp(const FrameData& f0, const FrameData& f1, FrameData& o, float t) {
  const float c = glm::clamp(t, 0.0f, 1.0f);
  o.dv = f0.dv;
  o.position = f0.position + (f1.position - f0.position) * c;
  o.speed = cs::Lerp(f0.speed, f1.speed, c);
  o.gforce = f0.gforce + (f1.gforce - f0.gforce) * c;
  o.lightUpRatio = cs::Lerp(f0.lightUpRatio, f1.lightUpRatio, c);
  o.frontWheelAngle = cs::Lerp(f0.frontWheelAngle, f1.frontWheelAngle, c);
  o.dlFL = cs::Lerp(f0.dlFL, f1.dlFL, c);
  o.dlFR = cs::Lerp(f0.dlFR, f1.dlFR, c);
  o.dlRL = cs::Lerp(f0.dlRL, f1.dlRL, c);
  o.dlRR = cs::Lerp(f0.dlRR, f1.dlRR, c);
  o.rotation = Slerp(f0.rotation, f1.rotation, c);
  // The factor is already clamped, so the unclamped form cannot run past f1.
  o.moveDirection = SlerpUnclamped(f0.moveDirection, f1.moveDirection, c);
  // The subtraction is done in int, so two far apart int16 values cannot overflow it. From 3000 to
  // 5000 at 0.25 this gives 3500.
  o.rpm = static_cast<std::int16_t>(ToInt32(static_cast<float>(f0.rpm) + c * static_cast<float>(f1.rpm - f0.rpm)));
  // From here on values are taken from f0 without blending, even at t = 1; f1's gear or flags show
  // once f1 is passed as f0.
  o.ratio = f0.ratio;
  o.turbo = f0.turbo;
  o.isTurboBlow = f0.isTurboBlow;
  o.throttlePedal = f0.throttlePedal;
  o.gear = f0.gear;
  o.isBurnOut = f0.isBurnOut;
  o.isNeutral = f0.isNeutral;
  o.toggleDrift = f0.toggleDrift;
  o.lightType = f0.lightType;
  o.lightHazardMode = f0.lightHazardMode;
  o.isFullLocked = f0.isFullLocked;
  o.isFrontAtTheEdge = f0.isFrontAtTheEdge;
  o.grounded = f0.grounded;
  o.groundType = f0.groundType;
  o.dFLinSky = f0.dFLinSky;
  o.dFRinSky = f0.dFRinSky;
  o.dRLinSky = f0.dRLinSky;
  o.dRRinSky = f0.dRRinSky;
  o.offline = f0.offline;
  o.idle = f0.idle;
  return o;
}

FrameData& FrameData::SetTo(const FrameData& f1, FrameData& o) {
  // The assignment copies the whole record, the suspension frame included, so the time is put
  // aside first.
  const float time = o.time;
  o = f1;
  o.time = time;
  return o;
}

FrameData& FrameData::LerpDetails(const FrameData& f, FrameData& o) {
  // With 10 in f and 30 in o the result is 20. Repeated calls with the same f keep halving the
  // distance.
  auto halfBack = [](float from, float& value) { value = from + (value - from) * 0.5f; };
  halfBack(f.frontWheelAngle, o.frontWheelAngle);
  halfBack(f.dlFL, o.dlFL);
  halfBack(f.dlFR, o.dlFR);
  halfBack(f.dlRL, o.dlRL);
  halfBack(f.dlRR, o.dlRR);
  halfBack(f.lightUpRatio, o.lightUpRatio);
  return o;
}

}  // namespace cs
