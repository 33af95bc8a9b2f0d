#include "events/ai/ai_path_traversal.h"

#include "car/dynamics/vector_slerp.h"
#include "core/math_utils.h"

#include <cmath>
#include <limits>

namespace cs {

namespace {
float CosDegrees(float degrees) {
  return std::cos(degrees * MathUtils::kDegToRad);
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

float AIPathTraversal::GetAheadDist(float dist, float oldDist) const {
  const float d = dist - oldDist;
  if (d > halfMain_) return d - 2 * halfMain_;
  if (d < -halfMain_) return d + 2 * halfMain_;
  return d;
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

  const float a1 = MathUtils::AndvanceAngle(At(P), At(N), pos);
  if (a1 > 90) {
    // Past N.
    if (!predicting) {
      lastPoint = &P;
      ++pastPointCount;
    }
    currentPoint = &N;
    direction = 1;
    const float beyond = CosDegrees(180 - a1) * MathUtils::DistanceZX(At(N), pos);
    mainDistance_ = N.mainDist + beyond;
    const float t = beyond / N.nextDist;
    mainPoint_ = At(N) + (At(NN) - At(N)) * t;
    mainNormal_ = SlerpUnclamped(N.normal, NN.normal, t);
    mainExtra = beyond;
    if (!predicting && N.isStart && (!lastPoint || !lastPoint->isStart) && pastPointCount > pointCount / 2) {
      onStart_ = true;
      pastPointCount = 0;
    }
    return;
  }
  const float a2 = MathUtils::AndvanceAngle(At(N), At(P), pos);
  if (a2 > 90) {
    // Behind P.
    if (!predicting) {
      lastPoint = &P;
      --pastPointCount;
    }
    currentPoint = &Pr;
    direction = -1;
    const float behind = CosDegrees(180 - a2) * MathUtils::DistanceZX(At(P), pos);
    mainDistance_ = P.mainDist - behind;
    const float t = behind / Pr.nextDist;
    mainPoint_ = At(P) + (At(Pr) - At(P)) * t;
    mainNormal_ = SlerpUnclamped(P.normal, Pr.normal, t);
    mainExtra = Pr.nextDist - behind;
    return;
  }
  const float shortOfNext = CosDegrees(a1) * MathUtils::DistanceZX(At(N), pos);
  mainDistance_ = N.mainDist - shortOfNext;
  const float t = shortOfNext / P.nextDist;
  mainPoint_ = At(N) + (At(P) - At(N)) * t;
  mainNormal_ = SlerpUnclamped(N.normal, P.normal, t);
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
