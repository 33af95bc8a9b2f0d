/*
 * Renders eight bars of four beats as interleaved stereo, running the style's four chords twice.
 * One pass over the frames derives beat, bar and chord from the time, sums drums, bass and pad,
 * and a last step scales the whole song to a fixed peak. Noise and filter states carry over from
 * frame to frame, so frames must be computed in order.
 */
#include "content/sounds/music_synth.h"

#include "content/sounds/engine_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace cs::sounds {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr int kBars = 8;
// Semitones above the root for the seven scale steps.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz.
float MidiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12);
}

// The phase counts cycles, not radians: 0.25 gives -0.5, and the wave drops back to -1 at whole
// numbers.
float Saw(float phase) {
  return 2 * (phase - std::floor(phase)) - 1;
}

}  // namespace

std::vector<float> MakeSong(const SongStyle& style) {
  const float beat = 60 / style.bpm;
  const float bar = 4 * beat;
  // The tempo must be above zero. At 120 bpm a bar lasts 2 s, giving 16 s or 352800 frames, with
  // two samples each.
  const int frames = static_cast<int>(kBars * bar * kSampleRate);
  const int* scale = style.minor ? kMinor : kMajor;
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  // A zero state would stay zero through the shifts below; the 1 keeps seed 0 from starting there.
  std::uint32_t noiseState = style.seed * 747796405u + 1;
  auto noise = [&] {
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return static_cast<float>(noiseState) / 2147483648.0f - 1;
  };
  float bassLow = 0, padLow = 0, hatHigh = 0, hatPrev = 0;
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const int barIndex = static_cast<int>(t / bar);
    const float inBeat = std::fmod(t, beat);
    const int beatIndex = static_cast<int>(t / beat) % 4;
    const float inEighth = std::fmod(t, beat / 2);
    const int degree = style.chords[barIndex % 4];
    // Steps count from 0 and must not be negative. Chord 4 in major uses steps 4, 6 and 8, which
    // are 7, 11 and 14 semitones above the root; step 8 wraps to scale[1] plus an octave.
    auto noteOf = [&](int step) {
      const int octave = step / 7;
      return static_cast<float>(style.rootMidi + scale[step % 7] + 12 * octave);
    };

    // Drums: kick on 1 and 3 (and the "and" of 4 in the second half), snare on 2 and 4, hats on eighths.
    const bool kickBeat = beatIndex == 0 || beatIndex == 2;
    // The sine's phase is the integral of a falling pitch, 105 Hz at the strike and settling to 45
    // Hz.
    float kick = 0;
    if (kickBeat)
      kick = std::sin(kTwoPi * (45 * inBeat + 60 * (1 - std::exp(-inBeat * 30)) / 30)) * std::exp(-inBeat * 9);
    // Draws noise on beats 2 and 4 only, so changing this condition also changes the hats' noise
    // afterwards.
    const float snare = (beatIndex == 1 || beatIndex == 3)
                            ? (0.6f * noise() + 0.4f * std::sin(kTwoPi * 190 * inBeat)) * std::exp(-inBeat * 18)
                            : 0;
    const float n = noise();
    hatHigh = 0.5f * (n - hatPrev) + 0.5f * hatHigh;
    hatPrev = n;
    const float hat = hatHigh * std::exp(-inEighth * 60) * (beatIndex % 2 ? 0.8f : 0.5f);

    // Bass: the chord's root on eighths, plucked.
    const float bassHz = MidiHz(noteOf(degree) - 12);
    const float pluck = std::exp(-inEighth * 7);
    bassLow += 0.08f * (Saw(bassHz * t) * pluck - bassLow);

    // Chords: a soft pad of the triad, swelling each bar.
    const float inBar = std::fmod(t, bar);
    // The quarter-second rise from silence softens the jump between chords at the bar line.
    const float swell = std::min(inBar * 4, 1.0f) * (0.7f + 0.3f * std::exp(-inBar * 2));
    float pad = 0;
    for (int voice = 0; voice < 3; ++voice) {
      const float hz = MidiHz(noteOf(degree + 2 * voice) + 12);
      // The second saw is 0.4% sharp, so the pair beats slowly; three such pairs explain the
      // division by 6.
      pad += Saw(hz * t) + Saw(hz * 1.004f * t);
    }
    padLow += 0.3f * (pad * swell / 6 - padLow);

    const float centre = 0.55f * kick + 0.3f * snare + 0.45f * bassLow;
    const float left = centre + 0.35f * padLow + 0.16f * hat;
    const float right = centre + 0.35f * padLow * 0.9f + 0.2f * hat;
    out[2 * static_cast<std::size_t>(i)] = left;
    out[2 * static_cast<std::size_t>(i) + 1] = right;
  }
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  // A silent song is left alone, as its peak would divide by zero.
  if (peak > 0) {
    for (float& s : out) s *= 0.7f / peak;
  }
  return out;
}

}  // namespace cs::sounds
