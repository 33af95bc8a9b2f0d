// The replay stream byte for byte: blocks, ring bookkeeping, version gates, and damaged input refused before it
// can allocate or index.
#include "events/replay/damage_part_playback.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/playback.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_io.h"
#include "events/replay/replay_snapshot.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cs {
namespace {

// Position, heading, speed and rpm all follow from `x`, so a frame that lands in the wrong slot
// shows in its values: x = 3 gives position (3, 0.5, 6), a heading of 30 degrees and 1003 rpm.
FrameData Frame(float time, float x) {
  FrameData f;
  f.time = time;
  f.position = {x, 0.5f, 2 * x};
  f.rotation = glm::angleAxis(glm::radians(10 * x), Vec3(0, 1, 0));
  f.moveDirection = {0, 0, 1};
  f.speed = x;
  f.rpm = static_cast<std::int16_t>(1000 + x);
  f.dlFL = f.dlFR = f.dlRL = f.dlRR = 0.5f;
  return f;
}

/// A ring of `capacity` that has taken `count` ticks, one every 1/30 s.
Playback::Ring Ticks(int count, int capacity) {
  // The ring gets a fresh vector, so rings made here share no storage. Once `count` passes
  // `capacity` the oldest ticks are overwritten: 7 ticks in a ring of 5 leave ticks 2 to 6, with 5
  // and 6 in slots 0 and 1.
  Playback::Ring ring(std::make_shared<std::vector<FrameData>>(), capacity);
  for (int i = 0; i < count; ++i) ring.Add(Frame(i / 30.0f, static_cast<float>(i)));
  return ring;
}

// Copies the bytes because fields may start at odd offsets such as 17 or 25, where reading through
// a cast pointer would be undefined. There is no bounds check, so the caller must know that `at +
// 4` lies within the buffer.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST(ReplayStream, AWrappedCarRecordingRoundTripsInStorageOrderWithItsRingState) {
  CarRecording recording{0, 0, Ticks(7, 5), {}};
  // Item 0 is the oldest frame still held, tick 2, and item 4 the newest, tick 6, so the times
  // span what is left in the ring and not all seven ticks.
  recording.starttime = recording.frames.Item(0).time;
  recording.rectime = recording.frames.Item(4).time;
  ASSERT_TRUE(recording.frames.Full());
  ASSERT_EQ(recording.frames.Head(), 2);

  ByteWriter w;
  recording.Write(w);
  const auto& bytes = w.Buffer();
  // start, end, count, capacity, head, tail, full, B, the frames, part count.
  EXPECT_EQ(Int32At(bytes, 8), 5);
  EXPECT_EQ(Int32At(bytes, 12), 5);
  EXPECT_EQ(Int32At(bytes, 16), 2);
  EXPECT_EQ(Int32At(bytes, 20), 2);
  EXPECT_EQ(bytes[24], 1);
  // The area length counts bytes, not frames: 5 * 57 = 285. It ends a 29-byte header, and the four
  // bytes of the part count bring the whole to 318.
  EXPECT_EQ(Int32At(bytes, 25), 5 * 57);
  ASSERT_EQ(bytes.size(), 29u + 5 * 57 + 4);
  float firstSlotTime;
  std::memcpy(&firstSlotTime, bytes.data() + 29, 4);
  EXPECT_FLOAT_EQ(firstSlotTime, 5 / 30.0f) << "slot 0 first, not the oldest";

  Playback read;
  ByteReader r(bytes);
  read.ReadFromStream(r);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(read.frames.Head(), 2);
  EXPECT_TRUE(read.frames.Full());
  // `Item` counts from the oldest frame, so the order is right only if the head came back along
  // with the slots: item 0 must be tick 2 out of slot 2.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(read.frames.Item(i).time, (i + 2) / 30.0f);
  EXPECT_NEAR(read.frames.Item(4).position.x, 6, 1e-5f);
  EXPECT_FLOAT_EQ(read.starttime, recording.starttime);
}

TEST(ReplayStream, StringsCarrySevenBitLengths) {
  ByteWriter w;
  replay_io::WriteString(w, std::string(200, 'a'));
  // Two length bytes and 200 characters; a length below 128 would fit in one byte.
  ASSERT_EQ(w.Buffer().size(), 202u);
  EXPECT_EQ(w.Buffer()[0], 0xC8);  // 200 = 0b1'1001000: low seven bits with the high bit set, then 1
  EXPECT_EQ(w.Buffer()[1], 0x01);
  ByteReader r(w.Buffer());
  EXPECT_EQ(replay_io::ReadString(r), std::string(200, 'a'));
}

