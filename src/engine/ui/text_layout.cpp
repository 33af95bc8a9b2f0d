/*
 * Turns tagged UTF-8 text into positioned glyphs, lines and a box per character. Shape splits the
 * text into paragraphs and items and shapes them once, in units free of scale. Composer then
 * breaks lines from the stored advances, which lets LayoutText try several scales cheaply before
 * it cuts overflowing text and emits the result. Character indices into the plain text tie the
 * stages together, so each step that replaces a character must keep the count unchanged.
 */
#include "engine/ui/text_layout.h"

#include "engine/ui/utf8.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace cs::ui {
namespace {

constexpr char32_t kCoinCharacter = U'^';
constexpr char32_t kEllipsis = U'\u2026';
// Each step halves the interval of scales, so seven narrow it to 1/128: between 0.5 and 1 the
// result is within about 0.004 of the limit.
constexpr int kBestFitSteps = 7;
// Differs from -1, which stands for no face found, so that coins are not replaced as missing
// characters.
constexpr int kCoinFace = -2;

/// A shaped glyph in ems of its run's size, in the visual order HarfBuzz gives.
struct ShapedGlyph {
  std::uint32_t glyph;
  int cluster;  // index of its first character in the whole plain text
  float advance, offsetX, offsetY;
};

/// Characters of one face, style, script and direction, shaped together.
struct Item {
  int start = 0, end = 0;  // logical range in the plain text
  int face = 0;
  int style = 0;
  // Bidirectional embedding level: even runs left to right, odd right to left.
  int level = 0;
  std::vector<ShapedGlyph> glyphs;
};

struct Paragraph {
  // The range leaves out the line feed that ends the paragraph, so an empty line has start equal
  // to end and no items.
  int start = 0, end = 0;
  int baseLevel = 0;
  std::vector<Item> items;
};

struct Shaped {
  std::u32string plain;
  std::vector<TextStyle> styles;
  // Parallel to `plain`: an index into `styles` for each character.
  std::vector<int> charStyle;
  // A cluster's whole advance is stored at its first character and the rest hold 0. If a font
  // joins "fi" into one glyph, 'f' carries the width.
  std::vector<float> charAdvance;  // canvas units at scale 1
  std::vector<Paragraph> paragraphs;
  bool missingGlyph = false;
};

bool IsSpace(char32_t c) {
  // The no-break space U+00A0 is left out on purpose of the list, so lines do not break after it.
  // Tabs have already become spaces in Shape.
  return c == ' ' || c == 0x3000 || c == 0x2002 || c == 0x2003 || c == 0x2009;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

/// Punctuation that must not begin a line.
bool IsClosingPunctuation(char32_t c) {
  static constexpr std::u32string_view kClosing = U"，。、！？：；）」』】〉》,.!?:;)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool CanBreakBefore(const std::u32string& text, int i) {
  if (i <= 0) return false;
  const char32_t before = text[i - 1], here = text[i];
  // Tested first, so it also holds after a space or beside an ideograph: "好。" stays together.
  if (IsClosingPunctuation(here)) return false;
  // The break comes after the last space of a group, which leaves the spaces at the end of the
  // upper line, where MakeLine trims them.
  if (IsSpace(before)) return !IsSpace(here);
  // "well-known" may break before the 'k'; in "--" there is no break between the hyphens.
  if (before == '-' && here != '-' && !IsSpace(here)) return true;
  return IsCjk(before) || IsCjk(here);
}

hb_unicode_funcs_t* Unicode() {
  // HarfBuzz owns this shared object, so callers must not destroy it.
  return hb_unicode_funcs_get_default();
}

// Characters that should stay in the face of the text before them. A change of face would split
// the item, and a mark shaped apart from its base could not be placed on it.
bool SticksToNeighbour(char32_t c) {
  const auto category = hb_unicode_general_category(Unicode(), c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || category == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR || c == 0xFE0F || c == 0xFE0E;
}

void ShapeItem(FontLibrary& fonts, const std::u32string& shapeText, const Paragraph& paragraph, Item& item) {
  if (item.face == kCoinFace) {
    // Coins need no font: each character becomes one glyph of fixed advance, with its own index as
    // cluster.
    for (int i = item.start; i < item.end; ++i) item.glyphs.push_back({0, i, kCoinAdvance, 0, 0});
    return;
  }
  auto* font = static_cast<hb_font_t*>(fonts.ShapingFont(item.face));
  const float em = static_cast<float>(fonts.UnitsPerEm(item.face));
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), &hb_buffer_destroy);
  // The whole paragraph goes in as context, so that Arabic letters join across style changes.
  hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const std::uint32_t*>(shapeText.data() + paragraph.start),
                      paragraph.end - paragraph.start, item.start - paragraph.start, item.end - item.start);
  // Set from the bidi level before the guess below, which fills in only properties still unset.
  // Otherwise the direction would come from the script alone.
  hb_buffer_set_direction(buffer.get(), (item.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font, buffer.get(), nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  item.glyphs.reserve(count);
  for (unsigned g = 0; g < count; ++g) {
    // After shaping, `codepoint` holds a glyph index. Clusters count from the start of the text
    // passed in, here the paragraph, so its start is added to get an index into the plain text.
    // Dividing by the units per em makes the measures independent of size.
    item.glyphs.push_back({infos[g].codepoint, static_cast<int>(infos[g].cluster) + paragraph.start,
                           positions[g].x_advance / em, positions[g].x_offset / em, positions[g].y_offset / em});
  }
}

void ShapeParagraph(FontLibrary& fonts, Shaped& shaped, std::u32string& shapeText, Paragraph& paragraph) {
  const int length = paragraph.end - paragraph.start;
  if (length == 0) return;
  const char32_t* text = shaped.plain.data() + paragraph.start;
  std::vector<FriBidiCharType> types(length);
  std::vector<FriBidiBracketType> brackets(length);
  std::vector<FriBidiLevel> levels(length);
  fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text), length, types.data());
  fribidi_get_bracket_types(reinterpret_cast<const FriBidiChar*>(text), length, types.data(), brackets.data());
  // A neutral direction lets FriBidi choose from the first strong character and write its choice
  // back, which then sets the paragraph's base level.
  FriBidiParType direction = FRIBIDI_PAR_ON;
  // A result of 0 means failure; the paragraph is then laid out as plain left-to-right text.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), 0);
  paragraph.baseLevel = FRIBIDI_IS_RTL(direction) ? 1 : 0;

