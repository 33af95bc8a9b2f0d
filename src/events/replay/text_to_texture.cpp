/*
 * Packs the race captions into rows, draws them into one texture and maps each key to its sprite.
 * Regernerate creates the object that does this: OnStart makes one text per key and lays them out,
 * Update counts down, and CreateTexture draws the atlas, fills the shared map and destroys the
 * object. The static helpers read that map to put captions on pictures and to line texts up beside
 * them. Until the first atlas is finished the map is empty and lookups find nothing.
 */
#include "events/replay/text_to_texture.h"

#include "car/presentation/fps_counter.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr int kReadAtlasAt = 1;  // countdown value after the object's fourth frame

/// Draws one laid-out caption into the atlas at its bottom-left corner, pixels from the bottom-left.
void DrawCaption(Image& atlas, ui::FontLibrary& fonts, const ui::TextLayout& layout, Vec2 origin) {
  for (const ui::PlacedGlyph& glyph : layout.glyphs) {
    const int pixelSize = std::clamp(static_cast<int>(std::lround(glyph.size)), 1, 512);
    const ui::GlyphKey key{glyph.face, glyph.glyph, static_cast<std::uint16_t>(pixelSize), glyph.flags};
    const ui::GlyphBitmap bitmap = fonts.Rasterise(key);
    const int left = static_cast<int>(std::lround(origin.x + glyph.pen.x)) + bitmap.left;
    const int top = static_cast<int>(std::lround(origin.y + glyph.pen.y)) + bitmap.top;
    for (int row = 0; row < bitmap.height; ++row) {
      // Bitmap rows run downwards while atlas rows count up from the bottom: with top = 20, row 0
      // goes to y = 19.
      const int y = top - 1 - row;
      // Pixels outside the atlas are dropped, so a caption that did not fit is cut off instead of
      // written past the buffer.
      if (y < 0 || y >= atlas.height) continue;
      for (int column = 0; column < bitmap.width; ++column) {
        const int x = left + column;
        if (x < 0 || x >= atlas.width) continue;
        const std::size_t from = (static_cast<std::size_t>(row) * bitmap.width + column) * 4;
        const std::size_t to = (static_cast<std::size_t>(y) * atlas.width + x) * 4;
        // White captions: the images that show them are tinted.
        const std::uint8_t coverage = bitmap.rgba[from + 3];
        atlas.rgba[to] = atlas.rgba[to + 1] = atlas.rgba[to + 2] = 255;
        // Taking the larger coverage keeps the empty part of one glyph's box from erasing a
        // neighbour it overlaps.
        atlas.rgba[to + 3] = std::max(atlas.rgba[to + 3], coverage);
      }
    }
  }
}

}  // namespace

// The old map and texture stay in use until CreateTexture replaces them. The returned pointer is
// good only while the object lives, and it destroys itself after drawing.
TextToTexture* TextToTexture::Regernerate(World& world) {
  if (!world.GetResources().FindTemplate(kTemplate)) {
    Log::Error("{} is not registered: race captions stay blank", kTemplate);
    lastCompleted_ = true;  // nothing to wait for
    return nullptr;
  }
  lastCompleted_ = false;
  Node& made = world.Instantiate(kTemplate, nullptr);
  // Drawing takes several frames, and a scene load in between must not remove the object before it
  // has finished.
  world.KeepAcrossLoads(made);
  return made.Get<TextToTexture>();
}