TEST(ReplayStream, AKeyRunWrappingTheStorageEndIsWrittenTwiceAndReadsAsTheSameDamage) {
  DamagePartPlayback track;
  track.frames = DamagePartPlayback::Ring(std::make_shared<std::vector<DamagePartFrame>>(), 4);
  auto clean = std::make_shared<DamagePartKeyFrame>();
  auto dented = std::make_shared<DamagePartKeyFrame>();
  dented->hp = 40;
  dented->datas = std::vector<DamageData>{DamageData{{0.1f, 0, 0}, {0, 0, 1}, 0.2f, 0.5f, 0.25f}};
  // Six keys go into four slots, so the last two dented ones overwrite both clean ones.
  for (const auto& key : {clean, clean, dented, dented, dented, dented}) track.frames.Add({key, nullptr});
  // Storage: dented, dented, dented, dented with the head at 2: the run wraps, but is one key in memory.
  ByteWriter w;
  track.WriteToStream(w);
  EXPECT_EQ(Int32At(w.Buffer(), 17), 1) << "one run of one key";

  DamagePartPlayback mixed;
  mixed.frames = DamagePartPlayback::Ring(std::make_shared<std::vector<DamagePartFrame>>(), 4);
  for (const auto& key : {clean, clean, dented, dented, clean}) mixed.frames.Add({key, nullptr});
  // Storage: clean, clean, dented, dented: slot 0 is the newest clean, slot 1 the oldest: same key, one run.
  ByteWriter w2;
  mixed.WriteToStream(w2);
  EXPECT_EQ(Int32At(w2.Buffer(), 17), 2);

  DamagePartPlayback wrapped;
  wrapped.frames = DamagePartPlayback::Ring(std::make_shared<std::vector<DamagePartFrame>>(), 4);
  for (const auto& key : {clean, dented, dented, clean, clean}) wrapped.frames.Add({key, nullptr});
  // Storage: clean (newest), dented (oldest), dented, clean: the clean run wraps and is written twice.
  ByteWriter w3;
  wrapped.WriteToStream(w3);
  EXPECT_EQ(Int32At(w3.Buffer(), 17), 3);
  DamagePartPlayback back;
  ByteReader r(w3.Buffer());
  // Item 0 is the oldest frame, here slot 1, so items 0 and 1 are the dented pair and items 2 and
  // 3 the clean run that was split between slots 3 and 0.
  back.ReadFromStream(r, 4);
  ASSERT_EQ(back.frames.Count(), 4);
  EXPECT_FLOAT_EQ(back.frames.Item(1).key->hp, 40);
  ASSERT_TRUE(back.frames.Item(1).key->datas);
  // The tolerance is one step of a 0 to 1 value held in a byte.
  EXPECT_NEAR((*back.frames.Item(1).key->datas)[0].damage, 0.5f, 1.0f / 255);
  EXPECT_EQ(back.frames.Item(0).key, back.frames.Item(1).key) << "a run shares its key after the round trip";
  EXPECT_FLOAT_EQ(back.frames.Item(3).key->hp, 100) << "the oldest clean slot and the newest read back alike";
}

TEST(ReplayStream, DamagedCountsAndRingStatesAreRefusedBeforeAnythingIsAllocated) {
  // Three ticks do not fill a ring of ten, so the good stream has count 3, tail 3 and a clear full
  // flag, and each case below breaks one field of it. The part count sits behind the frames, at 29
  // + 171 = 200.
  CarRecording recording{0, 1, Ticks(3, 10), {}};
  ByteWriter good;
  recording.Write(good);
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
  };
  const Case cases[] = {
      {"a frame count beyond the input", 8, 100000000},
      {"a negative frame count", 8, -1},
      {"a frame area that is not 57 bytes a frame", 25, 3 * 57 - 1},
      {"a capacity that allows no ring", 12, 0},
      {"a tail that is not the count of a ring that is not full", 20, 2},
      {"a head outside the ring", 16, 7},
      {"a part count the car does not have", 29 + 3 * 57, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good.Buffer();
    // The bytes are a fresh copy in each pass, so the damage of one case does not reach the next.
    std::memcpy(bytes.data() + c.at, &c.value, 4);
    Playback read;
    ByteReader r(bytes);
    // Just the part count case expects a logged error. The optional keeps that guard alive to the
    // end of the pass, beyond the read that has to log.
    std::optional<test::ExpectedError> partCount;
    if (c.at == 29 + 3 * 57) partCount.emplace("actual par count");
    EXPECT_ANY_THROW(read.ReadFromStream(r)) << c.what;
    EXPECT_EQ(read.frames.Count(), 0) << c.what << ": the recorder keeps its own ring";
  }
  std::vector<std::uint8_t> cut = good.Buffer();
  // 204 bytes become 174, which ends inside the third frame (bytes 143 to 199) while the header
  // still promises three.
  cut.resize(cut.size() - 30);
  Playback read;
  ByteReader r(cut);
  EXPECT_THROW(read.ReadFromStream(r), EndOfInput);
}

