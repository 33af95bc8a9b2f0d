/*
 * Pins down the compact wire forms of damage and drop records, in which lengths, directions and
 * strengths shrink to small integers. Values are encoded, compared byte by byte and decoded again,
 * so the loss from rounding is part of what is fixed. The packet and stream writers must give the
 * same bytes.
 */
#include "wire/damage_data.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(DamageData, PacketFormRoundsPointsToEvenAndStrengthsUp) {
  DamageData hit;
  hit.point = {0.0005f, 0.0015f, -1.2345f};
  hit.direction = {0.70710677f, 0, -0.70710677f};
  hit.range = 0.001f;
  hit.damage = 1.0f;
  hit.scratch = 0;
  Quarlo::Net::Packet packet;
  hit.EncodeOnline(packet);
  ASSERT_EQ(packet.Length(), static_cast<std::int32_t>(DamageData::kPackedSize));
  packet.Position = 0;
  EXPECT_EQ(packet.ReadInt16(), 0);  // 0.5 mm ties to 0
  EXPECT_EQ(packet.ReadInt16(), 2);  // 1.5 mm ties to 2
  // Thousandths again: -1234.5 is a tie and goes to the even -1234.
  EXPECT_EQ(packet.ReadInt16(), -1234);
  EXPECT_EQ(packet.ReadInt16(), 7071);
  // Skips to the strengths, which follow six 16-bit values: three for the point and three for the
  // direction.
  packet.Position = 12;
  EXPECT_EQ(packet.ReadByte(), 1);  // 0.001 rounds up
  EXPECT_EQ(packet.ReadByte(), 255);
  EXPECT_EQ(packet.ReadByte(), 0);
  packet.Position = 0;
  DamageData back;
  back.DecodeOnline(packet);
  EXPECT_FLOAT_EQ(back.point.y, 0.002f);
  EXPECT_NEAR(back.direction.x, 0.7071f, 1e-6f);
  EXPECT_FLOAT_EQ(back.range, 1 / 255.0f);
}

TEST(DamageData, StreamFormMatchesThePacketFormAndChecksItsLength) {
  DamageData hit;
  hit.point = {1, 2, 3};
  hit.damage = 0.5f;
  Quarlo::Net::Packet packet;
  hit.EncodeOnline(packet);
  ByteWriter writer;
  hit.EncodeOnline(writer);
  EXPECT_EQ(writer.Buffer(), packet.ToBytes());
  ByteReader reader(writer.Buffer());
  DamageData back;
  back.DecodeOnline(reader);
  EXPECT_FLOAT_EQ(back.point.z, 3);
  EXPECT_FLOAT_EQ(back.damage, 128 / 255.0f);
  // One byte short of the fifteen in a full record.
  ByteReader cut(std::span(writer.Buffer()).first(14));
  EXPECT_THROW(back.DecodeOnline(cut), EndOfInput);
}

TEST(DamageData, EqualityToleratesTinyOffsetsButNotStrengths) {
  DamageData a;
  a.point = {1, 1, 1};
  DamageData b = *a.Clone();
  b.point.x += 1e-6f;
  EXPECT_TRUE(a.IsEqual(b));
  // Strengths are compared exactly, so even this tiny amount counts.
  b.scratch = 1e-7f;
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(DropData, DamageByteIsLimited) {
  // Out-of-range damage is clamped, and 0.5 * 255 = 127.5 becomes 128.
  for (const auto& [damage, byte] : {std::pair{1.2f, 255}, std::pair{-0.5f, 0}, std::pair{0.5f, 128}}) {
    DropData drop;
    drop.damage = damage;
    drop.force = {0, 5, 0};
    Quarlo::Net::Packet packet;
    drop.EncodeOnline(packet);
    EXPECT_EQ(packet.Length(), 13);
    EXPECT_EQ(packet.data[0], byte);
    packet.Position = 0;
    DropData back;
    back.DecodeOnline(packet);
    EXPECT_EQ(back.force, Vec3(0, 5, 0));
  }
}

}  // namespace
}  // namespace cs
