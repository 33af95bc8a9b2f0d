/*
 * Steps a world for one simulated second per case and reads the scroll position from the image's
 * uv rectangle. A still picture must keep its initial offset and a moving one must shift by its
 * speed, both without changing the uv width. A last node has no image at all.
 */
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "ui/controls/ui_loop_image.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

TEST(UILoopImage, ScrollsItsPictureFromTheInitialOffsetAndLeavesAnObjectWithoutAnImageAlone) {
  Resources resources;
  World world{resources};
  struct Case {
    float speedX, speedY;
    // Speed 1 moves the uv by 0.06 a second: x goes from 0.25 to 0.31, and y at speed -2 from 0.5
    // to 0.38.
    Vec2 afterOneSecond;
  } cases[] = {{0, 0, {0.25f, 0.5f}}, {1, -2, {0.25f + 0.06f, 0.5f - 0.12f}}};
  for (const Case& c : cases) {
    Node& node = world.SceneRoot().AddChild("Stripes");
    // Kept inactive while the fields are filled in, so that the component first becomes active
    // with its speeds and offsets set.
    node.SetActive(false);
    ui::Image& image = node.Add<ui::Image>();
    auto& loop = node.Add<UILoopImage>();
    loop.speedX = c.speedX;
    loop.speedY = c.speedY;
    loop.initOffsetX = 0.25f;
    loop.initOffsetY = 0.5f;
    node.SetActive(true);
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
    EXPECT_NEAR(image.GetSprite().uv.x, c.afterOneSecond.x, 1e-4f);
    EXPECT_NEAR(image.GetSprite().uv.y, c.afterOneSecond.y, 1e-4f);
    EXPECT_EQ(image.GetSprite().uv.width, 1);
  }
  Node& bare = world.SceneRoot().AddChild("Bare");
  auto& alone = bare.Add<UILoopImage>();
  alone.speedX = 1;
  // The step must pass without an image to scroll, and the reference must stay unset.
  world.Step(1.0f / 60);
  EXPECT_FALSE(alone.image.Live());
  world.Clear();
}

}  // namespace
}  // namespace cs::test
