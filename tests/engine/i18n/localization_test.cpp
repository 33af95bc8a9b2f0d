/*
 * Checks the term tables behind translated text. ImportCsv reads a header that names the languages
 * and then one row per key, and Translate looks a key up in the current language or in a named
 * one. Each fixture test starts with kTerms loaded and English current; later imports merge into
 * that. ImportCsv returns an error text or nothing, so a result that tests false means success.
 */
#include "engine/i18n/localization.h"
#include "engine/i18n/csv_table.h"

#include <gtest/gtest.h>

namespace cs::i18n {
namespace {

// Covers a comma, doubled quotes and a line break inside quoted fields. Empty cells are terms
// without a translation in that language.
constexpr std::string_view kTerms =
    "Key,English,French,Arabic\n"
    "Loading,Loading,Chargement,\"جار التحميل\"\n"
    "\"Dialogs/Not Enough Cash\",\"Not enough cash, earn more first\",\"Pas assez d'argent\",\n"
    "Play/Quote,\"She said \"\"drift\"\"\",,\n"
    "Garage/Multi,\"two\r\nlines\",deux,\r\n";

class LocalizationTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running on an empty table.
  void SetUp() override { ASSERT_FALSE(terms.ImportCsv(kTerms, "terms.csv")); }
  Localization terms;
};

TEST_F(LocalizationTest, ReadsLanguagesAndQuotedFields) {
  EXPECT_EQ(terms.Languages(), (std::vector<std::string>{"English", "French", "Arabic"}));
  EXPECT_EQ(terms.CurrentLanguage(), "English");
  EXPECT_EQ(terms.Translate("Dialogs/Not Enough Cash"), "Not enough cash, earn more first");
  EXPECT_EQ(terms.Translate("Play/Quote"), "She said \"drift\"");
  EXPECT_EQ(terms.Translate("Garage/Multi"), "two\r\nlines");
}

TEST_F(LocalizationTest, SwitchingLanguageChangesTheTextAndTheRevision) {
  const auto before = terms.Revision();
  ASSERT_TRUE(terms.SetLanguage("French"));
  EXPECT_GT(terms.Revision(), before);
  EXPECT_EQ(terms.Translate("Loading"), "Chargement");
  // Naming a language reads from it without switching to it.
  EXPECT_EQ(terms.Translate("Loading", "Arabic"), "جار التحميل");
  EXPECT_FALSE(terms.SetLanguage("Klingon"));
  EXPECT_EQ(terms.CurrentLanguage(), "French");
}

TEST_F(LocalizationTest, MissingTermsFallBackToEnglishThenToTheirOwnWords) {
  ASSERT_TRUE(terms.SetLanguage("French"));
  // The French cell exists but is empty, which counts as missing.
  EXPECT_EQ(terms.Translate("Play/Quote"), "She said \"drift\"");
  // Never the raw key: the words after the category.
  EXPECT_EQ(terms.Translate("Race/WRONG WAY"), "WRONG WAY");
  EXPECT_EQ(terms.Translate("Race/WRONG WAY"), "WRONG WAY");
}

TEST_F(LocalizationTest, LaterTablesReplaceAndAddTerms) {
  // Here French is the first language column, not the second, so columns have to be matched by
  // name. English is left out and must keep its text.
  ASSERT_FALSE(terms.ImportCsv("Key,French,German\nLoading,Chargement…,Laden\n", "Loc.txt"));
  EXPECT_EQ(terms.Languages().back(), "German");
  EXPECT_EQ(terms.Translate("Loading", "French"), "Chargement…");
  EXPECT_EQ(terms.Translate("Loading", "German"), "Laden");
  EXPECT_EQ(terms.Translate("Loading", "English"), "Loading");
}

TEST_F(LocalizationTest, AMalformedTableIsAnErrorAndChangesNothing) {
  const struct {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"Key,English\nLoading,\"never closed\n", "bad.csv: line 2: a quoted field is never closed"},
      {"Key,English\nLoading,\"closed\"junk\n", "bad.csv: line 2: text after a closing quote"},
      {"Key,English\nLoading,half\"quote\n", "bad.csv: line 2: a quote inside a field"},
      {"Key,English\nLoading,a,b\n", "bad.csv: line 2: 3 fields, but the header names only 2"},
      {"Key\nLoading\n", "bad.csv: line 1: the header must name"},
      {"", "bad.csv: line 1: the header must name"},
      {"Key,,French\n", "bad.csv: line 1: column 2 names no language"},
  };
  for (const auto& c : cases) {
    const auto error = terms.ImportCsv(c.text, "bad.csv");
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->substr(0, c.error.size()), c.error) << *error;
  }
  // Some of the bad tables begin with a valid header, so an import that stored rows or languages
  // before finding the error would show up here.
  EXPECT_EQ(terms.Languages().size(), 3u);
  EXPECT_EQ(terms.Translate("Loading"), "Loading");
}

TEST(CsvTable, ShortRowsArePaddedAndBlankLinesSkipped) {
  // Starts with a byte order mark, which must not become part of the first cell.
  const auto parsed = ParseCsv(
      "\xEF\xBB\xBF"
      "a,b,c\r\n\r\nx\r\ny,,\"\"\n");
  // Throws if the parser returned an error, which fails the test.
  const auto& rows = std::get<CsvTable>(parsed).rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "a");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"x", "", ""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"y", "", ""}));
}

}  // namespace
}  // namespace cs::i18n
