#include "core/string_utils.h"

#include "core/format_error.h"

#include <fmt/format.h>

#include <cctype>
#include <vector>

namespace cs {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// Decodes one character at `at`; ill-formed input yields U+FFFD for one byte.
char32_t DecodeOne(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  if (at + extra >= text.size()) {
    ++at;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += extra + 1;
  return code;
}

int Utf8Size(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}
int Utf16Size(char32_t code) {
  return code < 0x10000 ? 1 : 2;
}

void Append(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> codes;
  codes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) codes.push_back(DecodeOne(text, at));
  return codes;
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
  if (begin == end) throw FormatError(fmt::format("colour \"{}\": not a hexadecimal pair", pair));
  int value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = HexDigit(pair[i]);
    if (digit < 0) throw FormatError(fmt::format("colour \"{}\": not a hexadecimal pair", pair));
    value = value * 16 + digit;
  }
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
  const std::vector<char32_t> codes = Decode(text);
  std::size_t kept = 0;
  int units = 0;
  while (kept < codes.size() && units + Utf16Size(codes[kept]) <= charLength) units += Utf16Size(codes[kept++]);
  int bytes = 0;
  for (std::size_t i = 0; i < kept; ++i) bytes += Utf8Size(codes[i]);
  while (kept > 0 && bytes > byteLength) bytes -= Utf8Size(codes[--kept]);
  std::string out;
  out.reserve(bytes);
  for (std::size_t i = 0; i < kept; ++i) Append(out, codes[i]);
  return out;
}

std::string StringUtils::RestrictBytes(std::string_view text, int byteLength) {
  return RestrictLength(text, Utf16Length(text), byteLength);
}

int StringUtils::Utf16Length(std::string_view text) {
  int units = 0;
  for (std::size_t at = 0; at < text.size();) units += Utf16Size(DecodeOne(text, at));
  return units;
}

std::string StringUtils::ToHtmlStringRGBA(Color32 colour) {
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", colour.r, colour.g, colour.b, colour.a);
}

Color32 StringUtils::ParseColor32(std::string_view text) {
  Color32 colour{0, 0, 0, 255};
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

std::string StringUtils::FilterHtmlTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace cs
