/*
 * Taps toggle buttons through the UI driver, and calls steppers and a banded progress bar
 * directly, then compares their state with the events they raised. A toggle group and its buttons
 * report separately: reports collects what buttons say about themselves, selections what the group
 * announces. Several tests depend on which of the two stays silent.
 */
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"

#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "framework_fixture.h"
#include "support/log_guard.h"

namespace cs::test {
namespace {

class ToggleTest : public FrameworkTest {
 protected:
  /// A group with `count` buttons named "b0"…, each a tappable image with a label, side by side.
  ToggleButtonGroup& MakeGroup(int count, bool allowSwitchOff) {
    Node& canvas = world.SceneRoot().AddChild("Canvas");
    ui::ElementOf(canvas);
    canvas.Add<ui::Canvas>();
    auto& group = canvas.Add<ToggleButtonGroup>();
    group.allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < count; ++i) {
      Node& node = canvas.AddChild("b" + std::to_string(i));
      // Centres 150 apart with a width of 120 leave a gap of 30, so a tap on one button can't hit
      // its neighbour.
      ui::ElementOf(node).Pin({0, 0.5f}, {100.0f + 150.0f * i, 0}, {120, 80});
      node.Add<ui::Image>();
      node.AddChild("Label").Add<ui::Text>().SetText("B");
      auto& button = node.Add<ToggleButton>();
      button.BindGroup(group);
      buttons.push_back(&button);
      // The index is captured by value because the loop variable is gone by the time a button
      // reports.
      button.onValueChanged.Connect([this, i](bool b) { reports.push_back({i, b}); });
    }
    group.onSelection.Connect([this](int i, ToggleButton*) { selections.push_back(i); });
    return group;
  }
  std::vector<ToggleButton*> buttons;
  // Button index and the state it reported, in order of arrival.
  std::vector<std::pair<int, bool>> reports;
  // Indexes announced by the group; -1 stands for nothing selected.
  std::vector<int> selections;
};

TEST_F(ToggleTest, AGroupThatMayNotSwitchOffKeepsItsButtonLitWhenPressedAgain) {
  auto& group = MakeGroup(3, false);
  Step();
  EXPECT_EQ(group.SelectedIndex(), 0);  // picked at start, without an event
  EXPECT_TRUE(selections.empty());
  // The button reports false for this press and yet ends up lit, and the group announces nothing
  // because its selection didn't change.
  ASSERT_TRUE(driver.Tap("b0")) << driver.LastError();
  EXPECT_TRUE(buttons[0]->Selected());
  EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, false}}));
  EXPECT_TRUE(selections.empty());
  ASSERT_TRUE(driver.Tap("b2"));
  EXPECT_EQ(selections, std::vector<int>{2});
  EXPECT_FALSE(buttons[0]->Selected());
}

TEST_F(ToggleTest, ASelectionAskedBeforeTheFirstFrameIsAppliedThenOnce) {
  auto& group = MakeGroup(3, true);
  // Neither request can take effect before the first frame. Only the later one survives, with its
  // own wish for an event, so selections holds a single 2 and no trace of 1.
  group.SetSelected(1, false);
  group.SetSelected(2, true);
  Step(2);
  EXPECT_EQ(group.SelectedIndex(), 2);
  EXPECT_EQ(selections, std::vector<int>{2});
  EXPECT_EQ(buttons[1]->Index(), 1);  // its sibling position
}

TEST_F(ToggleTest, SwitchingOffByCodeAlsoDarkensTheButtonWithoutItsOwnEvent) {
  auto& group = MakeGroup(2, true);
  Step();
  group.SetSelected(1, true);
  // Drops whatever lighting button 1 reported, so that the check below sees only the switch-off.
  reports.clear();
  group.SetSelected(-1, true);
  EXPECT_FALSE(buttons[1]->Selected());
  EXPECT_EQ(group.SelectedIndex(), -1);
  EXPECT_EQ(selections, (std::vector<int>{1, -1}));
  EXPECT_TRUE(reports.empty());
  ASSERT_TRUE(driver.Tap("b1"));  // a press on the switched-off button lights it again
  EXPECT_TRUE(buttons[1]->Selected());
}

