#include "engine/ui/layout.h"
#include "engine/ui/canvas.h"
#include "ui_fixture.h"

namespace cs::ui::test {
namespace {

/// A page as a game screen would write it, in the vocabulary's own words.
struct PagePlay : Component {
  Ref<ui::Button> backButton, soloButton, battleButton;
};

void BuildPlayScreen(Node& root) {
  auto& page = root.Add<PagePlay>();
  auto screen = ui::Screen(root, "Play");
  page.backButton = screen.back;
  auto modes = screen.body.Row().Centred().Gap(theme::kGap);
  page.soloButton = modes.Card("RaceType/SOLO", "Modes/solo");
  page.battleButton = modes.Card("RaceType/BATTLE", "Modes/battle");
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AScreenInAFewLinesHasItsPartsInTheThemeAndTappable) {
  BuildPlayScreen(Root());
  Step();
  auto* page = Root().Get<PagePlay>();
  ASSERT_TRUE(page && page->soloButton && page->battleButton && page->backButton);
  int solo = 0;
  page->soloButton->onClick.Connect([&] { ++solo; });
  Tap(*page->soloButton->GetNode().Get<Element>());
  EXPECT_EQ(solo, 1);

  // Cards sit side by side, centred, a gap apart; every pressable part is at least a touch target.
  const auto soloCorners = page->soloButton->GetNode().Get<Element>()->WorldCorners();
  const auto battleCorners = page->battleButton->GetNode().Get<Element>()->WorldCorners();
  EXPECT_NEAR(battleCorners[0].x - soloCorners[3].x, theme::kGap, 0.01f);
  EXPECT_NEAR((soloCorners[0].x + battleCorners[3].x) * 0.5f, 640, 0.5f);
  for (const auto& button : {page->backButton, page->soloButton, page->battleButton}) {
    const Vec2 size = button->GetNode().Get<Element>()->Size();
    EXPECT_GE(std::min(size.x, size.y), theme::kTouchTarget);
  }
  // Titles are translated terms: never the raw key.
  auto* title = page->soloButton->GetNode().Find("Title")->Get<Text>();
  EXPECT_EQ(title->GetText(), "SOLO");
}

}  // namespace
}  // namespace cs::ui::test
