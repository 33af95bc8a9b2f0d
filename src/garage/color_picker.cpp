/*
 * Turns input on a colour widget into one colour and writes that colour back to its controls.
 * Marker drags, slider moves, number and hex edits and swatch presses end in one of the two
 * SetColor overloads, which settle H, S and V and hand the colour to Apply. Apply updates the
 * controls with Locked set, so change events raised by those writes stop at the handlers instead
 * of coming round again; then it repaints the field and reports the colour if asked. The preset
 * row keeps its swatches in place and moves colours between them.
 */
#include "garage/color_picker.h"

#include "core/string_utils.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace cs {
namespace {

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// The largest channel picks a third of the colour wheel and the other two give the place in it.
// (0, 0.5, 1) has blue on top, so h = (0 - 0.5) / 1 + 4 = 3.5, and 3.5 / 6 = 0.583. A grey has no
// hue and returns 0; black also returns saturation 0, which avoids dividing by zero.
Vec3 RgbToHsv(Vec3 c) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float delta = max - min;
  float h = 0;
  if (delta > 0) {
    if (max == c.r) {
      h = (c.g - c.b) / delta;
      // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, which wraps to 5.5 and
      // ends as 0.917.
      if (h < 0) h += 6;
    } else if (max == c.g) {
      h = (c.b - c.r) / delta + 2;
    } else {
      h = (c.r - c.g) / delta + 4;
    }
    h /= 6;
  }
  return {h, max > 0 ? delta / max : 0.0f, max};
}

Vec3 HsvToRgb(float h, float s, float v) {
  if (s <= 0) return {v, v, v};
  // Hue is cyclic, so its whole part is dropped: 1.0 gives the same red as 0, and -0.25 reads as
  // 0.75.
  const float sector = (h - std::floor(h)) * 6;
  // A tiny negative hue can round to a full 6 here; the remainder brings it back to sector 0.
  const int i = static_cast<int>(sector) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

// ---- marker and field ----

Vec2 ColorJoystick::FieldSize() const {
  if (!field.Live()) return {0, 0};
  const Vec2 size = field->Size();
  // Falls back to the set size while the measured one has an empty side, so the marker can still
  // be placed.
  return size.x > 0 && size.y > 0 ? size : field->SizeDelta();
}

void ColorJoystick::SetLocalPosition(Vec2 p) {
  if (auto* element = GetNode().Get<ui::Element>()) element->SetAnchoredPosition(p);
}

Vec2 ColorJoystick::LocalPosition() const {
  const auto* element = GetNode().Get<ui::Element>();
  return element ? element->AnchoredPosition() : Vec2{0, 0};
}

void ColorJoystick::OnDrag(Vec2 screenPoint) {
  if (!field.Live() || !colorPicker) return;
  const auto local = field->ScreenToLocal(screenPoint);
  if (!local) return;
  const Vec2 size = FieldSize();
  if (size.x <= 0 || size.y <= 0) return;
  // Measured from the lower-left corner and clamped, so a drag that leaves the field slides the
  // marker along its edge.
  const Vec2 p = glm::clamp(*local - field->LocalRect().Min(), Vec2{0, 0}, size);
  SetLocalPosition(p);
  ColorPicker& picker = *colorPicker;
  // Across is saturation, up is value: on a 200 by 100 field the point (50, 75) gives s = 0.25 and
  // v = 0.75.
  const Vec3 rgb = HsvToRgb(picker.H, p.x / size.x, p.y / size.y);
  // The marker is left out of the update because it already stands at p. Along the bottom edge the
  // colour is black, whose saturation reads back as 0, and placing the marker from that would
  // throw it into the left corner.
  picker.SetColor(Vec4(rgb, picker.AlphaValue()), true, false, true, true);
}

void PaletteGradient::OnPointerDown(ui::PointerEvent& e) {
  if (colorJoystick.Live()) colorJoystick->OnDrag(e.position);
}

void PaletteGradient::OnDrag(ui::PointerEvent& e) {
  if (colorJoystick.Live()) colorJoystick->OnDrag(e.position);
}

// ---- alpha ----

void ColorSlider::Set(float value) {
  if (slider.Live()) slider->SetValue(value);
  if (number.Live()) number->SetText(std::to_string(static_cast<int>(std::nearbyint(MaxValue * value))));
}

void ColorSlider::OnValueChanged(float value) {
  // While Apply is writing the controls this change is its own echo and must not start another
  // update.
  if (colorPicker && colorPicker->Locked) return;
  if (number.Live()) number->SetText(std::to_string(static_cast<int>(std::nearbyint(MaxValue * value))));
  if (colorPicker) colorPicker->OnSliderChanged();
}

void ColorSlider::OnValueChanged(const std::string& text) {
  if (colorPicker && colorPicker->Locked) return;
  std::string cleaned;
  for (char c : text) {
    if (c != '-') cleaned += c;
  }
  // Minus signs are dropped first, so a lone "-" clears the field. Empty text leaves the slider
  // and the colour as they were.
  if (cleaned.empty()) {
    if (number.Live() && !text.empty()) number->SetTextWithoutNotify("");
    return;
  }
  long long n = 0;
  for (char c : cleaned) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // Capping after each digit also keeps a very long number from overflowing. With MaxValue 100,
    // "250" goes 2, 25, 100; "12a" stops at 12, and text that starts with a letter gives 0.
    n = std::min<long long>(n * 10 + (c - '0'), MaxValue);
  }
  n = std::min<long long>(n, MaxValue);
  if (number.Live()) number->SetTextWithoutNotify(std::to_string(n));
  // Number and slider are set silently, so the picker hears of the edit once, through the call
  // below. That call reads the alpha back from the slider, so the slider must be set first.
  if (slider.Live() && MaxValue > 0) slider->SetValueWithoutNotify(static_cast<float>(n) / MaxValue);
  if (colorPicker) colorPicker->OnSliderChanged();
}

