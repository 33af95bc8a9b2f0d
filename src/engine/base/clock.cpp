/*
 * Holds the single installed clock and advances its game time frame by frame. BeginFrame gets the
 * frame's length from the installed clock's MeasureFrame, limits it and adds it to the totals, so
 * real and fixed clocks share the same bookkeeping. Stopwatch reads whichever clock is installed
 * at that moment, so its start and its reading compare only while the same clock stays in place.
 */
#include "engine/base/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <random>

namespace cs {
namespace {

std::unique_ptr<Clock>& Installed() {
  static std::unique_ptr<Clock> clock = std::make_unique<RealClock>();
  return clock;
}

using TickDuration = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;

}  // namespace

Clock& Clock::Current() {
  return *Installed();
}

std::unique_ptr<Clock> Clock::Install(std::unique_ptr<Clock> clock) {
  std::unique_ptr<Clock> previous = std::move(Installed());
  // Null puts in a new RealClock, so Current still has an object to return.
  Installed() = clock ? std::move(clock) : std::make_unique<RealClock>();
  return previous;
}

void Clock::BeginFrame() {
  float measured = MeasureFrame();
  // The negated test turns NaN into 0 as well as negative lengths.
  if (!(measured >= 0)) measured = 0;
  if (measured > maxDelta_) measured = maxDelta_;
  unscaledDelta_ = measured;
  // The first frame seeds the average; later ones move it a fifth of the way: 0.010 s followed by
  // 0.020 s gives 0.012 s.
  smoothDelta_ = frameCount_ == 0 ? measured : smoothDelta_ + (measured - smoothDelta_) * kSmoothing;
  time_ += static_cast<double>(measured * timeScale_);
  unscaledTime_ += static_cast<double>(measured);
  ++frameCount_;
}

RealClock::RealClock() : Clock(std::random_device{}()) {
  lastFrame_ = SteadyNanoseconds();
}

Ticks RealClock::UtcNow() const {
  const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<TickDuration>(sinceUnix).count() + kUnixEpochTicks;
}

Ticks RealClock::LocalNow() const {
  const Ticks utc = UtcNow();
  const std::time_t seconds = static_cast<std::time_t>((utc - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Whole seconds serve only to look up the offset; adding it to utc keeps the fraction of a
  // second.
  return utc + static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t RealClock::SteadyNanoseconds() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

float RealClock::MeasureFrame() {
  const std::int64_t now = SteadyNanoseconds();
  const std::int64_t elapsed = now - lastFrame_;
  lastFrame_ = now;
  return static_cast<float>(static_cast<double>(elapsed) * 1e-9);
}

FixedClock::FixedClock(float step, Ticks utc, std::uint64_t seed)
    : Clock(seed), step_(step), stepNanoseconds_(std::llround(static_cast<double>(step) * 1e9)), utc_(utc) {}

void FixedClock::Advance(Ticks ticks) {
  utc_ += ticks;
  // A tick is 100 ns, so advancing by one second adds 1,000,000,000 here.
  steady_ += ticks * 100;
}

float FixedClock::MeasureFrame() {
  steady_ += stepNanoseconds_;
  return step_;
}

ScopedClock::ScopedClock(std::unique_ptr<Clock> clock) : previous_(Clock::Install(std::move(clock))) {}

ScopedClock::~ScopedClock() {
  Clock::Install(std::move(previous_));
}

void Stopwatch::Restart() {
  start_ = Clock::Current().SteadyNanoseconds();
}

std::int64_t Stopwatch::ElapsedNanoseconds() const {
  return Clock::Current().SteadyNanoseconds() - start_;
}

}  // namespace cs
