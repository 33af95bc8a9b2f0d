/*
 * Restarts the idle clip on a frame that finds it stopped, and sets an object down once on the
 * ground beneath it, tilted to the surface.
 */
#include "car/presentation/driver_animation.h"

#include "car/presentation/from_to_rotation.h"
#include "car/presentation/stick_to_the_ground.h"
#include "engine/physics/physics_system.h"
#include "engine/render/animation.h"
#include "engine/scene/node.h"

namespace cs {

void DriverAnimation::OnCreate() {
  if (!anim) {
    if (auto* found = GetNode().GetInChildren<Animation>()) anim = *found;
  }
}

void DriverAnimation::Update() {
  if (anim && !anim->IsPlaying("STAND1")) anim->Play("STAND1");
}

void StickToTheGround::OnStart() {
  Node& self = GetNode();
  if (auto* physics = PhysicsSystem::Of(GetWorld())) {
    const LayerMask ground = PhysicsLayers::Bit(PhysicsLayers::Define("Ground"));
    // The ray starts above the node, so one sunk slightly into the ground still finds the surface.
    // On a miss the node keeps its pose.
    if (auto hit = physics->Physics().Raycast(self.Position() + kUp, -kUp, 2, ground)) {
      self.SetRotation(FromTo(self.Rotation() * kForward, hit->normal) * self.Rotation());
      self.SetPosition(hit->point);
    }
  }
  Destroy();
}

}  // namespace cs