// ---- presets ----

void PresetColor::Selected(bool on) {
  _selected = on;
  if (selRect.Live()) selRect->SetActive(on);
}

Vec4 PresetColor::Color() const {
  return image.Live() ? image->Colour() : Vec4{0, 0, 0, 1};
}

void PresetColor::Color(Vec4 c) {
  if (image.Live()) image->SetColour(c);
}

void PresetColor::OnPointerDown(ui::PointerEvent&) {
  if (OnClick) OnClick(*this);
}

void ColorPresets::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  for (std::size_t i = 0; i < presets.size(); ++i) {
    if (!presets[i].Live()) continue;
    PresetColor& pc = *presets[i];
    // RemoveSelection uses this number as the position in the row, so it has to match the order of
    // presets.
    pc.Index = static_cast<int>(i);
    pc.Selected(false);
    pc.OnClick = [this](PresetColor& clicked) { Clicked(clicked); };
  }
}

void ColorPresets::Clicked(PresetColor& pc) {
  // A press on the swatch that is already selected changes nothing here, but its colour is still
  // reported below.
  SetSelection(&pc);
  if (OnSelection) OnSelection(pc.Color());
}

void ColorPresets::SetSelection(PresetColor* pc) {
  // Null clears the selection. Otherwise the old swatch is switched off before the new one is lit,
  // and OnSelection is not called.
  if (pc && selectedPreset.TryGet() == pc) return;
  if (selectedPreset.Live()) selectedPreset->Selected(false);
  selectedPreset = pc ? Ref<PresetColor>(*pc) : Ref<PresetColor>();
  if (pc) pc->Selected(true);
}

void ColorPresets::SelectFirst() {
  SetSelection(!presets.empty() && presets.front().Live() ? presets.front().TryGet() : nullptr);
}

void ColorPresets::Add(Vec4 cl) {
  if (presets.empty()) return;
  // Colours move one swatch towards the end, from the back so that none is overwritten before it
  // is copied: A B C plus X becomes X A B, and C is lost. The number of swatches stays the same.
  for (std::size_t i = presets.size() - 1; i > 0; --i) {
    if (presets[i].Live() && presets[i - 1].Live()) presets[i]->Color(presets[i - 1]->Color());
  }
  if (presets.front().Live()) presets.front()->Color(cl);
  SelectFirst();
}

