/*
 * Turns images and texts into textured quads and fans on a canvas's draw list. Populate is the way
 * in: an image chooses a path by its type (whole, sliced or partly filled), while a text first
 * brings its translation and cached layout up to date, then places glyph quads. Shapes are worked
 * out in the element's local rectangle, y upwards, and go through the context's toPixels matrix
 * last. Text setters mark the layout dirty, and the work is done when Layout is next called.
 */
#include "engine/ui/graphic.h"

#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs::ui {
namespace {

// Maps a fraction of the rectangle to a point in it: {0, 0} gives its minimum corner, {1, 1} the
// opposite one.
Vec2 LerpIn(const Rect& r, Vec2 t) {
  return {r.x + r.width * t.x, r.y + r.height * t.y};
}

}  // namespace

Element& Graphic::GetElement() const {
  return ElementOf(GetNode());
}

void Image::SetFillAmount(float amount) {
  // Held to 0 … 1 so that the fill code can scale rectangles and angles by it without running past
  // the sprite.
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  // A sprite without a native size leaves the element as it was instead of collapsing it.
  if (sprite_.nativeSize.x > 0 && sprite_.nativeSize.y > 0) GetElement().SetSizeDelta(sprite_.nativeSize);
}

/// Draws `area` (inside `whole`), textured with the matching part of `uv`, leaning by the slant.
void Image::Quad(DrawContext& context, const Rect& area, const Rect& uv, Vec4 colour, const Rect& whole) {
  std::array<Vec3, 4> corners;
  std::array<Vec2, 4> uvs;
  const Vec2 points[4] = {area.Min(), {area.x, area.y + area.height}, area.Max(), {area.x + area.width, area.y}};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = points[i];
    // The fraction is taken before the lean, so the picture shears with the panel. With a slant of
    // 8, bottom corners (t.y = 0) move 4 units left and top corners (t.y = 1) 4 units right, and
    // the middle stays put.
    const Vec2 t{whole.width > 0 ? (p.x - whole.x) / whole.width : 0,
                 whole.height > 0 ? (p.y - whole.y) / whole.height : 0};
    uvs[i] = LerpIn(uv, t);
    p.x += slant_ * (t.y - 0.5f);
    corners[i] = Vec3(context.toPixels * Vec4(p, 0, 1));
  }
  context.list.AddQuad(sprite_.texture, corners, uvs, colour);
}

void Image::Populate(DrawContext& context) {
  const Rect rect = GetElement().LocalRect();
  // Empty rectangles end here, which lets the code below divide by the width and height.
  if (rect.width <= 0 || rect.height <= 0) return;
  Vec4 colour = Colour();
  colour.a *= context.alpha;
  // A clear image adds no geometry but can still take pointers, since that flag is separate.
  // Invisible tap catchers rely on this.
  if (colour.a <= 0) return;
  const Rect uv = SpriteUv(sprite_, context.fonts);
  switch (type_) {
    case ImageType::Simple:
      Quad(context, rect, uv, colour, rect);
      break;
    case ImageType::Sliced:
      PopulateSliced(context, rect, uv, colour);
      break;
    case ImageType::Filled:
      if (fillAmount_ <= 0) return;
      if (fill_ == FillMethod::Radial) {
        PopulateRadial(context, rect, uv, colour);
      } else {
        // The rectangle and its part of the texture shrink by the same factor, so a fill uncovers
        // the picture instead of squeezing it. A bar 200 wide at 0.25 draws 50 units; reversed, it
        // starts 150 units in and ends at the right edge.
        Rect area = rect;
        Rect areaUv = uv;
        if (fill_ == FillMethod::Horizontal) {
          area.width *= fillAmount_;
          areaUv.width *= fillAmount_;
          if (fillReversed_) {
            area.x = rect.x + rect.width - area.width;
            areaUv.x = uv.x + uv.width - areaUv.width;
          }
        } else {
          area.height *= fillAmount_;
          areaUv.height *= fillAmount_;
          if (fillReversed_) {
            area.y = rect.y + rect.height - area.height;
            areaUv.y = uv.y + uv.height - areaUv.height;
          }
        }
        // The slant follows the whole rectangle, so a filling bar keeps its slanted ends.
        std::array<Vec3, 4> corners;
        std::array<Vec2, 4> uvs;
        const Vec2 points[4] = {area.Min(), {area.x, area.y + area.height}, area.Max(), {area.x + area.width, area.y}};
        for (int i = 0; i < 4; ++i) {
          Vec2 p = points[i];
          // A tiny fill leaves almost no width or height, hence the lower bound on the divisors.
          const Vec2 t{(p.x - area.x) / std::max(area.width, 1e-6f), (p.y - area.y) / std::max(area.height, 1e-6f)};
          uvs[i] = LerpIn(areaUv, t);
          p.x += slant_ * ((p.y - rect.y) / rect.height - 0.5f);
          corners[i] = Vec3(context.toPixels * Vec4(p, 0, 1));
        }
        context.list.AddQuad(sprite_.texture, corners, uvs, colour);
      }
      break;
  }
}

