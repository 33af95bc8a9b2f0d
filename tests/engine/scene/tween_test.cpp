/*
 * Steps a world at sixty frames a second to run move, scale and rotate tweens on a node, then
 * reads back the node's transform, the completion count and the number of live tweens. The tests
 * cover a tween that ends, one whose target is destroyed and one stopped by its handle. The last
 * test evaluates the easing curves alone, without a world.
 */
#include "engine/scene/tween.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

class TweenTest : public testing::Test {
 protected:
  Resources resources;
  // Takes the resources declared above it, so the two members must keep this order.
  World world{resources};
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }
};

TEST_F(TweenTest, MovesAfterItsDelayAndCompletesOnce) {
  Node& box = world.SceneRoot().AddChild("Box");
  int completions = 0;
  Move(world.Tweens(), box, {60, 0, 0}, 0.5f).SetDelay(0.25f).OnComplete([&] { ++completions; });
  Step(15);  // the delay
  EXPECT_NEAR(box.LocalPosition().x, 0, 1e-3f);
  box.SetLocalPosition({30, 0, 0});  // the start is read when the delay ends
  // A quarter of a second is half the tween, so the box must be strictly between the new start,
  // 30, and the target, 60.
  Step(15);
  EXPECT_GT(box.LocalPosition().x, 30);
  EXPECT_LT(box.LocalPosition().x, 60);
  // Fifteen frames finish the move; the five spare ones would show a second completion.
  Step(20);
  EXPECT_NEAR(box.LocalPosition().x, 60, 1e-3f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(world.Tweens().Count(), 0u);
}

TEST_F(TweenTest, DiesWithItsTargetWithoutCompleting) {
  Node& box = world.SceneRoot().AddChild("Box");
  int completions = 0;
  TweenHandle handle = Scale(world.Tweens(), box, {2, 2, 2}, 1).OnComplete([&] { ++completions; });
  Step(10);
  box.Destroy();
  // Twice the tween's length, so a completion would have had time to arrive.
  Step(120);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(handle.Running());
  EXPECT_EQ(world.Tweens().Count(), 0u);
}

TEST_F(TweenTest, StoppedTweensLeaveTheNodeWhereItWas) {
  Node& box = world.SceneRoot().AddChild("Box");
  int completions = 0;
  TweenHandle handle = Rotate(world.Tweens(), box, {0, 90, 0}, 1).OnComplete([&] { ++completions; });
  Step(30);
  handle.Stop();
  const float yaw = box.LocalEulerAngles().y;
  Step(60);
  EXPECT_NEAR(box.LocalEulerAngles().y, yaw, 1e-3f);
  // Proves the tween had turned the box at all; without it a tween that never ran would pass.
  EXPECT_GT(yaw, 10);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, FlipInStartsTurnedAndEndsAtTheRestRotation) {
  Node& box = world.SceneRoot().AddChild("Box");
  box.SetLocalEulerAngles({0, 0, 10});
  RotateFrom(world.Tweens(), box, {-90, 90, 0}, 0.4f).SetEase(Ease::BackOut);
  Step(1);
  EXPECT_GT(std::abs(box.LocalRotation().y) + std::abs(box.LocalRotation().x), 0.3f);
  // The tween lasts 24 frames, so 31 in all bring it to rest.
  Step(30);
  const Vec3 rest = box.LocalEulerAngles();
  EXPECT_NEAR(rest.x, 0, 0.01f);
  EXPECT_NEAR(rest.z, 10, 0.01f);
}

TEST(Ease, CurvesKeepTheirEndsAndBackOvershoots) {
  for (const Ease ease :
       {Ease::Linear, Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut,
        Ease::BackIn, Ease::BackOut, Ease::BackInOut, Ease::CircIn, Ease::CircOut, Ease::SineInOut}) {
    EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5f);
    EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5f);
  }
  EXPECT_GT(Evaluate(Ease::BackOut, 0.7f), 1.0f);
  EXPECT_LT(Evaluate(Ease::BackIn, 0.3f), 0.0f);
  EXPECT_NEAR(Evaluate(Ease::QuadIn, 0.5f), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace cs
