#pragma once
// Shaped, wrapped and aligned text: runs in mixed scripts and directions, laid out inside a box.
#include "engine/base/maths.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rich_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cs::ui {

enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Middle, Bottom };
/// What happens to text that does not fit its box.
enum class TextOverflow { Overflow, Ellipsis };

struct TextSettings {
  TextStyle style;
  FontRole role = FontRole::Body;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Middle;
  bool wrap = true;
  bool richText = true;
  /// Shrink the whole text, down to `minSize`, until it fits the box.
  bool bestFit = false;
  float minSize = 12;  // canvas units
  TextOverflow overflow = TextOverflow::Ellipsis;
  float lineSpacing = 1.0f;  // times the font's line height
};

/// One glyph placed in the box. Positions are canvas units from the box's bottom-left corner, y up.
struct PlacedGlyph {
  Vec2 pen;    // the glyph's origin on its baseline
  float size;  // canvas units per em
  Vec4 color;
  std::uint32_t glyph;
  std::uint16_t face;
  std::uint8_t flags;  // GlyphFlags
};

/// Where a typed character sits, for carets and selections. Visual x range on its line.
struct CharBox {
  int line = 0;
  float left = 0, right = 0;
};

struct TextLine {
  float baseline = 0;  // y of the baseline from the box's bottom
  float top = 0, bottom = 0;
  float left = 0, right = 0;       // visual extent
  int firstChar = 0, endChar = 0;  // logical range in the plain text
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  std::u32string plain;        // the text without its tags
  std::vector<CharBox> chars;  // one per character of `plain`
  Vec2 extent{0, 0};           // width of the widest line and height of all lines
  float scale = 1;             // the best-fit factor that was applied
  bool cut = false;            // an ellipsis replaced text that would not fit
  bool missingGlyph = false;   // some character was drawn as the replacement glyph
};

/// Lays `text` (UTF-8, broken sequences shown as U+FFFD) out in a box of `boxSize` canvas units.
/// "^" becomes the gold coin. A box of width 0 never wraps.
TextLayout LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings, Vec2 boxSize);

/// The size a text wants: its unwrapped width and height (for layout groups that fit their content).
Vec2 PreferredTextSize(FontLibrary& fonts, std::string_view text, const TextSettings& settings);

}  // namespace cs::ui
