/*
 * Turns course points into a curve and lends it to the PathArrows on the same node for a single
 * bake.
 */
#include "content/tracks/course_arrows.h"

#include "engine/scene/node.h"
#include "events/ai/path_arrows.h"
#include "events/course/path_curve.h"

#include <algorithm>

namespace cs {

CourseArrows::CourseArrows() = default;
CourseArrows::~CourseArrows() = default;

std::unique_ptr<PathCurve> CourseArrows::CurveOf(const PathPoints& course) {
  const auto start = std::find_if(course.begin(), course.end(), [](const PathPoint& p) { return p.isStart; });
  if (start == course.end()) return nullptr;
  auto curve = std::make_unique<PathCurve>();
  const auto n = course.size();
  // Starts at the start mark and wraps past the last point; without a finish mark it ends after
  // one lap.
  for (std::size_t k = 0, i = static_cast<std::size_t>(start - course.begin()); k < n; ++k, i = (i + 1) % n) {
    PathKeyPoint& key = curve->CreatePoint(course[i].position);
    key.isFinish = course[i].isFinish;
    if (key.isFinish) break;
  }
  return curve;
}

void CourseArrows::OnStart() {
  PathArrows* baker = GetNode().Get<PathArrows>();
  if (!baker || !curve) return;
  baker->path = curve.get();
  baker->GenerateArrows();
  // Cleared before the curve is freed, so the baker is not left with a dangling pointer.
  baker->path = nullptr;
  curve.reset();
}

}  // namespace cs
