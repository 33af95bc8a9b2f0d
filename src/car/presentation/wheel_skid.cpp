/*
 * Each frame the component tests the wheel's axle for braking or sliding and either adds a section
 * to the skid marks or ends the current chain. SetOwner has to run after the position is set,
 * because it settles there whether the wheel has a damper. The chain lives in lastSkid and
 * intensity, which BreakChain resets together, so a later mark starts apart from the old one and
 * fades in again.
 */
#include "car/presentation/wheel_skid.h"

#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "core/math_utils.h"
#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <cmath>
#include <string>

namespace cs {

namespace {
constexpr float kMovingSpeed = 0.1f;   // m/s: slower leaves no mark
constexpr float kMarkStrength = 0.3f;  // marks fade in toward this

}  // namespace

void WheelSkid::SetOwner(DriftCarV4& owner) {
  car = owner;
  // Worked out once here; changing the position later does not refresh it, and while it is false
  // BoundDamper returns null and no mark is drawn.
  hasDamper_ = position == PositionType::FL || position == PositionType::FR || position == PositionType::RL ||
               position == PositionType::RR;
  if (!hasDamper_) {
    Log::Error("{}'s WheelSkid position not set : {}", owner.GetNode().Name(), NameOf(position));
  }
}

Damper* WheelSkid::BoundDamper() const {
  if (!hasDamper_ || !car || !car->suspSim) return nullptr;
  Suspension& sus = *car->suspSim;
  switch (position) {
    case PositionType::FL:
      return &sus.dFL;
    case PositionType::FR:
      return &sus.dFR;
    case PositionType::RL:
      return &sus.dRL;
    case PositionType::RR:
      return &sus.dRR;
    default:
      return nullptr;
  }
}

void WheelSkid::OnStart() {
  groundMask = PhysicsLayers::Bit(PhysicsLayers::Define("Ground"));
}

void WheelSkid::BreakChain() {
  lastSkid = -1;
  intensity = 0;
}

void WheelSkid::LateUpdate() {
  if (!car || !skidmarks || !car->suspSim) return;
  const DriftCarV4& c = *car;
  const Suspension& sus = *c.suspSim;
  bool marks = false;
  if (IsFrontWheel()) {
    marks = sus.IsFrontOnground() && (c.dv.brake > 0 || c.isFullLocked || c.isAtTheEdge) && c.speed > kMovingSpeed;
  } else {
    marks = (c.toggleDrift || c.dv.handBrake > 0) && sus.IsRearOnground() && std::abs(c.speed) > kMovingSpeed;
  }
  if (marks) {
    DoSkidMark();
  } else {
    BreakChain();
  }
}

void WheelSkid::DoSkidMark() {
  Damper* damper = BoundDamper();
  // The axle test covers both wheels, so a single wheel in the air still has to be ruled out here.
  if (!damper || damper->insky) {
    BreakChain();
    return;
  }
  const float dt = MathUtils::DtSmoothClamped();
  Vec3 point, normal;
  if (car->noneSimulation()) {
    if (IsNeedRenderSkidmark && !IsNeedRenderSkidmark(*car)) {
      BreakChain();
      return;
    }
    auto* physics = PhysicsSystem::Of(GetWorld());
    const Vec3 above = GetNode().Position() + kUp;
    // The ray starts 1 m above the wheel node and is 2 m long, so it finds ground down to 1 m
    // below the node.
    auto hit = physics ? physics->Physics().Raycast(above, -kUp, 2, groundMask) : std::nullopt;
    if (!hit) {
      BreakChain();
      return;
    }
    point = hit->point;
    normal = hit->normal;
  } else {
    // Moves the contact point ahead by half a frame's travel: at 20 m/s and 0.02 s that is 0.2 m.
    point = damper->lastBottomPos + car->moveDirection * (dt * car->speed * 0.5f);
    normal = damper->normal;
  }
  // Closes a share of the remaining gap each frame: at 0.02 s the share is 0.2, giving 0.06, then
  // 0.108. The clamp stops a long frame from overshooting the target.
  intensity += Clamp01(10 * dt) * (kMarkStrength - intensity);
  // The returned index is kept and passed back next frame, which joins the sections; -1 stands for
  // no previous section.
  lastSkid = skidmarks->AddSkidMark(point, normal, intensity, lastSkid);
}

}  // namespace cs
