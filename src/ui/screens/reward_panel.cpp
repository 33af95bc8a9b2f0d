/*
 * Runs the panel through showing, counting, waiting for a tap and hiding. The `animated` timer
 * holds Update back during both tweens, and comparing curReward with reward tells counting from
 * waiting. PlayShow and PlayHide set that timer and start the tweens.
 */
#include "ui/screens/reward_panel.h"

#include "car/presentation/drift_audio.h"
#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"

#include <string>

namespace cs {
namespace {

bool PrimaryPointerWentDown() {
  return Input::Current().State().MousePressed(MouseButton::Left);
}

}  // namespace

void RewardPanel::OnStart() {
  if (reward <= 0) {
    GetNode().Destroy();
    return;
  }
  if (text.Live()) text->SetText("0");
  PlayShow();
}

void RewardPanel::Update() {
  const float frameTime = GetWorld().Time().delta;
  if (animated > 0) {
    animated -= frameTime;
    return;
  }
  const bool tapped = PrimaryPointerWentDown();
  // The state is tested before the tap is applied, so the tap that completes the amount does not
  // also close the panel.
  if (curReward != reward) {
    Count(frameTime);
  } else if (tapped) {
    PlayHide();
  }
  // A tap while counting completes the amount at once.
  if (tapped) curReward = reward;
  if (text.Live()) text->SetText("+$" + std::to_string(curReward));
}

void RewardPanel::Count(float frameTime) {
  timeElapsed += frameTime;
  timeElapsed2 += frameTime;
  // At most one addition is made per frame, however long the frame was.
  if (timeElapsed > kCountStep) {
    timeElapsed -= kCountStep;
    curReward += Clock::Current().Rng().Range(1, kMaxAddition + 1);
  }
  // Only one step is taken off, so once counting has run a while the coin sounds every frame.
  if (timeElapsed2 > kCoinStep) {
    timeElapsed2 -= kCountStep;
    DriftAudio::PlayOnceUI(GetWorld(), kCoinSound, 1, 1);
  }
  // Random steps can overshoot; without the cap curReward would never equal reward and counting
  // would not end.
  if (curReward >= reward) {
    curReward = reward;
    timeElapsed = 0;
  }
}

void RewardPanel::PlayShow() {
  animated = kShowTime;
  Node& node = GetNode();
  // Read before the scale is zeroed, since it is the tween's target.
  const Vec3 ownScale = node.LocalScale();
  node.SetLocalScale(Vec3{0});
  Scale(GetWorld().Tweens(), node, ownScale, kShowTime).SetEase(Ease::BackOut);
}

void RewardPanel::PlayHide() {
  // Far longer than the tween, so Update ignores further taps until the node is destroyed.
  animated = 10000;
  Ref<Node> node(GetNode());
  Scale(GetWorld().Tweens(), GetNode(), Vec3{0}, kHideTime).SetEase(Ease::QuadIn).OnComplete([node] {
    if (node.Live()) node->Destroy();
  });
}

}  // namespace cs
