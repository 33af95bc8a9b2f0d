/*
 * Measures the synthesised engine, tyre, wind, turbo and interface sounds directly as sample
 * arrays, without an audio device. Small helpers reduce a clip to one figure: power at a
 * frequency, brightness, peak, or the jump at the loop's join. The tests compare these figures
 * between clips or with limits, mostly as ratios, so the synthesis can be retuned without breaking
 * them.
 */
#include "content/sounds/engine_synth.h"
#include "content/sounds/ui_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cs::sounds {
namespace {

/// Power of the signal at one frequency (a single bin of a spectrogram).
double PowerAt(const std::vector<float>& s, double hz, std::size_t from = 0, std::size_t count = 0) {
  // A count of 0 means everything from the start position to the end of the clip.
  if (count == 0) count = s.size() - from;
  const double w = 2 * std::numbers::pi * hz / kSampleRate;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < count; ++i) {
    re += s[from + i] * std::cos(w * static_cast<double>(i));
    im -= s[from + i] * std::sin(w * static_cast<double>(i));
  }
  return (re * re + im * im) / static_cast<double>(count * count);
}

/// The share of the power above 800 Hz, on a 25 Hz grid.
double Brightness(const std::vector<float>& s) {
  double high = 0, total = 0;
  for (double hz = 50; hz < 6000; hz += 25) {
    const double p = PowerAt(s, hz);
    if (hz > 800) high += p;
    total += p;
  }
  // A share rather than an amount, so a louder clip does not count as brighter. The clip must hold
  // some sound, as the total is the divisor.
  return high / total;
}

float Peak(const std::vector<float>& s) {
  float most = 0;
  for (float v : s) most = std::max(most, std::abs(v));
  return most;
}

/// The largest jump between neighbouring samples inside the clip, and across its join.
std::pair<float, float> Steps(const std::vector<float>& s) {
  float inside = 0;
  for (std::size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
  // A loop plays its last sample and then its first, so their difference is the step heard at the
  // join.
  return {inside, std::abs(s.front() - s.back())};
}

TEST(EngineSynth, TheEngineFiresAtItsTrueRateWithManyHarmonics) {
  for (const float rpm : {900.0f, 3200.0f, 7200.0f}) {
    const EngineLoop loop = MakeEngineLoop(rpm, true, false);
    // Uses the rpm the loop reports, which may differ from the one asked for by up to 30, so the
    // measured frequencies fall on the real harmonics.
    const double f = FiringRate(loop.rpm);
    EXPECT_NEAR(loop.rpm, rpm, 30);
    // Energy sits on the firing rate and its harmonics, not between them.
    double onHarmonics = 0, between = 0;
    int strongHarmonics = 0;
    const double fundamental = PowerAt(loop.samples, f);
    for (int k = 1; k <= 12; ++k) {
      const double p = PowerAt(loop.samples, k * f);
      onHarmonics += p;
      // Halfway between two harmonics, where a steady pulse train has next to no energy.
      between += PowerAt(loop.samples, (k + 0.5) * f);
      // The first harmonic always counts against itself, so reaching four takes three more with at
      // least 2 percent of its power.
      if (p > fundamental * 0.02) ++strongHarmonics;
    }
    EXPECT_GT(onHarmonics, 50 * between) << rpm;
    EXPECT_GE(strongHarmonics, 4) << "a pulse train through resonances, not a sine: " << rpm;
  }
}

TEST(EngineSynth, ThrottleIsHarderAndBrighterAndTheCabinMuffles) {
  const auto onLoad = MakeEngineLoop(4500, true, false).samples;
  const auto offLoad = MakeEngineLoop(4500, false, false).samples;
  const auto inside = MakeEngineLoop(4500, true, true).samples;
  EXPECT_GT(Peak(onLoad), Peak(offLoad));
  EXPECT_GT(Brightness(onLoad), Brightness(offLoad));
  EXPECT_LT(Brightness(inside), 0.5 * Brightness(onLoad));
}

TEST(EngineSynth, EveryLoopJoinsWithoutAClickAndLeavesHeadroom) {
  const std::vector<std::vector<float>> loops = {MakeEngineLoop(900, true, false).samples,
                                                 MakeEngineLoop(7200, false, true).samples,
                                                 MakeSkidLoop(1, 3),
                                                 MakeGrassLoop(),
                                                 MakeWindLoop(),
                                                 MakeTurboLoop()};
  for (const auto& loop : loops) {
    const auto [inside, join] = Steps(loop);
    // A join no larger than the steps already inside the clip does not stand out as a click.
    EXPECT_LE(join, inside);
    EXPECT_LE(Peak(loop), 0.8f);
  }
}

TEST(EngineSynth, OneShotsStartAndEndInSilenceWithinHeadroom) {
  for (const auto& shot : {MakeImpact(true, 1), MakeImpact(false, 2), MakeBlip(660, 0.25f, false, 0.5f),
                           MakeBlip(880, 0.6f, true, 0.55f), MakeTurboBlow(), MakeExhaustFire(4, 4)}) {
    // The extra thousandth leaves room for rounding in shots scaled to a peak of 0.8.
    EXPECT_LE(Peak(shot), 0.801f);
    EXPECT_LT(std::abs(shot.front()), 0.05f);
    EXPECT_LT(std::abs(shot.back()), 0.05f);
  }
}

TEST(EngineSynth, TheSquealWavers) {
  const auto squeal = MakeSkidLoop(1, 3);
  // The strongest frequency of each 80 ms window near the squeal's resonance.
  std::vector<double> peaks;
  const std::size_t window = kSampleRate * 8 / 100;
  // Windows do not overlap, and a remainder shorter than one window is dropped.
  for (std::size_t from = 0; from + window < squeal.size(); from += window) {
    double best = 0, bestHz = 0;
    for (double hz = 700; hz < 1050; hz += 5) {
      const double p = PowerAt(squeal, hz, from, window);
      if (p > best) best = p, bestHz = hz;
    }
    peaks.push_back(bestHz);
  }
  const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
  // The pitch must wander by more than 60 Hz. The limits of 750 and 1000 lie inside the searched
  // range of 700 to 1050, so a window whose strongest reading sits at the edge of the search
  // fails.
  EXPECT_GT(*high - *low, 60);
  EXPECT_GT(*low, 750);
  EXPECT_LT(*high, 1000);
}

}  // namespace
}  // namespace cs::sounds
