#pragma once
// One RGBA picture holding every glyph drawn so far, packed in shelves. The drawing side uploads it when its
// revision changes; when it fills up it starts again empty and raises its generation, so texts rebuild.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace cs::ui {

/// What a glyph picture is: the face, the glyph, the pixel size and the synthetic style.
struct GlyphKey {
  std::uint16_t face = 0;
  std::uint32_t glyph = 0;
  std::uint16_t pixelSize = 0;
  std::uint8_t flags = 0;  // GlyphFlags
  bool operator==(const GlyphKey&) const = default;
};

enum GlyphFlags : std::uint8_t { kGlyphBold = 1, kGlyphItalic = 2, kGlyphCoin = 4, kGlyphSolid = 8 };

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    return (std::size_t(k.glyph) * 1315423911u) ^ (std::size_t(k.face) << 40) ^ (std::size_t(k.pixelSize) << 20) ^
           (std::size_t(k.flags) << 56);
  }
};

/// Where a glyph sits in the atlas and how its picture lies against the pen position (pixels, y up).
struct AtlasGlyph {
  int x = 0, y = 0;  // top-left corner in the atlas, rows from the top
  int width = 0, height = 0;
  int left = 0;  // from the pen to the picture's left edge
  int top = 0;   // from the baseline up to the picture's top edge
};

/// An RGBA bitmap to place; rows from the top, straight alpha.
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<std::uint8_t> rgba;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);

  std::optional<AtlasGlyph> Find(const GlyphKey& key) const;
  /// Places the bitmap. When the atlas is full it is emptied first (generation goes up); returns the place.
  AtlasGlyph Add(const GlyphKey& key, const GlyphBitmap& bitmap);

  int Size() const { return size_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  /// Grows with every change of the pixels.
  std::uint32_t Revision() const { return revision_; }
  /// Grows when the atlas was emptied: every place handed out before is void.
  std::uint32_t Generation() const { return generation_; }
  /// A small opaque white patch, for solid quads that share the atlas's batch.
  AtlasGlyph WhitePatch() const { return white_; }

 private:
  void Reset();
  bool Place(int width, int height, int& x, int& y);

  int size_;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint32_t revision_ = 1;
  std::uint32_t generation_ = 1;
  AtlasGlyph white_;
};

}  // namespace cs::ui
