#include "engine/base/clock.h"
#include "engine/base/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace cs {
namespace {

TEST(Clock, FixedStepAdvancesGameTimeByItsScale) {
  auto owned = std::make_unique<FixedClock>();
  FixedClock& clock = *owned;
  ScopedClock installed(std::move(owned));
  ASSERT_EQ(&Clock::Current(), &clock);
  for (int i = 0; i < 60; ++i) clock.BeginFrame();
  EXPECT_NEAR(clock.Time(), 1.0, 1e-5);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 1.0f / 60);
  EXPECT_FLOAT_EQ(clock.SmoothDeltaTime(), 1.0f / 60);
  clock.SetTimeScale(0.1f);
  for (int i = 0; i < 60; ++i) clock.BeginFrame();
  EXPECT_NEAR(clock.Time(), 1.1, 1e-5);
  EXPECT_NEAR(clock.UnscaledTime(), 2.0, 1e-5);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.1f / 60);
  EXPECT_EQ(clock.FrameCount(), 120);
}

TEST(Clock, LongFramesAreCutToTheMaximum) {
  ScopedClock installed(std::make_unique<FixedClock>(2.0f));
  Clock::Current().BeginFrame();
  EXPECT_FLOAT_EQ(Clock::Current().DeltaTime(), 1.0f / 3);
}

TEST(Clock, StopwatchCountsWholeFixedSteps) {
  ScopedClock installed(std::make_unique<FixedClock>());
  Stopwatch watch;
  Clock::Current().BeginFrame();
  const std::int64_t step = watch.ElapsedNanoseconds();
  EXPECT_NEAR(static_cast<double>(step), 1e9 / 60, 2.0);
  for (int i = 0; i < 2; ++i) Clock::Current().BeginFrame();
  EXPECT_EQ(watch.ElapsedNanoseconds(), 3 * step);
}

TEST(Clock, WallClockTicksCountFromYearOne) {
  auto owned = std::make_unique<FixedClock>();
  FixedClock& clock = *owned;
  ScopedClock installed(std::move(owned));
  EXPECT_EQ((clock.UtcNow() - kUnixEpochTicks) / kTicksPerSecond, 1'735'689'600);  // 2025-01-01
  clock.SetLocalOffset(2 * 3600LL * kTicksPerSecond);
  EXPECT_EQ(clock.LocalNow() - clock.UtcNow(), 72'000'000'000);
  clock.Advance(kTicksPerSecond);
  EXPECT_EQ((clock.UtcNow() - kUnixEpochTicks) / kTicksPerSecond, 1'735'689'601);
  EXPECT_EQ(clock.SteadyNanoseconds(), 1'000'000'000);

  RealClock real;
  const Ticks expected = kUnixEpochTicks + static_cast<Ticks>(std::time(nullptr)) * kTicksPerSecond;
  EXPECT_NEAR(static_cast<double>(real.UtcNow() - expected), 0.0, 2.0 * kTicksPerSecond);
}

TEST(Clock, SharedRandomRepeatsUnderAFixedSeed) {
  std::uint32_t first;
  {
    ScopedClock installed(std::make_unique<FixedClock>(1.0f / 60, FixedClock::kDefaultUtc, 5));
    first = Clock::Current().Rng().NextUInt();
  }
  ScopedClock installed(std::make_unique<FixedClock>(1.0f / 60, FixedClock::kDefaultUtc, 5));
  EXPECT_EQ(Clock::Current().Rng().NextUInt(), first);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

constexpr std::int64_t kMs = 1'000'000;

/// The steady times at which frames that each take `work` ns to draw are shown under `pacer`.
std::vector<std::int64_t> ShowTimes(FramePacer& pacer, const std::vector<std::int64_t>& work) {
  std::vector<std::int64_t> shown;
  std::int64_t now = 0;
  for (std::int64_t w : work) {
    now += w;
    now += pacer.WaitBeforeShowing(now);
    shown.push_back(now);
  }
  return shown;
}

TEST(FramePacer, AFastDisplayIsHeldToSixtyFramesASecondSoThatFrameCountsKeepTheirLength) {
  // A 144 Hz display hands back a frame every 6.9 ms; 720 frames (the lobby's reply time-out) then last 12 s.
  FramePacer pacer(60);
  const auto shown = ShowTimes(pacer, std::vector<std::int64_t>(721, 6'944'444));
  EXPECT_NEAR(static_cast<double>(shown.back() - shown.front()) / 1e9, 12.0, 0.001);
  // Frames that take longer than a sixtieth are not held back, and nothing paces without a target.
  FramePacer slow(60);
  const auto slowShown = ShowTimes(slow, std::vector<std::int64_t>(11, 25 * kMs));
  EXPECT_EQ(slowShown.back() - slowShown.front(), 250 * kMs);
  FramePacer none;
  EXPECT_EQ(none.WaitBeforeShowing(5 * kMs), 0);
  EXPECT_EQ(none.WaitBeforeShowing(6 * kMs), 0);
}

TEST(FramePacer, ALateFrameShortensTheNextWaitButAStallStartsTheCountAfresh) {
  FramePacer pacer(50);  // 20 ms a frame
  // Shown at 2, then due at 22 but drawn at 27 (5 ms late): shown at once, and the next is still due at 42.
  const auto shown = ShowTimes(pacer, {2 * kMs, 25 * kMs, 5 * kMs});
  EXPECT_EQ(shown, (std::vector<std::int64_t>{2 * kMs, 27 * kMs, 42 * kMs}));
  // A stall of 100 ms: the frames after it are spaced a whole frame again, not shown in a burst to catch up.
  const auto after = ShowTimes(pacer, {100 * kMs, 1 * kMs, 1 * kMs});
  EXPECT_EQ(after[1] - after[0], 20 * kMs);
  EXPECT_EQ(after[2] - after[1], 20 * kMs);
}

}  // namespace
}  // namespace cs
