#pragma once
// UTF-8 to code points and back, for the text shaper. Broken input never throws.
#include <string>
#include <string_view>

namespace cs::ui {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Each malformed sequence (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short)
/// becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace cs::ui
