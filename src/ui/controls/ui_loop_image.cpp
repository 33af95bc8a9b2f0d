/*
 * Scrolls an image by shifting its sprite's uv origin, once by the start offset and then each
 * frame in proportion to the elapsed time.
 */
#include "ui/controls/ui_loop_image.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs {

void UILoopImage::OnCreate() {
  if (auto* found = GetNode().Get<ui::Image>()) image = Ref<ui::Image>(*found);
  Shift(initOffsetX, initOffsetY);
}

void UILoopImage::Update() {
  const float dt = GetWorld().Time().delta;
  Shift(speedX * kSpeedUnit * dt, speedY * kSpeedUnit * dt);
}

void UILoopImage::Shift(float x, float y) {
  if (!image.Live()) return;
  // This is a copy, so the shift takes effect only through SetSprite.
  ui::Sprite sprite = image->GetSprite();
  sprite.uv.x += x;
  sprite.uv.y += y;
  image->SetSprite(sprite);
}

}  // namespace cs
