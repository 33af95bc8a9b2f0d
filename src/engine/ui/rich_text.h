#pragma once
// The tags a text may carry: <color=#RRGGBB>, <color=#RRGGBBAA> or a named colour (<color=orange>,
// <color='green'>), <b>, <i>, <size=N>, each closed by </…>.
#include "engine/base/maths.h"

#include <string>
#include <vector>

namespace cs::ui {

struct TextStyle {
  Vec4 color{1, 1, 1, 1};  // straight alpha, 0 … 1
  float size = 24;         // canvas units
  bool bold = false;
  bool italic = false;
};

/// A stretch of text in one style, in logical (typed) order.
struct StyledRun {
  std::u32string text;
  TextStyle style;
};

/// Splits tagged text into runs. A tag that is not one of the above, or is malformed, stays as text; a
/// closing tag with nothing open is dropped; a tag left open lasts to the end. With `parseTags` false the
/// whole text is one run (input fields show what was typed).
std::vector<StyledRun> ParseRichText(const std::u32string& text, const TextStyle& base, bool parseTags = true);

}  // namespace cs::ui
