/*
 * Checks the term table with its generated accessors, and the safe-area margins with the elements
 * laid out from them. Both keep their state outside the test's world, in a shared localization
 * instance and in static members, so a test that changes them puts them back before it ends.
 */
#include "ui/framework/safe_area.h"
#include "ui/framework/script_localization.h"

#include "engine/i18n/csv_table.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "framework_fixture.h"

#include <cmath>

namespace cs::test {
namespace {

TEST_F(FrameworkTest, EveryTermHasAnEnglishTextAndMembersFollowTheLanguage) {
  // std::get throws if parsing produced anything but a table, which ends the test here.
  const auto table = std::get<i18n::CsvTable>(i18n::ParseCsv(ReadTermTable()));
  int withText = 0;
  // Row 0 is the header; column 0 holds the key and column 1 the English text.
  for (std::size_t row = 1; row < table.rows.size(); ++row) {
    EXPECT_FALSE(table.rows[row][1].empty()) << table.rows[row][0];
    ++withText;
  }
  EXPECT_GE(withText, 283 + 2);
  EXPECT_EQ(ScriptLocalization::Dialogs::Not_Enough_Cash(), "You don't have enough cash. Visit the store to get more?");
  // Characters an identifier can't hold become underscores, so ". " turns into two of them while
  // the key keeps its spelling.
  EXPECT_EQ(std::string(ScriptTerms::Play::Max__Speed_Score), "Play/Max. Speed Score");
  EXPECT_EQ(std::string(ScriptTerms::Dialogs::Username_can_not_contains_symbol_at),
            "Dialogs/Username can not contains symbol at");
  auto& terms = i18n::Localization::Instance();
  // A false result means the import went through.
  ASSERT_FALSE(terms.ImportCsv("Key,English,Deutsch\nLoading,Loading,Laden\n", "test"));
  ASSERT_TRUE(terms.SetLanguage("Deutsch"));
  EXPECT_EQ(ScriptLocalization::Loading(), "Laden");
  terms.SetLanguage("English");
  EXPECT_EQ(ScriptLocalization::Loading(), "Loading");
}

TEST(SafeArea, MarginsAreCappedAtFivePercentAndWeightTheCanvasByTheSafeShape) {
  // Safe rectangles are x, y, width and height. In the second case 192 / 2400 is 0.08, capped to
  // 0.05; in the last 2400 - 2280 leaves 120 on the right, exactly 0.05.
  const struct {
    Vec2 screen;
    ui::Rect safe;
    float left, right, match;
  } cases[] = {
      {{1280, 720}, {0, 0, 1280, 720}, 0, 0, 0.5f},
      {{2400, 1080}, {192, 0, 2208, 1080}, 0.05f, 0, 1},  // an 8 % cut-out on the left
      {{1920, 1080}, {0, 0, 1920, 1080}, 0, 0, 0.5f},
      {{1600, 1200}, {0, 0, 1600, 1200}, 0, 0, 0},
      {{2400, 1080}, {0, 0, 2280, 1080}, 0, 0.05f, 1},
  };
  for (const auto& c : cases) {
    SafeAreaContainer::source = [&] { return ScreenSafeArea{c.screen, c.safe}; };
    SafeAreaContainer::InitSafeAreaAtApplicationStart();
    EXPECT_FLOAT_EQ(SafeAreaContainer::leftMarginRatio(), c.left);
    EXPECT_FLOAT_EQ(SafeAreaContainer::rightMarginRatio(), c.right);
    EXPECT_EQ(SafeAreaContainer::HasSafeAreaMargin(), c.left + c.right > 0);
    EXPECT_FLOAT_EQ(UITools::MatchFor(SafeAreaContainer::widthHeightRatio()), c.match) << c.screen.x;
    EXPECT_FLOAT_EQ(SafeAreaContainer::xMin(), c.left * c.screen.x);
  }
  // The function refers to the loop's case, which no longer exists, so it must not stay installed.
  SafeAreaContainer::source = nullptr;
  SafeAreaContainer::InitSafeArea({1280, 720}, {0, 0, 1280, 720});
}

TEST_F(FrameworkTest, ContainersSpanTheSafeWidthUnlessTheyIgnoreIt) {
  // 120 / 2400 is 0.05 and 120 + 2280 reaches the right edge, so only the left anchor moves in.
  SafeAreaContainer::InitSafeArea({2400, 1080}, {120, 0, 2280, 1080});
  Node& node = world.SceneRoot().AddChild("Safe");
  auto& container = node.Add<SafeAreaContainer>();
  Node& bar = world.SceneRoot().AddChild("Bar");
  bar.Add<SafeAreaMargin>().left = true;
  Step();
  EXPECT_EQ(ui::ElementOf(node).AnchorMin(), Vec2(0.05f, 0));
  EXPECT_EQ(ui::ElementOf(node).AnchorMax(), Vec2(1, 1));
  EXPECT_EQ(ui::ElementOf(bar).AnchorMax(), Vec2(0.05f, 1));
  // Passing true makes the container ignore the margin and start at the screen's edge again.
  container.ReLayout(true);
  EXPECT_EQ(ui::ElementOf(node).AnchorMin(), Vec2(0, 0));
  SafeAreaContainer::InitSafeArea({1280, 720}, {0, 0, 1280, 720});
}

}  // namespace
}  // namespace cs::test
