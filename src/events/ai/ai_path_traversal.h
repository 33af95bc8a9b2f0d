#pragma once
// One car's place on an AI driving line: the segment it is on, how far along the ring it is, and the point and
// ground normal of the line level with it.
#include "events/course/path_point.h"

#include <memory>

namespace cs {

/// Made by the AI driver for each restart, one per car it follows. The points belong to the shared path asset;
/// the traversal holds them by shared ownership so that the line outlives the track scene if the car does.
/// Everything is measured in the ground plane.
class AIPathTraversal {
 public:
  /// Links the ring (once per asset). A ring needs at least three points.
  explicit AIPathTraversal(std::shared_ptr<PathPoints> points);

  /// Puts back a saved place; `mainExtra`, `lastPoint`, `OnStart` and the passed-point count stay.
  void SetStates(PathPoint* curr, int dir, float dist, Vec3 mp, Vec3 mn);
  /// `dist` − `oldDist` brought into −halfMain … halfMain, so that progress across the start counts normally.
  float GetAheadDist(float dist, float oldDist) const {
    const float d = dist - oldDist;
    if (d > halfMain_) return d - 2 * halfMain_;
    if (d < -halfMain_) return d + 2 * halfMain_;
    return d;
  }
  /// Follows the car to `pos`, moving the current point by at most one point. A predicting step leaves the
  /// lap count alone.
  void TickTraverse(Vec3 pos, bool predicting);
  /// Nearest on the ground plane; the first of equals.
  PathPoint* FindNearest(Vec3 pos) const;
  /// The start of the segment `aheadDist` metres ahead of the car.
  PathPoint* GetCurrentPredict(float aheadDist) const;
  void CountBackpos(float backLength);
  Vec3 Transfer(Vec3 p) const { return p + transferDelta; }
  void SetTranformData(Vec3 dp) { transferDelta = dp; }
  void SetNoneTranformData() { transferDelta = Vec3(0); }
  float DistanceToCurrentSegment(Vec3 pos) const;
  float DistanceToForwardLine(Vec3 pos) const;
  PathPoint* GetCurrent() const { return currentPoint; }
  int GetDirection() const { return direction; }

  float mainDistance() const { return mainDistance_; }
  void mainDistance(float value) { mainDistance_ = value; }
  Vec3 mainPoint() const { return mainPoint_; }
  void mainPoint(Vec3 value) { mainPoint_ = value; }
  Vec3 mainNormal() const { return mainNormal_; }
  void mainNormal(Vec3 value) { mainNormal_ = value; }
  float backDistance() const { return backDistance_; }
  void backDistance(float value) { backDistance_ = value; }
  Vec3 backPoint() const { return backPoint_; }
  void backPoint(Vec3 value) { backPoint_ = value; }
  float halfMain() const { return halfMain_; }
  void halfMain(float value) { halfMain_ = value; }
  bool OnStart() const { return onStart_; }
  void OnStart(bool value) { onStart_ = value; }

  std::shared_ptr<PathPoints> points;
  PathPoint* currentPoint = nullptr;  // none until the first step
  PathPoint* lastPoint = nullptr;
  int direction = 1;
  float mainExtra = 0;  // m from currentPoint to mainPoint along the segment
  Vec3 transferDelta{0};
  int pointCount = 0;
  int pastPointCount = 0;  // points passed forward since the last counted start crossing

 private:
  Vec3 At(const PathPoint& p) const { return p.position + transferDelta; }

  float mainDistance_ = 0;  // m from the first point
  Vec3 mainPoint_{0};
  Vec3 mainNormal_{0, 1, 0};
  float backDistance_ = 0;
  Vec3 backPoint_{0};
  float halfMain_ = 0;
  bool onStart_ = false;
};

}  // namespace cs