  // Pick a face and script for each character; marks, spaces and common punctuation follow their neighbour.
  std::vector<int> faces(length);
  std::vector<hb_script_t> scripts(length);
  for (int i = 0; i < length; ++i) {
    const int at = paragraph.start + i;
    const char32_t c = text[i];
    const TextStyle& style = shaped.styles[shaped.charStyle[at]];
    const bool bold = style.bold;
    int face = -1;
    if (c == kCoinCharacter) {
      face = kCoinFace;
    } else if (i > 0 && faces[i - 1] >= 0 && SticksToNeighbour(c) && fonts.FaceFor(c, FontRole::Body, bold) >= 0) {
      face = faces[i - 1];
    } else {
      face = fonts.FaceFor(c, FontRole::Body, bold);
    }
    if (face == -1) {
      face = fonts.ReplacementFace();
      // Only the copy for shaping changes; `plain` keeps the typed character. One character
      // replaces one, so the indices still match.
      shapeText[at] = kReplacementCharacter;
      shaped.missingGlyph = true;
    }
    faces[i] = face;
    hb_script_t script = hb_unicode_script(Unicode(), c);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
      script = i > 0 ? scripts[i - 1] : HB_SCRIPT_COMMON;
    scripts[i] = script;
  }
  // Leading neutral characters had nothing before them and take the script that follows: in "(abc"
  // the bracket becomes Latin.
  for (int i = length - 2; i >= 0; --i) {
    if (scripts[i] == HB_SCRIPT_COMMON) scripts[i] = scripts[i + 1];
  }

