#pragma once
// What the course judges read of a car in one frame.
#include "engine/base/maths.h"

#include <array>
#include <functional>
#include <vector>

namespace cs {

/// The car controller's state as the course judges see it in one late pass: the owner of the judges (the scorer)
/// fills it from the car after the car's step. Names follow the car controller's own fields.
struct JudgedCar {
  Vec3 position{0};
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
  Vec3 moveDirection{0, 0, 1};  // unit, direction of motion
  float speed = 0;              // m/s, negative when moving backwards
  float angleDrift = 0;         // degrees between heading and motion; positive drifting right
  bool toggleDrift = false;     // the car counts as drifting
  bool justHitWall = false;
  bool justHitCar = false;
  float BounceForceMagnitude = 0;
  float BounceSpeedLoss = 0;  // m/s
  bool IsAIMovement = false;
  float dt = 0;  // the car's own frame step, seconds
  /// Probe points round the body (the car collider's points), world space.
  std::vector<Vec3> colliderPoints;
  /// Tyre positions, front left, front right, rear left, rear right.
  std::array<Vec3, 4> tyres{};
  /// Wheel contact points (the four wheel skids), in wheel order; fewer than four when the car lacks some.
  std::vector<Vec3> wheelSkids;
  /// The point of the body collider nearest to a world point; the car's position when unset.
  std::function<Vec3(Vec3)> closestBodyPoint;

  bool BounceHitNeedPunish() const { return BounceForceMagnitude > 2; }
  Vec3 ClosestBodyPoint(Vec3 p) const { return closestBodyPoint ? closestBodyPoint(p) : position; }
};

}  // namespace cs
