/*
 * Sends car frames and suspension records through a Packet and checks what their byte forms keep,
 * clamp, drop and refuse. A packet has one Position for writing and reading, so after encoding its
 * length is taken from Position and Position is put back to 0 before decoding. The refusal test
 * spoils one part of a good record at a time and looks for traces in the target. Blending and
 * copying between frames are checked directly, without a packet.
 */
#include "car/dynamics/frame_data.h"
#include "car/dynamics/suspension_frame_data.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace cs {
namespace {

using Quarlo::Net::Packet;

// Some values lie outside what the byte form can hold, so that the limits show after a round trip:
// a wheel angle of 80 comes back as 65, a gforce.x of 3 as 2, and a dlFL of 0.2 as 0.32.
FrameData SampleFrame() {
  FrameData f;
  f.dv.throttle = 1;
  f.dv.light1 = true;
  f.position = {1, 2, 3};
  f.rotation = glm::angleAxis(0.5f, Vec3(0, 1, 0));
  f.moveDirection = {0, 0, 1};
  f.speed = -4;
  f.frontWheelAngle = 80;
  f.rpm = 6500;
  f.ratio = 200;
  f.turbo = 128;
  f.gear = -1;
  f.groundType = GroundType::Sand;
  f.toggleDrift = true;
  f.grounded = true;
  f.dRRinSky = true;
  f.gforce = {3, -0.5f};
  f.lightUpRatio = 1;
  f.lightType = 2;
  f.lightHazardMode = 1;
  f.isFrontAtTheEdge = true;
  f.dlFL = 0.2f;
  f.dlRR = 0.5f;
  f.idle = true;
  return f;
}

Packet Encoded(const FrameData& f, bool extra) {
  Packet p;
  f.Encode(p, 12.5f, extra);
  // The length must be taken before the rewind, since Position then still marks the end of the
  // written bytes.
  p.SetLength(p.Position);
  p.Position = 0;
  return p;
}

TEST(CarFrame, ByteFormRoundTripsWithinItsPacking) {
  for (bool extra : {false, true}) {
    Packet p = Encoded(SampleFrame(), extra);
    EXPECT_EQ(p.Length(), extra ? 57 : 52);
    FrameData back;
    // Set beforehand to show that Decode leaves this field as it finds it.
    back.dv.steer = 0.7f;
    ASSERT_TRUE(back.Decode(p, extra));
    EXPECT_EQ(back.time, 12.5f);
    EXPECT_EQ(back.dv.throttle, 1);
    EXPECT_EQ(back.dv.steer, 0.7f) << "steer is not carried";
    EXPECT_TRUE(back.dv.light1);
    EXPECT_EQ(back.position, Vec3(1, 2, 3));
    EXPECT_NEAR(back.moveDirection.z, 1, 1e-6f);
    EXPECT_EQ(back.speed, -4);
    EXPECT_EQ(back.frontWheelAngle, 65) << "clamped by the packing";
    EXPECT_EQ(back.gear, -1);
    EXPECT_EQ(back.groundType, GroundType::Sand);
    EXPECT_TRUE(back.toggleDrift && back.grounded && back.dRRinSky && !back.dFLinSky);
    EXPECT_EQ(back.gforce.x, 2);
    EXPECT_EQ(back.lightType, 2);
    EXPECT_EQ(back.lightHazardMode, 1);
    EXPECT_TRUE(back.isFrontAtTheEdge);
    // dlFL and idle travel with the five extra bytes, so the 52-byte form gives 0 and false.
    EXPECT_EQ(back.dlFL, extra ? 0.32f : 0.0f);
    EXPECT_EQ(back.idle, extra);
  }
}

TEST(CarFrame, AZeroDirectionDecodesAsPlusXAndHighGearsDoNotSurvive) {
  FrameData f = SampleFrame();
  f.moveDirection = Vec3(0);
  // Gear 7 reads back as -1, so the receiver cannot tell it from a frame sent in gear -1.
  f.gear = 7;
  Packet p = Encoded(f, false);
  FrameData back;
  ASSERT_TRUE(back.Decode(p, false));
  EXPECT_EQ(back.moveDirection, Vec3(1, 0, 0));
  EXPECT_EQ(back.gear, -1);
}

TEST(CarFrame, RefusesCutShortOrUnsoundRecordsWhole) {
  // Overwrites four bytes of an otherwise good record, so a refusal can come only from that one
  // float. The copy goes byte by byte because offsets such as 9 and 29 are not aligned for a
  // float.
  auto poison = [](std::size_t offset, float value) {
    Packet p = Encoded(SampleFrame(), true);
    std::memcpy(p.data.data() + offset, &value, sizeof value);
    return p;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<std::pair<const char*, Packet>> bad;
  bad.emplace_back("time", poison(0, nan));
  bad.emplace_back("position", poison(9, inf));
  bad.emplace_back("rotation", poison(29, nan));
  bad.emplace_back("direction", poison(33, inf));
  bad.emplace_back("speed", poison(37, nan));
  {
    Packet p = Encoded(SampleFrame(), true);
    // Zeros are finite, so this reaches the check on the rotation's length and not the one for NaN
    // or infinity. The 16 bytes are four floats, the last at offset 29, the one poisoned above.
    for (std::size_t i = 17; i < 33; ++i) p.data[i] = 0;  // a rotation of no length
    bad.emplace_back("zero rotation", std::move(p));
  }
  {
    Packet p = Encoded(SampleFrame(), true);
    // One byte less than the full 57.
    p.SetLength(56);
    bad.emplace_back("cut short", std::move(p));
  }
  for (auto& [what, p] : bad) {
    FrameData shown;
    // Marker values: a decoder that stored fields before finishing its checks would overwrite
    // them.
    shown.speed = 9;
    shown.position = {5, 5, 5};
    EXPECT_FALSE(shown.Decode(p, true)) << what;
    EXPECT_EQ(shown.speed, 9) << what << ": nothing of it is kept";
    EXPECT_EQ(shown.position, Vec3(5, 5, 5)) << what;
    EXPECT_EQ(p.Position, 0) << what;
  }
}

TEST(CarFrame, LerpClampsAndKeepsTimeSetToKeepsTime) {
  FrameData a = SampleFrame(), b = SampleFrame(), o;
  b.position = {3, 2, 3};
  b.rpm = 7000;
  b.gear = 3;
  o.time = 42;
  FrameData::Lerp(a, b, o, 0.5f);
  EXPECT_EQ(o.position.x, 2);
  EXPECT_EQ(o.rpm, 6750);
  EXPECT_EQ(o.gear, -1) << "discrete fields come from the first frame";
  EXPECT_EQ(o.time, 42);
  // A factor of 3 is taken as 1, giving b's x of 3; unclamped it would be 1 + 3 * 2 = 7.
  FrameData::Lerp(a, b, o, 3);
  EXPECT_EQ(o.position.x, 3);
  FrameData::SetTo(b, o);
  EXPECT_EQ(o.time, 42);
  EXPECT_EQ(o.gear, 3);
  o.frontWheelAngle = 10;
  a.frontWheelAngle = 0;
  // Moves the second frame halfway towards the first: from 10 towards 0 gives 5.
  FrameData::LerpDetails(a, o);
  EXPECT_EQ(o.frontWheelAngle, 5);
}

TEST(SuspensionRecord, SixteenBytesCentredOnANewRecord) {
  Packet p;
  SuspensionFrameData{}.Encode(p);
  ASSERT_EQ(p.Position, 16);
  const std::vector<std::uint8_t> bytes(p.data.begin(), p.data.begin() + 16);
  EXPECT_EQ(bytes,
            (std::vector<std::uint8_t>{128, 128, 128, 0, 0, 0, 0, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0}));
}

TEST(SuspensionRecord, DecodesWithinTheRangesAndAlwaysGroundsTheNormal) {
  SuspensionFrameData sent;
  sent.asx = 400;
  sent.dlFL = 0.2f;
  sent.pyRR = 75;
  sent.skyRL = true;
  // Sent sideways on purpose, to show that the decoded normal points up whatever was sent.
  sent.rearNormal = {1, 0, 0};
  Packet p;
  sent.Encode(p);
  p.SetLength(p.Position);
  p.Position = 0;
  SuspensionFrameData back;
  // Set beforehand, as Decode is expected to leave this field alone.
  back.gaccXZ = {1, 0, 2};
  ASSERT_TRUE(back.Decode(p));
  EXPECT_EQ(back.asx, 255);
  EXPECT_NEAR(back.asz, 1.0f, 1e-4f) << "a zero angle speed comes back as 1";
  EXPECT_EQ(back.dlFL, 0.32f);
  EXPECT_EQ(back.pyRR, 60);
  EXPECT_TRUE(back.skyRL && !back.skyRR);
  EXPECT_EQ(back.rearNormal, Vec3(0, 1, 0));
  EXPECT_EQ(back.gaccXZ, Vec3(1, 0, 2));
  EXPECT_FALSE(back.Decode(p)) << "nothing left to read";
}

}  // namespace
}  // namespace cs