  for (int i = 0; i < length;) {
    Item item;
    item.start = paragraph.start + i;
    item.face = faces[i];
    item.style = shaped.charStyle[item.start];
    item.level = static_cast<unsigned char>(levels[i]);
    int j = i + 1;
    // Extends the item while face, style, level and script all stay the same, since HarfBuzz
    // shapes one font, script and direction at a time. A bold word inside a sentence therefore
    // gives three items.
    while (j < length && faces[j] == faces[i] && shaped.charStyle[paragraph.start + j] == item.style &&
           levels[j] == levels[i] && scripts[j] == scripts[i])
      ++j;
    item.end = paragraph.start + j;
    // Covers a replacement face that is itself negative. Face 0 exists, because LayoutText returns
    // early when there are no faces.
    if (item.face < 0 && item.face != kCoinFace) item.face = 0;
    ShapeItem(fonts, shapeText, paragraph, item);
    const float size = shaped.styles[item.style].size;
    // Adds up because a cluster may have several glyphs, such as a letter and its mark. The
    // style's size is included here, so line breaking only has to multiply by the scale.
    for (const auto& glyph : item.glyphs) shaped.charAdvance[glyph.cluster] += glyph.advance * size;
    paragraph.items.push_back(std::move(item));
    i = j;
  }
}

Shaped Shape(FontLibrary& fonts, std::string_view utf8, const TextSettings& settings) {
  Shaped shaped;
  TextStyle base = settings.style;
  if (settings.role == FontRole::Heading) base.bold = true;
  const auto runs = ParseRichText(DecodeUtf8(utf8), base, settings.richText);
  for (const auto& run : runs) {
    const int style = static_cast<int>(shaped.styles.size());
    shaped.styles.push_back(run.style);
    for (char32_t c : run.text) {
      // Dropping carriage returns makes "\r\n" a single line break. Other control characters
      // become spaces, which keeps them from being looked up in a font.
      if (c == '\r') continue;
      if (c == '\t' || (c < 0x20 && c != '\n') || c == 0x7F) c = ' ';
      shaped.plain.push_back(c);
      shaped.charStyle.push_back(style);
    }
  }
  // Empty text has no runs, yet the ellipsis code reads style 0, so one style must exist.
  if (shaped.styles.empty()) shaped.styles.push_back(base);
  shaped.charAdvance.assign(shaped.plain.size(), 0);
  std::u32string shapeText = shaped.plain;
  int start = 0;
  // Runs one past the last character to close the final paragraph. Empty text thus gives one empty
  // paragraph, and "a\n" gives the ranges 0 to 1 and 2 to 2, the second being an empty last line.
  for (int i = 0; i <= static_cast<int>(shaped.plain.size()); ++i) {
    if (i == static_cast<int>(shaped.plain.size()) || shaped.plain[i] == '\n') {
      Paragraph paragraph;
      paragraph.start = start;
      paragraph.end = i;
      ShapeParagraph(fonts, shaped, shapeText, paragraph);
      shaped.paragraphs.push_back(std::move(paragraph));
      start = i + 1;
    }
  }
  return shaped;
}

struct LineSpan {
  int paragraph = 0;
  int start = 0, end = 0;  // logical range, trailing spaces excluded
  int fullEnd = 0;         // where the next line starts
  float width = 0;         // at the applied scale
  float height = 0, ascent = 0;
  bool ellipsis = false;
};

// Breaks, measures, cuts and places the lines of one shaped text. It keeps references to the
// fonts, the shaped text and the settings, which must outlive it. A box side of 0 means no limit
// in that direction.
class Composer {
 public:
  Composer(FontLibrary& fonts, const Shaped& shaped, const TextSettings& settings, Vec2 box)
      : fonts_(fonts), shaped_(shaped), settings_(settings), box_(box), metrics_(fonts.Metrics(settings.role)) {}

