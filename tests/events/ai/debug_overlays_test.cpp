/*
 * Checks two debug panes by what they put on screen: a rolling list of messages and the table of
 * AI scores. The tests build the panes in the rig's world, hand them lines or a score table, step
 * the rig once so that they refresh, and then read back texts and colours. For the score pane the
 * driver is paused, so the table shown is the one the test filled in.
 */
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "events/ai/ai_rig.h"
#include "events/ai/debug_ai_info_pane.h"
#include "events/ai/debug_pane.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace cs::test {
namespace {

TEST(DebugPane, KeepsTheLast32LinesInOrder) {
  HandlingRig rig;
  Node& node = rig.world.SceneRoot().AddChild("pane");
  auto& text = node.Add<ui::Text>();
  auto& pane = node.Add<DebugPane>();
  pane.text = text;
  for (int i = 1; i <= 33; ++i) pane.AppendLine("line " + std::to_string(i));
  rig.Step();
  EXPECT_EQ(pane.msgQueue.size(), 32u);
  EXPECT_EQ(pane.msgQueue.front(), "line 2");
  EXPECT_EQ(text.GetText().substr(0, 7), "line 2\n");
  EXPECT_EQ(text.GetText().substr(text.GetText().size() - 8), "line 33\n");
}

/// The AI rig's driver with the information pane pointed at it.
class InfoPaneTest : public testing::Test {
 protected:
  InfoPaneTest() : rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300}) {
    rig.ai->PauseDriving(false);
    Node& node = rig.world.SceneRoot().AddChild("AI_Info_Pane");
    BuildAIInfoPane(node);
    pane = node.Get<DebugAI_InfoPane>();
    pane->ai = *rig.ai;
    pane->car = *rig.car;
  }
  /// Shows `table` and lets the pane colour it.
  void Show(const AIScoreTable& table) {
    // The table must be in place before the step, since the pane reads it while the rig steps.
    rig.ai->scoreTable(table);
    rig.Step();
  }
  static Vec4 Colour(const Ref<DebugeAI_VT>& cell) { return cell->image->Colour(); }
  static std::string Text(const Ref<DebugeAI_VT>& cell) { return cell->text->GetText(); }

  AIRig rig;
  DebugAI_InfoPane* pane = nullptr;
};

TEST_F(InfoPaneTest, TermsShadeBlueByValueTotalsGreenAndTheBestRowIsMarked) {
  AIScoreTable table;
  for (int i = 0; i < AIScoreTable::kCount; ++i) {
    table.segs[i].title = DriftCarAI::Titles()[i];
    // Path scores run from 0 in row 0 down to -8 in row 8. With the equal speed score added, the
    // totals run from 1.5 to -6.5, so the order of the rows stays the same.
    table.segs[i].score_path = -static_cast<float>(i);  // row 0 best
    table.segs[i].score_speed = 1.5f;                   // all equal
  }
  Show(table);
  const DebugAI_Seg& best = *pane->segments[0];
  const DebugAI_Seg& worst = *pane->segments[8];
  // The shade is a value's place between the lowest and highest of its column: 0 is the highest
  // path score and gets full blue, -8 the lowest and gets none.
  EXPECT_EQ(Colour(best.vtPath), Vec4(0, 0, 1, 1));
  EXPECT_EQ(Colour(worst.vtPath), Vec4(0, 0, 0, 1));
  // Equal values have a spread of zero, which leaves no place to work out between lowest and
  // highest; such a column must come out dark.
  for (const auto& row : pane->segments) EXPECT_EQ(Colour(row->vtSpeed), Vec4(0, 0, 0, 1)) << "equal terms stay dark";
  EXPECT_EQ(Colour(best.vtTotal), Vec4(0, 1, 0, 1));
  EXPECT_EQ(Colour(worst.vtTotal), Vec4(0, 0, 0, 1));
  EXPECT_EQ(Text(worst.vtPath), "-8.00");
  EXPECT_EQ(Text(best.vtTotal), "1.50");
  EXPECT_TRUE(best.highlight->Active());
  EXPECT_FALSE(worst.highlight->Active());
  EXPECT_EQ(best.title->GetText(), "T");
  // The spread row: path spreads 8, speed 0; the largest spread is brightest and the total is black.
  const DebugAI_Seg& spread = *pane->range;
  // 0 - (-8) = 8. The spread cells are shaded against the largest spread, so path gets 8 / 8 =
  // full green and speed 0 / 8 = none.
  EXPECT_EQ(Text(spread.vtPath), "8.00");
  EXPECT_EQ(Colour(spread.vtPath), Vec4(0, 1, 0, 1));
  EXPECT_EQ(Colour(spread.vtSpeed), Vec4(0, 0, 0, 1));
  EXPECT_EQ(Colour(spread.vtTotal), Vec4(0, 0, 0, 1));
  EXPECT_FALSE(spread.highlight->Active());
}

TEST_F(InfoPaneTest, TheDriftLineShowsTheAngleWhileDriftingAndAsksToStraightenOtherwise) {
  Show(AIScoreTable{});
  EXPECT_EQ(pane->driftText->GetText(), "Straighen!!");
  // Both fields go into the model before Show, whose step carries the drift over to the car. The
  // assertion below makes sure of that before the angle's text is compared.
  rig.Model().rearSlipRate = 1;
  rig.Model().aiCheatFixDrifting = true;
  Show(AIScoreTable{});
  ASSERT_TRUE(rig.car->toggleDrift);
  EXPECT_EQ(pane->driftText->GetText(), fmt::format("{:.4f}", rig.car->angleDrift));
}

}  // namespace
}  // namespace cs::test
