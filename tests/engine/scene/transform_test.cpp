/*
 * Checks the conversions between local and world poses in a tree of nodes. No test here calls
 * Step, because a pose must be right as soon as it is written. Expected values are worked out by
 * hand and compared with a small tolerance. They follow from yaw 90 turning forward to the right,
 * so (x, y, z) becomes (z, y, -x).
 */
#include "engine/scene/world.h"
#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cs::test {
namespace {

using Transform = SceneTest;

TEST_F(Transform, EulerAnglesRoundTripAndYawNinetyTurnsForwardToRight) {
  Node& car = world.SceneRoot().AddChild("Car");
  car.SetLocalEulerAngles({-30, -90, 370});
  // Angles are read back between 0 and 360: -30 becomes 330, -90 becomes 270 and 370 becomes 10.
  ExpectNear(car.LocalEulerAngles(), {330, 270, 10});
  car.SetEulerAngles({0, 90, 0});
  ExpectNear(car.TransformDirection(kForward), kRight);
  car.SetEulerAngles({90, 0, 0});
  ExpectNear(car.TransformDirection(kForward), -kUp);  // positive pitch looks down
}

TEST_F(Transform, RotatingAboutAPivotUnderAScaledTurnedParent) {
  Node& stand = world.SceneRoot().AddChild("Stand");
  stand.SetPosition({0, 0, 5});
  stand.SetEulerAngles({0, 90, 0});
  stand.SetLocalScale({2, 2, 2});
  Node& car = stand.AddChild("Car");
  car.SetLocalPosition({1, 0, 0});
  ExpectNear(car.Position(), {0, 0, 3});  // 5 + yaw 90 of (2, 0, 0), which is (0, 0, -2)

  // Turns both the position and the heading: (0, 0, 3) goes to (3, 0, 0), and the world yaw goes
  // from 90 to 180. The stand supplies 90 of that, which leaves a local yaw of 90.
  car.RotateAround({0, 0, 0}, kUp, 90);
  ExpectNear(car.Position(), {3, 0, 0});
  ExpectNear(car.EulerAngles(), {0, 180, 0});
  ExpectNear(car.LocalPosition(), {2.5f, 0, 1.5f});  // (3, 0, -5) turned back by yaw -90, halved
  ExpectNear(car.LocalEulerAngles(), {0, 90, 0});
}

TEST_F(Transform, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
  Node& car = world.SceneRoot().AddChild("Car");
  car.SetPosition({1, 2, 3});
  car.SetEulerAngles({0, 30, 0});
  Node& trailer = world.SceneRoot().AddChild("Trailer");
  trailer.SetPosition({10, 0, 0});
  trailer.SetEulerAngles({0, 90, 0});
  trailer.SetLocalScale({2, 2, 2});

  // Keeps the world pose by default, so the local values must cancel the trailer's: yaw 30 - 90 =
  // -60, read as 300, and scale 1 / 2 = 0.5.
  car.SetParent(&trailer);
  EXPECT_EQ(car.Parent(), &trailer);
  ExpectNear(car.Position(), {1, 2, 3});
  ExpectNear(car.EulerAngles(), {0, 30, 0});
  ExpectNear(car.LossyScale(), {1, 1, 1});
  ExpectNear(car.LocalPosition(), {-1.5f, 1, -4.5f});  // (-9, 2, 3) turned back by yaw -90, halved
  ExpectNear(car.LocalEulerAngles(), {0, 300, 0});
  ExpectNear(car.LocalScale(), {0.5f, 0.5f, 0.5f});

  // A null parent means the scene root. With false the local values stay, and since the root adds
  // nothing here they become the world position.
  car.SetParent(nullptr, false);
  EXPECT_EQ(car.Parent(), &world.SceneRoot());
  ExpectNear(car.Position(), {-1.5f, 1, -4.5f});

  car.SetLocalPosition({1, 2, 3});
  car.SetLocalScale({1, 1, 1});
  car.SetParent(&trailer, false);
  ExpectNear(car.Position(), {16, 4, -2});  // (10, 0, 0) + yaw 90 of (2, 4, 6)

  // A node can't go below its own child or itself, since the tree would then contain a loop.
  EXPECT_THROW(trailer.SetParent(&car), std::invalid_argument);
  EXPECT_THROW(trailer.SetParent(&trailer), std::invalid_argument);
}

TEST_F(Transform, AChildReadsItsWorldPoseRightAfterEachParentWrite) {
  Node& car = world.SceneRoot().AddChild("Car");
  Node& body = car.AddChild("Body");
  Node& wheel = body.AddChild("Wheel");
  body.SetLocalPosition({0, 0.5f, 0});
  wheel.SetLocalPosition({0.8f, -0.2f, 1.4f});
  // Moves the top node and reads its grandchild each time, so a world pose remembered from the
  // round before would show at once.
  for (int trial = 0; trial < 144; ++trial) {
    const float x = static_cast<float>(trial);
    car.SetPosition({x, 0, 0});
    car.SetEulerAngles({0, x, 0});
    // The body's offset lies on the yaw axis and isn't turned by it, so it is added outside the
    // rotation.
    const Vec3 expected = Vec3(x, 0.5f, 0) + AngleAxis(x, kUp) * Vec3(0.8f, -0.2f, 1.4f);
    ExpectNear(wheel.Position(), expected);
    ExpectNear(wheel.InverseTransformPoint(wheel.TransformPoint({1, 2, 3})), {1, 2, 3});
  }
  car.SetPosition({0, 0, 0});
  car.SetEulerAngles({0, 0, 0});
  ExpectNear(wheel.Position(), {0.8f, 0.3f, 1.4f});

  Node& other = world.SceneRoot().AddChild("Other");
  other.SetPosition({0, 10, 0});
  // The wheel itself isn't touched, yet its world height must follow the new grandparent: 10 + 0.5
  // - 0.2 = 10.3.
  body.SetParent(&other, false);
  ExpectNear(wheel.Position(), {0.8f, 10.3f, 1.4f});
}

TEST_F(Transform, FindFollowsAPathOfNamesAndLayersStayInRange) {
  Node& car = world.SceneRoot().AddChild("Car");
  Node& wheel = car.AddChild("Body").AddChild("Wheel FL");
  EXPECT_EQ(car.Find("Body/Wheel FL"), &wheel);
  // Names are matched with case, and a path that fails at any part, or is empty, gives null.
  EXPECT_EQ(car.Find("Body/wheel FL"), nullptr);
  EXPECT_EQ(car.Find("Body/Wheel FL/Hub"), nullptr);
  EXPECT_EQ(car.Find(""), nullptr);
  // 31 is the highest layer accepted.
  wheel.SetLayer(31);
  EXPECT_EQ(wheel.Layer(), 31);
  EXPECT_THROW(wheel.SetLayer(32), std::out_of_range);
}

}  // namespace
}  // namespace cs::test
