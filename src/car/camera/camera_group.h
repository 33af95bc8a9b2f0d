#pragma once
// A group of track-side cameras: picks the one that sees the car best, then cuts from camera to camera as the
// car passes their trigger points. The race camera switches one group on for its CCTV view.
#include "car/camera/camera_group_link.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class Node;

class CameraGroup : public Component, public ICameraGroupLink {
 public:
  static constexpr float kTriggerRadius = 12;  // m from a trigger point to the car

  /// Each carries a SecondaryCamera and a Camera; set by the track's author, at least one.
  std::vector<Ref<Node>> cameras;
  Ref<Node> currentCamera;
  Ref<Node> target;

  void StartGroup(Node& car);
  Node* findNearestCamera() const;
  void active(DriftCamera& rig, Node& car) override;

 protected:
  void Update() override;

 private:
  void TurnOn(Node& camera);
};

}  // namespace cs