void ColorPresets::Remove(int i) {
  if (i < 0 || i >= static_cast<int>(presets.size())) return;
  // Closes the gap from the front: removing 1 from A B C D leaves A C D and a black last swatch.
  for (std::size_t k = static_cast<std::size_t>(i); k + 1 < presets.size(); ++k) {
    if (presets[k].Live() && presets[k + 1].Live()) presets[k]->Color(presets[k + 1]->Color());
  }
  if (presets.back().Live()) presets.back()->Color({0, 0, 0, 1});
}

void ColorPresets::RemoveSelection() {
  if (!selectedPreset.Live()) return;
  const int index = selectedPreset->Index;
  Remove(index);
  // The swatch now shows its neighbour's colour, so it may not stay selected.
  SetSelection(nullptr);
}

// ---- comparison ----

void ColorCompare::OnPointerDown(ui::PointerEvent&) {
  if (master && oldColor.Live()) master->SetColor(oldColor->Colour(), true, true, true, true);
}

// ---- picker ----

void ColorPicker::OnCreate() {
  // The texture and the back pointers come first, because the SetColor call further down writes to
  // the controls and uploads the field.
  texels_.assign(static_cast<std::size_t>(kFieldTexels) * kFieldTexels * 4, 255);
  texture_ = Texture::Create(kFieldTexels, kFieldTexels,
                             {.filter = TextureFilter::Nearest, .wrap = TextureWrap::Clamp, .mips = false});
  if (fieldImage.Live() && texture_) {
    fieldImage->SetSprite(ui::Sprite::FromTexture(texture_, kFieldTexels, kFieldTexels));
  }
  if (colorJoystick.Live()) colorJoystick->colorPicker = this;
  if (A.Live()) A->colorPicker = this;
  Ref<ColorPicker> self(*this);
  if (Hue.Live()) Hue->onValueChanged.Connect(self, [this](float v) { OnHueShanged(v); });
  if (Hex.Live()) Hex->onEndEdit.Connect(self, [this](const std::string& v) { OnHexValueChanged(v); });
  if (A.Live()) {
    ColorSlider* alpha = A.TryGet();
    if (alpha->slider.Live())
      alpha->slider->onValueChanged.Connect(self, [alpha](float v) { alpha->OnValueChanged(v); });
    if (alpha->number.Live())
      alpha->number->onEndEdit.Connect(self, [alpha](const std::string& v) { alpha->OnValueChanged(v); });
  }
  // Brings the controls to the starting colour without reporting it. The handlers are connected by
  // now, but Locked holds them off during the writes.
  SetColor(color_, false, true, true, true);
  if (addPresetButton.Live()) addPresetButton->onClick.Connect(self, [this] { __AddPreset(); });
  if (remPresetButton.Live()) remPresetButton->onClick.Connect(self, [this] { __RemovePreset(); });
  if (colorPresets.Live()) colorPresets->OnSelection = [this](Vec4 c) { __PresetSelected(c); };
  if (CompareLook.Live()) CompareLook->master = this;
}

void ColorPicker::SetColor(Vec4 color, bool fireEvent, bool picker, bool hex, bool hue) {
  const Vec3 hsv = RgbToHsv(Vec3(color));
  H = hsv.x;
  S = hsv.y;
  V = hsv.z;
  Apply(color, fireEvent, picker, hex, hue);
}

// Keeps the given h, s and v instead of reading them back from RGB. White made with hue 0.6 would
// read back as hue 0, and the hue slider would lose its place on greys.
void ColorPicker::SetColor(float h, float s, float v, float a, bool fireEvent, bool picker, bool hex, bool hue) {
  H = h;
  S = s;
  V = v;
  Apply(Vec4(HsvToRgb(h, s, v), a), fireEvent, picker, hex, hue);
}