TEST_F(ToggleTest, DisabledButtonsIgnorePressesAndUnknownIndexesAreReported) {
  auto& group = MakeGroup(2, true);
  group.SetDisabled(1, true);
  Step();
  // The tap itself succeeds, as the driver finds the button; being disabled shows only in the
  // unchanged state.
  ASSERT_TRUE(driver.Tap("b1"));
  EXPECT_FALSE(buttons[1]->Selected());
  // Has to be in place before the call that logs the error; the group only knows indexes 0 and 1.
  ExpectedError guard("no index: 7");
  group.SetSelected(7, true);
}

// Builds a stepper with both arrows and its label wired up, since SetMinMax() and SetNames() write
// to them at once; the tests need no frame in between.
class StepperTest : public FrameworkTest {
 protected:
  StepperTest() {
    Node& canvas = world.SceneRoot().AddChild("Canvas");
    ui::ElementOf(canvas);
    canvas.Add<ui::Canvas>();
    ui::Layout row(canvas);
    stepper = &canvas.Add<UIStepper>();
    stepper->left = row.IconButton("<");
    stepper->right = row.IconButton(">");
    stepper->text = row.Label("");
    stepper->OnValueChanged.Connect([this] { ++events; });
  }
  UIStepper* stepper;
  int events = 0;
};

TEST_F(StepperTest, ClampsIntoItsRangeAndShowsWhichArrowsWork) {
  // The start index 7 is clamped to the maximum of 4, which switches the right arrow off. This
  // raises no event: the count is 1 only after the step to the left.
  stepper->SetMinMax(0, 4, 7, false);
  EXPECT_EQ(stepper->index, 4);
  EXPECT_EQ(stepper->text->GetText(), "4");
  EXPECT_FALSE(stepper->right->Interactable());
  stepper->__Left();
  EXPECT_EQ(stepper->index, 3);
  EXPECT_EQ(events, 1);

  // With a single value in the range the right arrow stays enabled, but pressing it leaves the
  // index at 2.
  stepper->SetMinMax(2, 2, 2, false);
  EXPECT_TRUE(stepper->right->Interactable());
  stepper->__Right();
  EXPECT_EQ(stepper->index, 2);

  // The names replace the numeric range and start from the first entry: index 2 would have shown
  // "Legend".
  stepper->SetNames({"Rookie", "Pro", "Legend"});
  EXPECT_EQ(stepper->text->GetText(), "Rookie");
  EXPECT_FALSE(stepper->left->Interactable());
  EXPECT_TRUE(stepper->right->Interactable());
}

TEST_F(FrameworkTest, ABandBarFillsTheBandOfItsValueOverThePreviousBandsColour) {
  Node& node = world.SceneRoot().AddChild("Bar");
  ui::ElementOf(node);
  auto& slider = node.Add<ui::Slider>();
  auto& bar = node.Add<UIOverlayProgress>();
  bar.slider = Ref<ui::Slider>(slider);
  bar.background = Ref<ui::Image>(node.AddChild("Back").Add<ui::Image>());
  bar.fills = Ref<ui::Image>(node.AddChild("Fill").Add<ui::Image>());
  const Vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
  // Ascending upper limits, each paired with the colour at the same position.
  bar.ranges = {100, 200, 300};
  bar.colors = {red, green, blue};
  // 150 lies in the band from 100 to 200, so it is half full: green over the red of the band
  // below.
  bar.SetProgressValue(150);
  EXPECT_FLOAT_EQ(slider.NormalisedValue(), 0.5f);
  EXPECT_EQ(bar.fills->Colour(), green);
  EXPECT_EQ(bar.background->Colour(), red);
  // Past the last limit of 300 the bar starts over: empty, with the first colour on white.
  bar.SetProgressValue(350);
  EXPECT_FLOAT_EQ(slider.NormalisedValue(), 0);
  EXPECT_EQ(bar.fills->Colour(), red);
  EXPECT_EQ(bar.background->Colour(), white);
}

}  // namespace
}  // namespace cs::test