// Cuts rectangle and texture by four vertical and four horizontal lines and draws up to nine
// patches between them. The border holds left, bottom, right and top in x, y, z and w.
void Image::PopulateSliced(DrawContext& context, const Rect& rect, const Rect& uv, Vec4 colour) {
  Vec4 border = sprite_.border;
  // Borders wider than the rectangle shrink together, so small buttons keep their shape.
  const float across = border.x + border.z, up = border.y + border.w;
  // With borders of 20 left and right and a width of 30, shrink is 30 / 40 = 0.75: both are drawn
  // 15 wide and the middle column vanishes. One factor serves both axes, so corners keep their
  // proportions.
  const float shrink = std::min({1.0f, across > 0 ? rect.width / across : 1.0f, up > 0 ? rect.height / up : 1.0f});
  const Vec4 drawn = border * shrink;
  const Vec2 native = glm::max(sprite_.nativeSize, Vec2{1, 1});
  const float xs[4] = {rect.x, rect.x + drawn.x, rect.x + rect.width - drawn.z, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + drawn.y, rect.y + rect.height - drawn.w, rect.y + rect.height};
  // The texture is cut at the full border, not the shrunken one, so a squeezed corner still shows
  // its whole picture.
  const float us[4] = {uv.x, uv.x + uv.width * border.x / native.x, uv.x + uv.width * (1 - border.z / native.x),
                       uv.x + uv.width};
  const float vs[4] = {uv.y, uv.y + uv.height * border.y / native.y, uv.y + uv.height * (1 - border.w / native.y),
                       uv.y + uv.height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !fillCentre_) continue;
      const Rect area{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // A zero border or a squeezed-out middle gives patches without area.
      if (area.width <= 0 || area.height <= 0) continue;
      std::array<Vec3, 4> corners;
      std::array<Vec2, 4> uvs;
      const int cx[4] = {column, column, column + 1, column + 1};
      const int cy[4] = {row, row + 1, row + 1, row};
      for (int i = 0; i < 4; ++i) {
        Vec2 p{xs[cx[i]], ys[cy[i]]};
        uvs[i] = {us[cx[i]], vs[cy[i]]};
        // The lean follows the height within the whole rectangle, so neighbouring patches agree on
        // their shared corners and no gaps open.
        p.x += slant_ * ((p.y - rect.y) / rect.height - 0.5f);
        corners[i] = Vec3(context.toPixels * Vec4(p, 0, 1));
      }
      context.list.AddQuad(sprite_.texture, corners, uvs, colour);
    }
  }
}

