#pragma once
// A value dragged along a track: the fill grows to it and the handle sits on it.
#include "engine/ui/selectable.h"

namespace cs::ui {

class Element;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  /// Raised whenever the value changes, by the player or by code (SetValueWithoutNotify excepted).
  Signal<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float Min() const { return min_; }
  float Max() const { return max_; }
  /// Re-ranging clamps the value, and raises the event when that changes it.
  void SetRange(float min, float max);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  /// 0 … 1 along the range.
  float NormalisedValue() const;
  void SetNormalisedValue(float t);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection direction) { direction_ = direction; }

  /// The element stretched from the start to the value, and the one placed at the value.
  void SetFill(Ref<Element> fill) { fill_ = fill; }
  void SetHandle(Ref<Element> handle) { handle_ = handle; }
  /// The element whose rectangle is the track (by default this node's).
  void SetTrack(Ref<Element> track) { track_ = track; }

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerDown(PointerEvent& event) override;
  void OnDrag(PointerEvent& event) override;

 protected:
  void LateUpdate() override;

 private:
  float Settle(float value) const;
  void Set(float value, bool notify);
  void FollowPointer(Vec2 pixels);
  void ShowValue();

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<Element> fill_, handle_, track_;
};

}  // namespace cs::ui
