#pragma once
// Colour channels as bytes, for images and vertex colours built on the CPU.
#include "engine/base/maths.h"

#include <cmath>
#include <cstdint>

namespace cs {

/// A 0 … 1 colour channel as a byte, rounded to the nearest (held to 0 … 1 first; NaN gives 0).
inline std::uint8_t UnitToByte(float value) {
  return static_cast<std::uint8_t>(std::lround(Clamp01(value) * 255.0f));
}

}  // namespace cs
