#pragma once
// A volume on the track: a car whose position is inside it has left the track.
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

/// Marks a convex volume (a box or hull collider on the same node) that holds every place off the track.
class FailCollider : public Component {
 public:
  Ref<Collider> failCollider;

  /// Inside the volume's world bounding box, and a ray from `position` towards the box centre crosses no surface.
  bool CheckHit(Vec3 position) const;

 protected:
  void OnCreate() override;
};

}  // namespace cs
