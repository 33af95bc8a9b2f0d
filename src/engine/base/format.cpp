/*
 * Formats numbers by working on their decimal digits as text, and fills numbered placeholders in a
 * pattern with the results. FormatArgs finds each placeholder and asks the argument for its text;
 * numbers then go through FormatNumber, which turns the value into a Decimal, and Apply, which
 * picks the layout from the format. Integers supply their exact digits and floating-point values
 * their shortest round-trip digits, so rounding acts on what a reader would see and not on the
 * binary value.
 */
#include "engine/base/format.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

namespace cs {
namespace {

/// A decimal number as digits without leading or trailing zeros; `point` says how many of them stand before
/// the decimal point (it may be negative, or beyond the digits). Zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  // The value is 0.DIGITS times ten to this power: 123.45 is "12345" with 3, 1200 is "12" with 4,
  // and 0.05 is "5" with -1.
  int point = 0;
};

void StripZeros(Decimal& d) {
  std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  d.digits.erase(0, first);
  // Each leading zero dropped moves the point one place left, while trailing zeros leave it alone.
  // For 0.050, "0050" with point 1 becomes "5" with point -1.
  d.point -= static_cast<int>(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

/// From the shortest text that reads back as the same number, such as "-1.5e-07" or "123.45".
Decimal FromShortest(const std::string& text) {
  Decimal d;
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == '-') {
    d.negative = true;
    rest.remove_prefix(1);
  }
  int exponent = 0;
  if (auto e = rest.find_first_of("eE"); e != std::string_view::npos) {
    exponent = std::stoi(std::string(rest.substr(e + 1)));
    rest = rest.substr(0, e);
  }
  const auto dot = rest.find('.');
  // Without a dot the point stands after the last digit. For "1.5e-07" the dot is at 1 and the
  // exponent is -7, giving "15" with point -6.
  d.point = static_cast<int>(dot == std::string_view::npos ? rest.size() : dot) + exponent;
  for (char c : rest) {
    if (c != '.') d.digits += c;
  }
  StripZeros(d);
  return d;
}

Decimal FromInteger(bool negative, std::uint64_t magnitude) {
  Decimal d;
  d.negative = negative;
  d.digits = fmt::format("{}", magnitude);
  d.point = static_cast<int>(d.digits.size());
  StripZeros(d);
  return d;
}

/// Rounds half away from zero to `decimals` places after the point.
void Round(Decimal& d, int decimals) {
  // The number of digits that survive. 2.675 to 2 places has point 1, so 3 are kept and the
  // fourth, '5', rounds "267" up to "268".
  const int keep = d.point + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies beyond the place that decides the rounding, so the value is under half a
  // unit: 0.05 to 0 places is zero.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      // Every kept digit was a 9, or none was kept, so the carry adds a digit in front: 9.99 to 1
      // place becomes "100" with point 2, which is 10.
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  StripZeros(d);
}

char DigitAt(const Decimal& d, int position) {  // position 0 is the first digit before the point
  const int index = d.point - 1 - position;
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

// Must be called after rounding: a value rounded to zero has no digits left, so -0.001 under "F2"
// gives "0.00".
std::string Sign(const Decimal& d) {
  return d.negative && !d.digits.empty() ? "-" : "";
}

std::string Fixed(Decimal d, int decimals, bool groups) {
  Round(d, decimals);
  std::string whole;
  // At least one digit is written before the point, so 0.5 does not come out as ".5".
  const int wholeDigits = std::max(d.point, 1);
  for (int p = wholeDigits - 1; p >= 0; --p) {
    whole += DigitAt(d, p);
    if (groups && p > 0 && p % 3 == 0) whole += ',';
  }
  std::string out = Sign(d) + whole;
  if (decimals > 0) {
    out += '.';
    for (int p = -1; p >= -decimals; --p) out += DigitAt(d, p);
  }
  return out;
}

std::string WholeDigits(Decimal d, int minimum) {
  Round(d, 0);
  std::string digits;
  for (int p = std::max(d.point, 1) - 1; p >= 0; --p) digits += DigitAt(d, p);
  // The sign is added afterwards and does not count towards the minimum: -7 under "D3" is "-007".
  if (static_cast<int>(digits.size()) < minimum)
    digits.insert(0, static_cast<std::size_t>(minimum) - digits.size(), '0');
  return Sign(d) + digits;
}

/// The shortest form: plain digits, or d.dddE+XX when the number is very large or very small.
std::string General(const Decimal& d, int scientificFrom) {
  if (d.digits.empty()) return "0";
  const int exponent = d.point - 1;
  // For doubles the limit is 15, so 1e14 is written out in full and 1e15 becomes "1E+15". At the
  // small end 0.0001 stays plain and 0.00001 becomes "1E-05".
  if (exponent >= scientificFrom || exponent < -4) {
    std::string out = Sign(d) + d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    return out + fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
  }
  // Asks for exactly as many decimals as there are digits after the point, so Fixed rounds nothing
  // away: 123.45 has 5 - 3 = 2.
  return Fixed(d, std::max(0, static_cast<int>(d.digits.size()) - d.point), false);
}

struct Spec {
  char letter = 0;  // upper case; 0 for the shortest form
  std::optional<int> precision;
};

Spec ParseSpec(std::string_view format) {
  Spec spec;
  if (format.empty()) return spec;
  const char letter = static_cast<char>(format[0] & ~0x20);
  if (letter != 'F' && letter != 'N' && letter != 'D' && letter != 'P') return spec;
  if (format.size() > 3) return spec;  // at most two digits of precision
  int precision = 0;
  for (char c : format.substr(1)) {
    if (c < '0' || c > '9') return spec;
    precision = precision * 10 + (c - '0');
  }
  // Set only once the whole format has been accepted; the early returns leave the letter 0, which
  // Apply treats as the shortest form.
  spec.letter = letter;
  if (format.size() > 1) spec.precision = precision;
  return spec;
}

std::string Apply(Decimal d, std::string_view format, int scientificFrom) {
  const Spec spec = ParseSpec(format);
  switch (spec.letter) {
    case 'F':
      return Fixed(std::move(d), spec.precision.value_or(2), false);
    case 'N':
      return Fixed(std::move(d), spec.precision.value_or(2), true);
    case 'D':
      return WholeDigits(std::move(d), spec.precision.value_or(1));
    case 'P':
      // Moving the point two places multiplies by 100 exactly: 0.125 becomes 12.5, written "12.50
      // %". Zero keeps its point at 0.
      if (!d.digits.empty()) d.point += 2;
      return Fixed(std::move(d), spec.precision.value_or(2), true) + " %";
    default:
      return General(d, scientificFrom);
  }
}

std::optional<std::string> NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return std::nullopt;
}

}  // namespace

std::string FormatNumber(std::int64_t value, std::string_view format) {
  // Negating the lowest int64 directly would overflow. Adding 1 before negating, and again as
  // unsigned, gives 9223372036854775808 for it.
  const std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  // A 64-bit integer has at most 20 digits, so a limit of 1000 keeps the scientific form out of
  // reach.
  return Apply(FromInteger(value < 0, magnitude), format, 1000);
}

std::string FormatNumber(std::uint64_t value, std::string_view format) {
  return Apply(FromInteger(false, value), format, 1000);
}

std::string FormatNumber(double value, std::string_view format) {
  if (auto text = NonFinite(value)) return *text;
  return Apply(FromShortest(fmt::format("{}", value)), format, 15);
}

std::string FormatNumber(float value, std::string_view format) {
  if (auto text = NonFinite(value)) return *text;
  // The float is formatted as a float; widened to double first, 0.1f would show the extra digits
  // of its binary value.
  return Apply(FromShortest(fmt::format("{}", value)), format, 7);
}

std::string FormatArg::ToString(std::string_view format) const {
  switch (kind_) {
    case Kind::Signed:
      return FormatNumber(signed_, format);
    case Kind::Unsigned:
      return FormatNumber(unsigned_, format);
    case Kind::Float:
      return FormatNumber(float_, format);
    case Kind::Double:
      return FormatNumber(double_, format);
    case Kind::Text:
      break;
  }
  return std::string(text_);
}

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and argument 0
    // is not used.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out += pattern.substr(i);
      break;
    }
    const std::string_view inside = pattern.substr(i + 1, close - i - 1);
    const std::size_t colon = inside.find(':');
    const std::string_view number = inside.substr(0, colon);
    std::size_t index = 0;
    bool valid = !number.empty() && number.size() <= 3;
    for (char d : number) {
      valid = valid && d >= '0' && d <= '9';
      index = index * 10 + static_cast<std::size_t>(d - '0');
    }
    // For "{1:N0}" the index is 1 and the format "N0". Inserted text goes straight to the output,
    // so braces inside an argument are not expanded.
    if (valid && index < args.size()) {
      out += args[index].ToString(colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1));
    } else {
      out += pattern.substr(i, close - i + 1);
    }
    i = close + 1;
  }
  return out;
}

}  // namespace cs
