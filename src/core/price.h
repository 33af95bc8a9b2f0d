#pragma once
// The game's money: cash and gold together. Every price, sale, repair, reward and grant is one Price.
#include "engine/base/fields.h"

#include <cstdint>
#include <string>

namespace cs {

/// Arithmetic wraps at 32 bits, as the stored amounts always have; nothing saturates.
struct Price {
  std::int32_t cash = 0;
  std::int32_t gold = 0;

  static const Price Zero;

  constexpr Price() = default;
  constexpr Price(std::int32_t c, std::int32_t g) : cash(c), gold(g) {}

  /// A negative amount becomes 0, in place.
  void CutNegative();

  Price operator+(Price other) const;
  Price operator-(Price other) const;
  Price operator-() const;
  Price operator*(std::int32_t factor) const;
  /// Each amount times `factor` in single precision, rounded down (NaN gives 0, overflow the nearest end).
  Price operator*(float factor) const;
  /// Each amount divided, truncated toward zero; dividing by 0 gives (0, 0).
  Price operator/(std::int32_t divisor) const;
  bool operator==(const Price&) const = default;

  bool Equals(const Price& other) const { return *this == other; }
  std::int32_t GetHashCode() const;
  /// "Price cash : 5, gold : 3".
  std::string ToString() const;

  void Fields(FieldVisitor& v) {
    v("cash", cash);
    v("gold", gold);
  }
};

inline constexpr Price Price::Zero{0, 0};

}  // namespace cs
