#pragma once
// Scrolls the picture of an image endlessly, for moving stripes and backgrounds; the texture repeats.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

namespace cs {

class UILoopImage final : public Component {
 public:
  static constexpr float kSpeedUnit = 0.06f;  // picture widths (or heights) per second per unit of speed

  float speedX = 0, speedY = 0;
  /// Added to the picture's position once, when created.
  float initOffsetX = 0, initOffsetY = 0;
  Ref<ui::Image> image;

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void Shift(float x, float y);
};

}  // namespace cs
