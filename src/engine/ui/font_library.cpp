/*
 * Loads the font files once and serves both shaping and drawing from the same bytes. Each file
 * that loads becomes a face, numbered by its place in `faces_`, and the fallback orders are lists
 * of those numbers. FaceFor walks an order to choose a face for a character; Glyph then looks its
 * key up in the atlas and rasterises on a miss. The coin and the interface sprites take the same
 * path but need no font.
 */
#include "engine/ui/font_library.h"

#include "engine/base/log.h"
#include "engine/ui/sprite.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cs::ui {
namespace {

// Sideways shift per unit of height, a slant of about 12 degrees.
constexpr float kItalicShear = 0.21f;
constexpr float kSyntheticBoldEm = 0.035f;  // outline growth for faces without a bold cut

struct FontFile {
  const char* file;
  bool hasOwnBold;
};

// Indexes `kFiles`, so both must keep the same order. These are not face numbers: a font that
// fails to load shifts the faces after it.
enum FaceId { kPlay, kPlayBold, kDejaVu, kDejaVuBold, kMicroHei, kIcons };
constexpr FontFile kFiles[] = {
    {"Play-Regular.ttf", false},   {"Play-Bold.ttf", true},     {"DejaVuSans.ttf", false},
    {"DejaVuSans-Bold.ttf", true}, {"wqy-microhei.ttc", false}, {"fontawesome-webfont.ttf", false},
};

// A file that can't be opened gives an empty vector, which the constructor treats as a missing
// font.
std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tries the program's own folder, then each one above it, then the working directory. The first
// that holds the first font file wins, so a folder without that file is passed over even if it has
// the others.
std::filesystem::path FindFontFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  std::vector<std::filesystem::path> candidates;
  if (!error) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      candidates.push_back(dir / "assets" / "fonts");
      // The root is its own parent, so without this the walk would never end.
      if (dir == dir.parent_path()) break;
    }
  }
  candidates.push_back(std::filesystem::current_path(error) / "assets" / "fonts");
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate / kFiles[0].file, error)) return candidate;
  }
  return "assets/fonts";
}

GlyphBitmap DrawCoin(int pixelSize) {
  // At 40 pixels per em the coin is 32 wide in a 34 pixel square, one spare pixel on each side for
  // the soft edge. That margin is why `left` (2 - 1 = 1) and `top` (30 + 1 = 31) are moved out by
  // one.
  const float diameter = kCoinDiameter * pixelSize;
  const int side = static_cast<int>(std::ceil(diameter)) + 2;
  GlyphBitmap coin;
  coin.width = coin.height = side;
  coin.left = static_cast<int>(std::lround((kCoinAdvance - kCoinDiameter) * 0.5f * pixelSize)) - 1;
  coin.top = static_cast<int>(std::lround((kCoinBottom + kCoinDiameter) * pixelSize)) + 1;
  coin.rgba.resize(std::size_t(side) * side * 4);
  const float centre = side * 0.5f, radius = diameter * 0.5f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Fades over one pixel across the rim: a pixel centre exactly on the radius gets 0.5.
      const float coverage = std::clamp(radius - r + 0.5f, 0.0f, 1.0f);
      const float shade = 0.5f - dy / diameter;  // 1 at the top, 0 at the bottom
      float red = 0.86f + 0.14f * shade, green = 0.56f + 0.32f * shade, blue = 0.08f + 0.30f * shade;
      const float rim = r / radius;
      if (rim > 0.70f && rim < 0.84f) red *= 0.82f, green *= 0.74f, blue *= 0.6f;  // the raised edge ring
      if (rim > 0.9f) red *= 0.55f, green *= 0.42f, blue *= 0.3f;                  // a dark rim, for contrast
      // A small bright glint up and to the left.
      const float gx = dx + radius * 0.32f, gy = dy + radius * 0.34f;
      const float glint = std::clamp(1.0f - std::sqrt(gx * gx + gy * gy) / (radius * 0.22f), 0.0f, 1.0f);
      red = std::min(1.0f, red + glint * 0.5f), green = std::min(1.0f, green + glint * 0.5f);
      blue = std::min(1.0f, blue + glint * 0.6f);
      auto* pixel = &coin.rgba[(std::size_t(y) * side + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(red * 255);
      pixel[1] = static_cast<std::uint8_t>(green * 255);
      pixel[2] = static_cast<std::uint8_t>(blue * 255);
      pixel[3] = static_cast<std::uint8_t>(coverage * 255);
    }
  }
  return coin;
}

}  // namespace

