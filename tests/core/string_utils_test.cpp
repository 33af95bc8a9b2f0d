/*
 * Tests for money texts, length limits, colour parsing and tag removal. Text is UTF-8, but lengths
 * are counted both in UTF-16 units and in bytes, and whichever limit is met first decides the cut.
 */
#include "core/string_utils.h"

#include "core/format_error.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(StringUtils, MoneyTextsCarryTheirColourAndSign) {
  EXPECT_EQ(StringUtils::FormatGold(25), "<color=#FFEE00>^25</color>");
  EXPECT_EQ(StringUtils::FormatCash(-10), "<color=#FFFFFF>$-10</color>");
}

TEST(StringUtils, RestrictLengthKeepsBothLimits) {
  EXPECT_EQ(StringUtils::RestrictLength(std::string(30, 'a'), 26, 26), std::string(26, 'a'));
  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "\xE4\xB8\xAD";  // 中: one unit, three bytes
  // Twenty characters are 20 units but 60 bytes. Eight of them take 24 bytes, and a ninth would
  // pass 26.
  EXPECT_EQ(StringUtils::RestrictLength(wide, 26, 26), wide.substr(0, 24));
  EXPECT_EQ(StringUtils::RestrictBytes("abcdef", 4), "abcd");
}

TEST(StringUtils, RestrictLengthNeverSplitsASurrogatePair) {
  const std::string car = "\xF0\x9F\x9A\x97";  // U+1F697: two UTF-16 units, four bytes
  // The unit limit falls inside the pair: the whole character goes.
  EXPECT_EQ(StringUtils::RestrictLength("abc" + car, 4, 26), "abc");
  // Three letters plus the pair make 5 units and 7 bytes, so this just fits, while the limits of 4
  // units and 6 bytes do not.
  EXPECT_EQ(StringUtils::RestrictLength("abc" + car, 5, 26), "abc" + car);
  // The byte limit falls inside it likewise.
  EXPECT_EQ(StringUtils::RestrictLength("abc" + car, 26, 6), "abc");
  EXPECT_EQ(StringUtils::Utf16Length("abc" + car), 5);
}

TEST(StringUtils, RestrictLengthReplacesIllFormedBytes) {
  EXPECT_EQ(StringUtils::RestrictLength("a\xFF", 10, 10), "a\xEF\xBF\xBD");
  // The cut-off sequence of two bytes becomes one replacement character, not two.
  EXPECT_EQ(StringUtils::RestrictLength("a\xE4\xB8", 10, 10), "a\xEF\xBF\xBD");
}

TEST(StringUtils, ParsesColoursChannelByChannel) {
  struct Case {
    const char* text;
    Color32 colour;
  };
  // Each channel takes two digits. An incomplete pair at the end leaves its channel at 0, missing
  // alpha is 255, digits after the eighth are ignored, and a leading space is accepted within a
  // pair.
  const Case cases[] = {{"FF8000", {255, 128, 0, 255}}, {"ff800080", {255, 128, 0, 128}}, {"F", {0, 0, 0, 255}},
                        {"FF8", {255, 0, 0, 255}},      {"01020304AB", {1, 2, 3, 4}},     {" F", {15, 0, 0, 255}}};
  for (const auto& c : cases) EXPECT_EQ(StringUtils::ParseColor32(c.text), c.colour) << c.text;
  EXPECT_THROW(StringUtils::ParseColor32("#FF8000"), FormatError);
  EXPECT_THROW(StringUtils::ParseColor32("GG"), FormatError);
  EXPECT_EQ(StringUtils::ToHtmlStringRGBA({255, 0, 0, 255}), "FF0000FF");
}

TEST(StringUtils, FilterHtmlTagsRemovesClosedTagsOnly) {
  EXPECT_EQ(StringUtils::FilterHtmlTags("<b>Ace</b> <color=#FF0000>X"), "Ace X");
  EXPECT_EQ(StringUtils::FilterHtmlTags("a < b"), "a < b");
  // A tag runs from the first opening bracket to the next closing one, so the inner bracket goes
  // with it.
  EXPECT_EQ(StringUtils::FilterHtmlTags("<a<b>c"), "c");
}

}  // namespace
}  // namespace cs
