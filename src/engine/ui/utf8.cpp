/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of what cannot be
 * represented. Decoding consumes at least one byte a pass and emits one code point, so it always
 * ends; encoding appends one code point at a time.
 */
#include "engine/ui/utf8.h"

namespace cs::ui {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++at;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      // `smallest` is the least value that needs this length, so an overlong form such as C0 80 is
      // rejected below.
      length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
      out.push_back(kReplacementCharacter);
      ++at;
      continue;
    }
    int taken = 1;
    // Stops at the first byte that is no continuation, leaving it for the next pass: E2 82 41
    // gives U+FFFD, then 'A'.
    while (taken < length && at + taken < text.size() &&
           (static_cast<unsigned char>(text[at + taken]) & 0xC0) == 0x80) {
      // Six bits a byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + taken]) & 0x3F);
      ++taken;
    }
    const bool valid = taken == length && codePoint >= smallest && codePoint <= 0x10FFFF &&
                       !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
    out.push_back(valid ? codePoint : kReplacementCharacter);
    at += taken;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Must precede the length choice, or surrogates would be encoded as three bytes.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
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

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace cs::ui
