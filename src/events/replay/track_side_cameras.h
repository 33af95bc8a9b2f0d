#pragma once
// The track-side cameras of a replay: a lens that stands at whichever roadside spot is nearest the watched car,
// turns to follow it and zooms in with distance. It lives on the race camera's CCTV group node, whose children
// are the spots.
#include "car/camera/camera_group_link.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class Camera;
class DriftCamera;
class Node;

class TrackSideCameras final : public Component, public ICameraGroupLink {
 public:
  static constexpr float kFramedSize = 9;     // m of the scene kept in view around the car
  static constexpr float kWidestView = 55;    // degrees
  static constexpr float kNarrowestView = 6;  // degrees
  static constexpr float kCutMargin = 0.8f;   // a spot must be this much nearer than the current one to cut to it

  void active(DriftCamera& rig, Node& target) override;

 protected:
  void LateUpdate() override;

 private:
  Node* NearestSpot(const Node& target) const;
  void Aim(const Node& target);

  Ref<DriftCamera> rig_;
  Ref<Node> target_;
  Ref<Node> lens_;
  Ref<Node> spot_;
};

}  // namespace cs
