/*
 * Merges translation tables into one set of terms and looks texts up by key. Each language has a
 * fixed index in the language list, and each term holds its translations in that order. ImportCsv
 * maps the columns of a table to those indices, so tables may list languages in different orders
 * and later ones add to or override earlier ones. Translate tries the requested language, then the
 * fallback language, then the key itself. The revision number rises whenever an import, a language
 * switch or a clear succeeds in changing the state.
 */
#include "engine/i18n/localization.h"

#include "engine/base/log.h"
#include "engine/i18n/csv_table.h"

#include <algorithm>

namespace cs::i18n {
namespace {

// Strips plain spaces and tabs only, and is used for keys and language names; translations keep
// their spacing.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Localization& Localization::Instance() {
  static Localization instance;
  return instance;
}

std::optional<std::string> Localization::ImportCsv(std::string_view text, std::string_view source) {
  auto parsed = ParseCsv(text);
  if (auto* error = std::get_if<CsvError>(&parsed))
    return fmt::format("{}: line {}: {}", source, error->line, error->message);
  const auto& rows = std::get<CsvTable>(parsed).rows;
  if (rows.empty() || rows.front().size() < 2)
    return fmt::format("{}: line 1: the header must name the key column and at least one language", source);

  std::vector<int> columnLanguage;
  // Works on a copy, so a header rejected halfway leaves the known languages as they were.
  std::vector<std::string> languages = languages_;
  for (std::size_t column = 1; column < rows.front().size(); ++column) {
    const std::string name = Trimmed(rows.front()[column]);
    if (name.empty()) return fmt::format("{}: line 1: column {} names no language", source, column + 1);
    auto found = std::find(languages.begin(), languages.end(), name);
    if (found == languages.end()) found = languages.insert(languages.end(), name);
    // With English and French known, a header naming French and then German gives 1 and 2, German
    // being appended. The key column has no entry, hence the `column - 1` below.
    columnLanguage.push_back(static_cast<int>(found - languages.begin()));
  }

  languages_ = std::move(languages);
  for (std::size_t row = 1; row < rows.size(); ++row) {
    const std::string key = Trimmed(rows[row][0]);
    if (key.empty()) continue;
    auto& translations = terms_[key];
    // Only terms named in this table grow to the new language count; others stay shorter, which is
    // why Translate checks the index against the size.
    translations.resize(languages_.size());
    for (std::size_t column = 1; column < rows[row].size(); ++column) {
      // An empty cell leaves an earlier translation in place instead of erasing it.
      if (!rows[row][column].empty()) translations[columnLanguage[column - 1]] = rows[row][column];
    }
  }
  // Chosen only while no language is set. Later imports keep the current one, even if they bring
  // in the fallback language.
  if (current_.empty()) {
    const int english = LanguageIndex(kFallbackLanguage);
    current_ = languages_[english >= 0 ? english : 0];
  }
  ++revision_;
  return std::nullopt;
}

bool Localization::SetLanguage(std::string_view language) {
  if (LanguageIndex(language) < 0) return false;
  if (current_ != language) {
    current_ = std::string(language);
    ++revision_;
  }
  return true;
}

std::string Localization::Translate(std::string_view key) const {
  return Translate(key, current_);
}

std::string Localization::Translate(std::string_view key, std::string_view language) const {
  const auto term = terms_.find(key);
  if (term != terms_.end()) {
    const auto& translations = term->second;
    for (const int index : {LanguageIndex(language), LanguageIndex(kFallbackLanguage)}) {
      if (index >= 0 && index < static_cast<int>(translations.size()) && !translations[index].empty())
        return translations[index];
    }
  }
  // Each key is reported once, whatever the language, until Clear empties the set. This const
  // method therefore changes state, so concurrent calls need outside locking.
  if (reportedMissing_.insert(std::string(key)).second)
    Log::Warning("Missing term \"{}\" in {}; showing its own words", key,
                 language.empty() ? std::string("every language (no tables loaded)")
                                  : fmt::format("{} and {}", language, kFallbackLanguage));
  // The part after the last slash is shown: "Menu/Play" gives "Play", and a key without a slash is
  // shown whole.
  const auto slash = key.rfind('/');
  return std::string(slash == std::string_view::npos ? key : key.substr(slash + 1));
}

// Tells whether a table listed the key, not whether it has text: a row of empty cells counts here,
// yet Translate falls back to the key.
bool Localization::HasTerm(std::string_view key) const {
  return terms_.contains(key);
}

void Localization::Clear() {
  languages_.clear();
  current_.clear();
  terms_.clear();
  reportedMissing_.clear();
  ++revision_;
}

int Localization::LanguageIndex(std::string_view language) const {
  const auto found = std::find(languages_.begin(), languages_.end(), language);
  return found == languages_.end() ? -1 : static_cast<int>(found - languages_.begin());
}

}  // namespace cs::i18n
