/*
 * Three per-frame aids: one rewrites the main camera's viewport when it differs, one sways its
 * node around the pose taken at start, and one switches scenery by its facing. The last runs in
 * the late update and falls back to the race rig's current camera when there is no main camera.
 */
#include "car/camera/scene_camera_aids.h"

#include "car/camera/drift_camera.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <cmath>
#include <numbers>

namespace cs {

void CameraAdjuster::Update() {
  Camera* camera = Camera::Main(GetWorld());
  if (!camera) {
    Log::Info("null main cam!!!");
    return;
  }
  if (camera->viewport != viewportRect) {
    camera->viewport = viewportRect;
    Log::Info("set viewport");
  }
}

void CameraUIBreath::OnStart() {
  pos = pos2 = GetNode().Position();
  rot = GetNode().Rotation();
}

void CameraUIBreath::Update() {
  t += GetWorld().Time().delta;
  pos2.y = pos.y + 0.01f * std::sin(t);
  GetNode().SetPosition(pos2);
  const Vec3 e = ToEuler(rot);
  // The half-turn shift flips the sine, so at the top of the bob the pitch is 0.2 degrees above
  // its start. Working from the stored rotation keeps errors from piling up.
  GetNode().SetRotation(FromEuler({e.x - 0.2f * std::sin(t + std::numbers::pi_v<float>), e.y, e.z}));
}

void HideBack::LateUpdate() {
  if (!container) return;
  const Node* eye = nullptr;
  if (Camera* main = Camera::Main(GetWorld())) {
    eye = &main->GetNode();
  } else if (DriftCamera* rig = DriftCamera::instance.TryGet()) {
    eye = rig->currentCamera();
  }
  if (!eye) return;
  const Vec3 forward = eye->Rotation() * kForward;
  for (Node& child : container->Children()) {
    const bool facing = glm::dot(forward, child.Rotation() * kForward) < 0;
    if (child.Active() == facing) continue;
    child.SetActive(facing);
    if (!facing) continue;
    if (auto* renderer = child.Get<MeshRenderer>()) renderer->SetEnabled(true);
    if (auto* collider = child.Get<Collider>()) collider->SetEnabled(true);
  }
}

}  // namespace cs
