/*
 * Bakes authored Bézier curves into the point lists used at run time. The path curve is sampled
 * along its length and each sample is dropped onto the ground, while the road curve is sampled a
 * fixed number of times per span and keeps its own height. Neither bake links its points into a
 * ring.
 */
#include "events/course/path_curve.h"

#include "engine/base/log.h"
#include "events/course/course_ground.h"

#include <fmt/format.h>

namespace cs {

std::vector<PathPoint> PathCurve::GeneratePathPoints(const World& world) {
  groundMask = PhysicsLayers::Mask({"Ground"});
  std::vector<PathPoint> points;
  if (KeyCount() < 2) return points;
  // The first point uses key 0 as both ends with t = 0, so its blended values are exactly that
  // key's.
  points.push_back(CreatePathPoint(world, 0, 0, Key(0).position, 0));
  const int samples = SamplingCount();
  for (int i = 0; i < samples; ++i) {
    // Starts at 1/S and ends at 1, since the start of the curve is already in the list.
    const auto segment = SegmentAt(static_cast<float>(i + 1) / static_cast<float>(samples));
    if (!segment) break;
    const Vec3 point = PointOnSegment(segment->start, segment->end, segment->t);
    points.push_back(CreatePathPoint(world, segment->start, segment->end, point, segment->t));
  }
  return points;
}

PathPoint PathCurve::CreatePathPoint(const World& world, std::size_t bp, std::size_t ep, Vec3 pos, float t) const {
  PathPoint p;
  // The ray starts 3 m above the curve, so it reaches GroundOffset() + 3 m below it.
  const float length = GroundOffset() + 6;
  const Vec3 origin = pos + Vec3(0, kRayRise, 0);
  if (const auto hit = RayGround(world, origin, length)) {
    p.position = hit->point;
    p.normal = hit->normal;
  } else {
    p.position = origin - Vec3(0, length, 0);
    p.normal = kUp;
    Log::Error("Can not ray ground at path point : ({:.2f}, {:.2f}, {:.2f})", p.position.x, p.position.y, p.position.z);
  }
  const auto& kp = KeyAs<PathKeyPoint>(bp);
  const auto& kq = KeyAs<PathKeyPoint>(ep);
  // Marks are not blended: they hold from the start key until the next key takes over. Only the
  // two values below change gradually, so 10 and 20 at t = 0.25 give 12.5.
  p.zoneType = kp.zoneType;
  p.zoneIndex = kp.zoneIndex;
  p.driftSession = kp.driftSession;
  p.gripSession = kp.gripSession;
  p.canDaccel = kp.canDaccel;
  p.isStart = kp.isStart;
  p.isFinish = kp.isFinish;
  p.initDriftZone = kp.initDriftZone;
  p.limitSpeed = kp.limitSpeed;
  const float blend = Clamp01(t);
  p.flySlopTurn = kp.flySlopTurn + (kq.flySlopTurn - kp.flySlopTurn) * blend;
  p.offsetChase = kp.offsetChase + (kq.offsetChase - kp.offsetChase) * blend;
  return p;
}

RoadwayPoint RoadwayCurve::CreateRoadwayPoint(Vec3 position, float width, Vec3 normal) {
  RoadwayPoint p;
  p.position = position;
  p.width = width;
  p.normal = normal;
  return p;
}

std::vector<RoadwayPoint> RoadwayCurve::GeneratePathPoints() {
  std::vector<RoadwayPoint> points;
  if (KeyCount() < 2) return points;
  auto binormal = [this](std::size_t start, std::size_t end, float t) {
    Vec3 tangent = TangentOnSegment(start, end, t);
    // Handles lying on their key points give no tangent there: take the span's chord instead.
    if (glm::length(tangent) < 1e-6f) tangent = Key(end).position - Key(start).position;
    // The up axis comes first in the product, which makes the result point right of the direction
    // of travel.
    const Vec3 side = glm::cross(kUp, tangent);
    // A vertical tangent has no sideways direction, so the normal becomes zero.
    return glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(0);
  };
  auto& first = KeyAs<RoadwayKeyPoint>(0);
  // Normals are also written back to the key points, whose handle positions depend on them.
  first.normal = binormal(0, 1, 0);
  points.push_back(CreateRoadwayPoint(first.position, first.width, first.normal));
  for (std::size_t k = 1; k < KeyCount(); ++k) {
    const auto& from = KeyAs<RoadwayKeyPoint>(k - 1);
    auto& to = KeyAs<RoadwayKeyPoint>(k);
    for (int i = 0; i < interpolation; ++i) {
      // Dividing by one more than the count leaves out both ends: 3 extra points fall at 0.25, 0.5
      // and 0.75.
      const float t = static_cast<float>(i + 1) / static_cast<float>(interpolation + 1);
      points.push_back(CreateRoadwayPoint(PointOnSegment(k - 1, k, t), from.width + (to.width - from.width) * t,
                                          binormal(k - 1, k, t)));
    }
    to.normal = binormal(k - 1, k, 1);
    points.push_back(CreateRoadwayPoint(to.position, to.width, to.normal));
  }
  return points;
}

}  // namespace cs
