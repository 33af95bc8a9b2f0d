#include "engine/base/clock.h"

#include <gtest/gtest.h>

#include <ctime>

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
  clock.SetLocalOffset(2 * 3600 * kTicksPerSecond);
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
