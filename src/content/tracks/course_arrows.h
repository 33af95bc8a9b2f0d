#pragma once
// The chevrons painted along a generated track's scored course: the course points become a curve, which the arrow
// baker lays onto the ground once the scene's ground can be hit.
#include "engine/scene/component.h"
#include "events/course/path_point.h"

#include <memory>

namespace cs {

class PathCurve;

/// Beside the PathArrows of the scene's "pathArrows" object.
class CourseArrows final : public Component {
 public:
  CourseArrows();
  ~CourseArrows() override;

  /// The curve from the course's start mark through its points to its finish mark; none without a start mark.
  static std::unique_ptr<PathCurve> CurveOf(const PathPoints& course);

  std::unique_ptr<PathCurve> curve;

 protected:
  /// Bakes the arrows and lets the curve go.
  void OnStart() override;
};

}  // namespace cs
