#pragma once
// The tuning of an AI driver's look-ahead and of the way it scores the candidates it tries.
#include "engine/base/fields.h"

#include <cstdint>

namespace cs {

/// Owned by the driver; a car template may override any value.
struct AIConfig {
  float steerSpeed = 1;                       // per second the steer value ramps toward −1 or 1
  float predictDuration = 0.8f;               // s of look-ahead while drifting
  float straightPredictDurationScale = 0.5f;  // factor on the look-ahead while gripping
  std::int32_t predictSamples = 4;            // scored samples per look-ahead, at least 1
  bool filterPredict = false;                 // cut a look-ahead short once its best case cannot win
  float predictTick = 0.05f;                  // s per look-ahead step, above 0
  float nearPath = 0.4f;                      // m off the line beyond which the path error grows quadratically
  float pathWeight = 1;
  float pathDamping = 0.7f;  // per sample
  float speedWeight = 0.8f;
  float speedDamping = 0.8f;  // per sample

  void Fields(FieldVisitor& v) {
    v("steerSpeed", steerSpeed);
    v("predictDuration", predictDuration);
    v("straightPredictDurationScale", straightPredictDurationScale);
    v("predictSamples", predictSamples);
    v("filterPredict", filterPredict);
    v("predictTick", predictTick);
    v("nearPath", nearPath);
    v("pathWeight", pathWeight);
    v("pathDamping", pathDamping);
    v("speedWeight", speedWeight);
    v("speedDamping", speedDamping);
  }
};

}  // namespace cs
