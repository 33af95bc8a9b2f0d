/*
 * Checks how keys become a DriveData record, how that record is reset and packed into a byte, and
 * how the stop modifier overrides it. The keyboard tests queue key events and then run a frame,
 * which lets the input take them in before the driver reads them. The light buttons pass through
 * static flags, cleared after each test.
 */
#include "car/dynamics/drive_data.h"
#include "car/dynamics/handling_rig.h"
#include "car/dynamics/keyboard_input.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

class KeyboardDriving : public testing::Test {
 protected:
  void Hold(Key key) { input.OnKey(key, true, false); }
  void Release(Key key) { input.OnKey(key, false, false); }
  // NewFrame comes first so that the keys ticked next see this frame's presses. The long default
  // step of 0.1 s makes steering move by 0.1 a frame.
  DriveData Frame(float dt = 0.1f) {
    input.NewFrame(dt);
    keys.Tick(dt);
    return keys.Data();
  }
  void TearDown() override { GlobalPlayerInput::light0 = GlobalPlayerInput::light1 = false; }

  Input input;
  // Keeps a pointer to input, which is therefore declared first and destroyed last.
  KeyboardInput keys{KeyboardControlMap{}, &input};
};

TEST_F(KeyboardDriving, SteeringRampsRestartsFromCentreOnReversalAndCentresOnRelease) {
  Hold(Key::Right);
  Frame();
  EXPECT_NEAR(Frame().steer, 0.2f, 1e-6f);
  Release(Key::Right);
  Hold(Key::Left);
  EXPECT_NEAR(Frame().steer, -0.1f, 1e-6f) << "starts again from 0, not from the right";
  // From -0.1 nine frames would reach the end; the extra ones show that it stops at -1.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(Frame().steer, -1);
  Hold(Key::Right);
  EXPECT_LT(Frame().steer, 0) << "left wins when both are held";
  Release(Key::Left);
  Release(Key::Right);
  EXPECT_EQ(Frame().steer, 0);
}

TEST_F(KeyboardDriving, PedalsKeypadThrottleAndLights) {
  Hold(Key::Up);
  Hold(Key::Space);
  GlobalPlayerInput::light1 = true;
  DriveData d = Frame();
  EXPECT_EQ(d.throttle, 1);
  EXPECT_EQ(d.handBrake, 1);
  EXPECT_EQ(d.brake, 0);
  EXPECT_TRUE(d.light1);
  Release(Key::Up);
  Hold(Key::Keypad2);
  EXPECT_EQ(Frame().throttle, 0.5f) << "the keypad works without the throttle key";
  Hold(Key::Keypad1);
  Hold(Key::Keypad3);
  EXPECT_EQ(Frame().throttle, 0.1f) << "keypad 1 is tested first";
}

TEST_F(KeyboardDriving, GearKeysRequestOnlyInTheFrameTheyGoDown) {
  keys.map.gearUp = Key::A;
  keys.map.gearDown = Key::Z;
  Hold(Key::A);
  // Both keys go down in the same frame, and the request to shift up wins.
  Hold(Key::Z);
  EXPECT_EQ(Frame().gear, 1);
  EXPECT_EQ(Frame().gear, 0);
  EXPECT_EQ(KeyboardControlMap{}.gearUp, Key::None) << "the default map has no gear keys";
}

TEST(DriveRecord, ResetAndTheDriveByte) {
  DriveData d{
      .throttle = 0.3f, .brake = 0, .handBrake = 0.7f, .steer = -0.4f, .gear = 1, .light0 = false, .light1 = true};
  // Throttle gives 1, handbrake 4 and the second light 16, together 21. Only on or off is kept, so
  // a throttle of 0.3 arrives as 1.
  EXPECT_EQ(d.NetEncode(), 1 | 4 | 16);
  DriveData received{.steer = 0.9f, .gear = -1};
  received.NetDecode(d.NetEncode());
  EXPECT_EQ(received.throttle, 1);
  EXPECT_EQ(received.handBrake, 1);
  EXPECT_EQ(received.brake, 0);
  EXPECT_EQ(received.steer, 0.9f) << "steer and gear are not carried";
  EXPECT_EQ(received.gear, -1);

  d.Reset(true);
  EXPECT_EQ(d.throttle, 0);
  EXPECT_EQ(d.brake, 1);
  EXPECT_EQ(d.handBrake, 1);
  EXPECT_EQ(d.steer, 0);
  EXPECT_TRUE(d.light1) << "the light buttons keep their state";
  EXPECT_EQ(d.ToString(), "DriveData[throttle:0, brake:1, handBrake:1, steer:0]");
}

TEST(DriveRecord, StopModifierHoldsTheCarAndPassesTheLights) {
  StopDriverInputModifier stop;
  // Full throttle and steering show that the modifier replaces what the driver asks for, while the
  // light is taken over.
  const DriveData origin{.throttle = 1, .steer = 1, .light0 = true};
  test::HandlingRig rig;
  const DriveData d = stop.Modify(*rig.car, origin, 0.016f);
  EXPECT_EQ(d.throttle, 0);
  EXPECT_EQ(d.brake, 1);
  EXPECT_EQ(d.handBrake, 1);
  EXPECT_EQ(d.steer, 0);
  EXPECT_TRUE(d.light0);
}

}  // namespace
}  // namespace cs