  std::vector<LineSpan> BreakLines(float scale) const {
    std::vector<LineSpan> lines;
    const bool wrap = settings_.wrap && box_.x > 0;
    for (int p = 0; p < static_cast<int>(shaped_.paragraphs.size()); ++p) {
      const auto& paragraph = shaped_.paragraphs[p];
      int lineStart = paragraph.start;
      // Fills lines greedily. With a box of 50 and characters 10 wide, "abc defg" overflows at
      // 'e'; the last break was before 'd', so the line ends there, measures 30 without its space,
      // and the next begins with "defg". An empty paragraph still yields one line.
      while (true) {
        int lastBreak = -1;
        float width = 0;
        int i = lineStart;
        for (; i < paragraph.end; ++i) {
          // Noted before the width test, so that the character that overflows can itself start the
          // next line.
          if (i > lineStart && CanBreakBefore(shaped_.plain, i)) lastBreak = i;
          const float advance = shaped_.charAdvance[i] * scale;
          // Spaces may hang over the edge without forcing a break. The first character is accepted
          // whatever its width, so each line takes at least one and the loop ends even in a very
          // narrow box. The 0.01 absorbs rounding.
          if (wrap && i > lineStart && !IsSpace(shaped_.plain[i]) && width + advance > box_.x + 0.01f) break;
          width += advance;
        }
        int end = i;
        // With no break opportunity in the line, `end` stays at the overflowing character and the
        // word is split there.
        if (i < paragraph.end && lastBreak > lineStart) end = lastBreak;
        lines.push_back(MakeLine(p, lineStart, end, scale));
        if (end >= paragraph.end) break;
        lineStart = end;
      }
    }
    return lines;
  }

  LineSpan MakeLine(int paragraph, int start, int fullEnd, float scale) const {
    LineSpan line;
    line.paragraph = paragraph;
    line.start = start;
    line.fullEnd = fullEnd;
    int end = fullEnd;
    while (end > start && IsSpace(shaped_.plain[end - 1])) --end;
    line.end = end;
    float size = 0;
    for (int i = start; i < end; ++i) {
      line.width += shaped_.charAdvance[i] * scale;
      size = std::max(size, shaped_.styles[shaped_.charStyle[i]].size);
    }
    // An empty or blank line still needs a height. It takes the style of the character at its
    // start, often the line feed, or of the last character when it lies past the end; empty text
    // uses the size from the settings.
    if (size == 0) {
      const int at = std::min(start, static_cast<int>(shaped_.charStyle.size()) - 1);
      size = at >= 0 ? shaped_.styles[shaped_.charStyle[at]].size : settings_.style.size;
    }
    // The largest character of the line sets its height and ascent, so mixed sizes share one
    // baseline.
    line.height = size * scale * metrics_.lineHeight * settings_.lineSpacing;
    line.ascent = size * scale * metrics_.ascender;
    return line;
  }

  static float Height(const std::vector<LineSpan>& lines) {
    float height = 0;
    for (const auto& line : lines) height += line.height;
    return height;
  }

  bool Fits(const std::vector<LineSpan>& lines) const {
    if (box_.y > 0 && Height(lines) > box_.y + 0.01f) return false;
    if (box_.x > 0) {
      for (const auto& line : lines)
        if (line.width > box_.x + 0.01f) return false;
    }
    return true;
  }

