#include "engine/base/random.h"

#include <algorithm>

namespace cs {
namespace {

std::uint32_t RotateLeft(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random(std::uint64_t seed) {
  Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
  // Spread the seed so that nearby seeds give unrelated sequences and the state is never all zero.
  const std::uint64_t a = SplitMix(seed);
  const std::uint64_t b = SplitMix(seed);
  state_ = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
            static_cast<std::uint32_t>(b >> 32)};
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t Random::NextUInt() {
  const std::uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

std::int32_t Random::Range(std::int32_t min, std::int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  const std::uint32_t width = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Reject the top sliver that would make low results likelier.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % width;
  std::uint32_t draw;
  do {
    draw = NextUInt();
  } while (draw >= limit);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + draw % width);
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 − 1 makes both 0 and 1 reachable.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
  const float u = Value();
  if (u >= 1.0f) return max;
  const float value = min + (max - min) * u;
  return min <= max ? std::clamp(value, min, max) : std::clamp(value, max, min);
}

}  // namespace cs
