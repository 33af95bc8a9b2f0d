/*
 * Shifts seats and belts sideways to match the driver model's distance from the centre line, and
 * swaps belts between fastened and loose. The shift is made once, at start, from the steering
 * wheel component found above. A harness also registers with the chassis then, and leaves it when
 * destroyed.
 */
#include "car/presentation/harness.h"

#include "car/assembly/body_roll.h"
#include "car/presentation/steer_wheel.h"
#include "engine/scene/node.h"

#include <cmath>

namespace cs {

namespace {

/// How far the driver sits from the car's centre line, from the driver model of the car around `node`.
float DriverTrack(const Node& node) {
  const SteerWheel* wheel = node.GetInParent<SteerWheel>();
  // The sign is dropped, so a driver at x -0.4 or 0.4 gives 0.4 either way. Zero puts both sides
  // on the centre line.
  return wheel && wheel->driver ? std::abs(wheel->driver->LocalPosition().x) : 0.0f;
}

void MoveAcross(const Ref<Node>& node, float x, Vec3 keep) {
  if (node) node->SetLocalPosition({x, keep.y, keep.z});
}

void Switch(const Ref<Node>& on, const Ref<Node>& off, bool fastened) {
  if (on) on->SetActive(fastened);
  if (off) off->SetActive(!fastened);
}

}  // namespace

void Seat::OnStart() {
  const float x = DriverTrack(GetNode());
  if (!L) return;
  MoveAcross(L, -x, L->LocalPosition());
  const Vec3 left = L->LocalPosition();
  // The right seat takes over the left one's height and depth.
  MoveAcross(R, x, left);
}

void Harness::Lon() {
  Switch(lOn, lOff, true);
}
void Harness::Loff() {
  Switch(lOn, lOff, false);
}
void Harness::Ron() {
  Switch(rOn, rOff, true);
}
void Harness::Roff() {
  Switch(rOn, rOff, false);
}

void Harness::OnStart() {
  if (auto* roll = GetNode().GetInParent<BodyRoll>()) {
    roll->addHarness(*this);
    registeredWith_ = *roll;
  }
  const float x = DriverTrack(GetNode());
  if (lOn && lOn->Parent()) MoveAcross(Ref<Node>(lOn->Parent()), -x, lOn->Parent()->LocalPosition());
  if (rOn && rOn->Parent()) MoveAcross(Ref<Node>(rOn->Parent()), x, rOn->Parent()->LocalPosition());
}

void Harness::OnDestroy() {
  // The chassis may be gone before its harness.
  if (registeredWith_.Live()) registeredWith_->removeHarness(*this);
}

}  // namespace cs
