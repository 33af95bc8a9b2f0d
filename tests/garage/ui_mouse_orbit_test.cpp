/*
 * Steps the orbit camera by hand with made-up touches and mouse input and checks the yaw, pitch
 * and distance it arrives at. The fixture places the camera node, lets Init derive the view from
 * it and switches the component off, so that the view moves only when a test calls a step or sets
 * it. Glides, drags and pinches are then played through TouchStep and MouseStep at a fixed frame
 * time.
 */
#include "garage/ui_mouse_orbit.h"

#include "engine/input/input_state.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class OrbitTest : public testing::Test {
 protected:
  OrbitTest() : orbit(world.SceneRoot().AddChild("Camera").Add<UIMouseOrbit>()) {
    orbit.on = false;  // driven by hand, not by the frame loop
    // The position has to be set before Init, which works out angles and distance from it.
    orbit.GetNode().SetPosition({0, 2, -4});
    orbit.Init({0, 0.6f, 0});
  }

  static Touch Finger(int id, Vec2 position, Vec2 delta = {0, 0}, float deltaTime = kDt) {
    Touch t;
    t.fingerId = id;
    t.phase = TouchPhase::Moved;
    t.position = position;
    t.deltaPosition = delta;
    t.deltaTime = deltaTime;
    return t;
  }

  Resources resources;
  World world{resources};
  UIMouseOrbit& orbit;
};

// Each quarter owns its lower bound and leaves the upper one to its neighbour: -45 is Back, 45 is
// Left, 135 is Front and -135 is Right. Larger angles wrap first, so 405 counts as 45.
TEST(OrbitSides, YawBoundariesFallOnTheDocumentedSides) {
  const struct {
    float yaw;
    OrbitSide side;
  } table[] = {{0, OrbitSide::Back},    {44.9f, OrbitSide::Back},   {45, OrbitSide::Left},
               {-45, OrbitSide::Back},  {-45.1f, OrbitSide::Right}, {-135, OrbitSide::Right},
               {135, OrbitSide::Front}, {180, OrbitSide::Front},    {405, OrbitSide::Left}};
  for (const auto& row : table) EXPECT_EQ(UIMouseOrbit::SideOf(row.yaw), row.side) << row.yaw;
}

TEST_F(OrbitTest, InitTakesTheCameraViewAndEnablesZoom) {
  // The camera is at height 2 and the target at 0.6, hence 1.4; the distance comes to about 4.24.
  EXPECT_NEAR(orbit.data.distance, glm::length(Vec3(0, 1.4f, -4)), 1e-4f);
  EXPECT_NEAR(orbit.data.xAngle, 0, 1e-3f);  // behind the car, looking along +z
  EXPECT_GT(orbit.data.yAngle, 0);           // looking down
  EXPECT_TRUE(orbit.ZoomEnabled);
}

TEST_F(OrbitTest, YawNinetyPutsTheCameraOnTheLeft) {
  orbit.ApplyOrbit({90, 0, 4, Vec3(0)});
  const Vec3 p = orbit.GetNode().Position();
  EXPECT_NEAR(p.x, -4, 1e-4f);
  EXPECT_NEAR(p.z, 0, 1e-4f);
  EXPECT_EQ(orbit.side(), OrbitSide::Left);
}

TEST_F(OrbitTest, ATinyGlideArrivesInOneFrameAndAGlideEndingOnZeroDoesNotFreezeTheFingers) {
  // The glide is far shorter than one frame, so the step must land on the target and not run past
  // it.
  orbit.LerpTo({120, 30, 5, Vec3(0, 1, 0)}, 0.00005f);
  orbit.TouchStep(kDt, {}, 96);
  EXPECT_NEAR(orbit.data.xAngle, 120, 1e-3f);
  EXPECT_NEAR(orbit.data.distance, 5, 1e-4f);

  // A glide whose time runs out on exactly zero is over: a drag turns the camera again.
  orbit.lerpDuration = 0;
  orbit.RollEnabled = true;
  const float before = orbit.data.xAngle;
  for (int i = 0; i < 10; ++i) orbit.TouchStep(kDt, {Finger(0, {100, 100}, {20, 0})}, 96);
  // Wrapping the difference keeps a turn across the 360 seam small: from 359 to 2 counts as 3, not
  // -357.
  EXPECT_GT(std::abs(UIMouseOrbit::Wrap180(orbit.data.xAngle - before)), 1);
}

