// Playing recordings back: the frame search, the manager's wrap at both ends, single-car ghosts, the speed
// modifier and the rule on skid marks.
#include "events/replay/playback.h"
#include "core/race_flags.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/playback_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cs {
namespace {

FrameData At(float time, float x, bool offline = false) {
  FrameData f;
  f.time = time;
  f.position = {x, 0, 0};
  f.rotation = glm::identity<Quat>();
  f.offline = offline;
  return f;
}

/// A recorder holding frames at the given times, x = 10 × time.
Playback Recorded(std::initializer_list<float> times) {
  Playback pb;
  for (float t : times) pb.frames.Add(At(t, 10 * t));
  pb.starttime = pb.frames.Item(0).time;
  pb.rectime = pb.frames.Item(pb.frames.Count() - 1).time;
  // Six frames over 5 s give a rate of 1.2. A single frame has a span of zero, so the float
  // division gives infinity. The list must not be empty, because Item(0) is read.
  pb.AVG_FPS = static_cast<float>(pb.frames.Count()) / (pb.rectime - pb.starttime);
  return pb;
}

TEST(Playback, FramesAreInterpolatedAndAnExactTimeIsTheLowerFrame) {
  Playback pb = Recorded({0, 0.1f, 0.2f, 0.3f});
  struct Case {
    float t;
    float x;
    int lower;
  };
  // All cases share one recorder, and their mixed order makes the search go forwards and, from 0.3
  // to 0, backwards. The last frame has no upper neighbour and is its own lower frame.
  const Case cases[] = {{0.15f, 1.5f, 1}, {0.2f, 2, 2}, {0.3f, 3, 3}, {0, 0, 0}, {0.05f, 0.5f, 0}};
  for (const Case& c : cases) {
    const FrameData* f = pb.Render(c.t);
    ASSERT_TRUE(f) << c.t;
    EXPECT_NEAR(f->position.x, c.x, 1e-5f) << c.t;
    EXPECT_EQ(pb.lastIndex, c.lower) << c.t;
  }
  EXPECT_FALSE(pb.Render(0.31f)) << "outside the recording there is no frame";
  EXPECT_FALSE(pb.Render(-0.01f));
}

TEST(Playback, AJumpStartsFromTheRateEstimateAndAnInfiniteRateFromTheOldest) {
  Playback pb = Recorded({0, 1, 2, 3, 4, 5});
  // Leaves the playhead at 0.5, which makes 4.5 a jump. The estimate is 1.2 × 4.5 = 5.4, beyond
  // the right lower frame 4, so the search has to come down from there.
  pb.Render(0.5f);
  const FrameData* f = pb.Render(4.5f);  // more than 1 s away: searched from AVG_FPS × t
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->position.x, 45, 1e-4f);
  pb.AVG_FPS = std::numeric_limits<float>::infinity();
  // A last time of 100 makes 2.5 a jump again, so the infinite rate is really used; infinity times
  // 2.5 is no usable index.
  pb.lastPlyTime = 100;
  f = pb.Render(2.5f);
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->position.x, 25, 1e-4f);
}

TEST(Playback, AnOfflineFrameIsShownAsItIs) {
  Playback pb;
  pb.frames.Add(At(0, 0));
  pb.frames.Add(At(1, 10, true));
  pb.starttime = 0;
  pb.rectime = 1;
  const FrameData* f = pb.Render(0.5f);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->offline);
}

TEST(Playback, ACopySharesTheFramesAndClearingGivesTheSourceNewOnes) {
  Playback pb = Recorded({0, 0.5f, 1});
  const auto copy = pb.Copy();
  // The copy refers to the same frames, so clearing must give the source a new store; emptying the
  // shared one would take the ghost's three frames too.
  pb.Clear();
  EXPECT_EQ(pb.frames.Count(), 0);
  EXPECT_EQ(copy->frames.Count(), 3) << "a ghost keeps its frames when its car records again";
  EXPECT_FLOAT_EQ(copy->rectime, 1);
  EXPECT_TRUE(copy->parts.empty());
}

TEST(Playback, ASingleCarReplayWrapsByModuloAndBackwardsToJustBeforeTheEnd) {
  Playback pb = Recorded({1, 2, 3});
  pb.SingleStartReplay(7.5f, false);
  // The recording runs from 1 to 3, a length of 2. The modulo is taken of the time itself, not of
  // its distance from the start: 7.5 leaves 1.5, which gives 2.5.
  EXPECT_FLOAT_EQ(pb.position, 1 + std::fmod(7.5f, 2.0f));
  pb.SingleStartReplay(0.2f, false);
  EXPECT_FLOAT_EQ(pb.position, 1);
  pb.SingleReplay(-0.5f);
  EXPECT_FLOAT_EQ(pb.position, 3 - 0.00001f);
  pb.SingleReplay(0.75f);
  EXPECT_FLOAT_EQ(pb.position, 1 + std::fmod(3.74999f, 2.0f));
}

TEST(Playback, AZeroLengthRecordingNeverGivesANonFinitePosition) {
  // Start and end are both 2, so the length is zero, and a floating-point modulo by zero is NaN.
  Playback pb = Recorded({2});
  pb.SingleStartReplay(5, false);
  EXPECT_TRUE(std::isfinite(pb.position));
  pb.SingleReplay(1);
  EXPECT_TRUE(std::isfinite(pb.position));
}

