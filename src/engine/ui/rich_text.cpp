/*
 * Splits marked-up text into runs that each carry one complete style. ParseRichText scans for
 * short bracketed tags and ReadTag decides whether each one is valid; anything it rejects stays in
 * the text as ordinary characters. Opening tags push the style in force onto a stack, and closing
 * tags take back one property from it. Characters gather in a pending buffer that has to be
 * flushed before the style changes.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace cs::ui {
namespace {

// Counts the characters between the brackets; a longer body is shown as plain text.
constexpr std::size_t kLongestTag = 24;
constexpr float kLargestSize = 400;  // canvas units; bigger asks are clamped, not obeyed

enum class TagKind { Color, Bold, Italic, Size };

struct Tag {
  TagKind kind;
  bool closing = false;
  // Closing tags leave this as the current style, and the parser does not read it for them.
  TextStyle style;  // the style an opening tag sets up, filled from the current one
};

std::optional<int> HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return std::nullopt;
}

// Without alpha digits the colour stays opaque: FF8000 gives 1, about 0.5, 0 and alpha 1. One bad
// digit rejects the whole value.
std::optional<Vec4> ParseHexColor(std::u32string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  Vec4 color{0, 0, 0, 1};
  for (std::size_t channel = 0; channel < hex.size() / 2; ++channel) {
    const auto high = HexDigit(hex[channel * 2]);
    const auto low = HexDigit(hex[channel * 2 + 1]);
    if (!high || !low) return std::nullopt;
    color[static_cast<int>(channel)] = static_cast<float>(*high * 16 + *low) / 255.0f;
  }
  return color;
}

// Accepts one to four plain digits, so signs, decimal points and units are rejected, as is zero.
// 999 comes back as 400.
std::optional<float> ParseSize(std::u32string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  float value = 0;
  for (const char32_t c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<float>(c - '0');
  }
  if (value <= 0) return std::nullopt;
  return std::min(value, kLargestSize);
}

/// The colour names a tag may use instead of hex digits.
std::optional<Vec4> NamedColor(std::u32string_view name) {
  struct Named {
    std::u32string_view name;
    Vec4 color;
  };
  static constexpr Named kNames[] = {
      {U"black", {0, 0, 0, 1}},
      {U"white", {1, 1, 1, 1}},
      {U"red", {1, 0, 0, 1}},
      {U"green", {0, 128 / 255.0f, 0, 1}},
      {U"blue", {0, 0, 1, 1}},
      {U"yellow", {1, 1, 0, 1}},
      {U"cyan", {0, 1, 1, 1}},
      {U"magenta", {1, 0, 1, 1}},
      {U"orange", {1, 165 / 255.0f, 0, 1}},
      {U"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
      {U"lime", {0, 1, 0, 1}},
      {U"purple", {160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1}},
  };
  // Names must match exactly, including lower case.
  for (const auto& named : kNames) {
    if (named.name == name) return named.color;
  }
  return std::nullopt;
}

/// The value of "color=": "#RRGGBB", "#RRGGBBAA" or a colour name, bare or in single or double quotes.
std::optional<Vec4> ParseColorValue(std::u32string_view value) {
  // Quotes are stripped only as a matching pair; otherwise they stay in the value and make it fail
  // to parse.
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1));
  return NamedColor(value);
}

/// Reads the tag between '<' and '>' (exclusive), or nothing when it is not one of ours.
std::optional<Tag> ReadTag(std::u32string_view body, const TextStyle& current) {
  // Starting from the current style lets an opening tag change one property and inherit the rest,
  // so bold inside red text stays red.
  Tag tag{TagKind::Bold, false, current};
  if (!body.empty() && body[0] == '/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (body == U"color") return tag.kind = TagKind::Color, tag;
    if (body == U"b") return tag.kind = TagKind::Bold, tag;
    if (body == U"i") return tag.kind = TagKind::Italic, tag;
    if (body == U"size") return tag.kind = TagKind::Size, tag;
    return std::nullopt;
  }
  if (body == U"b") return tag.kind = TagKind::Bold, tag.style.bold = true, tag;
  if (body == U"i") return tag.kind = TagKind::Italic, tag.style.italic = true, tag;
  if (body.starts_with(U"color=")) {
    const auto color = ParseColorValue(body.substr(6));
    // An unreadable value rejects the whole tag, which leaves it visible in the text.
    if (!color) return std::nullopt;
    tag.kind = TagKind::Color;
    tag.style.color = *color;
    return tag;
  }
  if (body.starts_with(U"size=")) {
    const auto size = ParseSize(body.substr(5));
    if (!size) return std::nullopt;
    tag.kind = TagKind::Size;
    tag.style.size = *size;
    return tag;
  }
  return std::nullopt;
}

void RestoreProperty(TextStyle& style, const TextStyle& before, TagKind kind) {
  switch (kind) {
    case TagKind::Color:
      style.color = before.color;
      break;
    case TagKind::Bold:
      style.bold = before.bold;
      break;
    case TagKind::Italic:
      style.italic = before.italic;
      break;
    case TagKind::Size:
      style.size = before.size;
      break;
  }
}

}  // namespace

std::vector<StyledRun> ParseRichText(const std::u32string& text, const TextStyle& base, bool parseTags) {
  std::vector<StyledRun> runs;
  if (!parseTags) {
    if (!text.empty()) runs.push_back({text, base});
    return runs;
  }
  struct Open {
    TagKind kind;
    // The whole style before the tag opened, though closing reads back only the property of its
    // kind.
    TextStyle before;
  };
  std::vector<Open> open;
  TextStyle style = base;
  std::u32string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    // Moving leaves the buffer in an unspecified state, so it is cleared before more characters
    // are added.
    runs.push_back({std::move(pending), style});
    pending.clear();
  };

  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '<') {
      // Tags are short, so only the next few characters are searched: long texts full of '<' stay linear.
      const std::size_t limit = std::min(text.size(), at + kLongestTag + 2);
      std::size_t close = std::u32string::npos;
      for (std::size_t i = at + 1; i < limit; ++i) {
        // A second '<' ends the search, so in "a <b <i>" the first bracket is plain text and the
        // second is still tried as a tag.
        if (text[i] == '<') break;
        if (text[i] == '>') {
          close = i;
          break;
        }
      }
      if (close != std::u32string::npos) {
        const std::u32string_view body(text.data() + at + 1, close - at - 1);
        if (const auto tag = ReadTag(body, style)) {
          // Text gathered so far belongs to the old style, so it must become a run before the
          // style changes.
          flush();
          if (!tag->closing) {
            open.push_back({tag->kind, style});
            style = tag->style;
          } else {
            // Searches from the innermost tag outward for one of the same kind. In
            // "<b><color=red>x</b>y</color>" the y is red but no longer bold. A closing tag with
            // no partner is dropped from the text and changes nothing.
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
              if (it->kind != tag->kind) continue;
              // Only the closed tag's own property goes back, so badly nested tags keep the others.
              RestoreProperty(style, it->before, tag->kind);
              // Stepping the reverse iterator once before base() gives the forward iterator to
              // this same entry. Erasing invalidates the iterators, so the loop has to stop here.
              open.erase(std::next(it).base());
              break;
            }
          }
          at = close + 1;
          continue;
        }
      }
    }
    // Reached by ordinary characters and by a '<' that began no valid tag; only that one character
    // is consumed, so the rest is scanned again.
    pending.push_back(text[at]);
    ++at;
  }
  // Emits the last run; tags left open simply hold to the end of the text.
  flush();
  return runs;
}

}  // namespace cs::ui
