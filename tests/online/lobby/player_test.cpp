/*
 * Checks the two receiving ends of another member's data: the joining of chunks into one payload,
 * and the choice and timing of movement frames. Both must cope with datagrams that are repeated,
 * late or malformed, so the return values matter as much as the stored state: true means the input
 * was taken, false that it was ignored. No network is involved.
 */
#include "online/player.h"

#include <gtest/gtest.h>

namespace cs::Online {
namespace {

using Quarlo::Net::LobbyCmd;
using Quarlo::Net::Packet;

using Quarlo::Net::CarDataChunk;
using Quarlo::Net::SplittedBytes;

std::shared_ptr<FrameData> FrameAt(float time) {
  auto frame = std::make_shared<FrameData>();
  frame->time = time;
  return frame;
}

TEST(SplittedBytes, ChunksOfABatchAreJoinedInIndexOrderAndRepeatsIgnored) {
  SplittedBytes sb;
  EXPECT_TRUE(sb.Update(CarDataChunk{1, 7, 2, 1, {3, 4}}));
  EXPECT_FALSE(sb.Valid);
  EXPECT_FALSE(sb.Update(CarDataChunk{1, 7, 2, 1, {9, 9}}));
  // Index 5 lies outside a batch of two chunks.
  EXPECT_FALSE(sb.Update(CarDataChunk{1, 7, 2, 5, {9}}));
  EXPECT_TRUE(sb.Update(CarDataChunk{1, 7, 2, 0, {1, 2}}));
  EXPECT_TRUE(sb.Valid);
  EXPECT_EQ(sb.data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  // Any other batch id opens a new batch, even an older one; the complete data stay until it is whole.
  EXPECT_TRUE(sb.Update(CarDataChunk{1, 6, 2, 0, {8}}));
  EXPECT_EQ(sb.data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(sb.Update(CarDataChunk{1, 6, 2, 1, {9}}));
  EXPECT_EQ(sb.data, (std::vector<std::uint8_t>{8, 9}));
}

TEST(SplittedBytes, AChunkWhoseLengthLiesIsIgnored) {
  // Four payload bytes follow, so -4 is no length at all and 30 claims more than the packet holds.
  for (const std::int16_t length : {std::int16_t{-4}, std::int16_t{30}}) {
    Packet packet;
    Quarlo::Net::BeginCommand(packet, LobbyCmd::CarData);
    packet.Write(std::uint32_t{1});
    packet.Write(std::uint8_t{1});
    packet.Write(std::uint8_t{0});
    packet.Write(length);
    packet.Write(std::vector<std::uint8_t>(4, 1));
    // Writing left the position at the end; reading has to start at the body.
    packet.Position = Packet::HeaderLength;
    SplittedBytes sb;
    EXPECT_FALSE(sb.Update(packet, "Ren")) << length;
    EXPECT_FALSE(sb.Valid);
  }
}

TEST(Player, OnlyFramesNewerThanTheNewestAreTaken) {
  Player player;
  EXPECT_TRUE(player.PushFrame(FrameAt(1.0f), 0));
  EXPECT_FALSE(player.PushFrame(FrameAt(1.0f), 0));
  EXPECT_TRUE(player.PushFrame(FrameAt(2.0f), 0));
  EXPECT_FALSE(player.PushFrame(FrameAt(1.5f), 0));  // between the two
  EXPECT_FALSE(player.PushFrame(FrameAt(2.0f), 0));  // equal to the newest
  EXPECT_TRUE(player.PushFrame(FrameAt(3.0f), 0));
  // f0 and f1 are the two newest accepted frames; the refused ones moved neither.
  EXPECT_EQ(player.f0->time, 2.0f);
  EXPECT_EQ(player.f1->time, 3.0f);
}

TEST(Player, TheClockOffsetLeavesOutTheFirstSamplesAndFreezesAfterFortyFive) {
  Player player;
  // Sample i is i seconds: frame time i, local time 0, no travel.
  for (int i = 1; i <= 30; ++i) player.PushFrame(FrameAt(static_cast<float>(i)), 0);
  // The mean of 1 to 30 is 465 / 30 = 15.5, so up to 30 samples all still count.
  EXPECT_FLOAT_EQ(player.deltaTime, 15.5f);
  player.PushFrame(FrameAt(31), 0);
  EXPECT_FLOAT_EQ(player.deltaTime, 23.5f);  // the mean of samples 16 to 31
  for (int i = 32; i <= 45; ++i) player.PushFrame(FrameAt(static_cast<float>(i)), 0);
  const float frozen = player.deltaTime;
  player.PushFrame(FrameAt(100), 0);
  EXPECT_EQ(player.deltaTime, frozen);
  player.ForceRecountDelta();
  player.PushFrame(FrameAt(101), 100);
  // The recount starts from nothing: one sample, 101 - 100, decides the offset.
  EXPECT_FLOAT_EQ(player.deltaTime, 1.0f);
}

}  // namespace
}  // namespace cs::Online
