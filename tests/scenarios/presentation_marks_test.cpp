// Tyre marks on Dockside as a player lays them: a hand-brake slide on the start straight leaves dark sections on
// the road that the track scene draws see-through, under the smoke.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace cs {
namespace {

TEST(TyreMarks, ADriftOnDocksideLaysMarksTheRoadShowsThrough) {
  test::GameHarness game(
      test::HarnessOptions{.draw = true, .width = 320, .height = 180, .race = "FreeRun", .track = "1"});
  ASSERT_TRUE(game.WaitFor([] { return RaceManager::instance.Live(); }, 600));
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  manager.Intro->Begin();
  game.Seconds(3.3f);
  Skidmarks* marks = manager.skidmarks.TryGet();
  ASSERT_TRUE(marks);
  // Nothing here is looked at: the cameras draw nothing while the car drives.
  std::vector<Camera*> cameras;
  game.GetWorld().SceneRoot().GetAllInChildren(cameras);
  for (Camera* camera : cameras) camera->onDemand = true;

  // Up to speed, then a flick on the hand brake into a slide held for a second.
  game.Hold(Key::Up);
  game.Seconds(3);
  game.Hold(Key::Left);
  game.Hold(Key::Space);
  game.Seconds(0.3f);
  game.Release(Key::Space);
  game.Seconds(1);
  game.Release(Key::Left);
  game.Release(Key::Up);
  game.Frames(1);

  ASSERT_GT(marks->markIndex, 4) << "the slide laid sections";
  const auto* renderer = marks->GetNode().Get<MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->mesh);
  ASSERT_EQ(renderer->materials.size(), 1u);
  const Material* look = renderer->materials.front().get();
  ASSERT_TRUE(look && look->GetShader()) << "the marks are drawn";
  EXPECT_TRUE(look->blend.enabled) << "the road shows through by each section's alpha";
  EXPECT_FALSE(look->depthWrite) << "smoke and cars behind them still draw";
  // The sections laid darken the road: their quads carry alpha.
  int seen = 0;
  for (std::size_t v = 0; v < marks->colors.size(); ++v) seen += marks->colors[v].a > 0;
  EXPECT_GT(seen, 8);
}

}  // namespace
}  // namespace cs
