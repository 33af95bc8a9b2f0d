#pragma once
// Small signal tools for sound tests: tones, channel levels and the strength of one frequency in a mix.
#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

namespace cs::test {

inline constexpr int kRate = 48000;

/// A mono sine loop of whole periods, so it joins by itself.
inline std::shared_ptr<Clip> Tone(float hz, float seconds = 0.5f, float amplitude = 0.5f) {
  const int periods = std::max(1, static_cast<int>(std::round(hz * seconds)));
  const int frames = static_cast<int>(std::round(periods * kRate / hz));
  std::vector<float> samples(frames);
  for (int i = 0; i < frames; ++i) {
    samples[i] = amplitude * std::sin(2 * std::numbers::pi_v<double> * periods * i / frames);
  }
  return Clip::FromSamples("tone", std::move(samples), 1, kRate);
}

/// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
inline float Rms(std::span<const float> stereo, int channel) {
  double sum = 0;
  const size_t frames = stereo.size() / 2;
  for (size_t i = 0; i < frames; ++i) sum += stereo[i * 2 + channel] * stereo[i * 2 + channel];
  return frames ? static_cast<float>(std::sqrt(sum / frames)) : 0.0f;
}

/// Amplitude of the component at `hz` in the left channel (Goertzel), comparable across frequencies.
inline float Strength(std::span<const float> stereo, float hz) {
  const size_t frames = stereo.size() / 2;
  const double w = 2 * std::numbers::pi_v<double> * hz / kRate;
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double s = stereo[i * 2] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
  return frames ? static_cast<float>(2 * std::sqrt(std::max(power, 0.0)) / frames) : 0.0f;
}

/// Zero crossings per second of the left channel, halved: the frequency of a clean tone.
inline float Frequency(std::span<const float> stereo) {
  const size_t frames = stereo.size() / 2;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i) crossings += (stereo[i * 2 - 2] < 0) != (stereo[i * 2] < 0);
  return frames ? crossings * 0.5f * kRate / static_cast<float>(frames) : 0.0f;
}

inline float Peak(std::span<const float> stereo) {
  float peak = 0;
  for (float s : stereo) peak = std::max(peak, std::abs(s));
  return peak;
}

}  // namespace cs::test
