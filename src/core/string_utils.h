#pragma once
// Text helpers that several screens share: money texts, length limits for names and chat lines, colour
// hex strings and rich-text tag stripping. Texts are UTF-8; lengths in "characters" are UTF-16 code units,
// as names and chat lines have always been measured.
#include "core/color32.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cs {

class StringUtils {
 public:
  /// "<color=#FFFFFF>$-10</color>".
  static std::string FormatCash(std::int32_t cash);
  /// "<color=#FFEE00>^25</color>".
  static std::string FormatGold(std::int32_t gold);

  /// Cuts `text` to at most `charLength` UTF-16 units, then drops trailing characters until its UTF-8 form
  /// fits `byteLength` bytes. A character outside the basic plane is kept or dropped whole, never halved.
  /// Ill-formed UTF-8 comes back with each broken sequence replaced by U+FFFD.
  static std::string RestrictLength(std::string_view text, int charLength, int byteLength);
  /// Only the byte limit of RestrictLength.
  static std::string RestrictBytes(std::string_view text, int byteLength);

  /// Eight upper-case hex digits, red, green, blue, alpha; no "#".
  static std::string ToHtmlStringRGBA(Color32 colour);
  /// Up to four hex pairs, red first; missing channels are 0 and a missing alpha 255. Text under two
  /// characters gives opaque black. Throws FormatError when a pair is not hexadecimal.
  static Color32 ParseColor32(std::string_view text);

  /// Removes every run from "<" to the next ">" inclusive; an unclosed "<" stays.
  static std::string FilterHtmlTags(std::string_view text);
  /// True when the text is empty or holds only white space.
  static bool IsBlank(std::string_view text);

  /// UTF-16 code units of a UTF-8 text.
  static int Utf16Length(std::string_view text);
};

}  // namespace cs
