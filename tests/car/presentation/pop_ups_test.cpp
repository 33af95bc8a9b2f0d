/*
 * Tests the spring behind the pop-up effects, the pooled text pop-ups that use a template, and the
 * image tips. The text pop-ups share a static pool that outlives any one world, so it is emptied
 * before a test creates pop-ups and again before its world goes. Effects are advanced by stepping
 * the world in sixtieths of a second, and size, position or activity is read between steps.
 */
#include "car/presentation/pop_out_text.h"
#include "car/presentation/pop_spring.h"
#include "core/reflection.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs {
namespace {

TEST(PopSpring, ASlowFrameIsTakenInShortStepsAndStaysBounded) {
  // Unsplit, size 80 at a tenth of a second reaches millions within a few frames.
  PopSpring slow, fine;
  float shown = 0, fineShown = 0;
  for (int frame = 0; frame < 20; ++frame) {
    // One step of 0.1 s must end where two of 0.05 s do, which holds only if the spring divides
    // long frames itself. The 20 frames cover 2 s, by which time the size has settled near 80.
    shown = slow.Step(shown, 80, 0.1f);
    fineShown = fine.Step(fineShown, 80, 0.05f);
    fineShown = fine.Step(fineShown, 80, 0.05f);
    ASSERT_TRUE(std::isfinite(shown));
    EXPECT_LT(std::abs(shown), 200);
  }
  EXPECT_FLOAT_EQ(shown, fineShown);
  EXPECT_NEAR(shown, 80, 8);
}

struct PopRig {
  PopRig() : world(resources) {
    // Registered before any pop-up is made, since creating one builds it from this template.
    resources.AddTemplate(PopOutText::kTemplate, [](Node& root) { root.Add<PopOutText>(); });
    Reflection::Init(world);
    PopOutText::pool.clear();
  }
  // The destructor body runs before the members are destroyed, so the pool is emptied while the
  // world its entries point into still exists.
  ~PopRig() { PopOutText::pool.clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
  Resources resources;
  World world;
};

TEST(PopOutText, SpringsPastItsSizeLivesAndReturnsToThePool) {
  PopRig rig;
  PopOutText* pop = PopOutText::Create("+120!", nullptr, {1, 1, 1, 1}, {0, 0, 0}, 60, 0.5f);
  ASSERT_TRUE(pop);
  float largest = 0;
  // Twenty frames are a third of a second, inside the life of 0.5 s, so the peak is read while the
  // text is still showing. The 60 frames that follow take it well past its end.
  for (int frame = 0; frame < 20; ++frame) {
    rig.Frames(1);
    largest = std::max(largest, pop->fontSize());
  }
  EXPECT_GT(largest, 60) << "it overshoots";
  rig.Frames(60);
  EXPECT_FALSE(pop->GetNode().Active());
  ASSERT_EQ(PopOutText::pool.size(), 1u);
  EXPECT_EQ(PopOutText::PopInstance(nullptr), pop) << "the pooled instance is used again";
}

TEST(PopOutText, ALifeOfZeroRecyclesAtOnceAndDeadPoolEntriesAreSkipped) {
  PopRig rig;
  PopOutText* pop = PopOutText::Create("x", nullptr, {1, 1, 1, 1}, {0, 0, 0}, 60, 0);
  rig.Frames(1);
  ASSERT_EQ(PopOutText::pool.size(), 1u);
  // The pool still holds an entry for this node. The next request must pass over it, build a new
  // pop-up and leave the pool empty.
  pop->GetNode().Destroy();  // its scene went
  rig.Frames(1);
  PopOutText* fresh = PopOutText::PopInstance(nullptr);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->GetNode().Active());
  EXPECT_TRUE(PopOutText::pool.empty());
}

TEST(PopOutText, OnAScaledScreenItsCentreStaysOnTheScreenPointItWasGiven) {
  Resources resources;
  World world(resources);
  ui::UiSystem ui(world, nullptr, ui::FontLibrary::Shared());
  ui.SetScreenSize({853, 480});
  resources.AddTemplate(PopOutText::kTemplate, [](Node& root) {
    // The element is far wider than its text and is pinned at a corner, so an error in scaling or
    // pivot would shift its centre visibly.
    ui::ElementOf(root).Pin({0, 0}, {0, 0}, {900, 90});
    root.Add<PopOutText>();
  });
  Reflection::Init(world);
  PopOutText::pool.clear();
  Node& hud = world.SceneRoot().AddChild("Hud");
  ui::ElementOf(hud);
  const ui::Canvas& canvas = hud.Add<ui::Canvas>();
  // Lets the canvas work out its scale before that is checked and before the pop-up is placed.
  world.Step(1.0f / 60);
  ASSERT_LT(canvas.Scale(), 1) << "the screen is smaller than the canvas";
  const Vec2 point{853 * 0.5f, 480 * 0.7083333f};  // where a donut's payment pops
  PopOutText* pop = PopOutText::Create("+2.0!", &hud, {1, 1, 1, 1}, Vec3(point, 0), 80, 0.5f);
  ASSERT_TRUE(pop);
  for (int frame = 0; frame < 12; ++frame) {
    world.Step(1.0f / 60);
    const auto corners = ui::ElementOf(pop->GetNode()).WorldCorners();
    // The midpoint of two opposite corners is the centre wherever the pivot lies.
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    EXPECT_NEAR(centre.x, point.x, 1) << "frame " << frame;
    EXPECT_NEAR(centre.y, point.y, 1) << "frame " << frame;
  }
  // Emptied by hand while the world is still alive, as this test does not use PopRig.
  PopOutText::pool.clear();
}

TEST(PopOutImgTip, ATipShrinksFirstThenPopsToFullSizeAndHidesAfterItsLife) {
  Resources resources;
  World world(resources);
  Node& root = world.SceneRoot().AddChild("tips");
  auto& tips = root.Add<PopOutImgTip>();
  ASSERT_EQ(tips.Find("wrongway"), tips.wrongway);
  tips.wrongway->target = root.AddChild("WRONGWAY");
  // The tip has a life of 1 s. It is nearly full size after 41 frames, about 0.68 s, and gone
  // after 101 frames, about 1.68 s.
  tips.wrongway->StartPop(1);
  ASSERT_TRUE(tips.wrongway->target->Active());
  world.Step(1.0f / 60);
  EXPECT_LT(tips.wrongway->size, 0.2f);
  for (int i = 0; i < 40; ++i) world.Step(1.0f / 60);
  EXPECT_NEAR(tips.wrongway->size, 1, 0.15f);
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  EXPECT_FALSE(tips.wrongway->showing);
  EXPECT_FALSE(tips.wrongway->target->Active());
}

}  // namespace
}  // namespace cs
