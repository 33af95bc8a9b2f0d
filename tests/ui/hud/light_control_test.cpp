/*
 * Presses the HUD's light buttons with a simulated pointer and watches the global flags they hold,
 * then checks that the buttons stay hidden while there is no main car. LoneButton() builds one
 * button outside the HUD, and Press() places the pointer on it and runs a frame so that the press
 * or release arrives.
 */
#include "car/dynamics/drive_data.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "hud_fixture.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_light_control.h"

namespace cs::test {
namespace {

class LightControlTest : public HudTest {
 protected:
  // The flags are static and would otherwise still be set in the next test.
  ~LightControlTest() override {
    GlobalPlayerInput::light0 = false;
    GlobalPlayerInput::light1 = false;
  }
  UILightControlButton& LoneButton(int index) {
    Node& node = raceUi->AddChild("Light");
    ui::ElementOf(node).Pin({0.5f, 0.5f}, {0, 0}, {64, 64});
    node.Add<ui::Image>();
    auto& button = node.Add<UILightControlButton>();
    button.Init(index);
    Step();
    return button;
  }
  void Press(const UILightControlButton& button, bool down) {
    // Pressing and releasing use the same point, so the release happens on the button as well.
    const Vec2 at = ui::UiSystem::ScreenCentre(*button.GetNode().Get<ui::Element>());
    ui.SetPointers({{0, at, down}});
    Step();
  }
};

TEST_F(LightControlTest, EachButtonHoldsItsOwnLightOnlyWhilePressed) {
  UILightControlButton& popUps = LoneButton(1);
  Press(popUps, true);
  EXPECT_TRUE(GlobalPlayerInput::light1);
  EXPECT_FALSE(GlobalPlayerInput::light0);
  Press(popUps, false);
  EXPECT_FALSE(GlobalPlayerInput::light1) << "the release switches the light off at once";
}

TEST_F(LightControlTest, HidingAHeldButtonLetsGoOfItsLight) {
  UILightControlButton& light = LoneButton(0);
  Press(light, true);
  ASSERT_TRUE(GlobalPlayerInput::light0);
  // The pointer is still down and no frame follows: disabling alone has to clear the flag.
  light.SetEnabled(false);
  EXPECT_FALSE(GlobalPlayerInput::light0);
  EXPECT_FALSE(light.GetNode().Active());
}

TEST_F(LightControlTest, WithoutAMainCarTheHudShowsNoLightButtonsButKeepsChecking) {
  Node& hud = world.Instantiate(UIDial::kTemplate, raceUi);
  Step(10);
  int controls = 0;
  for (Node& child : hud.Children()) {
    if (auto* control = child.Get<UILightControl>()) {
      ++controls;
      EXPECT_TRUE(control->ActiveAndEnabled()) << "the control itself stays to notice a new car";
      EXPECT_FALSE(control->button->GetNode().Active());
    }
  }
  // Without this count the checks in the loop would also pass if no control were found.
  EXPECT_EQ(controls, 2);
}

}  // namespace
}  // namespace cs::test
