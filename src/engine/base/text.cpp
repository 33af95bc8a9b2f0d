/*
 * Converts between UTF-8, UTF-16 and code points, and builds normalising, accent stripping,
 * lower-casing and trimming on the same decoder. DecodeOne turns bytes into code points and
 * ForEachCodePoint drives it over a whole text, while AppendUtf8 is the matching encoder. Broken
 * input becomes U+FFFD on the way in and invalid code points become U+FFFD on the way out, so the
 * strings built here are valid UTF-8. Text is passed through that repair before it reaches
 * utf8proc's mapping, which rejects malformed input.
 */
#include "engine/base/text.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace cs {
namespace {

/// Decodes one code point starting at `at`, moving `at` past what it consumed. Broken input gives U+FFFD
/// and consumes the longest prefix that could have begun a valid sequence (at least one byte).
char32_t DecodeOne(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The caller must ensure `at` is inside the text. The lead byte is consumed before any check, so
  // even a bad one moves `at` forward and loops over the text end.
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int length;
  char32_t value;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    // Stray continuation bytes (80 to BF), the leads C0 and C1 that could only start overlong
    // forms, and F5 and above end here after one byte.
    return kReplacementCharacter;
  }
  for (int i = 1; i < length; ++i) {
    if (at >= text.size()) return kReplacementCharacter;
    const unsigned char next = byte(at);
    // The offending byte is left unconsumed, so it is decoded afresh by the next call: E2 41 gives
    // U+FFFD and then "A".
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return kReplacementCharacter;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC,
    // the euro sign.
    value = (value << 6) | (next & 0x3F);
    ++at;
  }
  return value;
}

template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) visit(DecodeOne(text, at));
}

bool IsCodePoint(char32_t c) {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes and re-encodes the text. A single broken byte grows into the three bytes of U+FFFD, so
// the reserved size is an estimate, not a bound.
std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) { AppendUtf8(out, c); });
  return out;
}

// utf8proc allocates its result with malloc, so the owning pointer must release it with free, not
// delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  // The replacement comes before the length is chosen, so a surrogate is never encoded as three
  // bytes of its own.
  if (!IsCodePoint(c)) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte carries the high bits and each following byte six more: U+00E9 gives C3 (0xC0
    // | 3) and A9 (0x80 | 0x29).
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t c) {
    if (c >= 0x10000) {
      // A surrogate pair holds 20 bits, which is why 0x10000 is taken off first: U+1F600 leaves
      // 0xF600, whose upper ten bits give D83D and lower ten DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    // Checks that a next unit exists before reading it. A high surrogate without a low one after
    // it is replaced alone, and the following unit is then handled in its own right.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, unit);  // a lone surrogate is not a code point and becomes U+FFFD
    }
  }
  return out;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t c) { out += c; });
  return out;
}

std::string CodePointsToUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) AppendUtf8(out, c);
  return out;
}

// Counts what Utf8ToUtf16 would produce without building the string; the two must agree on how
// broken input is counted, which the shared decoder ensures.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t length = 0;
  ForEachCodePoint(utf8, [&](char32_t c) { length += c >= 0x10000 ? 2 : 1; });
  return length;
}

std::string NormalizeNfkc(std::string_view utf8) {
  std::string valid = ValidUtf8(utf8);
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()), static_cast<utf8proc_ssize_t>(valid.size()),
                   &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT));
  std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(mapped);
  if (length < 0) return valid;  // only on running out of memory: the text stays as it was
  return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

namespace {

std::string MapUtf8(const std::string& valid, int options) {
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()), static_cast<utf8proc_ssize_t>(valid.size()),
                   &mapped, static_cast<utf8proc_option_t>(options));
  std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(mapped);
  if (length < 0) return valid;  // only on running out of memory: the text stays as it was
  return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

}  // namespace

std::string StripNonSpacingMarks(std::string_view utf8) {
  // Decomposing first splits an accented letter into a base and its marks: "é" becomes "e" and
  // U+0301, and only the mark has the category dropped below.
  const std::string decomposed = MapUtf8(ValidUtf8(utf8), UTF8PROC_STABLE | UTF8PROC_DECOMPOSE);
  std::string bare;
  bare.reserve(decomposed.size());
  ForEachCodePoint(decomposed, [&](char32_t c) {
    if (utf8proc_category(static_cast<utf8proc_int32_t>(c)) != UTF8PROC_CATEGORY_MN) AppendUtf8(bare, c);
  });
  // Joins what is still decomposed after the marks are gone, such as Korean syllables that the
  // first step split into their letters.
  return MapUtf8(bare, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string ToLowerInvariant(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t c) { AppendUtf8(out, static_cast<char32_t>(utf8proc_tolower(c))); });
  return out;
}

bool IsWhiteSpace(char32_t c) {
  // The controls in this line have a control category, not a separator one, so the category test
  // below would miss them.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) return true;
  if (c < 0x80 || !IsCodePoint(c)) return false;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

std::string_view Trim(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t next = begin;
    if (!IsWhiteSpace(DecodeOne(utf8, next))) break;
    begin = next;
  }
  // Scans forward because code points vary in length, moving `end` only past a character that is
  // not white space. For " a b ", `begin` is 1 and `end` goes to 2, then 4, giving "a b". The
  // result is a view into the caller's text, which must outlive it; broken bytes count as text and
  // stay.
  std::size_t end = begin;
  std::size_t at = begin;
  while (at < utf8.size()) {
    const char32_t c = DecodeOne(utf8, at);
    if (!IsWhiteSpace(c)) end = at;
  }
  return utf8.substr(begin, end - begin);
}

}  // namespace cs
