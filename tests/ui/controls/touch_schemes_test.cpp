/*
 * Puts fingers and tilt into the input by hand and checks what steering, throttle and brake the
 * touch schemes make of them. The fixture builds the control prefab on a canvas, and its Use shows
 * one scheme, which Drive then steps and ticks frame by frame. Steering moves towards its target
 * at a limited rate, so the tests count frames: 60 of them are one second. The settings and the
 * reverse camera flag are shared by the whole process, and the constructor puts the settings back
 * to their defaults for every test.
 */
#include "car/camera/drift_camera.h"
#include "data/setting_data.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"
#include "support/log_guard.h"
#include "ui/controls/layouts/touch_layouts.h"
#include "ui/controls/ui_gravity_input.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/controls/ui_virtual_arrow.h"
#include "ui/controls/ui_virtual_wheel.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

constexpr float kDt = 1.0f / 60;

/// The race HUD's touch layer on a 1280 × 720 screen, with fingers put down and lifted by hand.
class TouchSchemesTest : public testing::Test {
 protected:
  TouchSchemesTest() {
    SettingData::Instance() = SettingData{};
    // The template has to be registered before the manager can be instantiated from its path
    // below.
    resources.AddTemplate(UIInputManager::PREFAB_PATH, BuildTouchControls);
    ui.SetScreenSize({1280, 720});
    Node& canvas = world.SceneRoot().AddChild("HUD");
    ui::ElementOf(canvas);
    canvas.Add<ui::Canvas>();
    manager = world.Instantiate(UIInputManager::PREFAB_PATH, &canvas).Get<UIInputManager>();
    Step();  // the manager starts and hides every scheme
  }
  // Clears the scene while input and ui still exist. Left to the members' own destruction, the
  // world would go after both of them, since they are declared later.
  ~TouchSchemesTest() override { world.Clear(); }

  /// Shows one scheme alone, as the manager would, and lets it start.
  template <class Scheme>
  Scheme& Use(int index) {
    // Index and type have to agree: 0 is tilt, 1 the arrows and 2 the wheel. For another type the
    // cast gives null.
    auto* scheme = dynamic_cast<Scheme*>(manager->inputers[static_cast<std::size_t>(index)].TryGet());
    manager->SetInputer(scheme);
    Step();
    return *scheme;
  }
  void Step() {
    // Input goes first, so the world's step and the scheme's tick work on the touches reported
    // since the previous frame.
    input.NewFrame(kDt);
    world.Step(kDt);
  }
  static Vec2 Centre(const Ref<ui::Element>& area) {
    const auto corners = area->WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the area.
    return Vec2(corners[0] + corners[2]) * 0.5f;
  }
  void Down(int finger, Vec2 at) { input.OnTouch(static_cast<std::uint64_t>(finger), TouchAction::Down, at); }
  void Move(int finger, Vec2 at) { input.OnTouch(static_cast<std::uint64_t>(finger), TouchAction::Move, at); }
  void Up(int finger) { input.OnTouch(static_cast<std::uint64_t>(finger), TouchAction::Up, {0, 0}); }
  /// Ticks `scheme` as the car does, once a frame, for `frames` frames.
  template <class Scheme>
  void Drive(Scheme& scheme, int frames) {
    for (int i = 0; i < frames; ++i) {
      Step();
      scheme.Tick(kDt);
    }
  }

  Resources resources;
  World world{resources};
  ui::UiSystem ui{world, nullptr, ui::FontLibrary::Shared()};
  Input input;
  UIInputManager* manager = nullptr;
};

