#pragma once
// A fixed camera beside the track: takes over near its trigger point, keeps the car in frame and zooms by
// distance. Placed by the track's author in a CCTV group.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>

namespace cs {

class Node;

class SecondaryCamera : public Component {
 public:
  /// The author's marker; its position becomes triggerPoint and the marker goes when the camera is created.
  Ref<Node> TRIGGER;
  Ref<Node> singleTarget;
  Vec3 triggerPoint{0};
  bool autoZoom = true;
  Ref<Node> ghostCamera;
  bool autoTrack = true;
  float extraZoomOut = 0;  // degrees added to the field of view

  /// The race type being run; unset means a free run.
  static inline std::function<std::int32_t()> raceType;
  /// The in-game billboard hook: gives a new track-side camera its ad looper.
  static inline std::function<void(Node& camera)> addAdsLooper;

  /// Where this camera takes over; the marker's position while the camera has not been switched on yet.
  Vec3 TriggerPoint() const;
  /// One tracking and zoom step at once.
  void instantFresh();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
