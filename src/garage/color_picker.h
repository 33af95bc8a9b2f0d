#pragma once
// The colour picking widget shared by the garage's paint pane and the livery editor: a saturation-value field
// with a marker, a hue slider, an alpha slider with its number, a hex field, preset swatches and an old/new
// comparison. It keeps hue, saturation and value and hands every change out through one callback.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer.h"
#include "engine/ui/slider.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class ColorPicker;
class Texture;

/// Standard conversions; every channel 0..1.
Vec3 RgbToHsv(Vec3 rgb);
Vec3 HsvToRgb(float h, float s, float v);

/// The marker on the saturation-value field.
class ColorJoystick : public Component {
 public:
  Ref<ui::Image> Center;
  /// The field; its local coordinates run from 0 at the lower-left corner to its width and height.
  Ref<ui::Element> field;
  ColorPicker* colorPicker = nullptr;

  Vec2 FieldSize() const;
  /// Moves the marker to a point of the field (from its lower-left corner).
  void SetLocalPosition(Vec2 p);
  Vec2 LocalPosition() const;
  /// A press or drag at a screen point: the marker goes there and the picker takes that colour.
  void OnDrag(Vec2 screenPoint);
};

/// Lies on the field and hands every press and drag to the marker.
class PaletteGradient : public Component, public ui::PointerHandler {
 public:
  Ref<ColorJoystick> colorJoystick;
  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown | ui::kDragBegin | ui::kDrag; }
  void OnPointerDown(ui::PointerEvent& e) override;
  void OnDrag(ui::PointerEvent& e) override;
};

/// The alpha slider and its number.
class ColorSlider : public Component {
 public:
  int MaxValue = 100;
  Ref<ui::Slider> slider;
  Ref<ui::InputField> number;
  ColorPicker* colorPicker = nullptr;

  float Value() const { return slider.Live() ? slider->Value() : 1.0f; }
  void Set(float value);
  void OnValueChanged(float value);
  void OnValueChanged(const std::string& text);
};

class PresetColor : public Component, public ui::PointerHandler {
 public:
  Ref<Node> selRect;
  Ref<ui::Image> image;
  int Index = 0;
  std::function<void(PresetColor&)> OnClick;

  bool Selected() const { return _selected; }
  void Selected(bool on);
  Vec4 Color() const;
  void Color(Vec4 c);

  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown; }
  void OnPointerDown(ui::PointerEvent& e) override;

 private:
  bool _selected = false;
};

class ColorPresets : public Component {
 public:
  std::vector<Ref<PresetColor>> presets;
  std::function<void(Vec4)> OnSelection;
  Ref<PresetColor> selectedPreset;

  void Add(Vec4 cl);
  void Remove(int i);
  void RemoveSelection();
  void SetSelection(PresetColor* pc);
  void SelectFirst();
  /// Numbers the swatches and wires their clicks; runs once, before the row's first frame.
  void Prepare();

 protected:
  void OnCreate() override { Prepare(); }

 private:
  void Clicked(PresetColor& pc);
  bool prepared_ = false;
};

/// The old and new swatches; a press on them brings the old colour back.
class ColorCompare : public Component, public ui::PointerHandler {
 public:
  Ref<ui::Image> oldColor, newColor;
  ColorPicker* master = nullptr;
  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown; }
  void OnPointerDown(ui::PointerEvent& e) override;
};

class ColorPicker : public Component {
 public:
  static constexpr int kFieldTexels = 128;

  Ref<ColorJoystick> colorJoystick;
  Ref<ColorPresets> colorPresets;
  Ref<ui::Image> fieldImage;
  Ref<ui::Slider> Hue;
  float H = 0, S = 0, V = 1;
  Ref<ColorSlider> A;
  Ref<ui::InputField> Hex;
  Ref<ColorCompare> CompareLook;
  bool Locked = false;
  Ref<ui::Button> addPresetButton, remPresetButton;
  std::function<void(Vec4)> OnColorChanged;

  Vec4 Color() const { return color_; }
  /// Sets the colour alone; no control follows.
  void Color(Vec4 c) { color_ = c; }
  const std::shared_ptr<Texture>& FieldTexture() const { return texture_; }

  void SetColor(Vec4 color, bool fireEvent, bool picker, bool hex, bool hue);
  void SetColor(float h, float s, float v, float a, bool fireEvent, bool picker, bool hex, bool hue);
  void SetOldColor(Vec4 cl);
  void OnHueShanged(float value);
  void OnSliderChanged();
  void OnHexValueChanged(const std::string& value);
  float AlphaValue() const { return A.Live() ? A->Value() : 1.0f; }
  void UpdateGradient();
  void __AddPreset();
  void __RemovePreset();
  void __PresetSelected(Vec4 colour);

 protected:
  void OnCreate() override;

 private:
  void Apply(Vec4 color, bool fireEvent, bool picker, bool hex, bool hue);
  Vec4 color_{1, 1, 1, 1};
  std::shared_ptr<Texture> texture_;
  std::vector<std::uint8_t> texels_;
};

}  // namespace cs