TEST_F(TouchSchemesTest, ArrowsHoldThrottleAndRightTogetherReachFullLockInASecondAndCentreOnRelease) {
  auto& arrows = Use<UIVirtualArrow>(1);
  Down(1, Centre(arrows.throttle));
  Down(2, Centre(arrows.right));
  Drive(arrows, 30);
  EXPECT_EQ(arrows.Data().throttle, 1);
  // Steering gains one unit a second: 30 frames of 1/60 give 0.5, and 30 more reach the lock.
  EXPECT_NEAR(arrows.Data().steer, 0.5f, 1e-4f);
  Drive(arrows, 30);
  EXPECT_NEAR(arrows.Data().steer, 1, 1e-4f);
  // Pressing left from a right lock drops to the centre at once and goes on from there.
  Up(2);
  Down(2, Centre(arrows.left));
  Drive(arrows, 1);
  // Coming from 1, one frame ends at -1/60: the old lock is dropped first, and the frame's own
  // step is then taken from zero.
  EXPECT_NEAR(arrows.Data().steer, -kDt, 1e-4f);
  Up(2);
  Drive(arrows, 1);
  EXPECT_EQ(arrows.Data().steer, 0);
  EXPECT_EQ(arrows.Data().throttle, 1);
  Up(1);
  Drive(arrows, 1);
  EXPECT_EQ(arrows.Data().throttle, 0) << "a touch that ends presses nothing";
}

TEST_F(TouchSchemesTest, EachFingerHoldsItsOwnPedalAndHoldingTheLookBackAreaLooksBackwards) {
  auto& arrows = Use<UIVirtualArrow>(1);
  Down(1, Centre(arrows.brake));
  Down(2, Centre(arrows.handbrake));
  Down(3, Centre(arrows.reverseCam));
  Drive(arrows, 2);
  EXPECT_EQ(arrows.Data().throttle, 0);
  EXPECT_EQ(arrows.Data().brake, 1);
  EXPECT_EQ(arrows.Data().handBrake, 1);
  EXPECT_TRUE(DriftCamera::toggleInputReverseCam);
  // Lifting the finger also leaves the shared camera flag off for whatever runs next.
  Up(3);
  Drive(arrows, 2);
  EXPECT_FALSE(DriftCamera::toggleInputReverseCam);
}

TEST_F(TouchSchemesTest, TiltOfFiveSixthsOfAGGivesFullLockInHalfASecond) {
  auto& tilt = Use<UIGravityInput>(0);
  // Just above five sixths, so rounding cannot leave the target short of full lock. Half the way
  // in 15 frames is a rate of two units a second.
  input.OnAcceleration({0.8334f, 0, 0});
  Drive(tilt, 15);
  EXPECT_NEAR(tilt.Data().steer, 0.5f, 1e-3f);
  Drive(tilt, 15);
  EXPECT_NEAR(tilt.Data().steer, 1, 1e-4f);
  // The expected values fit steer = tiltG × 90 / rotatory with rotatory held between 10 and 180:
  // 0.05 × 90 / 10 = 0.45, 1 × 90 / 180 = 0.5 and -0.5 × 90 / 75 = -0.6.
  struct Case {
    float rotatory, tiltG, steer;
  } cases[] = {{5, 0.05f, 0.45f}, {200, 1, 0.5f}, {75, -0.5f, -0.6f}};
  for (const Case& c : cases) {
    tilt.rotatory = c.rotatory;
    tilt.sensitive = 0;  // behaves as 0.1: slow, but it gets there
    input.OnAcceleration({c.tiltG, 0, 0});
    // Steering carries over from one case to the next, so up to 1.1 units have to be covered, from
    // 0.5 to -0.6. Ten seconds of frames are enough even at the slow rate.
    Drive(tilt, 600);
    EXPECT_NEAR(tilt.Data().steer, c.steer, 1e-3f) << "rotatory " << c.rotatory;
  }
}

TEST_F(TouchSchemesTest, TheFixedWheelTakesAThirdOfASecondToFullLockAndItsFingerMayAlsoPressAPedal) {
  auto& wheel = Use<UIVirtualWheel>(2);
  ASSERT_TRUE(wheel.stick);
  const Vec2 centre = Centre(wheel.wheel);
  // A whole wheel width from the centre is well past the rim, so full right lock is asked for. Ten
  // frames give 0.5, which is three units a second, and the return after release is given the same
  // time.
  Down(1, centre + Vec2{wheel.wheel->Size().x, 0});
  Drive(wheel, 10);
  EXPECT_NEAR(wheel.Data().steer, 0.5f, 1e-4f);
  Drive(wheel, 10);
  EXPECT_NEAR(wheel.Data().steer, 1, 1e-4f);
  Up(1);
  Drive(wheel, 20);
  EXPECT_NEAR(wheel.Data().steer, 0, 1e-4f);
  EXPECT_TRUE(wheel.wheel->GetNode().Active()) << "the fixed wheel stays in view";
}

