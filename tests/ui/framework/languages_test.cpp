// The shipped translations: every term in every language, with the same placeholders, drawable by the fonts.
#include "engine/i18n/csv_table.h"
#include "engine/i18n/localization.h"
#include "engine/ui/font_library.h"
#include "engine/ui/utf8.h"
#include "ui/framework/script_localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace cs::test {
namespace {

// The order counts: column n of a table belongs to entry n - 1 here, and the header row must match
// the list exactly.
const std::vector<std::string> kLanguages = {"English", "Chinese (Simplified)", "Spanish", "Arabic"};

std::string ReadAsset(const std::string& path, bool skipVersionLine = false) {
  std::ifstream file(std::string(CS_SOURCE_DIR) + "/assets/" + path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::string all = text.str();
  // Erases up to and including the first line break. Without one, npos + 1 wraps to 0 and nothing
  // is removed.
  if (skipVersionLine) all.erase(0, all.find('\n') + 1);
  return all;
}

/// The "{n}" placeholders of a text, and the coin sign "^", which the text renderer draws as a picture.
std::multiset<std::string> Placeholders(const std::string& text) {
  // A multiset ignores order but keeps count: "{0} of {1}" matches "{1} / {0}", while a text that
  // uses "{0}" twice does not match one that uses it once. Translators may therefore move
  // placeholders, but not drop or repeat them.
  std::multiset<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') found.insert("^");
    if (text[i] != '{') continue;
    const std::size_t close = text.find('}', i);
    // Without a closing brace no further placeholder can follow, so the scan ends here.
    if (close == std::string::npos) break;
    found.insert(text.substr(i, close - i + 1));
    // Continues from the closing brace; the loop's own increment then steps past it.
    i = close;
  }
  return found;
}

void ExpectCompleteTable(const std::string& name, const std::string& text) {
  SCOPED_TRACE(name);
  const auto parsed = i18n::ParseCsv(text);
  // A failed ASSERT leaves only this function, so the other table is still checked. The message is
  // built only on failure, when the result does hold an error.
  ASSERT_TRUE(std::holds_alternative<i18n::CsvTable>(parsed)) << std::get<i18n::CsvError>(parsed).message;
  const auto& rows = std::get<i18n::CsvTable>(parsed).rows;
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(std::vector<std::string>(rows[0].begin() + 1, rows[0].end()), kLanguages);

  const auto& fonts = ui::FontLibrary::Shared();
  const struct {
    ui::FontRole role;
    bool bold;
    const char* name;
  } styles[] = {{ui::FontRole::Body, false, "body"},
                {ui::FontRole::Body, true, "bold"},
                {ui::FontRole::Heading, true, "heading"}};
  for (std::size_t row = 1; row < rows.size(); ++row) {
    const std::string& key = rows[row][0];
    // English is the yardstick: the placeholders of every other column are compared with those of
    // column 1.
    const auto english = Placeholders(rows[row][1]);
    for (std::size_t column = 1; column < rows[row].size(); ++column) {
      const std::string& text = rows[row][column];
      const std::string& language = kLanguages[column - 1];
      EXPECT_FALSE(text.empty()) << key << " has no " << language;
      EXPECT_EQ(Placeholders(text), english) << key << " in " << language;
      for (const char32_t c : ui::DecodeUtf8(text)) {
        // Blanks and line breaks need no glyph, and the coin sign is drawn as a picture.
        if (c == U' ' || c == U'\n' || c == U'^') continue;
        for (const auto& style : styles)
          EXPECT_GE(fonts.FaceFor(c, style.role, style.bold), 0)
              << key << " in " << language << ": U+" << std::hex << static_cast<std::uint32_t>(c) << " has no "
              << style.name << " glyph";
      }
    }
  }
}

TEST(Languages, EveryTermIsTranslatedWithItsPlaceholdersAndEveryGlyphIsInTheFonts) {
  ExpectCompleteTable("terms.csv", ReadAsset("terms/terms.csv"));
  // This table carries a version line above its header, which would otherwise be parsed as the
  // header.
  ExpectCompleteTable("Loc.txt", ReadAsset("server/Loc.txt", true));
}

TEST(Languages, TheSettingsOfferEachLanguageUnderItsOwnName) {
  // A table of its own, so the shared one is left alone and needs no resetting.
  i18n::Localization terms;
  ASSERT_FALSE(terms.ImportCsv(ReadAsset("terms/terms.csv"), "terms.csv"));
  EXPECT_EQ(terms.Languages(), kLanguages);
  EXPECT_EQ(terms.CurrentLanguage(), "English");
  // The term "Language" holds, in each column, that language's name for itself.
  const std::map<std::string, std::string> ownNames = {
      {"English", "English"}, {"Chinese (Simplified)", "简体中文"}, {"Spanish", "Español"}, {"Arabic", "العربية"}};
  for (const auto& language : kLanguages) EXPECT_EQ(terms.Translate("Language", language), ownNames.at(language));
}

TEST(Languages, TermsFollowTheChosenLanguage) {
  // The generated accessors checked below read the shared table, so a local one would not do. It
  // is cleared first and set to English again at the end.
  auto& terms = i18n::Localization::Instance();
  terms.Clear();
  ASSERT_FALSE(terms.ImportCsv(ReadAsset("terms/terms.csv"), "terms.csv"));
  ASSERT_TRUE(terms.SetLanguage("Spanish"));
  EXPECT_EQ(ScriptLocalization::Garage::Unlock_it_with_n(), "Desbloquear por {0}");
  ASSERT_TRUE(terms.SetLanguage("Chinese (Simplified)"));
  EXPECT_EQ(ScriptLocalization::Loading(), "加载中");
  ASSERT_TRUE(terms.SetLanguage("Arabic"));
  EXPECT_EQ(ScriptLocalization::Dialogs::Rival_has_quit(), "غادر منافسك السباق.");
  terms.SetLanguage("English");
}

}  // namespace
}  // namespace cs::test
