/*
 * Tests for a cash and gold pair of 32-bit amounts: scaling, wrapping, odd float factors, hash and
 * text. Integer arithmetic wraps on overflow, while a float factor saturates at the limits.
 */
#include "core/price.h"

#include <gtest/gtest.h>

#include <limits>

namespace cs {
namespace {

TEST(Price, ScalingByAFloatRoundsDownAndDividingTruncates) {
  // 2.5 and 1.5 go down to 2 and 1, and -2.5 goes down to -3. Integer division cuts -3.5 to -3,
  // and dividing by zero gives zero.
  EXPECT_EQ(Price(5, 3) * 0.5f, Price(2, 1));
  EXPECT_EQ(Price(-5, 0) * 0.5f, Price(-3, 0));
  EXPECT_EQ(Price(7, -7) / 2, Price(3, -3));
  EXPECT_EQ(Price(7, -7) / 0, Price::Zero);
  EXPECT_EQ(-Price(100, 0) + Price(100, 0), Price::Zero);
}

TEST(Price, ArithmeticWrapsAtThirtyTwoBits) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(Price(kMax, 0) + Price(1, 0), Price(kMin, 0));
  EXPECT_EQ(Price(kMin, 0) - Price(1, 0), Price(kMax, 0));
  EXPECT_EQ(-Price(kMin, kMin), Price(kMin, kMin));
  EXPECT_EQ(Price(0x40000000, 0) * 4, Price(0, 0));
  EXPECT_EQ(Price(kMin, 0) / -1, Price(kMin, 0));
}

TEST(Price, OddFactorsGiveDefinedAmounts) {
  EXPECT_EQ(Price(10, 10) * std::numeric_limits<float>::quiet_NaN(), Price::Zero);
  EXPECT_EQ(Price(2, -2) * 2e9f,
            Price(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()));
}

TEST(Price, HashAndTextFollowTheStoredAmounts) {
  // The hash is cash plus gold times 10000000, wrapped to 32 bits.
  EXPECT_EQ(Price(5, 3).GetHashCode(), 30000005);
  EXPECT_EQ(Price(0, 300).GetHashCode(), static_cast<std::int32_t>(3000000000u));
  EXPECT_EQ(Price(5, 3).ToString(), "Price cash : 5, gold : 3");
  Price negative(-4, -1);
  negative.CutNegative();
  EXPECT_EQ(negative, Price::Zero);
}

}  // namespace
}  // namespace cs
