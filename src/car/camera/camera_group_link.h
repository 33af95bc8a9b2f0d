#pragma once
// How the race camera hands the picture to a track-side camera group.

namespace cs {

class DriftCamera;
class Node;

/// Carried by each node of DriftCamera::CCTV_GROUP.
class ICameraGroupLink {
 public:
  virtual ~ICameraGroupLink() = default;
  /// Starts showing `target`; the group sets the rig's current camera itself.
  virtual void active(DriftCamera& rig, Node& target) = 0;
};

}  // namespace cs