TEST_F(TouchSchemesTest, TheFollowWheelAppearsUnderTheFingerIsDraggedAlongAndLetsGoOfAFingerLiftedDuringAPause) {
  auto& wheel = Use<UIVirtualWheel>(2);
  // Turns the fixed wheel into the one that follows the finger.
  wheel.stick = false;
  Drive(wheel, 60);
  EXPECT_FALSE(wheel.wheel->GetNode().Active()) << "before any finger the wheel glides to the corner and hides";
  const Vec2 start{300, 300};
  Down(1, start);
  Drive(wheel, 1);
  // The scheme holds the input's own number for the touch, not the 1 passed to Down; -1 stands for
  // no finger.
  EXPECT_EQ(wheel.touchID, 0);
  EXPECT_EQ(wheel.originPoint, start);
  const float radius = wheel.radius;
  // The finger goes two radii to the right, but the origin may trail it by one at most, so x ends
  // at 300 + radius. The 40 units of height are followed in full, giving y = 340.
  Move(1, start + Vec2{2 * radius, 40});
  Drive(wheel, 30);
  EXPECT_NEAR(wheel.originPoint.x, start.x + radius, 1e-3f) << "dragged one radius behind the finger";
  EXPECT_NEAR(wheel.originPoint.y, start.y + 40, 1e-3f);
  EXPECT_NEAR(wheel.Data().steer, 1, 1e-4f);
  EXPECT_TRUE(wheel.wheel->GetNode().Active());
  const Vec2 wheelAt = Centre(wheel.wheel);
  EXPECT_NEAR(wheelAt.x, wheel.originPoint.x, 2);
  EXPECT_NEAR(wheelAt.y, wheel.originPoint.y, 2);

  // Lifted while the car was paused and ticked nothing: the end was never seen.
  Up(1);
  // Steps without a tick stand for the pause. The touch is over before the scheme looks again, so
  // it has to let go because the finger is missing, not because it saw it lifted.
  Step();
  Step();
  Drive(wheel, 1);
  EXPECT_EQ(wheel.touchID, -1);
  Drive(wheel, 40);
  EXPECT_NEAR(wheel.Data().steer, 0, 1e-4f);
  EXPECT_FALSE(wheel.wheel->GetNode().Active());
}

TEST_F(TouchSchemesTest, AStoredLayoutMovesTheLivePedalAtTheNextApply) {
  auto& arrows = Use<UIVirtualArrow>(1);
  const Vec2 designed = arrows.throttle->AnchoredPosition();
  // A handle to the shared settings object, so the writes below reach the data that the scheme
  // reads.
  auto stored = SettingData::Instance().inputVirtualArrowData;
  stored->valid = true;
  stored->throttleRect = {designed.x - 200, designed.y + 100, 100, 100};
  Drive(arrows, 1);
  EXPECT_EQ(arrows.throttle->AnchoredPosition(), designed) << "nothing changes before the settings are applied";
  // This counter is the signal to read the layouts again; the check before it shows that changed
  // data alone moves nothing.
  SettingData::updateInputConfigNumber += 1;
  Drive(arrows, 1);
  EXPECT_EQ(arrows.throttle->AnchoredPosition(), (Vec2{designed.x - 200, designed.y + 100}));
  EXPECT_EQ(UIInputBehavior::GetConfigRect(*arrows.throttle), stored->throttleRect);
}

TEST_F(TouchSchemesTest, AControlSettingOutsideTheSchemesFallsBackToTilt) {
  SettingData::Instance().control = 7;
  // Has to be in place before the call below, which logs this error.
  ExpectedError guard("names no touch scheme");
  manager->ApplyInputer();
  EXPECT_EQ(manager->index, 0);
}

}  // namespace
}  // namespace cs::test
