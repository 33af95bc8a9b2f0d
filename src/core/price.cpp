/*
 * Does the arithmetic on a cash and gold pair, each amount on its own. Integer operations go
 * through unsigned values, where overflow is defined, and come back signed. The float product goes
 * through FloorToInt instead.
 */
#include "core/price.h"

#include "engine/base/maths.h"

#include <fmt/format.h>

namespace cs {
namespace {

std::int32_t Wrap(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}
std::uint32_t Bits(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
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
  // The low 32 bits of a product are the same for signed and unsigned factors, so 5 times -2 still
  // gives -10.
  return {Wrap(Bits(cash) * Bits(factor)), Wrap(Bits(gold) * Bits(factor))};
}

Price Price::operator*(float factor) const {
  // Rounding down differs from the integer division on negatives: -5 * 0.5f gives -3, but -5 / 2
  // gives -2.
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
