#pragma once
// Seeded random numbers that repeat exactly on every machine for the same seed.
#include <array>
#include <cstdint>

namespace cs {

/// A small fast generator (xoshiro128**). The game's shared one comes from the clock (Clock::Rng), so tests
/// that install a fixed clock get a fixed seed.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0);

  void Seed(std::uint64_t seed);
  std::uint32_t NextUInt();

  /// A whole number from min up to but not including max; min when max ≤ min.
  std::int32_t Range(std::int32_t min, std::int32_t maxExclusive);
  /// A float from min to max, both ends included.
  float Range(float min, float max);
  /// A float from 0 to 1, both ends included.
  float Value();

 private:
  std::array<std::uint32_t, 4> state_{};
};

}  // namespace cs