std::optional<ui::Sprite> TextToTexture::GetSprite(const std::string& key) {
  auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

void TextToTexture::Fill(ui::Image& img, const std::string& key) {
  if (auto sprite = GetSprite(key)) {
    img.SetSprite(*sprite);
    img.SetNativeSize();
  }
}

// The pivot decides how much of the picture lies right of its position. At x = 10, width 100,
// scale 1 and GAP 12, a pivot of 0 puts the text at 122 and a pivot of 0.5 at 72.
float TextToTexture::LayoutImageText(ui::Image& image, ui::Text& text, float GAP) {
  ui::Element& picture = ui::ElementOf(image.GetNode());
  ui::Element& caption = ui::ElementOf(text.GetNode());
  const float x = picture.AnchoredPosition().x +
                  picture.SizeDelta().x * image.GetNode().LocalScale().x * (1 - picture.Pivot().x) + GAP;
  SetX(caption, x);
  return x + caption.SizeDelta().x * text.GetNode().LocalScale().x;
}

void TextToTexture::LayoutImageText(ui::Image& image, ui::Text& text, const std::string& term, float GAP) {
  ui::Element& picture = ui::ElementOf(image.GetNode());
  if (auto sprite = GetSprite(term)) {
    image.SetSprite(*sprite);
    image.SetNativeSize();
  } else {
    image.SetSprite({});
    // Unlike Fill, a missing term collapses the picture, so the text ends up GAP units from the
    // picture's own x.
    picture.SetSizeDelta({0, 0});
  }
  ui::Element& caption = ui::ElementOf(text.GetNode());
  caption.SetAnchoredPosition(
      {picture.AnchoredPosition().x + picture.SizeDelta().x * image.GetNode().LocalScale().x + GAP,
       caption.AnchoredPosition().y});
}

void TextToTexture::SetX(ui::Element& rt, float x) {
  rt.SetAnchoredPosition({x, rt.AnchoredPosition().y});
}

void TextToTexture::OnStart() {
  completed = false;
  keys.assign(kKeys.begin(), kKeys.end());
  texts.clear();
  ui::Text* origin = originText.TryGet();
  ui::Element* area = container.TryGet();
  if (!origin || !area) {
    Log::Error("{}: the atlas needs its container and first caption", kTemplate);
    // Leaves texts empty while keys is filled; CreateTexture sees the mismatch, makes no atlas and
    // still reports completion.
    return;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ui::Text* text = origin;
    if (i > 0) {
      Node& copy = area->GetNode().AddChild("Caption" + std::to_string(i));
      text = &copy.Add<ui::Text>();
      text->SetSettings(origin->Settings());
      text->SetColour(origin->Colour());
    }
    text->SetTerm(keys[i]);
    // texts[i] has to stay the caption of keys[i], because CreateTexture pairs the two by index.
    texts.emplace_back(*text);
  }
  LayoutCaptions();
}

void TextToTexture::LayoutCaptions() {
  // Rows from the top-left corner, each caption as wide as its text.
  const Vec2 size = container->SizeDelta();
  atlasSize_ = {std::floor(size.x), std::floor(size.y)};
  float x = kSpacing, rowTop = -static_cast<float>(kSpacing), rowHeight = 0;
  for (const Ref<ui::Text>& ref : texts) {
    ui::Text& text = ref.Get();
    ui::Element& element = ui::ElementOf(text.GetNode());
    const Vec2 wanted = text.PreferredSize();
    const Vec2 box{std::ceil(wanted.x), std::ceil(wanted.y)};
    // In an atlas 256 wide, a 100 wide caption at x = 6 moves x to 112; a 150 wide one would then
    // need 268 and wraps. The second test keeps a caption wider than the atlas from leaving an
    // empty row behind.
    if (x + box.x + kSpacing > atlasSize_.x && x > kSpacing) {
      x = kSpacing;
      rowTop -= rowHeight + kSpacing;
      rowHeight = 0;
    }
    element.SetAnchors({0, 1}, {0, 1});
    element.SetPivot({0, 0});
    element.SetSizeDelta(box);
    // The anchor is the top-left corner and the pivot the bottom-left, so y is the box's lower
    // edge: rowTop = -6 and height 30 give -36.
    element.SetAnchoredPosition({x, rowTop - box.y});
    x += box.x + kSpacing;
    rowHeight = std::max(rowHeight, box.y);
  }
  if (-rowTop + rowHeight > atlasSize_.y) Log::Warning("{}: the captions do not all fit the atlas", kTemplate);
}

// The countdown starts at 5, so the fourth call reaches 1 and draws. It stops at zero, which keeps
// the atlas from being drawn twice.
void TextToTexture::Update() {
  if (initCanvasCountdown <= 0) return;
  --initCanvasCountdown;
  if (initCanvasCountdown == kReadAtlasAt) CreateTexture();
}

void TextToTexture::CreateTexture() {
  map.clear();
  texture.reset();
  const int width = static_cast<int>(atlasSize_.x), height = static_cast<int>(atlasSize_.y);
  if (width > 0 && height > 0 && texts.size() == keys.size()) {
    Image atlas(width, height);
    ui::FontLibrary& fonts = ui::FontLibrary::Shared();
    for (const Ref<ui::Text>& ref : texts) {
      ui::Text& text = ref.Get();
      ui::Element& element = ui::ElementOf(text.GetNode());
      const Vec2 at = element.AnchoredPosition();
      const ui::TextLayout layout = ui::LayoutText(fonts, text.GetText(), text.Settings(), element.SizeDelta());
      // Adding the atlas height turns the offset from the top into one from the bottom: -36 in an
      // atlas 128 high becomes 92.
      DrawCaption(atlas, fonts, layout, {at.x, at.y + static_cast<float>(height)});
    }
    texture = Texture::FromImage(atlas, {.filter = TextureFilter::Linear, .wrap = TextureWrap::Clamp, .mips = false});
    FPSCounter::SetTestImage(texture);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ui::Element& element = ui::ElementOf(texts[i]->GetNode());
      const Vec2 at = element.AnchoredPosition();
      const Vec2 box = element.SizeDelta();
      // A caption at x = 6, 100 wide, gets a sprite from 4 to 108, and its neighbour's sprite
      // starts at 110. The gap keeps linear filtering from mixing in the next caption.
      const ui::Rect pixels{at.x - kMargin, at.y + static_cast<float>(height) - kMargin, box.x + 2 * kMargin,
                            box.y + 2 * kMargin};
      map[keys[i]] = ui::Sprite::FromTexture(texture, width, height, pixels);
    }
  }
  DisposeInstance();
  // Reached even when no atlas was made, so code polling IsCompleted is not left waiting. The
  // flags are set before the callback, which therefore already sees the run as finished.
  completed = true;
  lastCompleted_ = true;
  if (callback_) callback_();
}

void TextToTexture::DisposeInstance() {
  GetNode().Destroy();
}

}  // namespace cs
