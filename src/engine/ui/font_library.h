#pragma once
// The game's fonts and the order in which text falls back through them. Wraps FreeType and HarfBuzz;
// nothing outside this folder sees either.
#include "engine/ui/glyph_atlas.h"

#include <memory>
#include <string>
#include <vector>

namespace cs::ui {

/// The face family a text asks for first. Headings use Play Bold; everything falls back the same way.
enum class FontRole { Body, Heading };

/// Glyph metrics in ems (multiply by the size in canvas units).
struct FaceMetrics {
  float ascender = 0.95f;
  float descender = -0.25f;
  float lineHeight = 1.2f;
};

/// Owns the faces. One library serves the game (`Shared()`); every text and the glyph atlas go through it.
class FontLibrary {
 public:
  /// Loads the fonts shipped in `folder` (assets/fonts). A missing font is logged; text then falls back further.
  explicit FontLibrary(const std::string& folder);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The game's library, from the first "assets/fonts" found beside or above the running program.
  static FontLibrary& Shared();

  int FaceCount() const;
  const std::string& FaceName(int face) const;

  /// The first face, in fallback order for this role and weight, that has `c`; -1 when none has it.
  int FaceFor(char32_t c, FontRole role, bool bold) const;
  /// The face and glyph drawn for a character no font has.
  int ReplacementFace() const { return replacementFace_; }
  /// Whether `face` must be emboldened by hand to look bold (it has no bold cut).
  bool NeedsSyntheticBold(int face) const;

  /// Metrics of the first face of a role, which set line heights.
  FaceMetrics Metrics(FontRole role) const;

  /// The HarfBuzz font of a face, at a scale of one unit per em unit of the font (opaque outside the shaper).
  void* ShapingFont(int face) const;
  int UnitsPerEm(int face) const;

  /// Draws one glyph, or the gold coin, into a bitmap (white with coverage in alpha; the coin in colour).
  GlyphBitmap Rasterise(const GlyphKey& key) const;

  /// The shared atlas all texts draw from, filled on demand.
  GlyphAtlas& Atlas() { return atlas_; }
  /// The atlas place of a glyph, rasterising it first when needed.
  AtlasGlyph Glyph(const GlyphKey& key);

 private:
  struct Face;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<int> bodyOrder_, bodyBoldOrder_, headingOrder_;
  int replacementFace_ = -1;
  void* library_ = nullptr;
  GlyphAtlas atlas_{2048};
};

/// The coin drawn for "^": its advance and extent in ems.
inline constexpr float kCoinAdvance = 0.9f;
inline constexpr float kCoinDiameter = 0.8f;
inline constexpr float kCoinBottom = -0.05f;

}  // namespace cs::ui
