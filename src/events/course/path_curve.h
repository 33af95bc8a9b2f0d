#pragma once
// The authored forms of the course path and the road: Bézier curves whose key points carry the marks, baked into
// the point rings that the game reads.
#include "engine/base/bezier_path.h"
#include "engine/physics/physics_layers.h"
#include "events/course/path_point.h"
#include "events/course/roadway.h"

namespace cs {

class World;

/// The marks of the curve stretch that starts at this key point.
struct PathKeyPoint : BezierKeyPoint {
  ZoneType zoneType = ZoneType::None;
  std::int32_t zoneIndex = 0;
  bool canDaccel = false;
  bool driftSession = true;
  bool gripSession = false;
  float flySlopTurn = 0;  // degrees, blended along the stretch
  bool isStart = false;
  bool isFinish = false;
  float offsetChase = 0;  // metres, blended along the stretch
  TurnType initDriftZone = TurnType::None;
  float limitSpeed = 0;  // km/h
};

/// The course as drawn: sampled into points projected onto "Ground", each with its stretch's marks.
class PathCurve : public BezierPath {
 public:
  static constexpr float kRayRise = 3;  // m above the curve from which the ground is looked for

  /// S + 1 points for a sampling count S; empty below two key points. Misses keep the ray's end, pointing up.
  std::vector<PathPoint> GeneratePathPoints(const World& world);
  PathPoint CreatePathPoint(const World& world, std::size_t bp, std::size_t ep, Vec3 pos, float t) const;
  PathKeyPoint& CreatePoint(Vec3 position) { return static_cast<PathKeyPoint&>(BezierPath::CreatePoint(position)); }

  LayerMask groundMask = 0;

 protected:
  std::unique_ptr<BezierKeyPoint> MakeKeyPoint() override { return std::make_unique<PathKeyPoint>(); }
};

/// A road key point: its width, and the normal across the road written by the bake.
struct RoadwayKeyPoint : BezierKeyPoint {
  float width = 10;
  Vec3 normal{0};

  Vec3 Position() const { return position; }
  Vec3 LeftHandlePosition() const { return position + normal * width / 2.0f; }
  Vec3 RightHandlePosition() const { return position - normal * width / 2.0f; }
};

/// The road as drawn: key points with widths and `interpolation` extra points per span, not projected.
class RoadwayCurve : public BezierPath {
 public:
  int interpolation = 3;
  int Interpolation() const { return interpolation; }
  float GroundOffset() const override { return 1; }

  /// K + (K − 1) × interpolation points for K key points; empty below two.
  std::vector<RoadwayPoint> GeneratePathPoints();
  static RoadwayPoint CreateRoadwayPoint(Vec3 position, float width, Vec3 normal);
  RoadwayKeyPoint& CreatePoint(Vec3 position) {
    return static_cast<RoadwayKeyPoint&>(BezierPath::CreatePoint(position));
  }

 protected:
  std::unique_ptr<BezierKeyPoint> MakeKeyPoint() override { return std::make_unique<RoadwayKeyPoint>(); }
};

}  // namespace cs
