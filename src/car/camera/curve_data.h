#pragma once
// The shared distance-to-zoom curve of the track-side cameras, kept on one stored template.
#include "engine/base/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

/// On the template "Data/CurveDATA"; one instance, made on first use, lives with the scene that made it.
class CurveData : public Component {
 public:
  static constexpr const char* kTemplate = "Data/CurveDATA";

  /// Metres from the camera to the car → vertical field of view, degrees.
  Curve cameraDist2FOV;

  static Ref<CurveData> _ins;
  /// The single instance, created from the template when none lives.
  static CurveData* instance();
};

}  // namespace cs
