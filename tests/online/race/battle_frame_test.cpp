/*
 * Checks how a battle frame and the head of a battle message cross the wire. Frames are encoded
 * into a bare packet, rewound and decoded again, since writing and reading move the same Position.
 * The cases pin how a float score becomes one byte, how the flags share another, and that a
 * refused decode leaves the target as it was. The message cases build a full header first, because
 * the head is read from behind it.
 */
#include "online/race/battle_frame.h"

#include "wire/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cs::Online {
namespace {

using Quarlo::Net::Packet;

TEST(BattleFrame, TheInstantScoreTravelsRoundedHalfToEvenAndCappedAt254) {
  // The ties show the rule: 0.5 goes down to 0 and 2.5 to 2, while 1.5 goes up to 2 and 253.5 to
  // 254. NaN has its own case because converting it to an integer is undefined in C++.
  const std::pair<float, int> cases[] = {{0, 0},
                                         {-3, 0},
                                         {0.5f, 0},
                                         {1.5f, 2},
                                         {2.5f, 2},
                                         {253.4f, 253},
                                         {253.5f, 254},
                                         {254.6f, 254},
                                         {300, 254},
                                         {std::numeric_limits<float>::quiet_NaN(), 0},
                                         {std::numeric_limits<float>::infinity(), 254}};
  for (const auto& [instant, expected] : cases) {
    EXPECT_EQ(BattleFrame::ScoreByte(instant), expected) << instant;
  }
}

TEST(BattleFrame, ThreeBytesCarryScoreFailAndFlagsBothWays) {
  BattleFrame sent;
  sent.SetScore(300);
  sent.bigFail = BigFailType::OffTrack;
  sent.finished = true;
  sent.slowMotion = true;
  Packet p;
  p.Position = 0;
  sent.Encode(p);
  ASSERT_EQ(p.Length(), 3);
  EXPECT_EQ(p.data[0], 254);
  EXPECT_EQ(p.data[1], 2);
  // The two flags that are set take one bit each, bits 0 and 2 together making 5; yellowCard is
  // false and adds nothing.
  EXPECT_EQ(p.data[2], 0b101);

  p.Position = 0;
  BattleFrame read;
  ASSERT_TRUE(read.Decode(p));
  EXPECT_EQ(read.score, 254);
  EXPECT_EQ(read.bigFail, BigFailType::OffTrack);
  EXPECT_TRUE(read.finished);
  EXPECT_FALSE(read.yellowCard);
  EXPECT_TRUE(read.slowMotion);
}

TEST(BattleFrame, AShortOrUnknownFrameLeavesTheLastOneStanding) {
  BattleFrame kept;
  kept.score = 40;
  kept.yellowCard = true;
  Packet shortOne;
  shortOne.Position = 0;
  shortOne.Write(std::uint8_t{9});
  shortOne.Write(std::uint8_t{0});
  shortOne.Position = 0;
  EXPECT_FALSE(kept.Decode(shortOne));
  Packet unknownFail;
  unknownFail.Position = 0;
  // Three bytes are the full length, so the fail value 77 is the sole reason to refuse. A decoder
  // that stored the score before checking it would leave 9 instead of 40.
  for (std::uint8_t b : {std::uint8_t{9}, std::uint8_t{77}, std::uint8_t{1}}) unknownFail.Write(b);
  unknownFail.Position = 0;
  EXPECT_FALSE(kept.Decode(unknownFail));
  EXPECT_EQ(kept.score, 40);
  EXPECT_TRUE(kept.yellowCard);
  EXPECT_FALSE(kept.finished);
}

TEST(BattleMessage, TheHeadNamesSenderKindAndForScoresTheRun) {
  Packet p;
  p.GenerateHeader(42);
  p.Write(std::uint64_t{0xABCDEF});
  p.Write(static_cast<std::uint8_t>(BattleMessageType::ChaserScore));
  p.Write(std::uint8_t{2});
  const auto head = BattleMessageHead::Read(p);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->sender, 0xABCDEFu);
  EXPECT_EQ(head->type, BattleMessageType::ChaserScore);
  EXPECT_EQ(head->lapIndex, 2);
  // The cursor must end right behind the run byte, with nothing left over.
  EXPECT_EQ(p.Position, p.Length());

  Packet cut;
  cut.GenerateHeader(42);
  cut.Write(std::uint64_t{1});
  cut.Write(static_cast<std::uint8_t>(BattleMessageType::LeaderScore));
  // A score message without its run byte is refused, while the equally long restart below is
  // accepted because it carries no run.
  EXPECT_FALSE(BattleMessageHead::Read(cut));
  Packet restart;
  restart.GenerateHeader(42);
  restart.Write(std::uint64_t{1});
  restart.Write(static_cast<std::uint8_t>(BattleMessageType::RestartBattle));
  ASSERT_TRUE(BattleMessageHead::Read(restart));
  EXPECT_EQ(BattleMessageName(BattleMessageHead::Read(restart)->type), "RestartBattle");
}

}  // namespace
}  // namespace cs::Online
