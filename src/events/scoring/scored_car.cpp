/*
 * Copies a car's current state into the plain values that scoring reads. Read takes the motion,
 * hit and drift values, then ReadBody adds the tyre, ground and collider points. These are
 * snapshots, so Read must run again before each judged frame; only the closest-point function
 * queries the collider when called.
 */
#include "events/scoring/scored_car.h"

#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "events/course/roadway_checker.h"

namespace cs {

namespace {

Vec3 NodePosition(const Ref<Node>& node, Vec3 fallback) {
  return node ? node->Position() : fallback;
}

}  // namespace

void ScoredCar::ReadBody(const DriftCarV4& car) {
  const CarLayout& layout = car.layout;
  // Read must have set the position already, since a missing tyre node falls back to it.
  const Vec3 centre = judged.position;
  judged.tyres = {NodePosition(layout.FL.tire, centre), NodePosition(layout.FR.tire, centre),
                  NodePosition(layout.RL.tire, centre), NodePosition(layout.RR.tire, centre)};
  // Where each tyre meets the ground: its centre one wheel radius down.
  judged.wheelSkids.clear();
  for (const Vec3& tyre : judged.tyres) judged.wheelSkids.push_back(tyre - Vec3(0, layout.wheelRadius, 0));
  judged.colliderPoints.clear();
  // Cleared first so that a car without a collider doesn't keep the function from an earlier read.
  judged.closestBodyPoint = nullptr;
  if (!car.carCollider) return;
  for (const auto& point : car.carCollider->points)
    if (point) judged.colliderPoints.push_back(point->Position());
  if (Ref<Collider> body = car.carCollider->myCollider) {
    judged.closestBodyPoint = [body](Vec3 p) {
      // With no body or no result the point itself is returned, so a distance measured from it is
      // zero.
      if (!body) return p;
      return body->ClosestPoint(p).value_or(p);
    };
  }
}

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
  ReadBody(car);
  // Looked up on each read until found, then kept.
  if (!roadwayChecker)
    if (auto* checker = node.Get<RoadwayChecker>()) roadwayChecker = *checker;
}

}  // namespace cs
