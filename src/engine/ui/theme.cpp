#include "engine/ui/theme.h"

namespace cs::theme {
namespace {

ui::Sprite AtlasSprite(std::uint32_t id, int pixels, float border) {
  ui::Sprite sprite;
  sprite.atlasKey = ui::GlyphKey{0, id, static_cast<std::uint16_t>(pixels), ui::kGlyphSolid};
  sprite.nativeSize = {float(pixels), float(pixels)};
  sprite.border = Vec4{border, border, border, border};
  return sprite;
}

}  // namespace

ui::Sprite PanelSprite() {
  return AtlasSprite(ui::kSpritePanel, 32, 8);
}
ui::Sprite FrameSprite() {
  return AtlasSprite(ui::kSpriteFrame, 32, 10);
}
ui::Sprite DiscSprite() {
  return AtlasSprite(ui::kSpriteDisc, 64, 0);
}
ui::Sprite ShadeSprite() {
  return AtlasSprite(ui::kSpriteShade, 32, 0);
}

ui::StateColours ButtonColours() {
  return {kAccent, Vec4{1.0f, 0.55f, 0.2f, 1}, kAccentPressed, kCool, kDisabled};
}

ui::StateColours QuietColours() {
  return {kPanelRaised, Vec4{0.16f, 0.17f, 0.20f, 0.95f}, Vec4{0.05f, 0.05f, 0.06f, 0.95f},
          Vec4{0.02f, 0.26f, 0.33f, 0.95f}, Vec4{0.12f, 0.12f, 0.13f, 0.6f}};
}

ui::StateColours LabelColours() {
  return {kText, kText, kText, kText, kDisabledText};
}

}  // namespace cs::theme
