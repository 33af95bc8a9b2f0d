#pragma once
// The one source of time and chance: frame times, game time, a steady stopwatch, the wall clock and the
// shared random generator. The game installs a RealClock; tests install a FixedClock and repeat exactly.
#include "engine/base/random.h"

#include <cstdint>
#include <memory>

namespace cs {

/// Wall-clock times: 100-nanosecond ticks since 0001-01-01 00:00.
using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 10'000'000;
/// 1970-01-01 00:00 UTC in ticks.
inline constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;

/// Frame timing and the clocks every part of the game reads. Owned by whoever installs it.
class Clock {
 public:
  virtual ~Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  /// The installed clock.
  static Clock& Current();
  /// Replaces the installed clock; returns the one it replaced (empty the first time).
  static std::unique_ptr<Clock> Install(std::unique_ptr<Clock> clock);

  /// Starts a frame: measures it, clamps it to MaxDeltaTime and advances game time. The frame loop calls it.
  void BeginFrame();

  /// This frame's time in seconds, times the time scale.
  float DeltaTime() const { return unscaledDelta_ * timeScale_; }
  float UnscaledDeltaTime() const { return unscaledDelta_; }
  /// The frame time averaged over recent frames, times the time scale.
  float SmoothDeltaTime() const { return smoothDelta_ * timeScale_; }
  /// Seconds of game time since start-up: the sum of scaled frame times.
  double Time() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  std::int64_t FrameCount() const { return frameCount_; }

  /// 1 runs at real speed, 0.1 at a tenth of it, 0 pauses game time.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0.0f : scale; }

  /// Longest frame the game will step, seconds; a longer pause is cut to this.
  float MaxDeltaTime() const { return maxDelta_; }
  void SetMaxDeltaTime(float seconds) { maxDelta_ = seconds; }

  /// Wall clock in ticks, UTC and local.
  virtual Ticks UtcNow() const = 0;
  virtual Ticks LocalNow() const = 0;
  /// A monotonic count of nanoseconds, for stopwatches.
  virtual std::int64_t SteadyNanoseconds() const = 0;

  /// The shared random generator.
  Random& Rng() { return random_; }

 protected:
  explicit Clock(std::uint64_t seed) : random_(seed) {}
  /// Seconds since the previous call (the first call may return any plausible frame time).
  virtual float MeasureFrame() = 0;

 private:
  static constexpr float kSmoothing = 0.2f;  // weight of the newest frame in SmoothDeltaTime

  Random random_;
  float unscaledDelta_ = 0;
  float smoothDelta_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  std::int64_t frameCount_ = 0;
  float timeScale_ = 1;
  float maxDelta_ = 1.0f / 3.0f;
};

/// The machine's clocks, with a seed drawn from the system.
class RealClock final : public Clock {
 public:
  RealClock();
  Ticks UtcNow() const override;
  Ticks LocalNow() const override;
  std::int64_t SteadyNanoseconds() const override;

 protected:
  float MeasureFrame() override;

 private:
  std::int64_t lastFrame_ = 0;
};

/// A clock for tests and recorded runs: every frame lasts `step`, the wall clock stands still unless moved,
/// and the generator starts from `seed`.
class FixedClock final : public Clock {
 public:
  /// 2025-01-01 00:00 UTC.
  static constexpr Ticks kDefaultUtc = kUnixEpochTicks + 1'735'689'600LL * kTicksPerSecond;

  explicit FixedClock(float step = 1.0f / 60.0f, Ticks utc = kDefaultUtc, std::uint64_t seed = 1);

  Ticks UtcNow() const override { return utc_; }
  Ticks LocalNow() const override { return utc_ + localOffset_; }
  std::int64_t SteadyNanoseconds() const override { return steady_; }

  void SetUtc(Ticks utc) { utc_ = utc; }
  /// Local time minus UTC.
  void SetLocalOffset(Ticks offset) { localOffset_ = offset; }
  /// Moves the wall clock and the steady clock on together, as if that much time had passed between frames.
  void Advance(Ticks ticks);

 protected:
  float MeasureFrame() override;

 private:
  float step_;
  std::int64_t stepNanoseconds_;
  Ticks utc_;
  Ticks localOffset_ = 0;
  std::int64_t steady_ = 0;
};

/// Installs a clock for as long as it lives, then puts the previous one back.
class [[nodiscard]] ScopedClock {
 public:
  explicit ScopedClock(std::unique_ptr<Clock> clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::unique_ptr<Clock> previous_;
};

/// Measures elapsed time on the installed clock's steady time.
class Stopwatch {
 public:
  Stopwatch() { Restart(); }
  void Restart();
  std::int64_t ElapsedNanoseconds() const;
  double ElapsedSeconds() const { return static_cast<double>(ElapsedNanoseconds()) * 1e-9; }

 private:
  std::int64_t start_ = 0;
};

}  // namespace cs
