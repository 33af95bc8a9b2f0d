#include "content/sounds/engine_synth.h"

#include "engine/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace cs::sounds {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

/// A two-pole band-pass resonator.
class Resonator {
 public:
  Resonator(float centreHz, float q) {
    const float w = kTwoPi * centreHz / kSampleRate;
    const float alpha = std::sin(w) / (2 * q);
    const float a0 = 1 + alpha;
    b0_ = alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  float operator()(float in) {
    const float out = b0_ * in - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = in;
    y2_ = y1_;
    y1_ = out;
    return out;
  }

 private:
  float b0_, a1_, a2_;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// One-pole low-pass.
class LowPass {
 public:
  explicit LowPass(float cutoffHz) : k_(1 - std::exp(-kTwoPi * cutoffHz / kSampleRate)) {}
  float operator()(float in) { return y_ += k_ * (in - y_); }

 private:
  float k_;
  float y_ = 0;
};

class Noise {
 public:
  explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1) {}
  float operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1;
  }

 private:
  std::uint32_t state_;
};

/// Scales to a peak of `peak`, leaving headroom for the mix.
void Normalise(std::vector<float>& samples, float peak) {
  float most = 0;
  for (float s : samples) most = std::max(most, std::abs(s));
  if (most <= 0) return;
  for (float& s : samples) s *= peak / most;
}

constexpr int kFadeFrames = kSampleRate / 20;  // 50 ms cross-fade for noise loops

}  // namespace

EngineLoop MakeEngineLoop(float rpm, bool onLoad, bool inside) {
  const int length = kSampleRate;  // one second
  // A whole number of firings per loop, so that the loop is exactly periodic and joins without a click.
  const int firings = std::max(1, static_cast<int>(std::lround(FiringRate(rpm))));
  const float rate = static_cast<float>(firings);
  EngineLoop loop;
  loop.rpm = rate * 60 * 2 / kCylinders;

  // Exhaust pipe and silencer resonances; heard from the seat the body filters the highs and booms lower.
  Resonator pipe(inside ? 110.0f : 160.0f, 2.5f);
  Resonator silencer(inside ? 260.0f : 420.0f, 4.0f);
  Resonator tail(inside ? 520.0f : 1150.0f, 6.0f);
  LowPass muffle(inside ? 700.0f : 3800.0f);
  Noise noise(onLoad ? 7u : 11u);
  const float strength = onLoad ? 1.0f : 0.45f;
  const float bright = onLoad ? 0.55f : 0.18f;

  // Each cylinder fires a little differently, but the pattern repeats every cycle so the loop stays periodic.
  constexpr float kCylinderPunch[kCylinders] = {1.0f, 0.86f, 0.95f, 0.8f};
  std::vector<float> out(static_cast<std::size_t>(length));
  // Two passes: the first lets the resonators settle, the second is kept.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < length; ++i) {
      const float t = static_cast<float>(i) / kSampleRate;
      const float phase = t * rate;
      const int firing = static_cast<int>(phase);
      const float into = (phase - static_cast<float>(firing)) / rate;  // seconds since this firing
      const float punch = kCylinderPunch[firing % kCylinders] * strength;
      // The pressure pulse of one firing: a sharp rise and a fast decay.
      const float pulse = punch * std::exp(-into * 900) * (1 - std::exp(-into * 9000));
      const float hiss = noise() * 0.12f * punch * std::exp(-into * 400);
      const float excite = pulse + hiss;
      float s = 0.9f * pipe(excite) + 0.6f * silencer(excite) + bright * tail(excite) + 0.25f * pulse;
      s = muffle(s);
      out[static_cast<std::size_t>(i)] = s;
    }
  }
  // Remove any offset, then leave headroom.
  float mean = 0;
  for (float s : out) mean += s;
  mean /= static_cast<float>(out.size());
  for (float& s : out) s -= mean;
  Normalise(out, onLoad ? 0.7f : 0.5f);
  loop.samples = std::move(out);
  return loop;
}

