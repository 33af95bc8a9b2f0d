#pragma once
// The shaper's names for the base text conversions. Broken input never throws.
#include "engine/base/text.h"

#include <string>
#include <string_view>

namespace cs::ui {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Broken input becomes U+FFFD, one per broken part, resuming after the part that was valid.
inline std::u32string DecodeUtf8(std::string_view text) {
  return Utf8ToCodePoints(text);
}
inline std::string EncodeUtf8(std::u32string_view text) {
  return CodePointsToUtf8(text);
}
using cs::AppendUtf8;

}  // namespace cs::ui
