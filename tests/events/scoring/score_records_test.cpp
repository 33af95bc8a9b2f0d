/*
 * Checks the arithmetic of the score forms, their trip through a packet and the texts made from
 * times, without running a race. Zone forms add up into a run's form, which is turned into a plain
 * score record, encoded and decoded again. After encoding, a packet gets its length set and its
 * position put back to 0 before it is decoded.
 */
#include "events/scoring/score_records.h"

#include "wire/packet.h"

#include <gtest/gtest.h>

#include <memory>

namespace cs {
namespace {

using Quarlo::Net::Packet;

std::shared_ptr<SegmentScoreForm> Zone(float speed, bool past = true) {
  auto form = std::make_shared<SegmentScoreForm>();
  form->speed = speed;
  form->past = past;
  return form;
}

TEST(SegmentScoreForms, AFailedZoneOrOneWhoseCostsOutweighItsScoresTotalsZero) {
  auto zone = Zone(6);
  zone->angle = 4;
  EXPECT_EQ(zone->Total(), 10);
  // 10 - 30 would be -20, but the total stops at 0.
  zone->fourWheelOut = -30;
  EXPECT_EQ(zone->Total(), 0);
  // Clears the cost so that the next zero can come from the failure alone.
  zone->fourWheelOut = 0;
  zone->SetFailed(SegmentFailType::HitWall);
  EXPECT_EQ(zone->Total(), 0);
}

TEST(CircuitScoreForms, UndrivenZonesAreCreditedFiveAndABigFailZeroesTheRun) {
  CircuitScoreForm run(false);
  run.AddSegment(Zone(2, true), true);
  auto undriven = Zone(2, false);
  // The undriven zone counts 5 in place of its own speed of 2, which gives 2 + 5 = 7.
  run.AddSegment(undriven, true);
  EXPECT_EQ(run.finalScore, 7);
  EXPECT_TRUE(undriven->madeBasic);
  run.SetBigFailed(BigFailType::OffTrack);
  auto late = Zone(8);
  // A zone added after the big fail is still listed, but its 8 points must not bring the total
  // back.
  run.AddSegment(late, false);
  EXPECT_EQ(run.finalScore, 0);
  EXPECT_EQ(late->failType, SegmentFailType::BigFail);
  EXPECT_EQ(run.segments.size(), 3u);
}

TEST(ChaseScoreForms, AFailedFinalKeepsTheCosts) {
  ChaseScoreForm chase;
  chase.chaseScore = 30;
  chase.hitwall = -5;
  chase.InitFinal(BigFailType::NotFail);
  EXPECT_EQ(chase.finalScore, 25);
  // A second call on the same form: it has to clear scores that the first call had accepted.
  chase.InitFinal(BigFailType::TooSlow);
  EXPECT_EQ(chase.finalScore, 0);
  EXPECT_EQ(chase.chaseScore, 0);
  EXPECT_EQ(chase.hitwall, -5);
}

TEST(ScoreValues, GoToTenthsWithTiesToEven) {
  struct Case {
    float value;
    std::int16_t tenths;
  };
  // 1.25 is 12.5 tenths and goes to the even 12, 1.35 is 13.5 and goes to 14. 5000 would be 50000
  // tenths and is held at the 16-bit limit, while infinity gives 0 rather than that limit.
  for (const Case& c : {Case{1.25f, 12},
                        {1.35f, 14},
                        {2.45f, 24},
                        {-0.05f, 0},
                        {5000, 32767},
                        {-5000, -32768},
                        {std::numeric_limits<float>::infinity(), 0}})
    EXPECT_EQ(SegmentScore::ToShort(c.value), c.tenths) << c.value;
}

CircuitScore SampleRun() {
  CircuitScoreForm run(true);
  for (int i = 0; i < 3; ++i) {
    auto zone = Zone(3.14f + i);
    zone->zoneIndex = i + 1;
    zone->zoneType = ZoneType::LeftTurn;
    zone->hasClippingZone = true;
    zone->angle = 7.77f;
    zone->twoWheelOut = -1.25f;
    run.AddSegment(zone, false);
  }
  return run.CreateScore();
}

TEST(CircuitScores, ComeBackFromTheWireWithinATenth) {
  const CircuitScore sent = SampleRun();
  Packet p;
  sent.Encode(p);
  // 6 bytes in front and 26 for each of the three zones make 84.
  EXPECT_EQ(p.Position, 6 + 26 * 3);
  p.SetLength(p.Position);
  p.Position = 0;
  CircuitScore got;
  ASSERT_TRUE(got.Decode(p));
  ASSERT_EQ(got.segments.size(), 3u);
  // The final score must come back exactly, while the zone values may be off by half a tenth.
  EXPECT_EQ(got.finalScore, sent.finalScore);
  EXPECT_EQ(got.segments[2].zoneIndex, 3);
  EXPECT_EQ(got.segments[2].zoneType, ZoneType::LeftTurn);
  EXPECT_TRUE(got.segments[2].hasClippingZone);
  EXPECT_FALSE(got.segments[2].failed);
  EXPECT_NEAR(got.segments[2].speed, 5.14f, 0.05f);
  EXPECT_NEAR(got.segments[2].wheelsOut, -1.25f, 0.05f);
  EXPECT_NEAR(got.segments[2].Total, sent.segments[2].Total, 0.05f);
}

TEST(ScoreRecords, ARecordCutShortIsRefusedAndLeavesTheFormAsItWas) {
  Packet full;
  SampleRun().Encode(full);
  const int length = full.Position;
  CircuitScore kept;
  kept.finalScore = 42;
  kept.segments.resize(1);
  // Cuts to nothing, to 5 of the 6 bytes in front of the zones, and to one byte short of the full
  // 84.
  for (int cut : {0, 5, length - 1}) {
    Packet p;
    SampleRun().Encode(p);
    p.SetLength(cut);
    p.Position = 0;
    EXPECT_FALSE(kept.Decode(p)) << cut;
    EXPECT_EQ(kept.finalScore, 42);
    EXPECT_EQ(kept.segments.size(), 1u);
  }

  ChaseScoreForm sent;
  sent.chaseScore = 12.3f;
  sent.bigFail = BigFailType::RamHeadCar;
  Packet p;
  sent.Encode(p);
  EXPECT_EQ(p.Position, 23);
  ChaseScoreForm got;
  got.chaseScore = 1;
  p.SetLength(22);
  p.Position = 0;
  EXPECT_FALSE(got.Decode(p));
  EXPECT_EQ(got.chaseScore, 1);
  // Setting the length back to 23 makes the last byte readable again, so the same packet now
  // decodes.
  p.SetLength(23);
  p.Position = 0;
  ASSERT_TRUE(got.Decode(p));
  EXPECT_NEAR(got.chaseScore, 12.3f, 0.05f);
  EXPECT_EQ(got.bigFail, BigFailType::RamHeadCar);
}

TEST(TougeTimes, RoundToTheMillisecondAndCarry) {
  EXPECT_EQ(TougeScoreForm::GetTimeString(83.4567f), "01' 23\" 457");
  // Rounding comes before the split: 59.9996 s is 60000 ms, which carries into the minute.
  EXPECT_EQ(TougeScoreForm::GetTimeString(59.9996f), "01' 00\" 000");
  EXPECT_EQ(TougeScoreForm::GetShortTimeString(83.4567f), "01' 23\"");
  // The argument counts stars lost: 0 shows all five, 5 shows none, and a value below the range
  // gives an empty string.
  EXPECT_EQ(TougeScoreForm::GetStarString(0), "★★★★★");
  EXPECT_EQ(TougeScoreForm::GetStarString(5), "");
  EXPECT_EQ(TougeScoreForm::GetStarString(-1), "");
}

}  // namespace
}  // namespace cs
