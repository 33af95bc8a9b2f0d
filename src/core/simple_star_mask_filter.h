#pragma once
// Hides unwanted words in texts from other players and the room server (chat lines, bulletins, room titles
// and names) by replacing them with '*'. Matching sees through compatibility forms, invisible characters,
// upper case, digits used as letters, Greek and Cyrillic capitals that look like Latin letters, separators and
// spaces between letters, and letters repeated to stretch a word. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cs {

class Resources;

class SimpleStarMaskFilter {
 public:
  /// The shared filter; the start-up loader fills it from the word list "mingan".
  static SimpleStarMaskFilter Instance;

  /// Building may also insert digit and look-alike variants of terms; they can never match a normalised
  /// text, so they are not built.
  bool ExpandSimpleVariantsForTerms = true;
  /// The longest run of one character kept when a text is normalised.
  int MaxRepeat = 2;
  /// Separators skipped in texts.
  static constexpr std::u16string_view SepChars = u"-_./\\|~,:;^`'\"()[]{} \t\r\n";

  struct Node {
    std::map<char16_t, std::unique_ptr<Node>> next;
    bool isEnd = false;
    int termLength = 0;
  };

  /// Where a kept character of a normalised text came from: the source characters start … end (UTF-16
  /// units, end exclusive) that normalised into it.
  struct Origin {
    int start = 0;
    int end = 0;
  };

  /// The word list at `path`: a UTF-8 text asset (registered as std::string), one term per line. A missing
  /// one logs "[Filter] Cannot load Resources/path.txt" and leaves the filter empty.
  void LoadFromResources(Resources& resources, std::string_view path);
  /// Replaces the trie with one of these terms.
  void Build(std::span<const std::string> terms);
  /// The text with every hit replaced by one '*' per UTF-16 unit of the source characters it covers.
  std::string Mask(std::string_view input) const;

  std::u16string NormalizeForTerm(std::string_view term) const;
  /// The normalised text and, for each of its units, the source characters it came from.
  std::pair<std::u16string, std::vector<Origin>> NormalizeForText(std::string_view text) const;
  void Insert(std::u16string_view term);
  /// Hits in normalised positions, end exclusive: one pass that restarts at the root after a failed partial
  /// match, without backtracking; the first term to end wins.
  std::vector<std::pair<int, int>> FindHits(std::u16string_view text) const;
  static std::vector<std::pair<int, int>> MergeRanges(const std::vector<std::pair<int, int>>& sorted);

  bool Empty() const { return _root.next.empty(); }

 private:
  char16_t MapCharacter(char16_t unit) const;

  std::map<char16_t, char16_t> _leet;
  std::map<char16_t, char16_t> _homoglyph;
  Node _root;

 public:
  SimpleStarMaskFilter();
};

}  // namespace cs
