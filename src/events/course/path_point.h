#pragma once
// The course path: a closed ring of points along the ideal driving line, each carrying the zone marks that the
// scorer and the AI drivers read.
#include "engine/base/fields.h"
#include "engine/base/maths.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cs {

/// The kind of zone a point belongs to. Turns are 2 and 3, transitions 4 and 5: clear bit 0 to test the kind.
enum class ZoneType : std::int32_t {
  None = 0,
  Acceleration = 1,
  LeftTurn = 2,
  RightTurn = 3,
  LeftTransition = 4,
  RightTransition = 5,
};

inline bool IsTurnZone(ZoneType type) {
  return (static_cast<std::int32_t>(type) & ~1) == 2;
}
inline bool IsTransitionZone(ZoneType type) {
  return (static_cast<std::int32_t>(type) & ~1) == 4;
}

/// The drift direction expected where a zone starts: Left is a drift angle below 0, Right above 0.
enum class TurnType : std::int32_t { None = 0, Left = 1, Right = 2 };

/// One sample of the course ring. The stored array owns its points and every traversal of the same asset
/// shares them; `next` and `prev` point into that array, which is never resized once linked.
struct PathPoint {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  ZoneType zoneType = ZoneType::None;
  std::int32_t zoneIndex = 0;
  bool driftSession = true;
  bool gripSession = false;
  bool canDaccel = false;
  float flySlopTurn = 0;  // degrees
  bool isStart = false;
  bool isFinish = false;
  float offsetChase = 0;  // metres
  TurnType initDriftZone = TurnType::None;
  float limitSpeed = 0;  // km/h; 0 or below: none

  // Derived by LinkPoints.
  std::int32_t index = 0;
  std::int32_t indexCount = 0;
  PathPoint* next = nullptr;
  PathPoint* prev = nullptr;
  float turnAngle = 0;     // degrees, signed in the ground plane; negative turns left
  float avgTurnAngle = 0;  // mean of prev, this and next
  float nextDist = 0;      // ground-plane metres
  float prevDist = 0;
  float mainDist = 0;  // metres along the ring from point 0
  Vec3 moveDirection{0};

  /// Links the ring and fills the derived fields, once: an array whose first point has a `prev` is left as it is.
  static void LinkPoints(std::vector<PathPoint>& points);

  bool IsTurnAngleLeft() const { return turnAngle < 0; }
  /// Whether this point follows `p` by less than half the ring, counting across the wrap.
  bool IsAhead(const PathPoint& p, bool includeSelf) const;

  void Fields(FieldVisitor& v) {
    v("position", position);
    v("normal", normal);
    v("zoneType", zoneType);
    v("zoneIndex", zoneIndex);
    v("driftSession", driftSession);
    v("gripSession", gripSession);
    v("canDaccel", canDaccel);
    v("flySlopTurn", flySlopTurn);
    v("isStart", isStart);
    v("isFinish", isFinish);
    v("offsetChase", offsetChase);
    v("initDriftZone", initDriftZone);
    v("limitSpeed", limitSpeed);
  }
};

using PathPoints = std::vector<PathPoint>;

/// A stored course path, loaded by "PathTrainning/" + its name. Only `points` is read at run time; the points
/// are shared by every traversal of the asset, so they are held by shared ownership.
struct PathTrainningData {
  std::string pathName;
  float length = 0;  // metres
  std::shared_ptr<PathPoints> points = std::make_shared<PathPoints>();

  void Fields(FieldVisitor& v) {
    v("pathName", pathName);
    v("length", length);
    v("points", *points);
  }
};

}  // namespace cs
