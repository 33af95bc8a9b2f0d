#include "events/ai/ai_path_traversal.h"

#include "car/dynamics/vector_slerp.h"
#include "core/math_utils.h"

#include <cmath>
#include <limits>

namespace cs {

namespace {
/// On the ground plane: how far `pos` lies from `from` in the direction toward `toward` (0 when they meet), for
/// points `length` apart on that plane.
float AlongXZ(Vec3 from, Vec3 toward, Vec3 pos, float length) {
  const float dx = toward.x - from.x, dz = toward.z - from.z;
  if (!(length > 0.00001f)) return 0;
  return ((pos.x - from.x) * dx + (pos.z - from.z) * dz) / length;
}

float LengthXZ(Vec3 a, Vec3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

/// The ground normal between two points; the common case of a flat stretch costs nothing.
Vec3 Blend(Vec3 a, Vec3 b, float t) {
  return a == b ? a : SlerpUnclamped(a, b, t);
}
}  // namespace

AIPathTraversal::AIPathTraversal(std::shared_ptr<PathPoints> ring) : points(std::move(ring)) {
  if (!points) points = std::make_shared<PathPoints>();
  PathPoint::LinkPoints(*points);
  pointCount = pastPointCount = static_cast<int>(points->size());
  if (!points->empty()) halfMain_ = (points->back().mainDist + points->front().prevDist) * 0.5f;
}

void AIPathTraversal::SetStates(PathPoint* curr, int dir, float dist, Vec3 mp, Vec3 mn) {
  currentPoint = curr;
  direction = dir;
  mainDistance_ = dist;
  mainPoint_ = mp;
  mainNormal_ = mn;
}

PathPoint* AIPathTraversal::FindNearest(Vec3 pos) const {
  PathPoint* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (PathPoint& p : *points) {
    const float d = MathUtils::DistanceSqZX(p.position, pos);
    if (d < best) {
      best = d;
      nearest = &p;
    }
  }
  return nearest;
}

void AIPathTraversal::TickTraverse(Vec3 pos, bool predicting) {
  if (!currentPoint) currentPoint = FindNearest(pos);
  if (!currentPoint || !currentPoint->next) return;
  PathPoint& P = *currentPoint;
  PathPoint& N = *P.next;
  PathPoint& NN = *N.next;
  PathPoint& Pr = *P.prev;
  onStart_ = false;

  // The angle at N between the directions to P and to the car is past 90° exactly when the car's offset from N,
  // measured along the direction from N back to P, is negative; that offset is also how far the car is short of N.
  const Vec3 p = At(P), n = At(N);
  const float segment = LengthXZ(n, p);  // the same either way round
  const float shortOfNext = AlongXZ(n, p, pos, segment);
  if (shortOfNext < 0) {
    // Past N.
    if (!predicting) {
      lastPoint = &P;
      ++pastPointCount;
    }
    currentPoint = &N;
    direction = 1;
    const float beyond = -shortOfNext;
    mainDistance_ = N.mainDist + beyond;
    const float t = beyond / N.nextDist;
    mainPoint_ = n + (At(NN) - n) * t;
    mainNormal_ = Blend(N.normal, NN.normal, t);
    mainExtra = beyond;
    if (!predicting && N.isStart && (!lastPoint || !lastPoint->isStart) && pastPointCount > pointCount / 2) {
      onStart_ = true;
      pastPointCount = 0;
    }
    return;
  }
  const float pastPrevious = AlongXZ(p, n, pos, segment);
  if (pastPrevious < 0) {
    // Behind P.
    if (!predicting) {
      lastPoint = &P;
      --pastPointCount;
    }
    currentPoint = &Pr;
    direction = -1;
    const float behind = -pastPrevious;
    mainDistance_ = P.mainDist - behind;
    const float t = behind / Pr.nextDist;
    mainPoint_ = p + (At(Pr) - p) * t;
    mainNormal_ = Blend(P.normal, Pr.normal, t);
    mainExtra = Pr.nextDist - behind;
    return;
  }
  mainDistance_ = N.mainDist - shortOfNext;
  const float t = shortOfNext / P.nextDist;
  mainPoint_ = n + (p - n) * t;
  mainNormal_ = Blend(N.normal, P.normal, t);
  mainExtra = P.nextDist - shortOfNext;
}

PathPoint* AIPathTraversal::GetCurrentPredict(float aheadDist) const {
  PathPoint* p = currentPoint;
  if (!p) return nullptr;
  float a = mainExtra + aheadDist - p->nextDist;
  while (a > 0 && p->next) {
    p = p->next;
    a -= p->nextDist;
  }
  return p;
}

void AIPathTraversal::CountBackpos(float backLength) {
  backDistance_ = mainDistance_ - backLength;
  PathPoint* p = currentPoint;
  if (!p || !p->next) return;
  if (backLength < mainExtra) {
    backPoint_ = p->position + (p->next->position - p->position) * Clamp01((mainExtra - backLength) / p->nextDist);
    return;
  }
  float b = backLength - mainExtra;
  while (b > p->prevDist) {
    b -= p->prevDist;
    p = p->prev;
  }
  backPoint_ = p->prev->position + (p->position - p->prev->position) * Clamp01((p->prevDist - b) / p->prevDist);
}

float AIPathTraversal::DistanceToCurrentSegment(Vec3 pos) const {
  if (!currentPoint) return 0;
  const PathPoint* other = direction < 1 ? currentPoint->prev : currentPoint->next;
  return std::fabs(MathUtils::PointDistLineXZ(pos, currentPoint->position, other->position));
}

float AIPathTraversal::DistanceToForwardLine(Vec3 pos) const {
  if (!currentPoint) return 0;
  return MathUtils::PointDistLineXZ(pos, currentPoint->position, currentPoint->next->position);
}

}  // namespace cs
