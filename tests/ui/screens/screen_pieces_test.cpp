/*
 * Checks separate pieces of the menu screens: the breathing camera of the menu stand, the reward
 * counter, the page turner and the logo effect. The fixture's world is stepped frame by frame, and
 * TapFrame adds a pointer press where one is needed. Several pieces remove their own node, so
 * those tests hold a Ref to it and ask whether it is still live.
 */
#include "car/camera/scene_camera_aids.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "ui/framework/framework_fixture.h"
#include "ui/screens/menu_stage.h"
#include "ui/screens/reward_panel.h"
#include "ui/screens/ui_logo_effects.h"
#include "ui/screens/whatsnew.h"

#include <gtest/gtest.h>

namespace cs::test {
namespace {

class ScreenPiecesTest : public FrameworkTest {
 protected:
  /// A reward panel for `amount`, as a result pane makes it.
  RewardPanel& MakeReward(int amount) {
    Node& node = world.SceneRoot().AddChild("Reward");
    auto& panel = node.Add<RewardPanel>();
    panel.reward = amount;
    panel.text = Ref<ui::Text>(node.AddChild("Text").Add<ui::Text>());
    return panel;
  }
  /// One frame in which the primary pointer goes down (and comes up again).
  void TapFrame() {
    // Press and release are both queued before the input frame begins, so the step sees a complete
    // tap. The second NewFrame ends it, and later steps do not meet the same press again.
    input.OnMouseButton(MouseButton::Left, true, {10, 10});
    input.OnMouseButton(MouseButton::Left, false, {10, 10});
    input.NewFrame(1.0f / 60);
    Step();
    input.NewFrame(1.0f / 60);
  }
  Input input;
};

TEST_F(ScreenPiecesTest, TheMenuStandsCameraBreathesACentimetreUpAndAFifthOfADegreeDown) {
  PhysicsSystem physics{world};  // for the stand's floor
  BuildMenuStage(world.SceneRoot(), false);
  Node& eye = *world.SceneRoot().Find("Camera");
  ASSERT_NE(eye.Get<CameraUIBreath>(), nullptr);
  const Vec3 rest = eye.Position();
  const float restPitch = ToEuler(eye.Rotation()).x;
  Step(94);  // a quarter of the breath: sin(94 / 60 s) is within 1e-4 of 1
  EXPECT_NEAR(eye.Position().y - rest.y, 0.01f, 1e-5f);
  EXPECT_NEAR(eye.Position().x, rest.x, 1e-5f);
  EXPECT_NEAR(eye.Position().z, rest.z, 1e-5f);
  EXPECT_NEAR(ToEuler(eye.Rotation()).x - restPitch, 0.2f, 1e-3f) << "positive pitch looks down";
  // The physics system is a local and dies before the fixture's world does, so the stand is
  // cleared while the system still exists.
  world.Clear();
}

TEST_F(ScreenPiecesTest, ARewardOfNothingGoesOnItsFirstFrameWithoutShowing) {
  Ref<Node> node(MakeReward(0).GetNode());
  Step();
  EXPECT_FALSE(node.Live());
}

TEST_F(ScreenPiecesTest, TheRewardCountsUpToItsAmountAndATapCompletesItThenClosesIt) {
  RewardPanel& counted = MakeReward(300);
  Step();
  // The first frame shows a bare 0; the "+$" belongs to the amounts counted after it.
  EXPECT_EQ(counted.text->GetText(), "0");
  EXPECT_LT(counted.GetNode().LocalScale().x, 0.6f);  // popping in
  Step(15);
  EXPECT_NEAR(counted.GetNode().LocalScale().x, 1, 1e-4f);
  int last = counted.curReward;
  // The loop ends on reaching 300 or after two seconds, so a stalled count fails the check below
  // instead of running on.
  for (int i = 0; i < 120 && counted.curReward < 300; ++i) {
    Step();
    EXPECT_LE(counted.curReward - last, RewardPanel::kMaxAddition) << "more than one step in a frame";
    last = counted.curReward;
  }
  EXPECT_EQ(counted.curReward, 300);
  EXPECT_EQ(counted.text->GetText(), "+$300");

  // 5000 is too much to count in 20 frames, so the first tap finds the count unfinished and
  // completes it; only the second closes the panel. The shrinking takes 21 frames, and 30 leave
  // some margin.
  RewardPanel& tapped = MakeReward(5000);
  Ref<Node> tappedNode(tapped.GetNode());
  Step(20);
  ASSERT_LT(tapped.curReward, 5000);
  TapFrame();
  EXPECT_EQ(tapped.text->GetText(), "+$5000");
  EXPECT_TRUE(tappedNode.Live());
  TapFrame();
  Step(30);  // the shrink-away takes 0.35 s
  EXPECT_FALSE(tappedNode.Live());
}

TEST_F(ScreenPiecesTest, APagerOfThreePagesShowsOnePageAtATimeAndPutsItselfAwayOnTheSixthTurn) {
  Node& node = world.SceneRoot().AddChild("Pager");
  auto& pager = node.Add<Whatsnew>();
  for (int i = 0; i < 3; ++i) pager.contents.push_back(Ref<Node>(node.AddChild("Page" + std::to_string(i))));
  Step();
  auto shown = [&] {
    std::string pages;
    for (const auto& page : pager.contents) pages += page->Active() ? '1' : '0';
    return pages;
  };
  EXPECT_EQ(shown(), "100");
  // Three pages are shown twice over. The third turn wraps round to the first page, and the sixth,
  // which would wrap again, hides the pager instead.
  const char* expected[] = {"010", "001", "100", "010", "001"};
  for (const char* pages : expected) {
    pager.next();
    EXPECT_EQ(shown(), pages);
    EXPECT_TRUE(node.Active());
  }
  pager.next();
  EXPECT_FALSE(node.Active());
}

TEST_F(ScreenPiecesTest, TheLogoSplitsIntoItsCopiesAndClosesBackOntoItsRestPlace) {
  Node& parent = world.SceneRoot().AddChild("Canvas");
  ui::ElementOf(parent).Fill();
  parent.Add<ui::Canvas>();
  auto copy = [&](const char* name) -> Node& {
    Node& node = parent.AddChild(name);
    // The height of 80 matters: the limits below for twitch and split are fractions of it.
    ui::ElementOf(node).Pin({0.5f, 0.5f}, {100, 50}, {400, 80});
    return node;
  };
  Node& cool = copy("Cool");
  Node& hot = copy("Hot");
  Node& logo = copy("Logo");
  auto& flash = logo.Add<UI_LOGO_FLASH>();
  flash.OBJ1 = Ref<Node>(cool);
  flash.OBJ2 = Ref<Node>(hot);
  Step(2);
  const Vec2 rest{100, 50};
  bool split = false;
  for (int i = 0; i < 600; ++i) {
    Step();
    const Vec2 at = ui::ElementOf(logo).AnchoredPosition();
    // A twitch of full size on both axes at once is 1.41 times as long as on one, which the factor
    // of 1.5 covers.
    EXPECT_LE(glm::length(at - rest), UI_LOGO_FLASH::kTwitch * 80 * 1.5f);
    // Measured from the logo's present place, as the logo itself moves; equal and opposite offsets
    // then add up to zero.
    const Vec2 a = ui::ElementOf(cool).AnchoredPosition() - at;
    const Vec2 b = ui::ElementOf(hot).AnchoredPosition() - at;
    EXPECT_NEAR(glm::length(a + b), 0, 1e-3f) << "the copies split symmetrically";
    EXPECT_LE(std::max(std::abs(a.x), std::abs(a.y)), flash.range * 80 + 1e-3f);
    // The copies may lie together for much of the ten seconds, so one clear split, more than a
    // unit long, is enough.
    if (glm::length(a) > 1) split = true;
  }
  EXPECT_TRUE(split);
  flash.SetEnabled(false);
}

}  // namespace
}  // namespace cs::test
