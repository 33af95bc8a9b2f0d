#pragma once
// Synthesised car sounds: engine layers from firing pulses through exhaust resonances, and the tyre, wind and
// turbo loops. Deterministic: the same call gives the same samples.
#include <vector>

namespace cs::sounds {

inline constexpr int kSampleRate = 22050;  // Hz
inline constexpr int kCylinders = 4;       // four-stroke: two firings per turn

/// Firings per second of the engine at `rpm`.
inline float FiringRate(float rpm) {
  return rpm / 60 * kCylinders / 2;
}

struct EngineLoop {
  std::vector<float> samples;  // mono
  float rpm = 0;               // the exact rpm the loop was made at (rounded to whole firings per loop)
};

/// One second-long seamless engine loop at about `rpm`: harder pulses and a brighter pipe on the throttle,
/// a duller and boomier sound heard from the seat.
EngineLoop MakeEngineLoop(float rpm, bool onLoad, bool inside);

/// Rubber squeal: resonant noise whose pitch wavers. `pitch` scales the resonances (1 for tarmac).
std::vector<float> MakeSkidLoop(float pitch, unsigned seed);
/// The low rumble and patter of tyres on grass.
std::vector<float> MakeGrassLoop();
/// Air rushing past: broad noise with slow gusts.
std::vector<float> MakeWindLoop();
/// The turbo's whistle, a steady tone with a breath of noise (played at pitch 0.5 × boost).
std::vector<float> MakeTurboLoop();
/// The blow-off valve: a short hiss that falls away.
std::vector<float> MakeTurboBlow();
/// An exhaust crackle of `pops` quick bangs.
std::vector<float> MakeExhaustFire(int pops, unsigned seed);

}  // namespace cs::sounds
