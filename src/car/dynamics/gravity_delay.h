#pragma once
// A track scene's hold on the physics gravity while it settles.
#include "engine/base/maths.h"
#include "engine/scene/component.h"

namespace cs {

/// Holds the physics gravity off for the first frames of a scene, so cars settle before anything falls. The scene
/// owns it; leaving the scene early gives the gravity back.
class GravityDelay final : public Component {
 public:
  Vec3 gravity{0};      // the physics gravity it holds back, m/s²
  int delayFrames = 8;  // frames still to wait

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Release();

  bool holding_ = false;
};

}  // namespace cs
