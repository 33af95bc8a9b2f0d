/*
 * Turns a flare to the camera each frame and scales it by how far off the lamp's axis it is seen.
 * The offset angle and full scale come from the starting pose, so they must be read before the
 * first LateUpdate turns the node.
 */
#include "car/presentation/light_flare_face_2_camera.h"

#include "car/camera/drift_camera.h"
#include "core/math_utils.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {
Vec3 DownOf(const Node& node) {
  return node.Rotation() * -kUp;
}
}  // namespace

Node* lightFlareFace2Camera::ViewingCamera(const World& world) {
  if (Camera* main = Camera::Main(world)) return &main->GetNode();
  DriftCamera* rig = DriftCamera::instance.TryGet();
  return rig ? rig->currentCamera() : nullptr;
}

void lightFlareFace2Camera::OnStart() {
  Node& self = GetNode();
  originScale = self.LocalScale();
  const Vec3 down = self.Parent() ? DownOf(*self.Parent()) : -kUp;
  forwardOffsetAngle = MathUtils::VectorAngle2(self.Rotation() * kForward, down);
}

void lightFlareFace2Camera::LateUpdate() {
  Node* camera = ViewingCamera(GetWorld());
  if (!camera) return;
  Node& self = GetNode();
  const Vec3 toCamera = camera->Position() - self.Position();
  if (glm::length(toCamera) > 1e-6f) self.SetRotation(LookRotation(glm::normalize(toCamera), kUp));
  const Vec3 down = self.Parent() ? DownOf(*self.Parent()) : -kUp;
  const float a = std::abs(MathUtils::VectorAngle2(down, toCamera) + forwardOffsetAngle);
  // Works from the starting scale so shrinking does not build up over frames. With maxAngle at 90,
  // an angle of 95 gives 10 - 9.5, half size.
  self.SetLocalScale(originScale * ScaleAt(a));
}

}  // namespace cs
