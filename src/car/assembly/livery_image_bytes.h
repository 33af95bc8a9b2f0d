#pragma once
// Livery image bytes: a portable picture of a built car's paint, as hosted for online play and kept in replays.
// int32 body length, JPEG body picture, int32 window length, PNG window picture (little-endian).
#include <cstdint>
#include <span>
#include <vector>

namespace cs {

class CarStructure;

class LiveryImageBytes {
 public:
  /// Applies livery image bytes to a built car. 8 bytes or fewer change nothing. Lengths that do not fit the
  /// input throw std::invalid_argument before anything is decoded or applied.
  static void DecodeLiveryImageBytes(CarStructure& car, std::span<const std::uint8_t> bytes);
  /// The two pictures framed as livery image bytes; an empty picture has length 0.
  static std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> body, std::span<const std::uint8_t> window);
};

}  // namespace cs
