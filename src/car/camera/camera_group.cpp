/*
 * Chooses which track-side camera shows a car and keeps the race camera's rig informed of the
 * choice. StartGroup picks the closest camera with a clear view; from then on Update cuts to
 * another camera when the car comes near its trigger point. The group and the rig each hold a
 * current camera, and active compares the two to decide whether the group must start afresh.
 */
#include "car/camera/camera_group.h"

#include "car/camera/drift_camera.h"
#include "car/camera/secondary_camera.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"

#include <limits>

namespace cs {

namespace {

constexpr float kSightLift = 0.5f;  // m

DriftCamera* Rig() {
  return DriftCamera::instance.TryGet();
}

}  // namespace

void CameraGroup::TurnOn(Node& camera) {
  camera.SetActive(true);
  if (DriftCamera* rig = Rig()) rig->currentCamera(&camera);
}

void CameraGroup::StartGroup(Node& car) {
  target = car;
  currentCamera = cameras.empty() ? Ref<Node>() : cameras.front();
  for (const auto& camera : cameras)
    if (camera) camera->SetActive(false);
  // With no clear view from any camera the search returns null, and the first camera in the list
  // stays chosen.
  if (Node* nearest = findNearestCamera(); nearest && Ref<Node>(nearest) != currentCamera) currentCamera = *nearest;
  if (currentCamera) TurnOn(*currentCamera);
}

Node* CameraGroup::findNearestCamera() const {
  if (!target) return nullptr;
  // From the body rather than the road under it: a ray that starts in the ground reports the ground.
  const Vec3 from = target->Position() + kSightLift * kUp;
  auto* physics = PhysicsSystem::Of(GetWorld());
  const LayerMask ground = PhysicsLayers::Bit(PhysicsLayers::Define("Ground"));
  Node* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& camera : cameras) {
    if (!camera) continue;
    const Vec3 line = camera->Position() - from;
    const float d = glm::length(line);
    // Farther cameras are dropped before the ray is cast, which saves casts; a distance that is
    // not a number fails this test too.
    if (!(d < bestDistance)) continue;
    // The length check keeps the division from running on a zero line. Without physics, distance
    // alone decides.
    if (physics && d > 1e-6f && physics->Physics().Raycast(from, line / d, d, ground)) continue;
    bestDistance = d;
    best = &*camera;
  }
  return best;
}

void CameraGroup::active(DriftCamera& rig, Node& car) {
  if (!currentCamera || rig.currentCamera() != &*currentCamera) StartGroup(car);
  // The group follows the car it was shown for, whichever car it followed before.
  target = car;
  if (currentCamera) {
    if (auto* secondary = currentCamera->Get<SecondaryCamera>()) secondary->singleTarget = car;
  }
}

void CameraGroup::Update() {
  if (!target || cameras.empty() || !cameras.front() || !cameras.front()->Get<SecondaryCamera>()) return;
  const Vec3 at = target->Position();
  for (const auto& camera : cameras) {
    if (!camera) continue;
    auto* secondary = camera->Get<SecondaryCamera>();
    if (!secondary || camera == currentCamera) continue;
    // Trigger points should lie at least 24 m apart, twice the radius; closer ones can both be in
    // reach, and each update would then cut to the camera that is not current.
    if (glm::length(secondary->TriggerPoint() - at) >= kTriggerRadius) continue;
    if (currentCamera) currentCamera->SetActive(false);
    camera->SetActive(true);
    currentCamera = camera;
    // The target is set first, so instantFresh already has the car to work with.
    secondary->singleTarget = target;
    secondary->instantFresh();
    if (DriftCamera* rig = Rig()) rig->currentCamera(&*camera);
  }
}

}  // namespace cs
