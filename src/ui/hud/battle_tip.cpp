/*
 * Animates two race tips: a title that springs up to full size and a timer whose title blinks. For
 * the first, SetGo resets the spring and Tick, run from Update, pulls the scale towards 1.
 */
#include "ui/hud/battle_tip.h"

#include "core/math_utils.h"
#include "engine/base/maths.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

namespace cs {
namespace {

constexpr float kStiffness = 400;
constexpr float kFriction = 25;
constexpr float kGoKick = 120;
constexpr float kGoScale = 0.2f;
constexpr float kLinger = 3;  // s

}  // namespace

void StartPassageTip::SetCounting(const std::string& text) {
  if (ui::Text* t = titleText.TryGet()) {
    t->SetText(text);
    t->SetColour({1, 0, 0, 1});
  }
}

void StartPassageTip::SetGo(const std::string& text) {
  if (ui::Text* t = titleText.TryGet()) t->SetText(text);
  GetNode().SetLocalScale(Vec3(0));
  acl = kGoKick;
  speed = 0;
  scale = kGoScale;
}

namespace {

Routine HideAfter(Node& node, float seconds) {
  co_await Seconds{seconds};
  node.SetActive(false);
}

}  // namespace

void StartPassageTip::LaterDisable() {
  StartRoutine(HideAfter(GetNode(), kLinger));
}

void StartPassageTip::Update() {
  Tick(GetWorld().Time().delta);
}

void StartPassageTip::Tick(float dt) {
  // The pull is taken from the node's scale, which SetGo left at 0, while the movement starts from
  // kGoScale: with dt 0.02 the first step gives acl 400, speed 8 and scale 0.2 + 0.16 = 0.36.
  acl = (1 - GetNode().LocalScale().x) * kStiffness;
  speed += acl * dt;
  scale += speed * dt;
  speed *= MathUtils::GetFriction(kFriction, dt);
  GetNode().SetLocalScale(Vec3(scale));
}

void WarmTireTip::UpdateCounting(float t, float ratio) {
  if (ui::Image* gauge = durationImage.TryGet()) gauge->SetFillAmount(1 - ratio);
  // The title is on for the middle half of each unit of t, from 0.25 to 0.75.
  if (ui::Text* title = titleText.TryGet()) title->GetNode().SetActive(PingPong(2 * t, 1) > 0.5f);
}

}  // namespace cs
