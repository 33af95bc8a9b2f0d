#include "events/scoring/scored_car.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "events/course/roadway_checker.h"

namespace cs {

void ScoredCar::Read(const DriftCarV4& car) {
  const Node& node = car.GetNode();
  judged.position = node.Position();
  judged.forward = node.TransformDirection({0, 0, 1});
  judged.right = node.TransformDirection({1, 0, 0});
  judged.moveDirection = car.moveDirection;
  judged.speed = car.speed;
  judged.angleDrift = car.angleDrift;
  judged.toggleDrift = car.toggleDrift;
  judged.justHitWall = car.justHitWall;
  judged.justHitCar = car.justHitCar;
  judged.BounceForceMagnitude = car.BounceForceMagnitude;
  judged.BounceSpeedLoss = car.BounceSpeedLoss;
  judged.IsAIMovement = car.IsAIMovement();
  judged.dt = car.dt;
  deltaAngleDrift = car.deltaAngleDrift;
  BounceForceRotation = car.BounceForceRotation;
  brake = car.dv.brake;
  racerName = car.racerName;
  if (!roadwayChecker)
    if (auto* checker = node.Get<RoadwayChecker>()) roadwayChecker = *checker;
}

}  // namespace cs
