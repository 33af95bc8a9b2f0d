#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace cs::ui {
namespace {
constexpr int kPadding = 1;  // pixels of clear space around each glyph, so filtering never bleeds
constexpr int kWhiteSize = 4;
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)) {
  Reset();
}

void GlyphAtlas::Reset() {
  pixels_.assign(std::size_t(size_) * size_ * 4, 0);
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  int x = 0, y = 0;
  Place(kWhiteSize, kWhiteSize, x, y);
  for (int row = 0; row < kWhiteSize; ++row)
    std::memset(&pixels_[(std::size_t(y + row) * size_ + x) * 4], 255, static_cast<std::size_t>(kWhiteSize) * 4);
  // The middle of the patch, so that filtering stays inside it.
  white_ = AtlasGlyph{x + 1, y + 1, kWhiteSize - 2, kWhiteSize - 2, 0, 0};
  ++revision_;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  const int w = width + kPadding * 2, h = height + kPadding * 2;
  if (w > size_ || h > size_) return false;
  if (shelfX_ + w > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > size_) return false;
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

std::optional<AtlasGlyph> GlyphAtlas::Find(const GlyphKey& key) const {
  const auto found = glyphs_.find(key);
  if (found == glyphs_.end()) return std::nullopt;
  return found->second;
}

AtlasGlyph GlyphAtlas::Add(const GlyphKey& key, const GlyphBitmap& bitmap) {
  // Pictures bigger than the atlas are cut down; a glyph that size is a layout mistake, not a reason to fail.
  const int width = std::min(bitmap.width, size_ - 2 * kPadding);
  const int height = std::min(bitmap.height, size_ - 2 * kPadding);
  int x = 0, y = 0;
  if (!Place(width, height, x, y)) {
    Reset();
    ++generation_;
    Place(width, height, x, y);
  }
  for (int row = 0; row < height; ++row) {
    std::memcpy(&pixels_[(std::size_t(y + row) * size_ + x) * 4], &bitmap.rgba[std::size_t(row) * bitmap.width * 4],
                std::size_t(width) * 4);
  }
  const AtlasGlyph placed{x, y, width, height, bitmap.left, bitmap.top};
  glyphs_[key] = placed;
  ++revision_;
  return placed;
}

}  // namespace cs::ui
