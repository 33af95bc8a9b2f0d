#pragma once
// The road: a second closed ring along the road's middle, with the road's width at each point, and the walk of one
// wheel along it.
#include "engine/base/fields.h"
#include "engine/base/maths.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cs {

/// One point of the road ring. The stored array owns them and every wheel's traversal shares them; `next` and
/// `prev` point into that array, which is never resized once linked.
struct RoadwayPoint {
  Vec3 position{0};
  Vec3 normal{0};      // unit, across the road, to the right of the authored direction
  float width = 10;    // metres, edge to edge
  float nextDist = 0;  // ground-plane metres, set when linked
  float prevDist = 0;
  RoadwayPoint* next = nullptr;
  RoadwayPoint* prev = nullptr;

  void Fields(FieldVisitor& v) {
    v("position", position);
    v("normal", normal);
    v("width", width);
  }
};

using RoadwayPoints = std::vector<RoadwayPoint>;

/// A stored road, referenced by the track scene. Only `points` is read at run time.
struct RoadwayData {
  std::string pathName;
  float length = 0;
  std::shared_ptr<RoadwayPoints> points = std::make_shared<RoadwayPoints>();

  void Fields(FieldVisitor& v) {
    v("pathName", pathName);
    v("length", length);
    v("points", *points);
  }
};

/// One wheel's place on the road ring, owned by the car's RoadwayChecker.
class RoadwayTraversal {
 public:
  explicit RoadwayTraversal(std::shared_ptr<RoadwayPoints> points) : points_(std::move(points)) {}

  /// Links the ring once; fewer than two points are refused with an error.
  static void InitPoints(RoadwayPoints& points);

  /// Moves on while the wheel has passed the next point; `fixDirection` +1 along the ring, −1 against it, 0 free.
  /// Stops after as many steps as the ring has points, so a coarse ring cannot make it circle for ever.
  void TickTraverse(Vec3 pos, int fixDirection);
  bool IsInRoad(Vec3 pos, float& dist, float& roadWidth) const;
  bool IsInRoad(Vec3 pos) const;
  /// A wheel left behind is moved to a road point within `traveRange` metres further on that is nearer to it
  /// than `dist`; it then counts as in the road.
  bool CheckInlineBias(Vec3 pos, float dist, int fixDirection, float traveRange);
  RoadwayPoint* FindNearest(Vec3 pos) const;
  void TraverseToNearest(Vec3 pos) { currentPoint = FindNearest(pos); }
  float DistanceToCurrentSegment(Vec3 pos) const;

  RoadwayPoint* GetCurrent() const { return currentPoint; }
  int GetDirection() const { return direction; }

 private:
  RoadwayPoint* Other() const;
  bool StepForward(Vec3 pos);
  bool StepBackward(Vec3 pos);

  std::shared_ptr<RoadwayPoints> points_;
  RoadwayPoint* currentPoint = nullptr;
  int direction = 1;
};

/// The cost per second of k wheels off the road, at index k − 1, from the track's base cost.
struct OutOfRoadCostParam {
  std::array<float, 4> costs{};
  explicit OutOfRoadCostParam(float baseCost = -20)
      : costs{baseCost * 0.0625f, baseCost * 0.125f, baseCost * 0.5f, baseCost} {}
};

}  // namespace cs
