/*
 * Checks the packet's wire form, its bounds, its ids, its pool and its resend timer. Values go in
 * through Write and come back through the matching Read calls once Position is set back, so order
 * matters: reads must follow the sequence of the writes. Some tests also look into `data`
 * directly, which pins the byte layout and not just a round trip. The pool is shared by the tests
 * that call Pop, so its size is compared with an earlier reading and not with a fixed number.
 */
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cs::Quarlo::Net {
namespace {

TEST(Packet, PrimitivesRoundTripLittleEndian) {
  Packet packet;
  packet.GenerateHeader(7);
  packet.Write(std::uint8_t{200});
  packet.Write(true);
  packet.Write(std::int16_t{-2});
  packet.Write(std::uint16_t{0xBEEF});
  packet.Write(std::int32_t{-123456});
  packet.Write(std::uint32_t{0xDEADBEEF});
  packet.Write(std::int64_t{-5});
  packet.Write(std::uint64_t{0x0123456789ABCDEFull});
  packet.Write(1.5f);
  packet.Write(Vec3(1, -2, 3));
  packet.Write("héllo");
  EXPECT_EQ(packet.data[6], 200);
  // After the six header bytes come the byte at 6, the bool at 7 and the int16 at 8 and 9, which
  // puts the uint16 at 10.
  EXPECT_EQ(packet.data[10], 0xEF);  // uint16 low byte first
  packet.Position = Packet::HeaderLength;
  EXPECT_EQ(packet.ReadByte(), 200);
  EXPECT_TRUE(packet.ReadBool());
  EXPECT_EQ(packet.ReadInt16(), -2);
  EXPECT_EQ(packet.ReadUInt16(), 0xBEEF);
  EXPECT_EQ(packet.ReadInt32(), -123456);
  EXPECT_EQ(packet.ReadUInt32(), 0xDEADBEEF);
  EXPECT_EQ(packet.ReadInt64(), -5);
  EXPECT_EQ(packet.ReadUInt64(), 0x0123456789ABCDEFull);
  EXPECT_EQ(packet.ReadSingle(), 1.5f);
  EXPECT_EQ(packet.ReadVector3(), Vec3(1, -2, 3));
  EXPECT_EQ(packet.ReadString(), "héllo");
  EXPECT_FALSE(packet.Available());
}

TEST(Packet, StringsAreCutAtTwoHundredFiftyFiveBytes) {
  Packet packet;
  packet.Write(std::string(300, 'x'));
  // One length byte plus the 255 bytes that were kept.
  EXPECT_EQ(packet.Length(), 256);
  EXPECT_EQ(packet.data[0], 255);
  Packet empty;
  empty.Write("");
  EXPECT_EQ(empty.Length(), 1);
  empty.Write(std::string_view{});  // no pointer behind it
  EXPECT_EQ(empty.Length(), 2);
  empty.Position = 0;
  EXPECT_EQ(empty.ReadString(), "");
  EXPECT_EQ(empty.ReadString(), "");
}

TEST(Packet, ReadsAndWritesNeverLeaveTheBuffer) {
  Packet small(8);
  // Fills all eight bytes, so even one more byte must throw.
  small.Write(std::int64_t{1});
  EXPECT_THROW(small.Write(std::uint8_t{1}), std::out_of_range);
  small.Position = 4;
  // Eight bytes from position 4 would end at 12.
  EXPECT_THROW(small.ReadInt64(), std::out_of_range);
  small.Position = 0;
  small.data[0] = 200;  // a string length beyond the buffer
  EXPECT_THROW(small.ReadString(), std::out_of_range);
  small.Position = 0;
  EXPECT_THROW(small.ReadBytes(-1), std::out_of_range);
  EXPECT_THROW(small.ReadBytes(9), std::out_of_range);
  EXPECT_THROW(small.SetLength(9), std::out_of_range);
  // Within the buffer, a read past Length sees whatever is there.
  small.SetLength(2);
  small.Position = 2;
  EXPECT_FALSE(small.Available());
  // Four bytes from position 2 end at 6: past Length, but inside the eight-byte buffer.
  EXPECT_NO_THROW(small.ReadInt32());
}

TEST(Packet, NewerIdTestAllowsForTheWrap) {
  const std::uint32_t first = Packet::NextPID();
  EXPECT_EQ(Packet::NextPID(), first + 1);
  Packet probe;
  probe.id = 3;
  // A small id counts as newer than one just below MAX_PID, since ids start over there.
  EXPECT_TRUE(probe.IsNewCmd(Packet::MAX_PID - 5));
  probe.id = Packet::MAX_PID - 5;
  EXPECT_FALSE(probe.IsNewCmd(3));
  for (const std::uint32_t any : {0u, 7u, Packet::MAX_PID - 1}) {
    probe.id = any;
    EXPECT_TRUE(probe.IsNewCmd(Packet::PID_NA));
    EXPECT_FALSE(probe.IsNewCmd(any));
  }
  // The cut lies at a distance of 147483647: that far ahead of 10 is no longer new, one less
  // (ahead of 11) still is.
  probe.id = 147483647u + 10;
  EXPECT_FALSE(probe.IsNewCmd(10));
  EXPECT_TRUE(probe.IsNewCmd(11));
}

TEST(Packet, ReleasingTwicePoolsOnce) {
  auto packet = Packet::Pop();
  packet->GenerateHeader(3);
  const std::size_t before = Packet::PoolSize();
  packet->Release();
  packet->Release();
  EXPECT_EQ(Packet::PoolSize(), before + 1);
  EXPECT_EQ(Packet::Pop(), packet);
  // The Pop above brought the pool back to `before`, so the last check shows that a ReadingPacket
  // is not pooled.
  ReadingPacket reading(64);
  reading.SetLength(10);
  reading.Release();
  EXPECT_EQ(Packet::PoolSize(), before);
}

TEST(Packet, CloneAsNewTakesAFreshIdAndKeepsTheBody) {
  auto original = Packet::Pop();
  original->GenerateHeader(9);
  original->Write(std::int32_t{42});
  const auto copy = original->CloneAsNew();
  EXPECT_NE(copy->id, original->id);
  // The id must be rewritten in the header bytes too, not just in the field.
  EXPECT_EQ(Packet::GetIDFromBytes(copy->data, 1), copy->id);
  EXPECT_EQ(copy->cmd, 9);
  EXPECT_EQ(copy->Position, 0);
  EXPECT_EQ(copy->Length(), original->Length());
  EXPECT_EQ(copy->data[6], 42);
  const auto backup = original->MakeNoACK().Backup();
  EXPECT_FALSE(backup->IsNeedACK());
  // Unlike CloneAsNew, Backup keeps the id.
  EXPECT_EQ(backup->id, original->id);
  EXPECT_EQ(backup->ToBytes(), original->ToBytes());
}

TEST(Packet, ResendsWaitTheirIntervalAndRunOut) {
  Packet packet;
  packet.SetCheckFrame(100);
  // Exactly one interval is not enough; the resend falls due on the frame after it.
  EXPECT_FALSE(packet.ReSentCheck(100 + Packet::Resend_Frame_Interval));
  EXPECT_TRUE(packet.ReSentCheck(101 + Packet::Resend_Frame_Interval));
  for (int i = 0; i < Packet::MaxResendTimes; ++i) packet.ReSentCheck(1000 + i * 100);
  EXPECT_TRUE(packet.IsOutofResendTimes());
}

}  // namespace
}  // namespace cs::Quarlo::Net
