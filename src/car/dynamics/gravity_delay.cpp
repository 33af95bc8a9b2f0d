#include "car/dynamics/gravity_delay.h"

#include "engine/physics/physics_system.h"
#include "engine/scene/world.h"

namespace cs {

void GravityDelay::OnCreate() {
  if (PhysicsSystem* physics = PhysicsSystem::Of(GetWorld())) {
    gravity = physics->Physics().Gravity();
    physics->Physics().SetGravity(Vec3(0));
    holding_ = true;
  }
}

void GravityDelay::Update() {
  if (delayFrames <= 0) return;
  --delayFrames;
  if (delayFrames == 0) Release();
}

// The physics outlives the scene: a scene left within its first frames must not take the gravity with it.
void GravityDelay::OnDestroy() {
  Release();
}

void GravityDelay::Release() {
  if (!holding_) return;
  holding_ = false;
  if (PhysicsSystem* physics = PhysicsSystem::Of(GetWorld())) physics->Physics().SetGravity(gravity);
}

}  // namespace cs
