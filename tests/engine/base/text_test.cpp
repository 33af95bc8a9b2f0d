/*
 * Checks the conversions between UTF-8, UTF-16 and code points, and the Unicode helpers for
 * normalizing, lower case, stripping marks and trimming. Most inputs are spelled as escaped bytes
 * to fix the exact sequence. Broken input must come out as U+FFFD, not as a failure.
 */
#include "engine/base/text.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(Text, BrokenUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // A sequence that starts well and is cut short gives one mark for the whole prefix, as with E2
  // 82. In E0 80 80 the second byte may not follow the first, so each byte gets its own mark. The
  // last case passes a length because a plain literal would end at its zero.
  const Case cases[] = {
      {"a\xC3", U"a\uFFFD"},                               // cut short at the end
      {"a\xE2\x82z", U"a\uFFFDz"},                         // cut short mid-text: one mark for the valid prefix
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                       // overlong
      {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},             // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},             // a surrogate
      {"\xF4\x90\x80\x80", std::u32string(4, U'\uFFFD')},  // beyond U+10FFFF
      {"\x80x", U"\uFFFDx"},                               // a stray continuation byte
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},                 // a car, intact
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCodePoints(c.in), c.out) << c.in;
  EXPECT_EQ(CodePointsToUtf8(U"\U0001F697\uFFFD"), "\xF0\x9F\x9A\x97\xEF\xBF\xBD");
  // A lone surrogate and the number just past U+10FFFF have no UTF-8 form.
  EXPECT_EQ(CodePointsToUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Text, Utf16CountsSurrogatePairs) {
  const std::string text = "G\xC3\xA9\xF0\x9F\x9A\x97";  // "Gé" and a car
  // One unit each for G and é and two for the car make 4, although the text is 7 bytes long.
  EXPECT_EQ(Utf16Length(text), 4u);
  EXPECT_EQ(Utf8ToUtf16(text), u"G\u00E9\U0001F697");
  EXPECT_EQ(Utf16ToUtf8(u"G\u00E9\U0001F697"), text);
  // A high surrogate without its partner must not swallow the b after it, and a low one without a
  // leader is replaced as well.
  const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE97};
  // Split in two because b is a hex digit and would be read as part of the escape before it.
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone, 4)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(Text, NfkcFoldsCompatibilityForms) {
  EXPECT_EQ(NormalizeNfkc("\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C"), "full");  // full-width
  EXPECT_EQ(NormalizeNfkc("\xE2\x91\xA0"), "1");                                         // circled one
  EXPECT_EQ(NormalizeNfkc("\xEF\xAC\x81"), "fi");                                        // ligature
  EXPECT_EQ(NormalizeNfkc("e\xCC\x81"), "\xC3\xA9");                                     // composed
  EXPECT_EQ(NormalizeNfkc("a\xFF"), "a\xEF\xBF\xBD");                                    // broken input survives
}

TEST(Text, LowerCaseIsTheSameInEveryLanguage) {
  EXPECT_EQ(ToLowerInvariant("DRIFT \xC3\x80\xC3\x89 \xCE\xA3 I"), "drift \xC3\xA0\xC3\xA9 \xCF\x83 i");
  EXPECT_EQ(ToLowerInvariant("\xE6\xBC\x82\xE7\xA7\xBB 9"), "\xE6\xBC\x82\xE7\xA7\xBB 9");
}

TEST(Text, StrippingMarksKeepsBaseLettersAndOtherScripts) {
  EXPECT_EQ(StripNonSpacingMarks("Montr\xC3\xA9"
                                 "al"),
            "Montreal");                                      // precomposed é
  EXPECT_EQ(StripNonSpacingMarks("Le\xCC\x81vis"), "Levis");  // e + combining acute
  EXPECT_EQ(StripNonSpacingMarks("sept-\xC3\xAEles"), "sept-iles");
  EXPECT_EQ(StripNonSpacingMarks("\xE6\xBC\x82\xE7\xA7\xBB"), "\xE6\xBC\x82\xE7\xA7\xBB");  // no marks to strip
  // The syllable decomposes into letters, not marks, so nothing is dropped and composing restores
  // it.
  EXPECT_EQ(StripNonSpacingMarks("\xEA\xB0\x80"), "\xEA\xB0\x80");                          // Hangul recomposes whole
}

TEST(Text, WhiteSpaceFollowsUnicodeClasses) {
  for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\u00A0', U'\u2003', U'\u3000', U'\u2028', U'\u0085'}) {
    EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<int>(c);
  }
  // The zero-width space does not count as white space in Unicode, and a lone surrogate must
  // simply answer false.
  for (char32_t c : {U'a', U'\u200B', U'\0', U'\u00AD', char32_t{0xD800}}) EXPECT_FALSE(IsWhiteSpace(c));
  // The ideographic space is three bytes long, so trimming has to go by characters, not bytes.
  EXPECT_EQ(Trim("\xE3\x80\x80 name \t"), "name");
  EXPECT_EQ(Trim(" \n"), "");
  EXPECT_EQ(Trim("a b"), "a b");
}

}  // namespace
}  // namespace cs
