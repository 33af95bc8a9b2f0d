/*
 * Walks a wheel along the road's centre ring and judges whether it is on the road. The traversal
 * holds a current point and a direction, which together name the segment under the wheel; the
 * width and distance checks read that segment, so tick the traversal before asking them. Points
 * are linked once and shared, while the current point and direction belong to each traversal.
 */
#include "events/course/roadway.h"

#include "core/math_utils.h"
#include "engine/base/log.h"

#include <limits>

namespace cs {

void RoadwayTraversal::InitPoints(RoadwayPoints& points) {
  const std::size_t n = points.size();
  if (n < 2) {
    Log::Error("Roadway Points less than 2!");
    return;
  }
  // A linked ring is left alone, so traversals sharing it can each ask for linking.
  if (points[0].prev) return;
  for (std::size_t i = 0; i < n; ++i) {
    RoadwayPoint& p = points[i];
    p.prev = &points[i == 0 ? n - 1 : i - 1];
    p.next = &points[i + 1 == n ? 0 : i + 1];
    p.prevDist = MathUtils::DistanceZX(p.position, p.prev->position);
    p.nextDist = MathUtils::DistanceZX(p.position, p.next->position);
  }
}

RoadwayPoint* RoadwayTraversal::FindNearest(Vec3 pos) const {
  if (!points_ || points_->empty()) return nullptr;
  RoadwayPoint* best = &(*points_)[0];
  float bestDist = std::numeric_limits<float>::infinity();
  for (RoadwayPoint& p : *points_) {
    // Squared distance is enough for comparing, and the strict test keeps the first of equals.
    const float d = MathUtils::DistanceSqZX(p.position, pos);
    if (d < bestDist) {
      bestDist = d;
      best = &p;
    }
  }
  return best;
}

bool RoadwayTraversal::StepForward(Vec3 pos) {
  RoadwayPoint* c = currentPoint;
  RoadwayPoint* n1 = c->next;
  RoadwayPoint* n2 = n1->next;
  RoadwayPoint* n3 = n2->next;
  // Looks up to three points ahead, so a wheel that fails the test for the nearest point can still
  // move on by a later one.
  if (MathUtils::IsAdvanced(c->position, n1->position, pos)) {
    currentPoint = n1;
  } else if (MathUtils::IsAdvanced(n1->position, n2->position, pos)) {
    currentPoint = n2;
  } else if (MathUtils::IsAdvanced(n2->position, n3->position, pos)) {
    currentPoint = n3;
  } else {
    return false;
  }
  direction = 1;
  return true;
}

bool RoadwayTraversal::StepBackward(Vec3 pos) {
  RoadwayPoint* c = currentPoint;
  RoadwayPoint* p1 = c->prev;
  RoadwayPoint* p2 = p1->prev;
  RoadwayPoint* p3 = p2->prev;
  // The same tests with the ring read backwards: passing the previous point means moving on
  // against the ring.
  if (MathUtils::IsAdvanced(c->position, p1->position, pos)) {
    currentPoint = p1;
  } else if (MathUtils::IsAdvanced(p1->position, p2->position, pos)) {
    currentPoint = p2;
  } else if (MathUtils::IsAdvanced(p2->position, p3->position, pos)) {
    currentPoint = p3;
  } else {
    return false;
  }
  direction = -1;
  return true;
}

void RoadwayTraversal::TickTraverse(Vec3 pos, int fixDirection) {
  if (!points_ || points_->empty() || !(*points_)[0].next) return;
  if (!currentPoint) currentPoint = FindNearest(pos);
  const std::size_t maxSteps = points_->size();
  for (std::size_t step = 0; step < maxSteps; ++step) {
    bool moved = false;
    if (fixDirection >= 1) {
      moved = StepForward(pos);
    } else if (fixDirection <= -1) {
      moved = StepBackward(pos);
    } else {
      // In free mode one neighbour is tested each way. Backward tests the current segment in
      // reverse, so it succeeds once the wheel is behind the current point.
      RoadwayPoint* c = currentPoint;
      auto forward = [&] {
        if (!MathUtils::IsAdvanced(c->position, c->next->position, pos)) return false;
        currentPoint = c->next;
        direction = 1;
        return true;
      };
      auto backward = [&] {
        if (!MathUtils::IsAdvanced(c->next->position, c->position, pos)) return false;
        currentPoint = c->prev;
        direction = -1;
        return true;
      };
      // The last direction is tried first, so a wheel keeps its way when both tests would pass.
      moved = direction >= 1 ? (forward() || backward()) : (backward() || forward());
    }
    if (!moved) return;
    // After a free first step the rest of the walk is held to that direction, so it cannot swing
    // back and forth between two points.
    fixDirection = direction;
  }
}

RoadwayPoint* RoadwayTraversal::Other() const {
  // The far end of the current segment, on the side the walk last moved towards.
  return direction >= 1 ? currentPoint->next : currentPoint->prev;
}

bool RoadwayTraversal::IsInRoad(Vec3 pos, float& dist, float& roadWidth) const {
  dist = 0;
  roadWidth = 0;
  if (!currentPoint || !Other()) return false;
  const RoadwayPoint* c = currentPoint;
  const RoadwayPoint* o = Other();
  // Height is dropped so that slopes and suspension travel do not count as distance from the
  // centre line.
  const Vec3 wheel(pos.x, 0, pos.z);
  const Vec3 cp(c->position.x, 0, c->position.z);
  const Vec3 op(o->position.x, 0, o->position.z);
  const Vec3 foot = MathUtils::ProjectPointLine(wheel, cp, op);
  dist = glm::length(wheel - foot);
  const float ratio = glm::length(foot - cp) / glm::length(op - cp);
  // This is half the road's width, blended along the segment, plus a 0.3 m margin. Widths 10 and
  // 14 at ratio 0.5 give 5 + 1 + 0.3 = 6.3.
  roadWidth = c->width / 2 + (o->width / 2 - c->width / 2) * Clamp01(ratio) + 0.3f;
  return dist < roadWidth;
}

bool RoadwayTraversal::IsInRoad(Vec3 pos) const {
  float dist = 0;
  float roadWidth = 0;
  return IsInRoad(pos, dist, roadWidth);
}

bool RoadwayTraversal::CheckInlineBias(Vec3 pos, float dist, int fixDirection, float traveRange) {
  if (!currentPoint) return false;
  // Zero counts as forward here.
  const bool forward = fixDirection >= 0;
  RoadwayPoint* q = forward ? currentPoint->next : currentPoint->prev;
  float travelled = 0;
  for (int i = 0; i < 99 && q && travelled < traveRange; ++i) {
    // Steps before testing, so the first point compared is two away from the current one. With
    // points 5 m apart and a range of 12, the points two, three and four away are tested.
    travelled += forward ? q->nextDist : q->prevDist;
    q = forward ? q->next : q->prev;
    if (dist > MathUtils::DistanceZX(pos, q->position)) {
      currentPoint = q;
      return true;
    }
  }
  return false;
}

float RoadwayTraversal::DistanceToCurrentSegment(Vec3 pos) const {
  // Without a segment the distance reads as 0, the same as standing on the line.
  if (!currentPoint || !Other()) return 0;
  return MathUtils::DistancePointLineOnPlaneXZ(pos, currentPoint->position, Other()->position);
}

}  // namespace cs
