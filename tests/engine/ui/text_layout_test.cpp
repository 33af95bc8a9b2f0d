/*
 * Lays out short strings with the fonts from the source tree and checks the glyphs, lines and
 * extents that come back. The cases cover font fallback, right-to-left runs, damaged UTF-8,
 * wrapping, cutting, shrinking and alignment. Rich text is tested a step earlier, on the styled
 * runs parsed from decoded text. Positions have y growing upwards from the bottom of the box, and
 * small tolerances absorb rounding.
 */
#include "engine/ui/text_layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cs::ui {
namespace {

// Built on the first call and kept for the whole run, so the tests share one set of loaded fonts.
FontLibrary& Fonts() {
  static FontLibrary fonts(CS_SOURCE_DIR "/assets/fonts");
  return fonts;
}

// Overflow is allowed so that tests passing a zero-sized box still get all their glyphs; tests
// about cutting set another mode.
TextSettings Plain(float size = 24) {
  TextSettings settings;
  settings.style.size = size;
  settings.overflow = TextOverflow::Overflow;
  return settings;
}

TEST(TextLayout, EveryLanguageAndSymbolHasItsGlyphs) {
  const struct {
    const char* text;
    const char* face;
  } cases[] = {
      {"DRIFT KING", "Play-Regular.ttf"}, {"漂移之王 涂装", "wqy-microhei.ttc"}, {"ملك الانجراف", "DejaVuSans.ttf"},
      {"★▲▼", "DejaVuSans.ttf"},          {"\uf1b9", "fontawesome-webfont.ttf"},
  };
  for (const auto& c : cases) {
    const auto layout = LayoutText(Fonts(), c.text, Plain(), {0, 0});
    EXPECT_FALSE(layout.missingGlyph) << c.text;
    ASSERT_FALSE(layout.glyphs.empty()) << c.text;
    for (const auto& glyph : layout.glyphs) {
      // Glyph 0 is a font's own "missing" box, so a nonzero index means the face really has the
      // character.
      EXPECT_NE(glyph.glyph, 0u) << c.text;
      EXPECT_EQ(Fonts().FaceName(glyph.face), c.face) << c.text;
    }
  }
}

TEST(TextLayout, CaretIsAGoldCoinAndDollarStaysPlain) {
  const auto layout = LayoutText(Fonts(), "$9999 ^19", Plain(), {0, 0});
  const auto coins = std::count_if(layout.glyphs.begin(), layout.glyphs.end(),
                                   [](const PlacedGlyph& g) { return g.flags & kGlyphCoin; });
  EXPECT_EQ(coins, 1);
  EXPECT_EQ(layout.glyphs.size(), 9u);  // the space is a glyph too
  const auto coin = Fonts().Rasterise(GlyphKey{0, 0, 32, kGlyphCoin});
  ASSERT_GT(coin.width, 16);
  // Finds the middle pixel, four bytes each: the middle row times the width, plus half a row. In a
  // 32 by 32 image that is (16 * 32 + 16) * 4 = 2112.
  const auto* middle = &coin.rgba[(std::size_t(coin.height / 2) * coin.width + coin.width / 2) * 4];
  EXPECT_GT(middle[0], 180);  // gold: strong red and green, little blue, opaque
  EXPECT_GT(middle[1], 100);
  EXPECT_LT(middle[2], 120);
  EXPECT_EQ(middle[3], 255);
}

TEST(TextLayout, ArabicRunsRightToLeftInsideLatinText) {
  const auto layout = LayoutText(Fonts(), "GO سباق 12", Plain(), {0, 0});
  // Two letters, a space, four Arabic letters, a space and two digits make ten. The indices below
  // follow this logical order, not the order on screen.
  ASSERT_EQ(layout.plain.size(), 10u);
  // Logical order G O _ س ب ا ق _ 1 2. Numbers after Arabic belong to its run, so the line reads
  // "GO 12 قابس": the Arabic word's first letter rightmost, the digits left of it and still in order.
  EXPECT_GT(layout.chars[3].left, layout.chars[6].left);
  EXPECT_LT(layout.chars[1].right, layout.chars[8].left + 0.5f);
  EXPECT_LT(layout.chars[8].left, layout.chars[9].left);
  EXPECT_LT(layout.chars[9].right, layout.chars[6].left + 0.5f);
}

TEST(TextLayout, BrokenUtf8ShowsReplacementGlyphs) {
  // The literal is split because a hex escape takes in every hex digit after it, and the b would
  // become part of the number. FF can never occur in UTF-8, and C3 opens a pair that the string's
  // end cuts short; each gives one mark.
  EXPECT_EQ(DecodeUtf8("a\xFF"
                       "b\xC3"),
            (std::u32string{U'a', kReplacementCharacter, U'b', kReplacementCharacter}));
  // Bytes that can never begin a valid sequence (overlong, surrogate, beyond U+10FFFF) each show as one mark.
  EXPECT_EQ(DecodeUtf8("\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"), std::u32string(9, kReplacementCharacter));
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("涂装 ★")), "涂装 ★");
  // E2 82 is the start of a three-byte character and F0 9F of a four-byte one. A valid start that
  // breaks off shows as one mark for the whole piece, not one for each byte.
  const auto layout = LayoutText(Fonts(), "ok\xE2\x82 \xF0\x9F", Plain(), {0, 0});
  EXPECT_EQ(layout.plain, (std::u32string{U'o', U'k', kReplacementCharacter, U' ', kReplacementCharacter}));
  for (const auto& glyph : layout.glyphs) EXPECT_NE(glyph.glyph, 0u);
}

