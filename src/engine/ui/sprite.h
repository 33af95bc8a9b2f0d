#pragma once
// A picture to draw: a whole texture, a sub-rectangle of one, or a patch of the shared interface atlas.
#include "engine/base/maths.h"
#include "engine/ui/anchoring.h"
#include "engine/ui/glyph_atlas.h"

#include <memory>
#include <optional>

namespace cs {
class Texture;
}

namespace cs::ui {

class FontLibrary;

struct Sprite {
  /// Null: the picture lives in the shared atlas under `atlasKey`, so it batches with text.
  std::shared_ptr<Texture> texture;
  GlyphKey atlasKey;
  /// The sub-rectangle of `texture`, 0 … 1, origin bottom-left.
  Rect uv{0, 0, 1, 1};
  /// Edges kept unstretched when sliced: left, bottom, right, top, in canvas units.
  Vec4 border{0, 0, 0, 0};
  /// The picture's own size in canvas units.
  Vec2 nativeSize{0, 0};

  /// A sub-rectangle of a texture, in its pixels from the bottom-left, drawn one canvas unit per pixel.
  static Sprite FromTexture(std::shared_ptr<Texture> texture, int textureWidth, int textureHeight,
                            std::optional<Rect> pixels = std::nullopt);
};

/// Pictures the game draws itself into the atlas (ids of atlas keys flagged kGlyphSolid).
enum InterfaceSprite : std::uint32_t { kSpritePanel = 1, kSpriteFrame = 2, kSpriteDisc = 3, kSpriteShade = 4 };
/// Draws one of them `pixels` wide (straight alpha, white unless it is a shade).
GlyphBitmap DrawInterfaceSprite(std::uint32_t id, int pixels);

/// The texture coordinates of a sprite now (an atlas patch may have moved since last frame).
Rect SpriteUv(const Sprite& sprite, FontLibrary& fonts);

}  // namespace cs::ui
