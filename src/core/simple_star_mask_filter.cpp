/*
 * Finds listed terms in a simplified copy of a text and stars the original. Build stores
 * normalised terms in a trie; Mask normalises the text, noting which source range each kept unit
 * came from, runs the trie over the result and maps the hits back. Terms and texts share
 * MapCharacter, so a change there affects both sides, and terms already built must be built again.
 * Separators, white space and long repeats are dropped from texts only.
 */
#include "core/simple_star_mask_filter.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <set>

namespace cs {
namespace {

bool IsZeroWidth(char32_t c) {
  return c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF;
}

bool IsSeparator(char16_t unit) {
  return SimpleStarMaskFilter::SepChars.find(unit) != std::u16string_view::npos;
}

/// The code points of a UTF-8 text with the UTF-16 offset each starts at.
struct Character {
  char32_t code;
  int start;
  int end;
};

std::vector<Character> Characters(std::string_view utf8) {
  std::vector<Character> out;
  int at = 0;
  for (const char32_t code : Utf8ToCodePoints(utf8)) {
    // A code point above 0xFFFF takes a surrogate pair, so these offsets fit the UTF-16 string
    // that Mask overwrites.
    const int units = code > 0xFFFF ? 2 : 1;
    out.push_back({code, at, at + units});
    at += units;
  }
  return out;
}

/// The source cut into pieces that normalise independently (a character with the marks that compose with
/// it), each with its normal form, so every normalised character knows the source characters it came from.
struct Piece {
  std::string normal;
  int start;
  int end;
};

// Joins a character to the current piece when normalising them together differs from normalising
// them apart. "e" followed by U+0301 composes into one letter, so both form a single piece
// covering 0 to 2; "a" followed by "b" stays two pieces.
std::vector<Piece> NormalisedPieces(std::string_view text) {
  std::vector<Piece> pieces;
  std::string source;  // the current piece's source text
  for (const Character& character : Characters(text)) {
    std::string alone;
    AppendUtf8(alone, character.code);
    const std::string normalAlone = NormalizeNfkc(alone);
    if (!pieces.empty()) {
      const std::string joined = NormalizeNfkc(source + alone);
      if (joined != pieces.back().normal + normalAlone) {
        pieces.back().normal = joined;
        pieces.back().end = character.end;
        // The raw text is kept, not its normal form, so the next character is tested against the
        // whole piece as written.
        source += alone;
        continue;
      }
    }
    pieces.push_back({normalAlone, character.start, character.end});
    source = alone;
  }
  return pieces;
}

}  // namespace

SimpleStarMaskFilter SimpleStarMaskFilter::Instance;

SimpleStarMaskFilter::SimpleStarMaskFilter()
    : _leet{{u'0', u'o'}, {u'1', u'i'}, {u'2', u'z'}, {u'3', u'e'}, {u'4', u'a'},
            {u'5', u's'}, {u'6', u'g'}, {u'7', u't'}, {u'8', u'b'}, {u'9', u'g'}},
      _homoglyph{{u'\u0391', u'a'}, {u'\u0410', u'a'}, {u'\u0392', u'b'}, {u'\u0415', u'e'}, {u'\u0395', u'e'},
                 {u'\u0406', u'i'}, {u'\u041E', u'o'}, {u'\u039F', u'o'}, {u'\u0420', u'p'}, {u'\u0421', u'c'},
                 {u'\u0422', u't'}, {u'\u03A7', u'x'}, {u'\u03A5', u'y'}} {}

void SimpleStarMaskFilter::LoadFromResources(Resources& resources, std::string_view path) {
  const auto text = resources.Load<std::string>(path);
  if (!text) {
    Log::Error("[Filter] Cannot load Resources/{}.txt", path);
    _root = Node();
    return;
  }
  std::vector<std::string> terms;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    // On the last line end is npos, and substr then takes all that remains, so a list without a
    // final line break loses nothing.
    const std::string_view line = Trim(rest.substr(0, end));
    if (!line.empty()) terms.emplace_back(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  Build(terms);
}

void SimpleStarMaskFilter::Build(std::span<const std::string> terms) {
  _root = Node();
  // Terms that differ only in case or look-alikes normalise to the same string and are inserted
  // once.
  std::set<std::u16string> distinct;
  for (const std::string& term : terms) {
    std::u16string normal = NormalizeForTerm(term);
    if (!normal.empty()) distinct.insert(std::move(normal));
  }
  for (const std::u16string& term : distinct) Insert(term);
}

char16_t SimpleStarMaskFilter::MapCharacter(char16_t unit) const {
  // Must come before lower-casing: the table holds capitals only, and a lowered Greek or Cyrillic
  // capital would no longer be found.
  if (const auto look = _homoglyph.find(unit); look != _homoglyph.end()) return look->second;
  char16_t lower = unit;
  // Half of a surrogate pair is not a character by itself, so it skips the lower-casing.
  if (unit < 0xD800 || unit > 0xDFFF) {
    std::string one;
    AppendUtf8(one, unit);
    const std::u16string mapped = Utf8ToUtf16(ToLowerInvariant(one));
    // A lower-case form of several units is ignored, because one unit in must give one unit out.
    if (mapped.size() == 1) lower = mapped[0];
  }
  if (const auto digit = _leet.find(lower); digit != _leet.end()) return digit->second;
  return lower;
}

std::u16string SimpleStarMaskFilter::NormalizeForTerm(std::string_view term) const {
  std::u16string out;
  if (term.empty()) return out;
  for (const char16_t unit : Utf8ToUtf16(NormalizeNfkc(term))) {
    if (IsZeroWidth(unit)) continue;
    out += MapCharacter(unit);
  }
  return out;
}

std::pair<std::u16string, std::vector<SimpleStarMaskFilter::Origin>> SimpleStarMaskFilter::NormalizeForText(
    std::string_view text) const {
  std::u16string out;
  std::vector<Origin> origins;
  char16_t previous = 0;
  int run = 0;
  for (const Piece& piece : NormalisedPieces(text)) {
    for (const char16_t unit : Utf8ToUtf16(piece.normal)) {
      if (IsZeroWidth(unit) || IsWhiteSpace(unit) || IsSeparator(unit)) continue;
      const char16_t c = MapCharacter(unit);
      // Compares mapped units, and skipped separators do not end a run. With MaxRepeat 2, "o-0-O"
      // maps to three "o": the second raises run to 1 and is kept, the third raises it to 2 and is
      // dropped, leaving "oo".
      if (c == previous) {
        if (++run >= MaxRepeat) continue;
      } else {
        previous = c;
        run = 0;
      }
      out += c;
      // Pushed together with the unit above, so origins[i] belongs to out[i]; Mask indexes one by
      // positions in the other.
      origins.push_back({piece.start, piece.end});
    }
  }
  return {std::move(out), std::move(origins)};
}

void SimpleStarMaskFilter::Insert(std::u16string_view term) {
  if (term.empty()) return;
  Node* node = &_root;
  for (const char16_t unit : term) {
    auto& child = node->next[unit];
    if (!child) child = std::make_unique<Node>();
    node = child.get();
  }
  node->isEnd = true;
  node->termLength = static_cast<int>(term.size());
}

std::vector<std::pair<int, int>> SimpleStarMaskFilter::FindHits(std::u16string_view text) const {
  std::vector<std::pair<int, int>> hits;
  const Node* node = &_root;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const char16_t c = text[i];
    while (node != &_root && !node->next.contains(c)) node = &_root;
    const auto child = node->next.find(c);
    // The walk is back at the root here, so this unit starts no term and is passed over.
    if (child == node->next.end()) continue;
    node = child->second.get();
    if (node->isEnd) {
      // The walk began at the root, so the term's length leads back to its first unit: a term of 3
      // ending at i = 4 gives (2, 5). Restarting at the root keeps hits from overlapping.
      hits.emplace_back(i + 1 - node->termLength, i + 1);
      node = &_root;
    }
  }
  return hits;
}

// Needs ranges sorted by start, since each is compared with the last merged one only. Touching
// ranges join too: (0, 3) and (3, 5) become (0, 5).
std::vector<std::pair<int, int>> SimpleStarMaskFilter::MergeRanges(const std::vector<std::pair<int, int>>& sorted) {
  std::vector<std::pair<int, int>> merged;
  for (const auto& range : sorted) {
    if (merged.empty() || range.first > merged.back().second) {
      merged.push_back(range);
    } else {
      merged.back().second = std::max(merged.back().second, range.second);
    }
  }
  return merged;
}

std::string SimpleStarMaskFilter::Mask(std::string_view input) const {
  if (input.empty() || Empty()) return std::string(input);
  const auto [text, origins] = NormalizeForText(input);
  const auto hits = FindHits(text);
  if (hits.empty()) return std::string(input);
  std::vector<std::pair<int, int>> ranges;
  const int kept = static_cast<int>(origins.size());
  for (const auto& [s, e] : hits) {
    if (s < 0 || s >= e || s >= kept) continue;
    const int a = origins[s].start;
    // The end comes from the last matched unit, so skipped characters in between are covered. With
    // the term "bad", the text "b-a-d" gives the hit (0, 3) and the source range 0 to 5, which
    // becomes "*****".
    const int b = origins[std::min(e - 1, kept - 1)].end;
    if (a >= b) continue;
    ranges.emplace_back(a, b);
  }
  std::sort(ranges.begin(), ranges.end());
  std::u16string source = Utf8ToUtf16(input);
  const auto merged = MergeRanges(ranges);
  for (auto range = merged.rbegin(); range != merged.rend(); ++range) {
    const int end = std::min(range->second, static_cast<int>(source.size()));
    // Overwriting unit for unit keeps the length, so the offsets of the other ranges stay valid.
    for (int i = range->first; i < end; ++i) source[i] = u'*';
  }
  return Utf16ToUtf8(source);
}

}  // namespace cs
