/*
 * Copies one car's controller state into the plain record that the judges read, so they need not
 * touch the controller. Call it again each frame, since the values are a snapshot; only the
 * nearest-point function still queries the live collider.
 */
#include "events/course/judged_car_of.h"

#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"

namespace cs {

void ReadJudgedCar(const DriftCarV4& car, const std::vector<Vec3>& wheelSkids, JudgedCar& out) {
  const Node& node = car.GetNode();
  out.position = node.Position();
  out.forward = node.TransformDirection(kForward);
  out.right = node.TransformDirection(kRight);
  out.moveDirection = car.moveDirection;
  out.speed = car.speed;
  out.angleDrift = car.angleDrift;
  out.toggleDrift = car.toggleDrift;
  out.justHitWall = car.justHitWall;
  out.justHitCar = car.justHitCar;
  out.BounceForceMagnitude = car.BounceForceMagnitude;
  out.BounceSpeedLoss = car.BounceSpeedLoss;
  out.IsAIMovement = car.IsAIMovement();
  out.dt = car.dt;
  // Clearing both first keeps an earlier car's points or collider from surviving when this one has
  // none.
  out.colliderPoints.clear();
  out.closestBodyPoint = nullptr;
  if (car.carCollider) {
    for (const Ref<Node>& point : car.carCollider->points) {
      if (point) out.colliderPoints.push_back(point->Position());
    }
    if (Ref<Collider> body = car.carCollider->myCollider) {
      // Captures by value because the function outlives this call.
      out.closestBodyPoint = [body, fallback = out.position](Vec3 p) {
        if (!body) return fallback;
        return body->ClosestPoint(p).value_or(fallback);
      };
    }
  }
  out.wheelSkids = wheelSkids;
}

}  // namespace cs