// The flags name the controls to rewrite; a handler passes false for the control the user is
// working, or one it has set itself. Alpha and the comparison swatch are written in any case.
void ColorPicker::Apply(Vec4 color, bool fireEvent, bool picker, bool hex, bool hue) {
  if (CompareLook.Live() && CompareLook->newColor.Live()) CompareLook->newColor->SetColour(color);
  color_ = color;
  // The marker's centre shows the colour opaque, whatever the alpha.
  if (colorJoystick.Live() && colorJoystick->Center.Live()) colorJoystick->Center->SetColour(Vec4(Vec3(color), 1));
  Locked = true;
  if (A.Live()) A->Set(color.a);
  if (hue && Hue.Live()) Hue->SetValue(H);
  if (hex && Hex.Live()) {
    Hex->SetText(StringUtils::ToHtmlStringRGBA({Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)}));
  }
  if (picker && colorJoystick.Live()) {
    const Vec2 size = colorJoystick->FieldSize();
    colorJoystick->SetLocalPosition({S * size.x, V * size.y});
  }
  // Released before the callback runs, so a listener may call SetColor itself without its update
  // being mistaken for an echo.
  Locked = false;
  UpdateGradient();
  if (fireEvent && OnColorChanged) OnColorChanged(color_);
}

void ColorPicker::SetOldColor(Vec4 cl) {
  if (CompareLook.Live() && CompareLook->oldColor.Live()) CompareLook->oldColor->SetColour(cl);
}

void ColorPicker::OnHueShanged(float value) {
  if (Locked) return;
  // Saturation and value come from the stored colour, not from S and V, since Color(Vec4) can
  // change it without touching them.
  const Vec3 hsv = RgbToHsv(Vec3(color_));
  SetColor(value, hsv.y, hsv.z, AlphaValue(), true, true, true, false);
}

void ColorPicker::OnSliderChanged() {
  if (Locked) return;
  // Only alpha has moved, so the colour is rebuilt from the kept H, S and V, which preserves the
  // hue of a grey.
  SetColor(H, S, V, AlphaValue(), true, true, true, true);
}

void ColorPicker::OnHexValueChanged(const std::string& value) {
  if (Locked) return;
  std::string cleaned;
  for (char c : value) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Drops whatever is not a hex digit, so "#ff8000" is read as "FF8000".
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')) cleaned += u;
  }
  if (Hex.Live()) Hex->SetTextWithoutNotify(cleaned);
  Color32 parsed{0, 0, 0, 255};
  try {
    // If this throws, an odd last digit is cut off and the rest is read again: seven digits become
    // six.
    parsed = StringUtils::ParseColor32(cleaned);
  } catch (const std::exception&) {
    // Only hex digits are left, so this is an odd trailing digit: read the whole pairs.
    parsed = StringUtils::ParseColor32(cleaned.substr(0, cleaned.size() & ~std::size_t{1}));
  }
  // The hex field is not rewritten, so the cleaned text the user typed stays as it is.
  SetColor(Vec4(parsed.r, parsed.g, parsed.b, parsed.a) / 255.0f, true, true, false, true);
}

void ColorPicker::UpdateGradient() {
  if (texels_.empty()) texels_.assign(static_cast<std::size_t>(kFieldTexels) * kFieldTexels * 4, 255);
  // Follows the slider when there is one, so the field matches the hue the user sees there.
  const float hue = Hue.Live() ? Hue->Value() : H;
  for (int i = 0; i < kFieldTexels; ++i) {
    for (int j = 0; j < kFieldTexels; ++j) {
      // Columns are saturation and rows are value, as in OnDrag. Row 0 is black, and the last row
      // and column reach 127 / 128, just short of 1.
      const Vec3 rgb = HsvToRgb(hue, static_cast<float>(j) / kFieldTexels, static_cast<float>(i) / kFieldTexels);
      std::uint8_t* t = &texels_[(static_cast<std::size_t>(i) * kFieldTexels + j) * 4];
      t[0] = Byte(rgb.r);
      t[1] = Byte(rgb.g);
      t[2] = Byte(rgb.b);
      t[3] = 255;
    }
  }
  if (!texture_) return;
  Image pixels;
  pixels.width = pixels.height = kFieldTexels;
  pixels.rgba = texels_;
  texture_->Update(pixels);
}

void ColorPicker::__AddPreset() {
  // The new swatch is selected without OnSelection, so the picker does not set its own colour
  // again.
  if (colorPresets.Live()) colorPresets->Add(color_);
}

void ColorPicker::__RemovePreset() {
  if (colorPresets.Live()) colorPresets->RemoveSelection();
}

void ColorPicker::__PresetSelected(Vec4 colour) {
  SetColor(colour, true, true, true, true);
}

}  // namespace cs
