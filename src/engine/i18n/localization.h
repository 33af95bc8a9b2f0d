#pragma once
// Translation of "Category/Term" keys into the current language, from tables read out of CSV text.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cs::i18n {

/// The game's translations. One instance serves the game (`Instance()`); tests may make their own.
/// Right-to-left text is kept in logical order here: the text shaper orders it for display.
class Localization {
 public:
  /// The language every table is expected to have, and the one a missing term falls back to.
  static constexpr std::string_view kFallbackLanguage = "English";

  static Localization& Instance();

  /// Adds the terms of a table whose header row reads `Key,<language>,<language>…`. Later imports replace the
  /// translations they carry and add languages they name. On a malformed table nothing is changed and the
  /// error names `source`, the line and the fault.
  std::optional<std::string> ImportCsv(std::string_view text, std::string_view source);

  /// Languages in the order the tables first named them.
  const std::vector<std::string>& Languages() const { return languages_; }
  const std::string& CurrentLanguage() const { return current_; }
  /// False (and no change) for a language no table has.
  bool SetLanguage(std::string_view language);

  /// The term in the current language, else in English, else the term's own words (the key after its last
  /// "/"), so that a raw key never reaches the player. A missing term is logged once.
  std::string Translate(std::string_view key) const;
  /// The same in a named language instead of the current one.
  std::string Translate(std::string_view key, std::string_view language) const;
  bool HasTerm(std::string_view key) const;

  /// Grows whenever the language or the tables change; texts compare it to know when to look up again.
  std::uint32_t Revision() const { return revision_; }

  void Clear();

 private:
  int LanguageIndex(std::string_view language) const;

  std::vector<std::string> languages_;
  std::string current_;
  std::map<std::string, std::vector<std::string>, std::less<>> terms_;
  mutable std::set<std::string, std::less<>> reportedMissing_;
  std::uint32_t revision_ = 0;
};

}  // namespace cs::i18n
