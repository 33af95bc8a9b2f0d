/*
 * Steps a bare world by hand, without the shared fixture, to show that a component updates once
 * per frame and that a handle outlives Destroy until the next frame ends.
 */
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

struct Counter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(SceneSmoke, AComponentIsUpdatedEachFrame) {
  Resources resources;
  World world(resources);
  Node& node = world.SceneRoot().AddChild("Counter");
  Counter& counter = node.Add<Counter>();
  Ref<Counter> ref = counter;
  world.Step(World::kFixedStep);
  world.Step(World::kFixedStep);
  EXPECT_EQ(ref->updates, 2);
  node.Destroy();
  EXPECT_TRUE(ref);
  world.Step(World::kFixedStep);
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->updates++, DeadRefError);
}

}  // namespace
}  // namespace cs
