/*
 * Tracks a car's progress round a linked ring of course points. Each tick tests whether the car
 * has passed one of the three points ahead; if so the advance step updates the progress, calls the
 * callback and raises the start or finish flag, otherwise only the progress within the present
 * segment is refreshed. SetPath has to come before anything else, and the distance helper depends
 * on the half length measured there.
 */
#include "events/course/path_traversal.h"

#include "core/math_utils.h"
#include "engine/base/log.h"

#include <cmath>
#include <limits>

namespace cs {

void PathTraversal::SetPath(std::shared_ptr<PathPoints> points) {
  points_ = std::move(points);
  // The old pointer belongs to the previous array, which may just have been freed.
  _currentNode = nullptr;
  if (!points_) return;
  PathPoint::LinkPoints(*points_);
  if (points_->empty()) return;
  // The last point's distance plus the closing gap back to point 0 is the whole ring.
  halfMain_ = (points_->back().mainDist + points_->front().prevDist) * 0.5f;
}

void PathTraversal::SetNearestNodeCurrent(Vec3 p) {
  if (!HasRing()) return;
  float best = std::numeric_limits<float>::infinity();
  for (PathPoint& point : *points_) {
    const float d = glm::length(point.position - p);
    if (d < best) {
      best = d;
      _currentNode = &point;
    }
  }
  if (_currentNode) mainDistance_ = _currentNode->mainDist;
}

void PathTraversal::Reset() {
  _recordStarted = false;
  _recordEnded = false;
  nextRatio_ = 0;
  mainDistance_ = 0;
}

void PathTraversal::TickTraverse(Vec3 pos, const PointCallback& callback) {
  bool isStart = false;
  bool isFinish = false;
  TickTraverse(pos, callback, isStart, isFinish);
}

void PathTraversal::TickTraverse(Vec3 pos, const PointCallback& callback, bool& isStart, bool& isFinish) {
  isStart = false;
  isFinish = false;
  if (!HasRing()) return;
  if (!_currentNode) _currentNode = &(*points_)[0];
  // Cleared on each tick, so it is set afterwards only if this tick passed a point.
  justAdvancedPoint_ = nullptr;
  PathPoint* c = _currentNode;
  PathPoint* n1 = c->next;
  PathPoint* n2 = n1->next;
  PathPoint* n3 = n2->next;
  float a1 = 0;
  float a2 = 0;
  float a3 = 0;
  if (MathUtils::IsAdvancedAngle(c->position, n1->position, pos, a1)) {
    GotoNextNode(n1, pos, a1, callback, isStart, isFinish);
  } else if (MathUtils::IsAdvancedAngle(n1->position, n2->position, pos, a2)) {
    GotoNextNode(n2, pos, a2, callback, isStart, isFinish);
  } else if (MathUtils::IsAdvancedAngle(n2->position, n3->position, pos, a3)) {
    GotoNextNode(n3, pos, a3, callback, isStart, isFinish);
  } else {
    const float d = MathUtils::DistanceZX(n1->position, pos);
    // The part of the segment still to go, projected onto it: with 4 m left of 10 m the ratio is
    // 0.6.
    const float r = std::cos(a1 * MathUtils::kDegToRad) * d;
    nextRatio_ = (c->nextDist - r) / c->nextDist;
    mainDistance_ = c->mainDist + c->nextDist - r;
  }
}

void PathTraversal::GotoNextNode(PathPoint* nex, Vec3 position, float advangle, const PointCallback& callback,
                                 bool& isStart, bool& isFinish) {
  const float d = MathUtils::DistanceZX(nex->position, position);
  // The distance past the point, projected: at an angle of 180 degrees and 2 m away, it is the
  // full 2 m.
  const float b = std::cos((180 - advangle) * MathUtils::kDegToRad) * d;
  nextRatio_ = b / nex->nextDist;
  mainDistance_ = nex->mainDist + b;
  justAdvancedPoint_ = nex;
  NextNode();
  // Start is handled before the callback and finish after it, so the callback sees the start
  // already recorded but the finish not yet. A finish mark counts only once a start has been seen.
  if (!_recordStarted && _currentNode->isStart) {
    _recordStarted = true;
    Log::Info("Path started!");
    isStart = true;
  }
  if (callback) callback(_currentNode);
  if (_recordStarted && !_recordEnded && _currentNode->isFinish) {
    _recordEnded = true;
    Log::Info("Path ended!");
    isFinish = true;
  }
}

bool PathTraversal::NextNode() {
  if (!_currentNode || !_currentNode->next) return false;
  _currentNode = _currentNode->next;
  return true;
}

float PathTraversal::GetAheadDist(float dist, float oldDist) const {
  const float d = dist - oldDist;
  // The shorter way round is taken: on a 100 m ring, going from 95 to 5 gives -90, which becomes
  // +10.
  if (d > halfMain_) return d - 2 * halfMain_;
  if (d < -halfMain_) return d + 2 * halfMain_;
  return d;
}

}  // namespace cs
