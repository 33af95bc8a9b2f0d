#include "core/price.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace cs {
namespace {

std::int32_t Wrap(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}
std::uint32_t Bits(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}

/// Floor of a float as an int32. NaN and values outside the range give INT32_MIN, as the x86 conversion
/// the amounts have always gone through does, instead of undefined behaviour.
std::int32_t FloorToInt(float value) {
  const double floored = std::floor(static_cast<double>(value));
  if (!(floored >= -2147483648.0 && floored <= 2147483647.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(floored);
}

std::int32_t Divide(std::int32_t amount, std::int32_t divisor) {
  if (divisor == 0) return 0;
  if (divisor == -1) return Wrap(0u - Bits(amount));  // INT32_MIN / -1 wraps instead of trapping
  return amount / divisor;
}

}  // namespace

void Price::CutNegative() {
  if (cash < 0) cash = 0;
  if (gold < 0) gold = 0;
}

Price Price::operator+(Price other) const {
  return {Wrap(Bits(cash) + Bits(other.cash)), Wrap(Bits(gold) + Bits(other.gold))};
}

Price Price::operator-(Price other) const {
  return {Wrap(Bits(cash) - Bits(other.cash)), Wrap(Bits(gold) - Bits(other.gold))};
}

Price Price::operator-() const {
  return {Wrap(0u - Bits(cash)), Wrap(0u - Bits(gold))};
}

Price Price::operator*(std::int32_t factor) const {
  return {Wrap(Bits(cash) * Bits(factor)), Wrap(Bits(gold) * Bits(factor))};
}

Price Price::operator*(float factor) const {
  return {FloorToInt(static_cast<float>(cash) * factor), FloorToInt(static_cast<float>(gold) * factor)};
}

Price Price::operator/(std::int32_t divisor) const {
  if (divisor == 0) return Zero;
  return {Divide(cash, divisor), Divide(gold, divisor)};
}

std::int32_t Price::GetHashCode() const {
  return Wrap(Bits(cash) + Bits(gold) * 10000000u);
}

std::string Price::ToString() const {
  return fmt::format("Price cash : {}, gold : {}", cash, gold);
}

}  // namespace cs
