/*
 * Builds short mono effects sample by sample from sine partials under exponential decays. Impacts
 * add filtered noise and are scaled to a fixed peak, while blips are scaled by the caller's level.
 * No state is kept between calls, so equal arguments give equal samples.
 */
#include "content/sounds/ui_synth.h"

#include "content/sounds/engine_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace cs::sounds {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
}  // namespace

std::vector<float> MakeImpact(bool metal, unsigned seed) {
  const int length = kSampleRate * (metal ? 8 : 5) / 10;
  std::vector<float> out(static_cast<std::size_t>(length));
  // The + 1 keeps seed 0 from giving a zero state, which the shifts and xors below could never
  // leave.
  std::uint32_t state = seed * 2891336453u + 1;
  auto noise = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1;
  };
  // Panel modes: a few inharmonic partials, each decaying at its own rate.
  const float base = metal ? 310.0f + 40.0f * static_cast<float>(seed % 3) : 70.0f;
  constexpr float kRatios[4] = {1, 2.31f, 3.89f, 5.4f};
  float low = 0;
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float ring = 0;
    for (int m = 0; m < 4; ++m) {
      ring += std::sin(kTwoPi * base * kRatios[m] * t) * std::exp(-t * (metal ? 6.0f : 25.0f) * (1 + m)) / (1 + m);
    }
    // A one-pole low-pass: each sample moves a fifth of the way to fresh noise, which takes off
    // the hiss.
    low += 0.2f * (noise() - low);
    const float crunch = (metal ? 0.3f : 0.8f) * low * std::exp(-t * 30);
    out[static_cast<std::size_t>(i)] = ring + crunch;
  }
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  for (float& s : out) s *= 0.8f / peak;
  return out;
}

std::vector<float> MakeBlip(float hz, float seconds, bool second, float level) {
  const int length = static_cast<int>(seconds * kSampleRate);
  std::vector<float> out(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // An attack with a 2.5 ms time constant, a decay that scales with the length, and a ramp to
    // zero over the last 5 ms so that the end does not click.
    const float envelope = (1 - std::exp(-t * 400)) * std::exp(-t * 12 / seconds) * std::min(1.0f, (seconds - t) * 200);
    float s = std::sin(kTwoPi * hz * t) + 0.2f * std::sin(kTwoPi * 2 * hz * t);
    if (second) s += 0.6f * std::sin(kTwoPi * 1.5f * hz * t);
    out[static_cast<std::size_t>(i)] = level * envelope * s / (second ? 1.8f : 1.2f);
  }
  return out;
}

}  // namespace cs::sounds
