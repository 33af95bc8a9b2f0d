/*
 * Formats, measures, cuts and parses short texts, keeping no state between calls. RestrictLength
 * decodes to code points and counts each in UTF-16 units and in UTF-8 bytes, so a cut falls
 * between code points. Colours are written and read as one pair of hex digits per channel.
 */
#include "core/string_utils.h"

#include "core/format_error.h"
#include "engine/base/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace cs {
namespace {

int Utf8Size(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}
int Utf16Size(char32_t code) {
  return code < 0x10000 ? 1 : 2;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// One channel from two characters; white space around the digits is allowed, as hex parsing allows it.
std::uint8_t ParsePair(std::string_view pair) {
  std::size_t begin = 0, end = pair.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(pair[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(pair[end - 1]))) --end;
  // Two blanks hold no digit, so they are an error and not a zero.
  if (begin == end) throw FormatError(fmt::format("colour \"{}\": not a hexadecimal pair", pair));
  int value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = HexDigit(pair[i]);
    if (digit < 0) throw FormatError(fmt::format("colour \"{}\": not a hexadecimal pair", pair));
    value = value * 16 + digit;
  }
  // Callers pass two characters, so the largest value is 15 * 16 + 15 = 255 and the cast loses
  // nothing.
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string StringUtils::FormatCash(std::int32_t cash) {
  return fmt::format("<color=#FFFFFF>${}</color>", cash);
}

std::string StringUtils::FormatGold(std::int32_t gold) {
  return fmt::format("<color=#FFEE00>^{}</color>", gold);
}

std::string StringUtils::RestrictLength(std::string_view text, int charLength, int byteLength) {
  // The unit limit is applied first, then the byte limit. For "a", U+00E9 and U+1F600 with limits
  // 4 and 5, the units 1 + 1 + 2 fit, but the bytes 1 + 2 + 4 = 7 do not, so the last character
  // goes and 3 bytes remain. A zero or negative limit gives an empty text.
  const std::u32string codes = Utf8ToCodePoints(text);
  std::size_t kept = 0;
  int units = 0;
  while (kept < codes.size() && units + Utf16Size(codes[kept]) <= charLength) units += Utf16Size(codes[kept++]);
  int bytes = 0;
  for (std::size_t i = 0; i < kept; ++i) bytes += Utf8Size(codes[i]);
  while (kept > 0 && bytes > byteLength) bytes -= Utf8Size(codes[--kept]);
  std::string out;
  out.reserve(bytes);
  for (std::size_t i = 0; i < kept; ++i) AppendUtf8(out, codes[i]);
  return out;
}

std::string StringUtils::RestrictBytes(std::string_view text, int byteLength) {
  return RestrictLength(text, Utf16Length(text), byteLength);
}

int StringUtils::Utf16Length(std::string_view text) {
  // The cs:: prefix selects the free function; without it this member would call itself.
  return static_cast<int>(cs::Utf16Length(text));
}

std::string StringUtils::ToHtmlStringRGBA(Color32 colour) {
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", colour.r, colour.g, colour.b, colour.a);
}

Color32 StringUtils::ParseColor32(std::string_view text) {
  Color32 colour{0, 0, 0, 255};
  // A lone last digit is ignored: "FF8" sets red to 255 and leaves the rest at their defaults. A
  // leading "#" is not skipped and makes the first pair fail.
  if (text.size() < 2) return colour;
  colour.r = ParsePair(text.substr(0, 2));
  if (text.size() < 4) return colour;
  colour.g = ParsePair(text.substr(2, 2));
  if (text.size() < 6) return colour;
  colour.b = ParsePair(text.substr(4, 2));
  if (text.size() < 8) return colour;
  colour.a = ParsePair(text.substr(6, 2));
  return colour;
}

bool StringUtils::IsBlank(std::string_view text) {
  // Taking each byte as unsigned matters, because isspace is undefined for the negative values a
  // plain char may hold.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string StringUtils::FilterHtmlTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    // A tag starts at the first "<", even one meant as text: "1 < 2 <b>x" becomes "1 x".
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace cs