  /// Cuts lines that do not fit and ends the last kept one with an ellipsis.
  void Ellipsise(std::vector<LineSpan>& lines, float scale) const {
    bool cut = false;
    if (box_.y > 0) {
      float height = 0;
      std::size_t keep = 0;
      while (keep < lines.size() && height + lines[keep].height <= box_.y + 0.01f) height += lines[keep++].height;
      // One line is kept even when the box is lower than it, so there is a line to carry the
      // ellipsis.
      keep = std::max<std::size_t>(keep, 1);
      if (keep < lines.size()) {
        lines.resize(keep);
        cut = true;
      }
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
      auto& line = lines[l];
      const bool last = l + 1 == lines.size();
      // A line is shortened when it is too wide itself, or when it is the last one kept and lines
      // after it were dropped.
      if (!(box_.x > 0 && line.width > box_.x + 0.01f) && !(cut && last)) continue;
      const float room = box_.x > 0 ? box_.x - EllipsisAdvance(line, scale) : 1e9f;
      // With a line of 100, a box of 90, an ellipsis of 15 and characters of 10, the room is 75:
      // three characters go, leaving 70, or 85 with the ellipsis. In a box narrower than the
      // ellipsis, all characters go. `fullEnd` stays, so Emit still gives the removed characters a
      // box.
      while (line.end > line.start && line.width > room) {
        --line.end;
        line.width -= shaped_.charAdvance[line.end] * scale;
      }
      // Removes spaces left before the cut, so the ellipsis follows the last word directly.
      while (line.end > line.start && IsSpace(shaped_.plain[line.end - 1])) {
        --line.end;
        line.width -= shaped_.charAdvance[line.end] * scale;
      }
      line.ellipsis = true;
      line.width += EllipsisAdvance(line, scale);
    }
  }

  float EllipsisAdvance(const LineSpan& line, float scale) const {
    const int style = EllipsisStyle(line);
    return EllipsisGlyph(style).advance * shaped_.styles[style].size * scale;
  }

  int EllipsisStyle(const LineSpan& line) const {
    // The ellipsis copies the last kept character. The clamp covers a line cut down to nothing at
    // the start of the text, where the index would be -1.
    const int at = std::clamp(line.end - 1, 0, std::max(0, static_cast<int>(shaped_.charStyle.size()) - 1));
    return shaped_.charStyle.empty() ? 0 : shaped_.charStyle[at];
  }

  /// The "…" in the face that has it, shaped alone.
  ShapedGlyph EllipsisGlyph(int style) const {
    const bool bold = shaped_.styles[style].bold;
    const int face = std::max(0, fonts_.FaceFor(kEllipsis, FontRole::Body, bold));
    Paragraph paragraph;
    paragraph.end = 1;
    Item item;
    item.start = 0;
    item.end = 1;
    item.face = face;
    const std::u32string text(1, kEllipsis);
    if (fonts_.FaceCount() > 0) ShapeItem(fonts_, text, paragraph, item);
    ShapedGlyph glyph = item.glyphs.empty() ? ShapedGlyph{0, 0, 0.8f, 0, 0} : item.glyphs.front();
    glyph.cluster = face;  // carries the face to the caller
    return glyph;
  }

