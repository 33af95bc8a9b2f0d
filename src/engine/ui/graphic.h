#pragma once
// Drawn interface parts: images and texts. Each adds its triangles to its canvas's draw list, in tree order.
#include "engine/scene/component.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_layout.h"

#include <string>

namespace cs::ui {

class Element;
class FontLibrary;

/// What a graphic needs to draw itself.
struct DrawContext {
  DrawList& list;
  FontLibrary& fonts;
  Mat4 toPixels;            // the node's local space to canvas pixels
  float pixelsPerUnit = 1;  // for sharp glyphs
  float alpha = 1;          // from enclosing alpha groups
};

/// Base of everything drawn. A graphic that takes pointers (the default) blocks what lies beneath it, even
/// where it is transparent.
class Graphic : public Component {
 public:
  Vec4 Colour() const { return colour_; }
  void SetColour(Vec4 colour) { colour_ = colour; }
  float Alpha() const { return colour_.a; }
  void SetAlpha(float alpha) { colour_.a = alpha; }
  bool TakesPointer() const { return takesPointer_; }
  void SetTakesPointer(bool takes) { takesPointer_ = takes; }

  virtual void Populate(DrawContext& context) = 0;

 protected:
  Element& GetElement() const;

 private:
  Vec4 colour_{1, 1, 1, 1};
  bool takesPointer_ = true;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };

/// A sprite stretched, sliced or partly filled over the element's rectangle, tinted by its colour.
class Image : public Graphic {
 public:
  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(const Sprite& sprite) { sprite_ = sprite; }
  ImageType Type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }
  FillMethod Fill() const { return fill_; }
  void SetFill(FillMethod method) { fill_ = method; }
  /// 0 … 1; values outside are clamped.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  /// Horizontal fills grow from the left (or right when reversed), vertical ones from the bottom (or top),
  /// radial ones clockwise from the top (or anticlockwise).
  bool FillReversed() const { return fillReversed_; }
  void SetFillReversed(bool reversed) { fillReversed_ = reversed; }
  /// Sliced images without their middle: frames and outlines.
  bool FillCentre() const { return fillCentre_; }
  void SetFillCentre(bool fill) { fillCentre_ = fill; }
  /// Canvas units the top edge leans right of the bottom edge: the theme's slanted panels.
  float Slant() const { return slant_; }
  void SetSlant(float slant) { slant_ = slant; }
  /// Makes the element its sprite's native size.
  void SetNativeSize();

  void Populate(DrawContext& context) override;

 private:
  void Quad(DrawContext& context, const Rect& area, const Rect& uv, Vec4 colour, const Rect& whole);
  void PopulateSliced(DrawContext& context, const Rect& rect, const Rect& uv, Vec4 colour);
  void PopulateRadial(DrawContext& context, const Rect& rect, const Rect& uv, Vec4 colour);

  Sprite sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fill_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  bool fillReversed_ = false;
  bool fillCentre_ = true;
  float slant_ = 0;
};

/// Shaped text inside the element's rectangle: either set directly or looked up from a term key, and then
/// looked up again whenever the language changes.
class Text : public Graphic {
 public:
  Text();
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  /// Shows the translation of "Category/Term" in the current language.
  void SetTerm(std::string key);
  const std::string& Term() const { return term_; }

  const TextSettings& Settings() const { return settings_; }
  void SetSettings(const TextSettings& settings);
  float FontSize() const { return settings_.style.size; }
  void SetFontSize(float size);
  void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
  void SetRole(FontRole role);
  void SetWrap(bool wrap);
  void SetBestFit(bool bestFit, float minSize);
  void SetRichText(bool rich);

  /// The unwrapped size of the text, for layout groups.
  Vec2 PreferredSize();
  /// The layout as last drawn (or laid out now for the current rectangle).
  const TextLayout& Layout();

  void Populate(DrawContext& context) override;

 protected:
  /// Looks the term up again when the language has changed.
  void LateUpdate() override { Refresh(); }

 private:
  void Refresh();

  std::string text_;
  std::string term_;
  std::uint32_t termRevision_ = 0;
  TextSettings settings_;
  TextLayout layout_;
  Vec2 layoutBox_{-1, -1};
  bool dirty_ = true;
};

/// Fades, and can block, a whole subtree: its alpha multiplies every graphic below it.
class AlphaGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  /// False: nothing below takes pointers (a panel fading out).
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
};

/// Cuts what lies below to the element's rectangle, for drawing and for pointers (a scroll view's viewport).
class RectClip : public Component {};

}  // namespace cs::ui
