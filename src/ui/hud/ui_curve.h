#pragma once
// A developer view that plots how a handling response evolves over simulated time, inside a UI rectangle.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class UILineRenderer;

/// Each plot simulates `duration` seconds at `fps` steps a second and logs its last value; used while tuning.
class UICurve final : public Component {
 public:
  Ref<UILineRenderer> lineRenderer;
  int fps = 60;
  float duration = 2;  // s
  float dtMul = 5;     // the rate factor of the plotted response

  void DriftSteer();
  void LerpSteer();
  void LerpDrag();
  void SpeedFactor();
  void DriftAngle();
  void TireFriction();
  /// `v` toward 0 by the fraction clamp(m, 0, 1), then by `d` more without crossing 0.
  static float LerpDecel(float v, float m, float d);

  /// The plotted values of the last plot, 0 … 1 of the rectangle's height; public for tests.
  std::vector<float> values;

 protected:
  void OnStart() override { DriftSteer(); }

 private:
  /// Hands the values to the line as points across the rectangle, `first` the value of point 0.
  void Plot(float first, const char* logLabel, float last);
  int Steps() const;
};

}  // namespace cs