// FreeType and HarfBuzz both read straight from `bytes`, so it must stay unchanged while they
// live. The destructor body releases them before the members go.
struct FontLibrary::Face {
  std::string name;
  std::vector<unsigned char> bytes;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  bool hasOwnBold = false;
  int unitsPerEm = 1000;
  ~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

FontLibrary::FontLibrary(const std::string& folder) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    Log::Error("FreeType would not start: no text can be drawn");
    return;
  }
  library_ = library;
  // Maps a FaceId to its face number, -1 where the font did not load.
  std::vector<int> loaded(std::size(kFiles), -1);
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    const auto path = std::filesystem::path(folder) / kFiles[i].file;
    auto face = std::make_unique<Face>();
    face->name = kFiles[i].file;
    face->hasOwnBold = kFiles[i].hasOwnBold;
    face->bytes = ReadFile(path);
    if (face->bytes.empty() ||
        FT_New_Memory_Face(library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0, &face->ft) != 0) {
      Log::Error("{}: font missing or unreadable; copy it back into the game's fonts folder", path.string());
      continue;
    }
    // The blob points into `bytes` without copying them.
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(face->bytes.data()), static_cast<unsigned>(face->bytes.size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    face->hb = hb_font_create(hbFace);
    face->unitsPerEm = std::max<int>(1, hb_face_get_upem(hbFace));
    // One unit per font unit, so shaping results are divided by UnitsPerEm to get ems.
    hb_font_set_scale(face->hb, face->unitsPerEm, face->unitsPerEm);
    hb_ot_font_set_funcs(face->hb);
    // Drops only the local references; the font keeps its face, and the face its blob.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    loaded[i] = static_cast<int>(faces_.size());
    faces_.push_back(std::move(face));
  }
  // Leaves out fonts that failed to load, so the orders hold only valid face numbers and may be
  // empty.
  auto order = [&](std::initializer_list<int> ids) {
    std::vector<int> faces;
    for (const int id : ids)
      if (loaded[id] >= 0) faces.push_back(loaded[id]);
    return faces;
  };
  bodyOrder_ = order({kPlay, kDejaVu, kMicroHei, kIcons});
  bodyBoldOrder_ = order({kPlayBold, kDejaVuBold, kMicroHei, kIcons});
  headingOrder_ = bodyBoldOrder_;
  replacementFace_ = loaded[kDejaVu] >= 0 ? loaded[kDejaVu] : (faces_.empty() ? -1 : 0);
}

FontLibrary::~FontLibrary() {
  // FT_Done_FreeType frees the faces still open, so they must go first; left to member
  // destruction, they would be released a second time after it.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontLibrary& FontLibrary::Shared() {
  static FontLibrary shared(FindFontFolder().string());
  return shared;
}

int FontLibrary::FaceCount() const {
  return static_cast<int>(faces_.size());
}
const std::string& FontLibrary::FaceName(int face) const {
  return faces_.at(face)->name;
}

// Headings ignore `bold`, as their order is already the bold one. Glyph index 0 means the face
// lacks the character.
int FontLibrary::FaceFor(char32_t c, FontRole role, bool bold) const {
  const auto& order = role == FontRole::Heading ? headingOrder_ : (bold ? bodyBoldOrder_ : bodyOrder_);
  for (const int face : order) {
    if (FT_Get_Char_Index(faces_[face]->ft, c) != 0) return face;
  }
  return -1;
}

// Throws std::out_of_range for a bad face, including the -1 that FaceFor may return.
bool FontLibrary::NeedsSyntheticBold(int face) const {
  return !faces_.at(face)->hasOwnBold;
}

// Takes no weight, so bold body text keeps the line height of the regular face. With no font
// loaded the defaults of FaceMetrics apply.
FaceMetrics FontLibrary::Metrics(FontRole role) const {
  const auto& order = role == FontRole::Heading ? headingOrder_ : bodyOrder_;
  if (order.empty()) return {};
  const FT_Face face = faces_[order.front()]->ft;
  const float em = static_cast<float>(face->units_per_EM);
  return FaceMetrics{face->ascender / em, face->descender / em, face->height / em};
}

void* FontLibrary::ShapingFont(int face) const {
  return faces_.at(face)->hb;
}
int FontLibrary::UnitsPerEm(int face) const {
  return faces_.at(face)->unitsPerEm;
}

// The coin and sprite flags are tested first because those keys need no valid face. Every failure
// returns an empty bitmap of size 0 by 0.
GlyphBitmap FontLibrary::Rasterise(const GlyphKey& key) const {
  if (key.flags & kGlyphCoin) return DrawCoin(key.pixelSize);
  if (key.flags & kGlyphSolid) return DrawInterfaceSprite(key.glyph, key.pixelSize);
  GlyphBitmap out;
  if (key.face >= faces_.size()) return out;
  const FT_Face face = faces_[key.face]->ft;
  if (FT_Set_Pixel_Sizes(face, 0, std::max<int>(1, key.pixelSize)) != 0) return out;
  // Embedded bitmaps are refused because the bold and italic steps below work on outlines.
  if (FT_Load_Glyph(face, key.glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return out;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Outline units are 1/64 pixel: at 40 pixels the growth is 0.035 * 40 * 64 = 89, about 1.4
    // pixels.
    if (key.flags & kGlyphBold)
      FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(kSyntheticBoldEm * key.pixelSize * 64));
    if (key.flags & kGlyphItalic) {
      // In 16.16 fixed point, where 0x10000 is 1: x gains 0.21 * y, so the baseline stays put and
      // a point 20 pixels up moves 4.2 to the right.
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicShear * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.rgba.resize(std::size_t(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      auto* pixel = &out.rgba[(std::size_t(y) * out.width + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = 255;
      // Rows are `pitch` bytes apart, which may be more than the width.
      pixel[3] = bitmap.buffer[y * bitmap.pitch + x];
    }
  }
  return out;
}

// Adding may empty a full atlas and void places returned earlier, so callers that keep them must
// watch the atlas's generation. An empty bitmap is stored too, so a glyph that failed isn't tried
// again until then.
AtlasGlyph FontLibrary::Glyph(const GlyphKey& key) {
  if (auto found = atlas_.Find(key)) return *found;
  return atlas_.Add(key, Rasterise(key));
}

}  // namespace cs::ui
