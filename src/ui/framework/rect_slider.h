#pragma once
// A two-axis slider: a dot inside a rectangle picks a 2D value between a minimum and a maximum per axis.
// A double tap puts the default back.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/signal.h"

#include <string>

namespace cs {

class RectSlider final : public Component, public ui::PointerHandler {
 public:
  using ValueChangedEvent = ui::Signal<Vec2>;
  static constexpr float kMinChange = 0.001f;  // a drag that changes the value less raises nothing

  Ref<ui::Element> dot;
  Ref<ui::Text> valueText;
  Ref<ui::Text> titleText;
  Vec2 min{0, 0}, max{1, 1};
  Vec2 defaultValue{0, 0};
  std::string title;
  /// The dot's x shows value.y and its y value.x.
  bool reverseXY = false;
  ValueChangedEvent onValueChanged;
  bool draging = false;
  Ref<ui::Element> rectTransform;
  /// The camera of the press; none on an overlay canvas, where screen and canvas pixels agree.
  Ref<Node> pressCamera;
  Vec2 lastUpdateV{0, 0};

  Vec2 value() const { return value_; }
  void value(Vec2 v) { SetValue(v, false); }
  void SetValue(Vec2 v, bool fireEvent);
  void Reset();

  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown | ui::kPointerUp | ui::kPointerClick; }
  void OnPointerDown(ui::PointerEvent& e) override;
  void OnPointerUp(ui::PointerEvent& e) override;
  void OnPointerClick(ui::PointerEvent& e) override;

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  Vec2 CheckReverse(Vec2 v) const { return reverseXY ? Vec2{v.y, v.x} : v; }
  Vec2 value_{0, 0};
};

/// A touch pad that reports whether a finger lies on it (`PressThumb`) or how high on it (`RatioThumb`), and
/// fills its image with that. Its holder calls Update every frame.
class PressThumb : public Component {
 public:
  Ref<ui::Element> rt;
  Ref<ui::Image> filler;

  float ratio() const { return ratio_; }
  void Update(float dt);

 protected:
  using Component::Update;  // the frame's own step stays empty
  void OnStart() override;
  /// The share this touch gives: 1 for a press.
  virtual float RatioAt(Vec2 position, Vec2 centre, Vec2 size) const;

 private:
  float ratio_ = 0;
};

class RatioThumb final : public PressThumb {
 protected:
  float RatioAt(Vec2 position, Vec2 centre, Vec2 size) const override;
};

}  // namespace cs
