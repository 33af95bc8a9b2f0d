#pragma once
// Conversions between the game's world and the sound device's; included only by the audio folder's sources.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "engine/base/maths.h"

#include <algorithm>
#include <cmath>

namespace cs::al {

/// The device's space is right-handed: flipping z keeps x on the listener's right.
inline Vec3 ToDevice(Vec3 v) {
  return {v.x, v.y, -v.z};
}

/// The device filters are shelves with fixed corners; these give the depth that a one-pole filter at the wanted
/// cut-off would have there.
inline constexpr float kLowPassCorner = 5000;  // Hz
inline constexpr float kHighPassCorner = 250;  // Hz

inline float LowPassShelfGain(float cutoffHz) {
  if (cutoffHz <= 0) return 1;
  const float ratio = kLowPassCorner / cutoffHz;
  return std::clamp(1 / std::sqrt(1 + ratio * ratio), 0.0f, 1.0f);
}

inline float HighPassShelfGain(float cutoffHz) {
  if (cutoffHz <= 0) return 1;
  const float ratio = kHighPassCorner / cutoffHz;
  return std::clamp(ratio / std::sqrt(1 + ratio * ratio), 0.0f, 1.0f);
}

}  // namespace cs::al