void Image::PopulateRadial(DrawContext& context, const Rect& rect, const Rect& uv, Vec4 colour) {
  // A fan from the centre; the rim points walk the rectangle's edge, corners included.
  const Vec2 centre = rect.Centre();
  const float sweep = fillAmount_ * 2 * std::numbers::pi_v<float>;
  const float direction = fillReversed_ ? -1.0f : 1.0f;
  auto rimPoint = [&](float angle) {
    // Angle 0 points up; clockwise seen on screen.
    const Vec2 ray{std::sin(angle), std::cos(angle)};
    // Distances along the ray to the side edges and to the top or bottom edge; the nearer one is
    // the rim. A ray parallel to an edge gets a huge distance instead of a division by zero.
    const float tx = std::abs(ray.x) > 1e-6f ? (rect.width * 0.5f) / std::abs(ray.x) : 1e9f;
    const float ty = std::abs(ray.y) > 1e-6f ? (rect.height * 0.5f) / std::abs(ray.y) : 1e9f;
    return centre + ray * std::min(tx, ty);
  };
  std::vector<float> angles{0};
  // The angle from straight up to the top right corner; the other three follow by symmetry. A
  // square at 0.5 sweeps 180 degrees and gets rim angles 0, 45, 135 and 180. Negating the list
  // gives the reversed direction, as the corners mirror each other about the vertical.
  for (const float corner : {std::atan2(rect.width, rect.height)}) {
    for (const float a : {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                          2 * std::numbers::pi_v<float> - corner}) {
      if (a < sweep) angles.push_back(a);
    }
  }
  angles.push_back(sweep);
  std::vector<Vec3> points{Vec3(context.toPixels * Vec4(centre, 0, 1))};
  std::vector<Vec2> uvs{LerpIn(uv, {0.5f, 0.5f})};
  for (const float angle : angles) {
    const Vec2 p = rimPoint(angle * direction);
    points.push_back(Vec3(context.toPixels * Vec4(p, 0, 1)));
    uvs.push_back(LerpIn(uv, {(p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height}));
  }
  context.list.AddFan(sprite_.texture, points, uvs, colour);
}

Text::Text() {
  // Lets a tap on a label reach the button face beneath it.
  SetTakesPointer(false);
}

void Text::SetText(std::string text) {
  // Cleared even when the text is unchanged; otherwise the next language change would overwrite
  // what was set here.
  term_.clear();
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void Text::SetTerm(std::string key) {
  term_ = std::move(key);
  // Revision 0 means not looked up yet, so the next Refresh translates the new key.
  termRevision_ = 0;
  dirty_ = true;
}

void Text::SetSettings(const TextSettings& settings) {
  settings_ = settings;
  dirty_ = true;
}

void Text::SetFontSize(float size) {
  settings_.style.size = size;
  dirty_ = true;
}

void Text::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
  settings_.horizontal = horizontal;
  settings_.vertical = vertical;
  dirty_ = true;
}

void Text::SetRole(FontRole role) {
  settings_.role = role;
  dirty_ = true;
}

void Text::SetWrap(bool wrap) {
  settings_.wrap = wrap;
  dirty_ = true;
}

void Text::SetBestFit(bool bestFit, float minSize) {
  settings_.bestFit = bestFit;
  settings_.minSize = minSize;
  dirty_ = true;
}

void Text::SetRichText(bool rich) {
  settings_.richText = rich;
  dirty_ = true;
}

// Called from LateUpdate, PreferredSize and Layout, so a new term is measured correctly even
// before the next update.
void Text::Refresh() {
  if (!term_.empty()) {
    const auto& terms = i18n::Localization::Instance();
    if (termRevision_ != terms.Revision() || termRevision_ == 0) {
      termRevision_ = terms.Revision() == 0 ? 1 : terms.Revision();
      std::string translated = terms.Translate(term_);
      if (translated != text_) {
        text_ = std::move(translated);
        dirty_ = true;
      }
    }
  }
}

Vec2 Text::PreferredSize() {
  Refresh();
  // Measures anew on each call and leaves the cached layout alone.
  return PreferredTextSize(FontLibrary::Shared(), text_, settings_);
}

// Lays out again after a change of text or settings, or when the element's size differs from the
// last box. The reference is to the cache, which a later layout overwrites.
const TextLayout& Text::Layout() {
  Refresh();
  const Vec2 box = GetElement().Size();
  if (dirty_ || box != layoutBox_) {
    layout_ = LayoutText(FontLibrary::Shared(), text_, settings_, box);
    layoutBox_ = box;
    dirty_ = false;
  }
  return layout_;
}

void Text::Populate(DrawContext& context) {
  const TextLayout& layout = Layout();
  const Rect rect = GetElement().LocalRect();
  const float ppu = std::max(context.pixelsPerUnit, 0.01f);
  const float atlasSize = static_cast<float>(context.fonts.Atlas().Size());
  for (const PlacedGlyph& glyph : layout.glyphs) {
    // Rasterised at the size on screen: size 24 at 1.5 pixels per unit asks for 36 pixels. The
    // factor below converts back, 24 / 36, so a picture 30 pixels wide covers 20 units.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(glyph.size * ppu)), 1, 512);
    const GlyphKey key{glyph.face, glyph.glyph, static_cast<std::uint16_t>(pixelSize), glyph.flags};
    const AtlasGlyph place = context.fonts.Glyph(key);
    if (place.width == 0 || place.height == 0) continue;
    // Glyph pictures are drawn at their raster size, so a glyph's box follows its pixels exactly.
    const float unit = glyph.size / pixelSize;
    const float x0 = rect.x + glyph.pen.x + place.left * unit, y1 = rect.y + glyph.pen.y + place.top * unit;
    const float x1 = x0 + place.width * unit, y0 = y1 - place.height * unit;
    const std::array<Vec3, 4> corners{
        Vec3(context.toPixels * Vec4(x0, y0, 0, 1)), Vec3(context.toPixels * Vec4(x0, y1, 0, 1)),
        Vec3(context.toPixels * Vec4(x1, y1, 0, 1)), Vec3(context.toPixels * Vec4(x1, y0, 0, 1))};
    const float u0 = place.x / atlasSize, u1 = (place.x + place.width) / atlasSize;
    // Atlas rows count downwards while local y goes up, so the glyph's top edge takes the smaller
    // v.
    const float vTop = place.y / atlasSize, vBottom = (place.y + place.height) / atlasSize;
    const std::array<Vec2, 4> uvs{Vec2{u0, vBottom}, Vec2{u0, vTop}, Vec2{u1, vTop}, Vec2{u1, vBottom}};
    // The coin keeps its gold whatever the text's tint.
    Vec4 colour = (glyph.flags & kGlyphCoin) ? Vec4{1, 1, 1, glyph.color.a * Colour().a} : glyph.color * Colour();
    colour.a *= context.alpha;
    context.list.AddQuad(nullptr, corners, uvs, colour);
  }
}

}  // namespace cs::ui
