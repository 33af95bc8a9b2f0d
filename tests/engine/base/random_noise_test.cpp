/*
 * Checks a seeded random generator and a Perlin noise function. Most checks draw many samples and
 * test what must hold for them, such as range ends, spread and smoothness, and the fixed seeds
 * make each run see the same numbers.
 */
#include "engine/base/noise.h"
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace cs {
namespace {

TEST(Random, TheSameSeedRepeatsTheSameSequence) {
  Random a(42);
  Random b(42);
  Random other(43);
  std::vector<std::uint32_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t value = a.NextUInt();
    first.push_back(value);
    EXPECT_EQ(value, b.NextUInt());
    // Once a difference is found the short circuit stops drawing from the third generator, whose
    // numbers serve no other check.
    differs = differs || value != other.NextUInt();
  }
  EXPECT_TRUE(differs);
  a.Seed(42);
  EXPECT_EQ(a.NextUInt(), first[0]);
}

TEST(Random, WholeNumbersLeaveOutTheUpperEnd) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int value = random.Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    seen.insert(value);
  }
  // The values -2 to 2 must all turn up, so neither end is left out by mistake.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(random.Range(4, 4), 4);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(random.Range(4, 1), 4);
  // This range is 2^32 - 1 wide, more than an int holds, so its width cannot be computed in signed
  // arithmetic.
  const int wide = random.Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, FloatsStayWithinBothEnds) {
  Random random(9);
  float lowest = 1;
  float highest = 0;
  for (int i = 0; i < 20000; ++i) {
    const float value = random.Range(-1.5f, 2.5f);
    ASSERT_GE(value, -1.5f);
    ASSERT_LE(value, 2.5f);
    const float unit = random.Value();
    lowest = std::min(lowest, unit);
    highest = std::max(highest, unit);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_FLOAT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

TEST(PerlinNoise, IsSmoothWithinZeroToOne) {
  float lowest = 1;
  float highest = 0;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      const float x = i * 0.173f - 17;
      const float y = j * 0.131f - 13;
      const float value = PerlinNoise(x, y);
      ASSERT_GE(value, 0.0f);
      ASSERT_LE(value, 1.0f);
      ASSERT_LT(std::abs(PerlinNoise(x + 0.001f, y) - value), 0.01f) << "jump at " << x << ", " << y;
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  }
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
  // Perlin noise is zero at whole-number points, which lands on 0.5 in the 0 to 1 range.
  EXPECT_FLOAT_EQ(PerlinNoise(3, -8), 0.5f);
  EXPECT_FLOAT_EQ(PerlinNoise(2.3f, 4.1f), PerlinNoise(2.3f, 4.1f));
  // Input that is far too large or no number must also give the middle value.
  EXPECT_FLOAT_EQ(PerlinNoise(1e30f, NAN), 0.5f);
}

}  // namespace
}  // namespace cs
