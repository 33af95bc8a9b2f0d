#pragma once
// Unicode text helpers. Text is UTF-8 in std::string everywhere; UTF-16 appears only where lengths and
// indices must count UTF-16 units (text fields and limits written in those units).
#include <cstddef>
#include <string>
#include <string_view>

namespace cs {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decoding replaces every broken sequence (bad lead byte, missing continuation, overlong form, surrogate,
/// beyond U+10FFFF) by one U+FFFD and goes on after the part that was valid so far.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u32string Utf8ToCodePoints(std::string_view utf8);
/// Values that are not code points (surrogates, beyond U+10FFFF) become U+FFFD.
std::string CodePointsToUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

/// Length in UTF-16 units of the decoded text (a code point above U+FFFF counts two).
std::size_t Utf16Length(std::string_view utf8);

/// Normalisation form KC (compatibility decomposition, then composition): "ｆｕｌｌ" → "full", "①" → "1".
std::string NormalizeNfkc(std::string_view utf8);
/// Accents off: decomposed (form D), non-spacing marks dropped, composed again (form C). "Montréal" → "Montreal".
std::string StripNonSpacingMarks(std::string_view utf8);
/// Lower case by the Unicode simple case mapping, the same in every language (no Turkish dotless i).
std::string ToLowerInvariant(std::string_view utf8);

/// White space as Unicode classes it: separators (space, line, paragraph) and the controls tab, line feed,
/// vertical tab, form feed, carriage return and next line.
bool IsWhiteSpace(char32_t codePoint);
/// The text without leading and trailing white space.
std::string_view Trim(std::string_view utf8);

}  // namespace cs
