#include "events/ai/drift_car_ai.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "events/course/path_point.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr float kLookAheadBase = 7;         // m
constexpr float kLookAheadPerSpeed = 0.6f;  // m per m/s
constexpr float kSteerDeadZone = 3;         // degrees
constexpr float kOverLimit = 8;             // km/h over the limit before braking
constexpr float kWaitGap = 22;              // m: a leader waits for a follower further behind

}  // namespace

void DriftCarAI::OnCreate() {
  if (auto* controller = GetNode().Get<DriftCarV4>()) car = *controller;
}

void DriftCarAI::Restart(bool startDriving) {
  if (!car) OnCreate();
  travers = std::make_unique<PathTraversal>();
  if (circuit) travers->SetPath(circuit->points);
  if (DriftCarV4* c = car.TryGet()) travers->SetNearestNodeCurrent(c->GetNode().Position());
  dv.Reset(false);
  if (startDriving) ResumeDriving();
}

void DriftCarAI::PauseDriving(bool stop) {
  driving_ = false;
  dv.Reset(stop);
}

void DriftCarAI::ResumeDriving() {
  driving_ = true;
  if (DriftCarV4* c = car.TryGet()) c->SetDriverInput(*this);
}

void DriftCarAI::Tick(float /*dt*/) {
  DriftCarV4* c = car.TryGet();
  if (!driving_ || !c || !travers || !circuit) return;
  const Vec3 position = c->GetNode().Position();
  travers->TickTraverse(position, [](PathPoint*) {});
  const PathPoint* point = travers->GetCurrentNode();
  if (!point) return;
  // A point ahead on the line, further at speed.
  const float reach = kLookAheadBase + kLookAheadPerSpeed * std::max(c->speed, 0.0f);
  const PathPoint* ahead = point;
  float walked = 0;
  float limit = point->limitSpeed;
  while (ahead->next && walked < reach) {
    walked += glm::length(ahead->next->position - ahead->position);
    ahead = ahead->next;
    limit = std::min(limit, ahead->limitSpeed);
  }
  const Vec3 forward = c->GetNode().TransformDirection(kForward);
  const Vec3 to = ahead->position - position;
  const float angle =
      glm::degrees(std::atan2(forward.x * to.z - forward.z * to.x, forward.x * to.x + forward.z * to.z));
  // Positive when the target lies to the left, seen from above.
  dv.steer = std::abs(angle) < kSteerDeadZone ? 0.0f : (angle > 0 ? -1.0f : 1.0f);
  const float kmh = c->speed * 3.6f;
  bool hold = false;
  if (const DriftCarV4* follower = waitTarget.TryGet()) {
    hold = glm::length(follower->GetNode().Position() - position) > kWaitGap;
  }
  dv.throttle = !hold && kmh < limit ? 1.0f : 0.0f;
  dv.brake = kmh > limit + kOverLimit ? 1.0f : 0.0f;
  dv.handBrake = 0;
}

}  // namespace cs
