/*
 * Checks the layout of relay messages and how a forwarded datagram is split and decoded. A message
 * starts as a header and is extended to a frame or a heartbeat; Forward then repacks it the way
 * the server would. ForEachRecord walks the datagram and yields records that hold offsets into it,
 * and DecodeFrame uses such a record to read the car frame. Damaged datagrams must end the walk or
 * be refused without producing a frame.
 */
#include "online/race/relay_frames.h"

#include "wire/packet.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace cs::test {
namespace {

namespace RelayFrames = Online::RelayFrames;
using Quarlo::Net::Packet;

FrameData AFrame() {
  FrameData frame;
  // These coordinates are exact in binary, so the test can compare the decoded position for
  // equality.
  frame.position = Vec3(12.5f, 0.75f, -40.25f);
  // A unit rotation: 0.81 + 0.19 is 1.
  frame.rotation = Quat(0.9f, 0, 0.43589f, 0);
  frame.moveDirection = Vec3(0, 0, 1);
  frame.speed = 21;
  frame.gear = 3;
  return frame;
}

/// What a member sends, as the room server hands it on: the length of the rest, the sender, the body.
void Forward(std::vector<std::uint8_t>& datagram, const Packet& sent, std::uint8_t sender) {
  const int body = sent.Length() - RelayFrames::HeaderSize;
  // The length byte counts the sender as well as the body, hence the added one; a ready gives 1.
  datagram.push_back(static_cast<std::uint8_t>(body + 1));
  datagram.push_back(sender);
  datagram.insert(datagram.end(), sent.data.begin() + RelayFrames::HeaderSize, sent.data.begin() + sent.Length());
}

Packet SentFrame(const FrameData& frame, float watchTime = 8.5f) {
  Packet packet;
  RelayFrames::WriteHeader(packet, 513, 0x5A, 3);
  SuspensionFrameData suspension;
  suspension.dlFL = 0.5f;
  RelayFrames::WriteFrame(packet, frame, watchTime, suspension, nullptr);
  return packet;
}

std::vector<RelayFrames::Record> Records(const std::vector<std::uint8_t>& datagram, bool firstOnly) {
  // The packet ends with this function, but the records stay usable on another packet made from
  // the same bytes, because they hold positions and not pointers.
  Packet packet(datagram);
  std::vector<RelayFrames::Record> records;
  RelayFrames::ForEachRecord(packet, firstOnly, [&](const RelayFrames::Record& r) { records.push_back(r); });
  return records;
}

TEST(RelayFrames, TheHeaderNamesRoomSecretAndSenderAndAReadyIsTheHeaderAlone) {
  Packet packet;
  RelayFrames::WriteHeader(packet, 513, 0x5A, 3);
  // The room id takes two bytes, low one first: 513 is 2 * 256 + 1, so 1 and then 2.
  EXPECT_EQ(packet.ToBytes(), (std::vector<std::uint8_t>{250, 1, 2, 0x5A, 3}));
  RelayFrames::WriteHeartbeat(packet, 0x0102030405060708ull);
  // The five header bytes plus eight for the id.
  EXPECT_EQ(packet.Length(), 13);
  EXPECT_EQ(packet.data[5], 8) << "the player id, little-endian";
  RelayFrames::CutToHeader(packet);
  EXPECT_EQ(packet.Length(), RelayFrames::HeaderSize);
}

TEST(RelayFrames, AFrameComesBackWithTheLobbyClockAndTheRecordsAroundItAreAllRead) {
  const Packet sent = SentFrame(AFrame());
  // The two extra bytes are the damage and drop counts of an empty damage block.
  EXPECT_EQ(sent.Length(), RelayFrames::HeaderSize + RelayFrames::FixedBodySize + 2);
  Packet ready;
  RelayFrames::WriteHeader(ready, 513, 0x5A, 9);
  std::vector<std::uint8_t> datagram;
  Forward(datagram, ready, 9);
  Forward(datagram, sent, 3);
  Forward(datagram, ready, 4);

  const auto all = Records(datagram, false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].IsReady());
  EXPECT_EQ(all[1].sender, 3);
  EXPECT_FALSE(all[1].IsReady());
  EXPECT_EQ(all[2].sender, 4);
  EXPECT_EQ(Records(datagram, true).size(), 1u) << "a battle reads only the first";