TEST_F(OrbitTest, PitchStaysWithinItsLimitsAndAShortTouchDoesNotTurn) {
  orbit.RollEnabled = true;
  for (int i = 0; i < 120; ++i) orbit.TouchStep(kDt, {Finger(0, {100, 100}, {0, -200})}, 96);
  EXPECT_FLOAT_EQ(orbit.data.yAngle, orbit.yMaxLimit);
  for (int i = 0; i < 240; ++i) orbit.TouchStep(kDt, {Finger(0, {100, 100}, {0, 200})}, 96);
  EXPECT_FLOAT_EQ(orbit.data.yAngle, orbit.yMinLimit);

  // A fresh orbit carries over nothing from the long drags above.
  UIMouseOrbit& still = world.SceneRoot().AddChild("Still").Add<UIMouseOrbit>();
  still.on = false;
  still.ApplyOrbit({10, 20, 4, Vec3(0)});
  still.RollEnabled = true;
  // The movement is large, but the touch time is tiny, and that alone must keep the view still.
  for (int i = 0; i < 10; ++i) still.TouchStep(kDt, {Finger(0, {0, 0}, {50, 50}, 0.0001f)}, 96);
  EXPECT_FLOAT_EQ(still.data.xAngle, 10);
  EXPECT_FLOAT_EQ(still.data.yAngle, 20);
}

TEST_F(OrbitTest, PinchingZoomsOnlyFromTheSecondFrameAndEqualLimitsSitAtTheMinimum) {
  const float start = orbit.data.distance;
  // The first frame with two fingers has no earlier span to compare with, so it only sets the
  // starting one.
  orbit.TouchStep(kDt, {Finger(0, {100, 100}), Finger(1, {200, 100})}, 96);
  EXPECT_FLOAT_EQ(orbit.data.distance, start);
  for (int i = 1; i < 30; ++i) {
    // The span grows from 110 in the first pass to 390 in the last.
    orbit.TouchStep(kDt, {Finger(0, {100.0f - i * 5, 100}), Finger(1, {200.0f + i * 5, 100})}, 96);
  }
  EXPECT_LT(orbit.data.distance, start);  // spreading the fingers moves closer
  EXPECT_GE(orbit.data.distance, orbit.zoomMinLimit);

  orbit.zoomMinLimit = orbit.zoomMaxLimit = 3;
  // The zoom range is zero wide here; scrolling must still give 3, and a not-a-number distance
  // would fail the check too.
  orbit.MouseStep(kDt, false, {0, 0}, 0.1f, true);
  EXPECT_FLOAT_EQ(orbit.data.distance, 3);
}

TEST_F(OrbitTest, ADragEndsAGlideAtItsTarget) {
  orbit.LerpTo({200, 40, 3, Vec3(1, 1, 1)}, 2);
  orbit.MouseStep(kDt, false, {0, 0}, 0, true);
  EXPECT_TRUE(orbit.Gliding());
  orbit.RollEnabled = true;
  // Pressing with turning enabled finishes the glide at once: the view jumps to the target after
  // one frame of a two-second glide.
  orbit.MouseStep(kDt, true, {0, 0}, 0, true);
  EXPECT_FALSE(orbit.Gliding());
  EXPECT_NEAR(UIMouseOrbit::Wrap180(orbit.data.xAngle - 200), 0, 1e-3f);
  EXPECT_FLOAT_EQ(orbit.data.distance, 3);
}

}  // namespace
}  // namespace cs
