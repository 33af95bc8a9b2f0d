#pragma once
// Positional text formatting and numeric formats that never consult the locale: the decimal point is always
// ".", the group separator "," and the minus sign "-".
//
//   Format("{0} of {1}", 3, 10)          → "3 of 10"
//   Format("+{0:F1}", -2.25f)            → "+-2.3"
//   FormatNumber(1234567, "N0")          → "1,234,567"
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace cs {

/// One argument of Format: a number or a text (viewed, so it must outlive the call).
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Text };

  template <class Int>
  requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool> && !std::is_same_v<Int, char>)
      FormatArg(Int value) {  // NOLINT(google-explicit-constructor): arguments convert implicitly
    if constexpr (std::is_signed_v<Int>) {
      kind_ = Kind::Signed;
      signed_ = value;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = value;
    }
  }
  FormatArg(float value) : kind_(Kind::Float), float_(value) {}                  // NOLINT(google-explicit-constructor)
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}               // NOLINT(google-explicit-constructor)
  FormatArg(bool value) : kind_(Kind::Text), text_(value ? "True" : "False") {}  // NOLINT
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}         // NOLINT
  FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}       // NOLINT
  FormatArg(const char* value) : kind_(Kind::Text), text_(value) {}              // NOLINT

  /// The argument under a numeric format such as "F2"; texts ignore the format.
  std::string ToString(std::string_view format = {}) const;

 private:
  Kind kind_;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  float float_ = 0;
  double double_ = 0;
  std::string_view text_;
};

/// Replaces "{n}" by argument n and "{n:FORMAT}" by argument n in that numeric format; "{{" and "}}" are
/// literal braces. A placeholder that is malformed or names a missing argument stays as it is written.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};  // the extra one keeps the array non-empty
  return FormatArgs(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

/// Numeric formats: "F<n>" fixed with n decimals, "N<n>" the same with thousands groups, "D<n>" a whole
/// number with at least n digits, "P<n>" a percentage (times 100, n decimals, then " %"); n defaults to 2
/// (to 1 for D). Letters may be lower case. An empty or unknown format gives the shortest text that reads back
/// as the same number. Rounding is half away from zero, applied to that shortest decimal text, so 2.675f
/// under "F2" gives "2.68". Negative numbers that round to zero lose their sign. D applied to a fraction
/// rounds it first.
std::string FormatNumber(std::int64_t value, std::string_view format = {});
std::string FormatNumber(std::uint64_t value, std::string_view format = {});
std::string FormatNumber(double value, std::string_view format = {});
std::string FormatNumber(float value, std::string_view format = {});
inline std::string FormatNumber(int value, std::string_view format = {}) {
  return FormatNumber(static_cast<std::int64_t>(value), format);
}

}  // namespace cs
