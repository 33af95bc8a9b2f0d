/*
 * Turns a plain array of course points into a closed ring and answers which of two points lies
 * ahead on it. Linking stores raw pointers into the array and the indices that the ahead test
 * relies on, so it has to come first.
 */
#include "events/course/path_point.h"

#include "core/math_utils.h"
#include "engine/base/log.h"

namespace cs {

void PathPoint::LinkPoints(std::vector<PathPoint>& points) {
  const auto n = static_cast<std::int32_t>(points.size());
  if (n < 2) {
    Log::Error("Roadway Points less than 2!");
    return;
  }
  if (points[0].prev) return;
  float runningDist = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    PathPoint& p = points[i];
    p.index = i;
    p.indexCount = n;
    p.prev = &points[i == 0 ? n - 1 : i - 1];
    p.next = &points[i == n - 1 ? 0 : i + 1];
    p.turnAngle = MathUtils::VectorAngle2(p.position - p.prev->position, p.next->position - p.position);
    const Vec3 step = p.next->position - p.position;
    const float stepLength = glm::length(step);
    p.moveDirection = stepLength > 1e-5f ? step / stepLength : Vec3(0);
    p.prevDist = MathUtils::DistanceZX(p.position, p.prev->position);
    p.nextDist = MathUtils::DistanceZX(p.position, p.next->position);
    // Stored before adding, so point 0 gets 0.
    p.mainDist = runningDist;
    runningDist += p.nextDist;
  }
  // Needs a second pass because it reads the next point's turn angle.
  for (PathPoint& p : points) p.avgTurnAngle = (p.turnAngle + p.next->turnAngle + p.prev->turnAngle) / 3;
}

bool PathPoint::IsAhead(const PathPoint& p, bool includeSelf) const {
  const std::int32_t d = index - p.index;
  const std::int32_t half = indexCount / 2;
  if (d >= 1) return d < half;
  if (d == 0) return includeSelf;
  // A large negative gap means the wrap was crossed: with 10 points, index 1 against 8 gives -7,
  // below -5, so it is ahead.
  return d < -half;
}

}  // namespace cs
