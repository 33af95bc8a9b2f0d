#include "engine/ui/sprite.h"

#include "engine/ui/font_library.h"

#include <algorithm>
#include <cmath>

namespace cs::ui {

Sprite Sprite::FromTexture(std::shared_ptr<Texture> texture, int width, int height, std::optional<Rect> pixels) {
  Sprite sprite;
  sprite.texture = std::move(texture);
  const Rect area = pixels.value_or(Rect{0, 0, float(width), float(height)});
  const float w = std::max(1, width), h = std::max(1, height);
  sprite.uv = Rect{area.x / w, area.y / h, area.width / w, area.height / h};
  sprite.nativeSize = area.Size();
  return sprite;
}

GlyphBitmap DrawInterfaceSprite(std::uint32_t id, int pixels) {
  GlyphBitmap out;
  out.width = out.height = std::max(pixels, 4);
  out.rgba.assign(std::size_t(out.width) * out.height * 4, 255);
  const float size = static_cast<float>(out.width);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Distance inside the square's edge, and from the middle for the disc.
      const float edge = std::min({px, py, size - px, size - py});
      const float radius = std::hypot(px - size / 2, py - size / 2);
      float alpha = 1;
      switch (id) {
        case kSpritePanel:
          alpha = std::clamp(edge - 0.5f, 0.0f, 1.0f);
          break;
        case kSpriteFrame:
          alpha = std::clamp(edge - 0.5f, 0.0f, 1.0f) * std::clamp(4.5f - edge, 0.0f, 1.0f);
          break;
        case kSpriteDisc:
          alpha = std::clamp(size / 2 - 1 - radius + 0.5f, 0.0f, 1.0f);
          break;
        case kSpriteShade:
          alpha = py / size;
          break;  // rows run from the top: opaque at the bottom
        default:
          break;
      }
      out.rgba[(std::size_t(y) * out.width + x) * 4 + 3] = static_cast<std::uint8_t>(alpha * 255);
    }
  }
  return out;
}

Rect SpriteUv(const Sprite& sprite, FontLibrary& fonts) {
  if (sprite.texture) return sprite.uv;
  if (sprite.atlasKey.pixelSize == 0) {
    // No picture: a plain colour, from the atlas's white patch.
    const AtlasGlyph white = fonts.Atlas().WhitePatch();
    const float size = static_cast<float>(fonts.Atlas().Size());
    return Rect{white.x / size, white.y / size, white.width / size, white.height / size};
  }
  const AtlasGlyph patch = fonts.Glyph(sprite.atlasKey);
  const float size = static_cast<float>(fonts.Atlas().Size());
  // Atlas rows run from the top, and row 0 is v = 0: the picture's bottom is the larger v.
  return Rect{patch.x / size, (patch.y + patch.height) / size, patch.width / size, -patch.height / size};
}

}  // namespace cs::ui