TEST(TextLayout, CharactersNoFontHasGetTheReplacementGlyph) {
  const auto layout = LayoutText(Fonts(), "a\U0001F6F8", Plain(), {0, 0});  // a flying saucer: in no font
  EXPECT_TRUE(layout.missingGlyph);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  EXPECT_NE(layout.glyphs[1].glyph, 0u);
  EXPECT_EQ(Fonts().FaceName(layout.glyphs[1].face), "DejaVuSans.ttf");
}

TEST(RichText, TagsStyleRunsAndBrokenOnesStayText) {
  TextStyle base;
  const auto runs = ParseRichText(DecodeUtf8("a<color=#FF8000>b<b>c</b></color><size=40>d"), base);
  // The runs are a, b, c and d; the tags split the text but leave no runs of their own.
  ASSERT_EQ(runs.size(), 4u);
  // Hex 80 is 128, so the green channel is 128 / 255 and not exactly a half.
  EXPECT_EQ(runs[1].style.color, (Vec4{1, 128 / 255.0f, 0, 1}));
  EXPECT_TRUE(runs[2].style.bold);
  // Nested tags add up: c turns bold and keeps the colour of the tag around it.
  EXPECT_EQ(runs[2].style.color, runs[1].style.color);
  EXPECT_EQ(runs[3].style.color, base.color);
  EXPECT_EQ(runs[3].style.size, 40);  // left open: lasts to the end

  // Colours by name, bare or quoted, as chat lines and member lists write them.
  const auto named =
      ParseRichText(DecodeUtf8("<color='green'>a</color><color=orange>b</color><color=\"cyan\">c"), base);
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0].style.color, (Vec4{0, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(named[1].style.color, (Vec4{1, 165 / 255.0f, 0, 1}));
  EXPECT_EQ(named[2].style.color, (Vec4{0, 1, 1, 1}));

  const struct {
    const char* text;
    const char* shown;
  } broken[] = {
      {"<color=#12>x", "<color=#12>x"},
      {"<color=reddish>x", "<color=reddish>x"},
      {"<color='red>x", "<color='red>x"},
      {"<b>x", "x"},
      {"x</b></i>", "x"},
      {"<size=-3>x", "<size=-3>x"},
      {"<b", "<b"},
      {"a < b > c", "a < b > c"},
      {"<<b>>", "<>"},
      {"<i>x</b>", "x"},
  };
  // Joins the runs' text, which shows what was taken as a tag and what stayed. In "<<b>>" the
  // inner <b> is taken and the outer signs remain, giving "<>". A closing tag with nothing to
  // close is still swallowed, but an unknown colour or a negative size leaves the whole tag
  // visible.
  for (const auto& c : broken) {
    std::u32string shown;
    for (const auto& run : ParseRichText(DecodeUtf8(c.text), base)) shown += run.text;
    EXPECT_EQ(EncodeUtf8(shown), c.shown) << c.text;
  }
}

TEST(TextLayout, WrapsAtSpacesAndBetweenChineseCharacters) {
  auto settings = Plain();
  const auto latin = LayoutText(Fonts(), "counter steer into the long corner", settings, {160, 0});
  EXPECT_GT(latin.lines.size(), 1u);
  for (const auto& line : latin.lines) EXPECT_LE(line.right - line.left, 160.5f);
  for (const auto& line : latin.lines) {
    // A later line must start just after a space, which proves that no word was split and that the
    // space stays with the line before.
    if (line.firstChar > 0) {
      EXPECT_EQ(latin.plain[line.firstChar - 1], U' ');
    }
  }

  const auto chinese = LayoutText(Fonts(), "这是一段很长的中文文字需要换行。", settings, {120, 0});
  EXPECT_GE(chinese.lines.size(), 3u);
  // The Chinese full stop may not open a line, although a break is allowed between other
  // characters.
  for (const auto& line : chinese.lines) EXPECT_NE(chinese.plain[line.firstChar], U'。');
}

TEST(TextLayout, EllipsisAndBestFitKeepTextInsideItsBox) {
  auto settings = Plain(32);
  settings.overflow = TextOverflow::Ellipsis;
  settings.wrap = false;
  const auto cut = LayoutText(Fonts(), "A VERY LONG TRACK NAME INDEED", settings, {200, 40});
  EXPECT_TRUE(cut.cut);
  EXPECT_LE(cut.extent.x, 200.5f);

  // Same text and box as above: best fit shrinks the text before anything is cut, so the scale
  // drops below 1 and nothing is lost.
  settings.bestFit = true;
  settings.minSize = 10;
  const auto fitted = LayoutText(Fonts(), "A VERY LONG TRACK NAME INDEED", settings, {200, 40});
  EXPECT_FALSE(fitted.cut);
  EXPECT_LT(fitted.scale, 1.0f);
  EXPECT_LE(fitted.extent.x, 200.5f);

  // Now the height is the limit: the text may wrap at 150 wide, but its lines do not all fit in
  // 80.
  settings.wrap = true;
  settings.bestFit = false;
  const auto tall = LayoutText(Fonts(), "one two three four five six seven eight nine ten", settings, {150, 80});
  EXPECT_TRUE(tall.cut);
  EXPECT_LE(tall.extent.y, 80.5f);
}

TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
  auto settings = Plain();
  for (const auto& [align, expectLeft] :
       {std::pair{HorizontalAlign::Left, true}, std::pair{HorizontalAlign::Right, false}}) {
    settings.horizontal = align;
    settings.vertical = VerticalAlign::Top;
    const auto layout = LayoutText(Fonts(), "GO", settings, {300, 100});
    ASSERT_EQ(layout.lines.size(), 1u);
    // Measures the gap to the edge the text should touch: the left end from 0, or the right end
    // from 300.
    EXPECT_NEAR(expectLeft ? layout.lines[0].left : 300 - layout.lines[0].right, 0, 0.01f);
    // The top of the box is at its full height, 100, because y grows upwards.
    EXPECT_NEAR(layout.lines[0].top, 100, 0.01f);
  }
  // A right-to-left paragraph starts at the right edge of a left-aligned box.
  settings.horizontal = HorizontalAlign::Left;
  const auto arabic = LayoutText(Fonts(), "سباق", settings, {300, 100});
  EXPECT_NEAR(arabic.lines[0].right, 300, 0.01f);
}

}  // namespace
}  // namespace cs::ui