std::vector<float> MakeSkidLoop(float pitch, unsigned seed) {
  const int length = kSampleRate * 2;
  Noise noise(seed);
  std::vector<float> out(static_cast<std::size_t>(length) + kFadeFrames);
  for (float& s : out) s = noise();
  // Two resonances a little over an octave apart, their pitch wavering as the contact patch stutters.
  std::vector<float> shaped(out.size());
  float y1 = 0, y2 = 0, h1 = 0, h2 = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float waver = 1 + 0.06f * std::sin(kTwoPi * 3.1f * t) + 0.03f * std::sin(kTwoPi * 7.3f * t + 1);
    const float centre = 880.0f * pitch * waver;
    const float r = 0.995f;
    const float c = 2 * r * std::cos(kTwoPi * centre / kSampleRate);
    const float y = out[i] * (1 - r) + c * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    const float c2 = 2 * r * std::cos(kTwoPi * 2.02f * centre / kSampleRate);
    const float h = out[i] * (1 - r) + c2 * h1 - r * r * h2;
    h2 = h1;
    h1 = h;
    shaped[i] = y + 0.4f * h;
  }
  Normalise(shaped, 0.6f);
  return SeamlessLoop(std::move(shaped), 1, kFadeFrames);
}

std::vector<float> MakeGrassLoop() {
  const int length = kSampleRate * 2;
  Noise noise(23);
  LowPass rumble(180);
  Resonator patter(600, 1.2f);
  std::vector<float> out(static_cast<std::size_t>(length) + kFadeFrames);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float n = noise();
    const float flick = noise() > 0.985f ? noise() * 4 : 0;
    out[i] = rumble(n) * 3 + patter(flick) * 0.5f;
  }
  Normalise(out, 0.5f);
  return SeamlessLoop(std::move(out), 1, kFadeFrames);
}

std::vector<float> MakeWindLoop() {
  const int length = kSampleRate * 3;
  Noise noise(31);
  LowPass air(900);
  LowPass body(250);
  std::vector<float> out(static_cast<std::size_t>(length) + kFadeFrames);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float gust = 0.75f + 0.25f * std::sin(kTwoPi * 0.4f * t) * std::sin(kTwoPi * 0.13f * t + 2);
    const float n = noise();
    out[i] = (air(n) - 0.6f * body(n)) * gust;
  }
  Normalise(out, 0.45f);
  return SeamlessLoop(std::move(out), 1, kFadeFrames);
}

std::vector<float> MakeTurboLoop() {
  const int length = kSampleRate;
  Noise noise(41);
  Resonator breath(3200, 8);
  std::vector<float> out(static_cast<std::size_t>(length));
  // Whole cycles per second, so the tone loops cleanly; the breath is too quiet to click.
  constexpr float kWhistle = 2400;  // Hz
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    out[static_cast<std::size_t>(i)] =
        0.5f * std::sin(kTwoPi * kWhistle * t) + 0.12f * std::sin(kTwoPi * 2 * kWhistle * t) + 0.3f * breath(noise());
  }
  std::vector<float> padded = out;
  padded.insert(padded.end(), out.begin(), out.begin() + kFadeFrames);
  Normalise(padded, 0.4f);
  return SeamlessLoop(std::move(padded), 1, kFadeFrames);
}

std::vector<float> MakeTurboBlow() {
  const int length = kSampleRate * 6 / 10;
  Noise noise(53);
  std::vector<float> out(static_cast<std::size_t>(length));
  float y1 = 0, y2 = 0;
  for (int i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float envelope = (1 - std::exp(-t * 200)) * std::exp(-t * 6);
    const float centre = 4200 - 2600 * t;  // the hiss falls as the pressure goes
    const float r = 0.97f;
    const float c = 2 * r * std::cos(kTwoPi * centre / kSampleRate);
    const float y = noise() * (1 - r) + c * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    out[static_cast<std::size_t>(i)] = y * envelope;
  }
  Normalise(out, 0.6f);
  return out;
}

std::vector<float> MakeExhaustFire(int pops, unsigned seed) {
  const int length = kSampleRate * 6 / 10;
  Noise noise(seed);
  Resonator pipe(140, 3);
  Resonator crack(900, 2);
  std::vector<float> out(static_cast<std::size_t>(length));
  std::vector<int> at;
  at.reserve(pops);
  for (int p = 0; p < pops; ++p)
    at.push_back(static_cast<int>((0.02f + 0.11f * p + 0.03f * (noise() + 1)) * kSampleRate));
  for (int i = 0; i < length; ++i) {
    float excite = 0;
    for (int start : at) {
      if (i < start) continue;
      const float into = static_cast<float>(i - start) / kSampleRate;
      excite += std::exp(-into * 300) * (0.6f + 0.4f * noise());
    }
    out[static_cast<std::size_t>(i)] = pipe(excite) + 0.5f * crack(excite);
  }
  Normalise(out, 0.8f);
  return out;
}

}  // namespace cs::sounds
