#pragma once
// One car's progress along a course ring.
#include "events/course/path_point.h"

#include <functional>
#include <memory>

namespace cs {

/// Follows one car along a course ring: steps its current point forward as the car passes points, measures how
/// far along the ring the car is, and raises the start and finish flags once each. Owned by the scorer that made
/// it; the points belong to the shared course asset. Everything is measured in the ground plane.
class PathTraversal {
 public:
  using PointCallback = std::function<void(PathPoint*)>;

  PathTraversal() = default;

  /// Keeps the ring, links it and measures half its length.
  void SetPath(std::shared_ptr<PathPoints> points);
  /// Current point = the nearest by full 3D distance (first of equals); nothing happens on an empty ring.
  void SetNearestNodeCurrent(Vec3 p);
  /// Clears both flags, the ratio and the distance; the current point stays.
  void Reset();

  void TickTraverse(Vec3 pos, const PointCallback& callback, bool& isStart, bool& isFinish);
  void TickTraverse(Vec3 pos, const PointCallback& callback);
  void GotoNextNode(PathPoint* nex, Vec3 position, float advangle, const PointCallback& callback, bool& isStart,
                    bool& isFinish);
  bool NextNode();

  PathPoint* GetCurrentNode() const { return _currentNode; }
  PathPoint* GetNextNode() const { return _currentNode ? _currentNode->next : nullptr; }
  PathPoint* GetNext2Node() const { return _currentNode && _currentNode->next ? _currentNode->next->next : nullptr; }
  /// `dist` − `oldDist` brought into −halfMain … halfMain.
  float GetAheadDist(float dist, float oldDist) const;

  float nextRatio() const { return nextRatio_; }
  float mainDistance() const { return mainDistance_; }
  PathPoint* justAdvancedPoint() const { return justAdvancedPoint_; }
  float halfMain() const { return halfMain_; }
  bool recordStarted() const { return _recordStarted; }
  bool recordEnded() const { return _recordEnded; }
  const std::shared_ptr<PathPoints>& points() const { return points_; }

 private:
  bool HasRing() const { return points_ && !points_->empty() && (*points_)[0].next; }

  std::shared_ptr<PathPoints> points_;
  PathPoint* _currentNode = nullptr;
  bool _recordStarted = false;
  bool _recordEnded = false;
  float nextRatio_ = 0;
  float mainDistance_ = 0;  // metres
  PathPoint* justAdvancedPoint_ = nullptr;
  float halfMain_ = 0;  // metres
};

}  // namespace cs
