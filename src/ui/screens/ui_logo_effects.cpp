/*
 * Moves a logo every frame. The glitch rebuilds each position from the stored rest position, adds
 * a random twitch, and places the two copies on opposite sides while a split closes; the spin
 * simply turns its node in place.
 */
#include "ui/screens/ui_logo_effects.h"

#include "core/math_utils.h"
#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"

namespace cs {
namespace {

Vec3 AnchoredOf(Node& node) {
  return Vec3(ui::ElementOf(node).AnchoredPosition(), 0);
}

float HeightOf(const Node& node) {
  const auto* element = node.Get<ui::Element>();
  return element ? element->LocalRect().height : 0.0f;
}

}  // namespace

void UI_LOGO_FLASH::OnStart() {
  pos = AnchoredOf(GetNode());
}

// Works in logo heights: a = 0.05 on a logo 200 high moves 10 units along its own right axis.
// Without an element the height is 0 and so is the offset.
Vec3 UI_LOGO_FLASH::Offset(float a, float b) const {
  const Node& logo = GetNode();
  const float height = HeightOf(logo);
  const Quat turn = logo.LocalRotation();
  return (a * (turn * Vec3{1, 0, 0}) + b * (turn * Vec3{0, 1, 0})) * height;
}

void UI_LOGO_FLASH::PlaceAt(const Ref<Node>& copy, Vec3 at) const {
  if (copy.Live()) ui::ElementOf(copy.Get()).SetAnchoredPosition(Vec2(at));
}

void UI_LOGO_FLASH::Update() {
  Random& random = Clock::Current().Rng();
  ui::Element& logo = ui::ElementOf(GetNode());
  // Starting from rest means a twitch lasts one frame and does not add up.
  Vec3 at = pos;
  if (random.Value() < kTwitchChance) {
    at += Offset(random.Range(-kTwitch, kTwitch), random.Range(-kTwitch, kTwitch));
  }
  logo.SetAnchoredPosition(Vec2(at));
  PlaceAt(OBJ1, at);
  PlaceAt(OBJ2, at);
  if (flashing) {
    PlaceAt(OBJ1, at + rand);
    PlaceAt(OBJ2, at - rand);
    rand *= MathUtils::GetFriction(kSplitFriction, GetWorld().Time().delta);
    // For a logo 200 high the split ends once it is shorter than 1 unit.
    if (glm::length(rand) < kSettled * HeightOf(GetNode())) flashing = false;
  } else if (random.Value() < kFlashChance) {
    // The new split is first drawn on the next frame.
    flashing = true;
    rand = Offset(random.Range(-range, range), random.Range(-range, range));
  }
}

void UI_LOGO_SPIN::Update() {
  Node& node = GetNode();
  node.RotateAround(node.Position(), node.TransformDirection({0, 1, 0}), kDegreesPerSecond * GetWorld().Time().delta);
}

}  // namespace cs
