/*
 * Pops the panel in, counts the reward up in random steps with coin sounds, and shrinks the panel
 * away on a closing tap. The timer in animated holds Update() back during both animations, so taps
 * made then are ignored.
 */
#include "ui/hud/reward_panel.h"

#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "ui/hud/hud_sound.h"

#include <string>

namespace cs {
namespace {

constexpr float kShowSeconds = 0.2f;
constexpr float kHideSeconds = 0.35f;
constexpr float kFrozen = 10000;  // s: the hidden panel never counts again

bool PointerWentDown() {
  return Input::Current().State().MousePressed(MouseButton::Left);
}

}  // namespace

void RewardPanel::OnStart() {
  if (reward <= 0) {
    GetNode().Destroy();
    return;
  }
  if (ui::Text* t = text.TryGet()) t->SetText("0");
  animated = kShowSeconds;
  const Vec3 own = GetNode().LocalScale();
  GetNode().SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), GetNode(), own, kShowSeconds).SetEase(Ease::BackOut);
}

void RewardPanel::Update() {
  const float dt = GetWorld().Time().delta;
  if (animated > 0) {
    animated -= dt;
    return;
  }
  const bool tapped = PointerWentDown();
  // The count is compared before a tap fills it in, so one tap can't both complete the count and
  // close the panel.
  if (curReward != reward) {
    Count(dt);
  } else if (tapped) {
    HideAnimation();
  }
  if (tapped) curReward = reward;
  ShowText();
}

void RewardPanel::Count(float dt) {
  timeElapsed += dt;
  timeElapsed2 += dt;
  // At most one increment is made per call; time left over carries into the next frame.
  if (timeElapsed > kCountStep) {
    timeElapsed -= kCountStep;
    curReward += Clock::Current().Rng().Range(1, 20);
  }
  if (timeElapsed2 > kSoundStep) {
    timeElapsed2 -= kCountStep;
    PlayUiSound(GetWorld(), "Sound/UI/coin", 1, 1);
  }
  // A random step may pass the reward, so the count is cut back to the exact amount.
  if (curReward >= reward) {
    curReward = reward;
    timeElapsed = 0;
  }
}

void RewardPanel::HideAnimation() {
  animated = kFrozen;
  // The pane may destroy this node before the tween ends, hence the Ref.
  Ref<Node> self(GetNode());
  Scale(GetWorld().Tweens(), GetNode(), Vec3(0), kHideSeconds).SetEase(Ease::QuadIn).OnComplete([self] {
    if (Node* node = self.TryGet()) node->Destroy();
  });
}

void RewardPanel::ShowText() {
  if (ui::Text* t = text.TryGet()) t->SetText("+$" + std::to_string(curReward));
}

}  // namespace cs