TEST(ReplayStream, AKeyIndexOutsideTheKeysFailsTheDecoding) {
  DamagePartPlayback track;
  track.frames.Add({std::make_shared<DamagePartKeyFrame>(), nullptr});
  ByteWriter w;
  track.WriteToStream(w);
  std::vector<std::uint8_t> bytes = w.Buffer();
  const std::int32_t bad = 1;
  // The key index takes the four bytes before the last one. With a single key only index 0 is
  // valid, so 1 is the first value out of range.
  std::memcpy(bytes.data() + bytes.size() - 5, &bad, 4);
  test::ExpectedError guard("KeyIndex = 1");
  DamagePartPlayback back;
  ByteReader r(bytes);
  EXPECT_ANY_THROW(back.ReadFromStream(r, 1));
}

TEST(ReplayStream, EnvironmentFramesAreSeventyTwoBytesAndRoundTrip) {
  DriftEvironment environment;
  EvironmentFD frame;
  frame.time = 1.5f;
  frame.startElementId = 2;
  frame.startSignal = 3;
  frame.sPosition = {1, 2, 3};
  frame.sRotation = glm::angleAxis(0.5f, Vec3(0, 1, 0));
  environment.playback->frames.Add(frame);
  // Start and end are both the time of the one frame, so playback at 1.5 s has exactly that frame
  // to show.
  environment.playback->rectime = environment.playback->starttime = 1.5f;
  ByteWriter w;
  environment.playback->WriteToStream(w);
  // The 25 bytes in front equal six four-byte fields and a flag byte, the size of what a car
  // recording holds ahead of its area length.
  EXPECT_EQ(w.Buffer().size(), 25u + 72);
  DriftEvironment back;
  ByteReader r(w.Buffer());
  back.playback->ReadFromStream(r);
  const EvironmentFD* shown = back.playback->PlayPosition(1.5f);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->startElementId, 2);
  EXPECT_EQ(shown->startSignal, 3);
  EXPECT_FLOAT_EQ(shown->sRotation.y, frame.sRotation.y);
  EXPECT_FLOAT_EQ(shown->sRotation.w, frame.sRotation.w);
}

TEST(ReplayStream, TheHeaderHoldsVersionTrackTypeTimeCountHeadTailAndCarCount) {
  ReplaySnapshot snapshot;
  snapshot.dataVersion = 10000;
  snapshot.trackId = 1;
  snapshot.raceType = 1;
  snapshot.timeCount = 42;
  snapshot.head = 0.5f;
  snapshot.tail = 9;
  ReplaySnapshot::Car car;
  car.racerName = "Rin";
  car.carRecord = {0, 0};
  snapshot.cars.push_back(car);
  ByteWriter w;
  snapshot.Write(w);
  const auto& b = w.Buffer();
  EXPECT_EQ(Int32At(b, 0), 10000);
  EXPECT_EQ(Int32At(b, 4), 1);
  EXPECT_EQ(Int32At(b, 8), 1);
  EXPECT_EQ(Int32At(b, 12), 42);
  // Head and tail take bytes 16 to 23 and are not compared here. The name follows the car count,
  // with its length at 28 and its letters at 29 to 31; two record bytes then put the livery flag
  // at 34.
  EXPECT_EQ(Int32At(b, 24), 1);
  EXPECT_EQ(b[28], 3);
  EXPECT_EQ(std::string(b.begin() + 29, b.begin() + 32), "Rin");
  EXPECT_EQ(b[34], 0) << "after the record, the livery flag: none";
}

}  // namespace
}  // namespace cs
