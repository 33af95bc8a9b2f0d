/*
 * Keeps one camera on a watched car from the nearest child node of its own group. Activation makes
 * the lens if there is none, aims it and hands it to the rig; after that each late update picks
 * the spot again and sets position, rotation and field of view.
 */
#include "events/replay/track_side_cameras.h"

#include "car/camera/drift_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace cs {

void TrackSideCameras::active(DriftCamera& rig, Node& target) {
  rig_ = rig;
  target_ = target;
  if (!lens_) {
    Node& lens = GetNode().AddChild("CCTV Lens");
    lens.Add<Camera>();
    lens_ = lens;
  }
  // With no current spot the first aim takes the plain nearest one, free of the cut margin.
  spot_.Reset();
  Aim(target);
  rig.currentCamera(lens_.TryGet());
}

Node* TrackSideCameras::NearestSpot(const Node& target) const {
  Node* nearest = nullptr;
  float best = 0;
  for (Node& spot : GetNode().Children()) {
    if (&spot == lens_.TryGet()) continue;
    const float d = glm::distance(spot.Position(), target.Position());
    if (!nearest || d < best) {
      nearest = &spot;
      best = d;
    }
  }
  // Cut only to a clearly nearer spot, so the view does not flicker between two at equal distance.
  if (const Node* current = spot_.TryGet(); current && nearest && nearest != current &&
                                            best > kCutMargin * glm::distance(current->Position(), target.Position())) {
    // With the current spot 50 m away, one at 45 m is refused, as 45 > 0.8 * 50; one at 39 m wins.
    return const_cast<Node*>(current);
  }
  return nearest;
}

void TrackSideCameras::Aim(const Node& target) {
  Node* lens = lens_.TryGet();
  Node* spot = NearestSpot(target);
  if (!lens || !spot) return;
  spot_ = *spot;
  const Vec3 eye = spot->Position();
  const Vec3 toCar = target.Position() - eye;
  const float distance = glm::length(toCar);
  lens->SetPosition(eye);
  if (distance > 0.01f) lens->SetRotation(LookRotation(toCar / distance));
  if (Camera* camera = lens->Get<Camera>()) {
    // At 30 m, 2 * atan(4.5 / 30) gives about 17 degrees.
    const float view = glm::degrees(2 * std::atan2(kFramedSize / 2, std::max(distance, 0.01f)));
    camera->fieldOfView = std::clamp(view, kNarrowestView, kWidestView);
  }
}

void TrackSideCameras::LateUpdate() {
  if (const Node* target = target_.TryGet()) Aim(*target);
}

}  // namespace cs