  void Emit(const std::vector<LineSpan>& lines, float scale, TextLayout& out) const {
    // Heights are measured up from the bottom of the box, so `top` falls with each line. For a
    // block of 40 in a box of 100, Top starts at 100, Middle at 70 and Bottom at 40.
    const float blockHeight = Height(lines);
    float top = 0;
    switch (settings_.vertical) {
      case VerticalAlign::Top:
        top = box_.y;
        break;
      case VerticalAlign::Middle:
        top = (box_.y + blockHeight) * 0.5f;
        break;
      case VerticalAlign::Bottom:
        top = blockHeight;
        break;
    }
    // Each plain character gets a box, line feeds included. Characters on lines that were cut away
    // keep this default.
    out.chars.assign(shaped_.plain.size(), CharBox{});
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
      const LineSpan& line = lines[l];
      float x = 0;
      // Right-to-left paragraphs start at the right: left and right alignment swap for them.
      HorizontalAlign align = settings_.horizontal;
      if (shaped_.paragraphs[line.paragraph].baseLevel & 1) {
        if (align == HorizontalAlign::Left)
          align = HorizontalAlign::Right;
        else if (align == HorizontalAlign::Right)
          align = HorizontalAlign::Left;
      }
      switch (align) {
        case HorizontalAlign::Left:
          x = 0;
          break;
        case HorizontalAlign::Centre:
          x = (box_.x - line.width) * 0.5f;
          break;
        case HorizontalAlign::Right:
          x = box_.x - line.width;
          break;
      }
      const float baseline = top - line.ascent;
      TextLine placed{baseline, top, top - line.height, x, x + line.width, line.start, line.fullEnd};
      // Seeds the line's characters with zero-width boxes, so those without a glyph of their own,
      // such as the second letter of a ligature, still belong to the line.
      for (int i = line.start; i < line.fullEnd; ++i) out.chars[i] = CharBox{l, x, x};
      const std::size_t firstGlyph = out.glyphs.size();
      for (const Item* item : VisualItems(line)) {
        const float size = shaped_.styles[item->style].size * scale;
        const TextStyle& style = shaped_.styles[item->style];
        std::uint8_t flags = 0;
        if (item->face == kCoinFace)
          flags |= kGlyphCoin;
        else if (style.bold && fonts_.NeedsSyntheticBold(item->face))
          flags |= kGlyphBold;
        if (style.italic && item->face != kCoinFace) flags |= kGlyphItalic;
        for (const auto& glyph : item->glyphs) {
          // An item may run across several lines, because shaping happens before breaking. Glyphs
          // of other lines, and trimmed or cut ones, are skipped without moving the pen.
          if (glyph.cluster < line.start || glyph.cluster >= line.end) continue;
          // Coins keep their own colours and follow only the alpha of the text.
          const Vec4 color = (flags & kGlyphCoin) ? Vec4{1, 1, 1, style.color.a} : style.color;
          out.glyphs.push_back({Vec2{x + glyph.offsetX * size, baseline + glyph.offsetY * size}, size, color,
                                glyph.glyph, static_cast<std::uint16_t>(item->face == kCoinFace ? 0 : item->face),
                                flags});
          auto& box = out.chars[glyph.cluster];
          // A zero-width box still holds the seeded line start. Without this step the minimum
          // below would keep that value and stretch the box back to it. Further glyphs of the
          // cluster then only widen the box.
          if (box.left == box.right) box.left = x;
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x + glyph.advance * size);
          x += glyph.advance * size;
        }
      }
      if (line.ellipsis) {
        const int styleIndex = EllipsisStyle(line);
        const TextStyle& style = shaped_.styles[styleIndex];
        const ShapedGlyph glyph = EllipsisGlyph(styleIndex);
        const float size = style.size * scale;
        // Right-to-left paragraphs end on the left.
        const float at = shaped_.paragraphs[line.paragraph].baseLevel & 1 ? placed.left : x;
        if (shaped_.paragraphs[line.paragraph].baseLevel & 1) {
          // Makes room at the left by shifting this line's glyphs; starting at `firstGlyph` leaves
          // earlier lines alone.
          for (std::size_t g = firstGlyph; g < out.glyphs.size(); ++g) out.glyphs[g].pen.x += glyph.advance * size;
        }
        out.glyphs.push_back(
            {Vec2{at, baseline}, size, style.color, glyph.glyph, static_cast<std::uint16_t>(glyph.cluster), 0});
        out.cut = true;
      }
      // Characters past the drawn end (cut or trailing spaces) sit at the line's visual end.
      for (int i = line.end; i < line.fullEnd; ++i) out.chars[i] = CharBox{l, placed.right, placed.right};
      out.lines.push_back(placed);
      top -= line.height;
      out.extent.x = std::max(out.extent.x, line.width);
    }
    // A line break sits at the end of the line before it.
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
      const int end = lines[l].fullEnd;
      // Picks the line that ends its paragraph, where `end` is the index of the line feed. The
      // last paragraph has none, which the size check covers.
      if (end == shaped_.paragraphs[lines[l].paragraph].end && end < static_cast<int>(out.chars.size()))
        out.chars[end] = CharBox{l, out.lines[l].right, out.lines[l].right};
    }
    out.extent.y = blockHeight;
    out.scale = scale;
  }

  /// The items of a line, clipped to it, in display order (levels reversed from the highest down).
  std::vector<const Item*> VisualItems(const LineSpan& line) const {
    std::vector<const Item*> items;
    std::vector<int> levels;
    for (const auto& item : shaped_.paragraphs[line.paragraph].items) {
      // Tests against the trimmed end, so an item of trailing spaces alone is left out.
      if (item.end <= line.start || item.start >= line.end) continue;
      items.push_back(&item);
      levels.push_back(item.level);
    }
    if (items.empty()) return items;
    const int highest = *std::max_element(levels.begin(), levels.end());
    // Starts above the highest level, so a line with no right-to-left item skips the reversal.
    int lowestOdd = highest + 1;
    for (const int level : levels)
      if (level & 1) lowestOdd = std::min(lowestOdd, level);
    // Reverses each stretch at or above the level, from the highest down to the lowest odd one.
    // Items A B C D with levels 0 1 2 1 become A D C B. Glyphs inside an item are already in
    // visual order and stay untouched.
    for (int level = highest; level >= lowestOdd; --level) {
      for (std::size_t i = 0; i < items.size();) {
        if (levels[i] < level) {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < items.size() && levels[j] >= level) ++j;
        std::reverse(items.begin() + i, items.begin() + j);
        // Levels move along with their items, because the next round reads them by position.
        std::reverse(levels.begin() + i, levels.begin() + j);
        i = j;
      }
    }
    return items;
  }

 private:
  FontLibrary& fonts_;
  const Shaped& shaped_;
  const TextSettings& settings_;
  Vec2 box_;
  FaceMetrics metrics_;
};

}  // namespace

