/*
 * Aims a track-side camera at its target and sets the lens from the distance, once per frame or on
 * demand through instantFresh. Creation turns the marker into a stored point, and TriggerPoint
 * answers from whichever of the two exists.
 */
#include "car/camera/secondary_camera.h"

#include "car/camera/curve_data.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"

namespace cs {

namespace {
constexpr float kLookAbove = 0.6f;  // m above the car's origin
}

void SecondaryCamera::OnCreate() {
  if (TRIGGER) {
    // The position has to be copied before the marker is destroyed, since TriggerPoint relies on
    // it afterwards.
    triggerPoint = TRIGGER->Position();
    TRIGGER->Destroy();
    TRIGGER.Reset();
  }
  if (addAdsLooper) addAdsLooper(GetNode());
  if (!GetNode().Get<AudioListener>()) GetNode().Add<AudioListener>();
}

Vec3 SecondaryCamera::TriggerPoint() const {
  return TRIGGER ? TRIGGER->Position() : triggerPoint;
}

void SecondaryCamera::OnStart() {
  Node& ghost = GetNode().AddChild("ghostCamera");
  ghost.SetPosition(GetNode().Position());
  ghostCamera = ghost;
}

void SecondaryCamera::Update() {
  if (singleTarget) instantFresh();
}

void SecondaryCamera::instantFresh() {
  if (!singleTarget) return;
  Node& self = GetNode();
  const Vec3 target = singleTarget->Position();
  if (autoTrack) {
    const Vec3 look = target + kLookAbove * kUp - self.Position();
    // A target at the camera's own position gives no direction to normalise, so the old rotation
    // stays.
    if (glm::length(look) > 1e-6f) self.SetRotation(LookRotation(glm::normalize(look), kUp));
  }
  if (!autoZoom) return;
  Camera* lens = self.Get<Camera>();
  CurveData* curve = CurveData::instance();
  if (!lens || !curve) return;
  const std::int32_t type = raceType ? raceType() : 0;
  // Race types other than 0 and 1 get one extra degree of view.
  const float wider = type == 0 || type == 1 ? 0.0f : 1.0f;
  lens->fieldOfView = extraZoomOut + wider + curve->cameraDist2FOV.Evaluate(glm::length(target - self.Position()));
}

}  // namespace cs