  Packet packet(datagram);
  RelayFrames::Frame frame;
  ASSERT_TRUE(RelayFrames::DecodeFrame(packet, all[1], 0, frame));
  EXPECT_FLOAT_EQ(frame.frame->time, 8.5f);
  EXPECT_EQ(frame.frame->position, AFrame().position);
  EXPECT_EQ(frame.frame->gear, 3);
  ASSERT_TRUE(frame.frame->suspensionFrame());
  // The suspension value comes back slightly rounded, so it gets a tolerance where the position
  // did not.
  EXPECT_NEAR(frame.frame->suspensionFrame()->dlFL, 0.5f, 0.003f);
  // Decoding leaves the cursor at the damage block, so that its reader can go on from there.
  EXPECT_EQ(packet.Position, frame.damageBlock);
  EXPECT_EQ(packet.data[static_cast<std::size_t>(frame.damageBlock)], 0) << "no damage records";
  // No trailer bytes were asked for, so the trailer offset falls exactly on the end of the record.
  EXPECT_EQ(frame.trailer, all[1].body + all[1].length);
}

TEST(RelayFrames, ARecordThatRunsPastItsDatagramEndsTheWalk) {
  std::vector<std::uint8_t> datagram;
  Packet ready;
  RelayFrames::WriteHeader(ready, 513, 0x5A, 9);
  Forward(datagram, ready, 9);
  Forward(datagram, SentFrame(AFrame()), 3);
  // One byte less makes the second length byte point past the end. The record before it is still
  // delivered.
  datagram.resize(datagram.size() - 1);
  EXPECT_EQ(Records(datagram, false).size(), 1u);
  EXPECT_TRUE(Records({}, false).empty());
  EXPECT_EQ(Records({7}, false).size(), 0u) << "a length byte without its sender";
}

TEST(RelayFrames, FramesShortOfTheirContentsOrHoldingNonFiniteValuesAreSkipped) {
  FrameData nanPose = AFrame();
  nanPose.position.x = std::numeric_limits<float>::quiet_NaN();
  FrameData infinite = AFrame();
  infinite.speed = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> datagram;
  };
  std::vector<Case> cases;
  auto forwarded = [](const Packet& sent, int cut, int damageCount) {
    std::vector<std::uint8_t> datagram;
    Forward(datagram, sent, 3);
    // The last two bytes are the damage and drop counts, so this changes the damage count; -1
    // leaves it as sent.
    if (damageCount >= 0) datagram[datagram.size() - 2] = static_cast<std::uint8_t>(damageCount);
    datagram.resize(datagram.size() - static_cast<std::size_t>(cut));
    // The length byte is brought in line with the shortened data. Otherwise the walk would stop at
    // the record and DecodeFrame would never be tested.
    datagram[0] = static_cast<std::uint8_t>(datagram.size() - 1);
    return datagram;
  };
  cases.push_back({"cut inside the car frame", forwarded(SentFrame(AFrame()), 40, -1)});
  cases.push_back({"no drop count", forwarded(SentFrame(AFrame()), 1, -1)});
  cases.push_back({"damage records announced, none there", forwarded(SentFrame(AFrame()), 0, 2)});
  cases.push_back({"NaN position", forwarded(SentFrame(nanPose), 0, -1)});
  cases.push_back({"infinite speed", forwarded(SentFrame(infinite), 0, -1)});
  for (const Case& c : cases) {
    const auto records = Records(c.datagram, false);
    ASSERT_EQ(records.size(), 1u) << c.what;
    Packet packet(c.datagram);
    RelayFrames::Frame frame;
    EXPECT_FALSE(RelayFrames::DecodeFrame(packet, records[0], 0, frame)) << c.what;
    // A refused frame must leave no half-filled car frame behind for the caller.
    EXPECT_EQ(frame.frame, nullptr) << c.what;
  }
  // A battle frame needs its own bytes after the damage block.
  std::vector<std::uint8_t> whole;
  Forward(whole, SentFrame(AFrame()), 3);
  Packet packet(whole);
  RelayFrames::Frame frame;
  // The frame itself is complete and decodes with a trailer of 0. Asking for 3 bytes that are not
  // there is what makes it fail.
  EXPECT_FALSE(RelayFrames::DecodeFrame(packet, Records(whole, false)[0], 3, frame));
}

}  // namespace
}  // namespace cs::test