TextLayout LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings, Vec2 boxSize) {
  TextLayout layout;
  // Without faces nothing can be shaped, so the layout stays at its defaults, with no plain text
  // either.
  if (fonts.FaceCount() == 0) return layout;
  const Shaped shaped = Shape(fonts, text, settings);
  const Composer composer(fonts, shaped, settings, boxSize);
  float scale = 1;
  auto lines = composer.BreakLines(scale);
  // Best fit only shrinks: text that fits at full size is left alone.
  if (settings.bestFit && !composer.Fits(lines) && settings.style.size > settings.minSize) {
    // Search for the largest scale that fits; the smallest allowed one is used when nothing fits.
    float low = settings.minSize / settings.style.size, high = 1;
    auto best = composer.BreakLines(low);
    float bestScale = low;
    if (composer.Fits(best)) {
      // Bisection in which `low` fits and `high` does not. For size 24 and minimum 12 it starts
      // between 0.5 and 1 and tries 0.75, which is size 18. Runs with their own size shrink by the
      // same factor.
      for (int step = 0; step < kBestFitSteps; ++step) {
        const float middle = (low + high) * 0.5f;
        auto tried = composer.BreakLines(middle);
        if (composer.Fits(tried)) {
          low = middle, best = std::move(tried), bestScale = middle;
        } else {
          high = middle;
        }
      }
    }
    lines = std::move(best);
    scale = bestScale;
  }
  // Comes after the best-fit search, so text is cut only if it is still too large at the chosen
  // scale.
  if (settings.overflow == TextOverflow::Ellipsis && !composer.Fits(lines)) composer.Ellipsise(lines, scale);
  composer.Emit(lines, scale, layout);
  layout.plain = shaped.plain;
  layout.missingGlyph = shaped.missingGlyph;
  return layout;
}

Vec2 PreferredTextSize(FontLibrary& fonts, std::string_view text, const TextSettings& settings) {
  TextSettings unbounded = settings;
  unbounded.bestFit = false;
  unbounded.overflow = TextOverflow::Overflow;
  // A zero box turns off wrapping and both limits, so the result is the width of the longest typed
  // line and the height of all lines together.
  return LayoutText(fonts, text, unbounded, Vec2{0, 0}).extent;
}

}  // namespace cs::ui