TEST(Playback, SkidMarksAreLaidOnlyPlayingForwardsOverNewGround) {
  Playback pb = Recorded({0, 1, 2, 3});
  pb.ResetPlayhead(0);
  pb.PlayPosition(1, 0.1f);
  EXPECT_TRUE(pb.IsNeedRenderSkidmark());
  pb.PlayPosition(0.9f, -0.1f);
  EXPECT_FALSE(pb.IsNeedRenderSkidmark()) << "rewinding lays no marks";
  // The step is forwards, but 0.95 is still behind the furthest point played, 1; only 1.05 gets
  // past it.
  pb.PlayPosition(0.95f, 0.05f);
  EXPECT_FALSE(pb.IsNeedRenderSkidmark()) << "nor does playing again over marked ground";
  pb.PlayPosition(1.05f, 0.1f);
  EXPECT_TRUE(pb.IsNeedRenderSkidmark());
}

TEST(PlaybackSpeedModifier, SlowsOnlyStrictlyInsideItsRanges) {
  PlaybackSpeedModifier slow(0.1f);
  slow.AddRange(4.8f, 5);
  EXPECT_FLOAT_EQ(slow.multipiler(4.9f), 0.1f);
  EXPECT_FLOAT_EQ(slow.multipiler(4.8f), 1);
  EXPECT_FLOAT_EQ(slow.multipiler(5), 1);
  EXPECT_FLOAT_EQ(slow.multipiler(1), 1);
}

class ManagerTest : public testing::Test {
 protected:
  // MAX_FRAMES is static and limits the ring, so five makes it wrap after a few ticks. Without the
  // restore, later tests would record into the same tiny ring.
  void SetUp() override { PlaybackManager::MAX_FRAMES = 5; }
  void TearDown() override { PlaybackManager::MAX_FRAMES = 60; }
};

TEST_F(ManagerTest, TheTimeRingKeepsTheLastTicksAndTheReplayWrapsAtBothEnds) {
  PlaybackManager pm(nullptr);
  pm.StartRecord();
  for (int i = 0; i < 8; ++i) pm.TickRecord(0.5f);
  EXPECT_FLOAT_EQ(pm.tail, 4);
  EXPECT_FLOAT_EQ(pm.head, 2) << "five ticks kept: 2, 2.5, 3, 3.5, 4";

  pm.StartReplay(9.5f, false);
  EXPECT_FLOAT_EQ(pm.position, 2 + std::fmod(9.5f, 2.0f));
  pm.StartReplay(1, false);
  EXPECT_FLOAT_EQ(pm.position, 2);
  EXPECT_EQ(pm.state, PlaybackState::Replaying);
  // 2 + 2.5 = 4.5 lies past the tail at 4. A single car's recorder would wrap this by modulo to
  // 2.5; the manager goes to the head instead.
  pm.Replay(2.5f);
  EXPECT_FLOAT_EQ(pm.position, 2) << "past the tail: back to the head, no modulo";
  pm.Replay(-0.1f);
  EXPECT_FLOAT_EQ(pm.position, 4 - 0.00001f) << "backwards past the head: just before the tail";
}

TEST_F(ManagerTest, ARecordingOfOneTickPlaysBackwardsAndPausedWithoutLeavingItself) {
  // A run left after its first record tick: the backward wrap must not land before the head, where the
  // environment logs every frame and the cars are hidden.
  PlaybackManager pm(nullptr);
  pm.SetEvironment(std::make_shared<DriftEvironment>());
  pm.StartRecord();
  pm.TickRecord(1 / 30.0f);
  pm.StartReplay(0, false);
  // Head and tail are both 1/30 here, so the usual landing place, 0.00001 before the tail, would
  // be outside the recording. Steps of either sign and of zero must all stay on the head.
  for (float step : {-1 / 60.0f, 0.0f, 0.0f, 1 / 60.0f, -1 / 60.0f}) {
    pm.Replay(step);
    EXPECT_FLOAT_EQ(pm.position, pm.head) << "step " << step;
  }
  pm.GoToLastFrame();
  EXPECT_FLOAT_EQ(pm.position, pm.head);

  Playback ghost = Recorded({1});
  ghost.SingleStartReplay(1, false);
  ghost.SingleReplay(-0.5f);
  EXPECT_FLOAT_EQ(ghost.position, 1);
}

TEST_F(ManagerTest, TheFinishReplaysAtATenthAndRecordedTimeFollowsTheTimeScale) {
  PlaybackManager pm(nullptr);
  pm.StartRecord();
  pm.TickRecord(1);
  RaceFlags::simulationTimeScale = 0.1f;
  pm.TickRecord(1);
  RaceFlags::simulationTimeScale = 1;
  EXPECT_FLOAT_EQ(pm.tail, 1.1f);
  pm.playbackSpeedModifier.emplace(0.1f);
  // The head is 1 and the tail 1.1, so the range is 0.9 to 1.1 and playback starts strictly inside
  // it: a tick of 0.5 advances 0.05. The global time scale is already back at 1, so the slowdown
  // comes from the modifier alone.
  pm.playbackSpeedModifier->AddRange(pm.tail - 0.2f, pm.tail);
  pm.StartReplay(1.0f, false);
  pm.TickReplay(0.5f);
  EXPECT_FLOAT_EQ(pm.position, 1.05f);
  pm.Stop();
  pm.TickReplay(0.5f);
  EXPECT_FLOAT_EQ(pm.position, 1.05f) << "a stopped manager does not play";
}

}  // namespace
}  // namespace cs
