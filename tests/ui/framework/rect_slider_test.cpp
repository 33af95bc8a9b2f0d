/*
 * Moves a two-axis slider and finger-driven thumbs with simulated input and compares values, dot
 * positions and events with worked-out ones. Make() builds the canvas, slider and dot and logs
 * raised values in events. Presses go straight to the slider, while the pointer's position travels
 * through input and is picked up in the next Step().
 */
#include "ui/framework/rect_slider.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "ui/framework/framework_fixture.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

class RectSliderTest : public FrameworkTest {
 protected:
  /// A 200 × 100 slider at the screen's centre, ranging 0 … 10 across and -1 … 1 up.
  RectSlider& Make(bool reverseXY, Vec2 min, Vec2 max) {
    ui.SetScreenSize({1280, 720});
    Node& canvas = world.SceneRoot().AddChild("Canvas");
    ui::ElementOf(canvas);
    canvas.Add<ui::Canvas>();
    Node& node = canvas.AddChild("Slider");
    ui::ElementOf(node).Pin({0.5f, 0.5f}, {0, 0}, {200, 100});
    Node& dot = node.AddChild("dot");
    ui::ElementOf(dot).Pin({0.5f, 0.5f}, {0, 0}, {10, 10});
    Step();
    auto& slider = node.Add<RectSlider>();
    slider.dot = Ref<ui::Element>(ui::ElementOf(dot));
    slider.min = min;
    slider.max = max;
    slider.reverseXY = reverseXY;
    // The midpoint of the range, so {0, -1} … {10, 1} gives the {5, 0} that the double click and
    // Reset() return to.
    slider.defaultValue = (min + max) * 0.5f;
    slider.onValueChanged.Connect([this](Vec2 v) { events.push_back(v); });
    return slider;
  }
  // The slider isn't told about the move: it has to find the new mouse position itself during
  // Step(), so OnPointerDown() must come first.
  void DragTo(RectSlider& slider, Vec2 screen) {
    input.OnMouseMove(screen);
    input.NewFrame(1.0f / 60);
    Step();
    (void)slider;
  }
  Input input;
  std::vector<Vec2> events;
};

TEST_F(RectSliderTest, ClampsPerAxisMovesTheDotAndRaisesEventsOnlyForRealChanges) {
  RectSlider& slider = Make(false, {0, -1}, {10, 1});
  // Each axis is clamped by itself, 20 to 10 and -3 to -1, which puts the dot in the lower right
  // corner: half of 200 × 100 from the centre.
  slider.SetValue({20, -3}, true);
  EXPECT_EQ(slider.value(), (Vec2{10, -1}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (Vec2{10, -1}));
  EXPECT_EQ(slider.dot->AnchoredPosition(), (Vec2{100, -50}));

  ui::PointerEvent press;
  slider.OnPointerDown(press);
  DragTo(slider, {640 + 50, 360 + 25});  // three quarters across, three quarters up
  EXPECT_NEAR(slider.value().x, 7.5f, 1e-3f);
  EXPECT_NEAR(slider.value().y, 0.5f, 1e-3f);
  const std::size_t raised = events.size();
  // 0.005 pixels of a 200 pixel width over a range of 10 is a change of only 0.00025.
  DragTo(slider, {640 + 50.005f, 360 + 25});
  EXPECT_EQ(events.size(), raised) << "a change under 0.001 raises nothing";
  slider.OnPointerUp(press);

  press.clickCount = 2;
  slider.OnPointerClick(press);
  EXPECT_EQ(slider.value(), (Vec2{5, 0}));
  EXPECT_EQ(events.size(), raised + 1);
  slider.SetValue({1, 1}, false);
  slider.Reset();
  EXPECT_EQ(slider.value(), (Vec2{5, 0}));
  EXPECT_EQ(events.size(), raised + 1) << "Reset is silent";
}

TEST_F(RectSliderTest, SwappedAxesTurnADragRightIntoTheSecondValue) {
  RectSlider& slider = Make(true, {0, 0}, {1, 1});
  ui::PointerEvent press;
  slider.OnPointerDown(press);
  // Across is three quarters and lands in y, while the untouched height is one half and lands in
  // x. The dot itself still moves right.
  DragTo(slider, {640 + 50, 360});
  EXPECT_NEAR(slider.value().y, 0.75f, 1e-3f);
  EXPECT_NEAR(slider.value().x, 0.5f, 1e-3f);
  EXPECT_GT(slider.dot->AnchoredPosition().x, 0);
}

TEST_F(RectSliderTest, ThumbsReportTheFirstFingerOnThemAndFillTheirImage) {
  ui.SetScreenSize({1280, 720});
  Node& canvas = world.SceneRoot().AddChild("Canvas");
  ui::ElementOf(canvas);
  canvas.Add<ui::Canvas>();
  // The pointer argument only carries the thumb's type and is never dereferenced, so null will do.
  auto make = [&](const char* name, auto* type) -> PressThumb& {
    using Thumb = std::remove_pointer_t<decltype(type)>;
    Node& node = canvas.AddChild(name);
    ui::ElementOf(node).Pin({0.5f, 0.5f}, {0, 0}, {100, 200});
    auto& thumb = node.Add<Thumb>();
    thumb.filler = Ref<ui::Image>(node.Add<ui::Image>());
    return thumb;
  };
  PressThumb& press = make("Press", static_cast<PressThumb*>(nullptr));
  PressThumb& ratio = make("Ratio", static_cast<RatioThumb*>(nullptr));
  Step();
  input.OnTouch(1, TouchAction::Down, {640, 360 + 50});  // three quarters up
  // This finger is at 0.05 of the height; the ratio of 0.75 below shows that the finger with the
  // first touch counts.
  input.OnTouch(2, TouchAction::Down, {640, 360 - 90});
  input.NewFrame(1.0f / 60);
  Step();
  press.Update(1.0f / 60);
  ratio.Update(1.0f / 60);
  EXPECT_EQ(press.ratio(), 1);
  EXPECT_NEAR(ratio.ratio(), 0.75f, 1e-3f);
  EXPECT_NEAR(ratio.filler->FillAmount(), 0.75f, 1e-3f);
  // The release point lies off both thumbs, and NewFrame() has to run before Update() can see it.
  input.OnTouch(1, TouchAction::Up, {0, 0});
  input.OnTouch(2, TouchAction::Up, {0, 0});
  input.NewFrame(1.0f / 60);
  press.Update(1.0f / 60);
  EXPECT_EQ(press.ratio(), 0);
}

}  // namespace
}  // namespace cs::test
