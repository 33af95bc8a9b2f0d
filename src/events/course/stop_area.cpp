/*
 * Judges a parking stop in steps spread over several checks: the whole car must enter the box,
 * then come to rest in it, and only then is its direction compared with the box. A wall hit or a
 * crooked stop goes through Disable, which starts a countdown that Check itself runs down with the
 * car's dt. The trigger material is switched at these changes of state to show normal, pass or
 * fail.
 */
#include "events/course/stop_area.h"

#include "core/math_utils.h"
#include "engine/scene/node.h"

#include <fmt/format.h>
#include <cmath>
#include <variant>

namespace cs {

void StopArea::OnCreate() {
  if (auto* collider = GetNode().Get<Collider>()) box = *collider;
  if (auto* material = GetNode().GetInChildren<TriggerMaterial>()) triggerMaterial = *material;
  // Only the children are searched, and the first one that yields a renderer wins; Reset later
  // shows or hides just that mesh.
  for (Node& child : GetNode().Children()) {
    if (auto* mesh = child.GetInChildren<MeshRenderer>()) {
      meshRenderer = *mesh;
      break;
    }
  }
}

bool StopArea::Contains(Vec3 point) const {
  if (!box) return false;
  const auto* shape = std::get_if<BoxShape>(&box->Shape());
  if (!shape) return false;
  // In the collider's local space the box is axis-aligned, so three comparisons are enough however
  // the node is turned or scaled. The faces count as inside: with half extents of 2, a local x of
  // 2 passes.
  const Vec3 local = box->GetNode().InverseTransformPoint(point) - box->Center();
  return std::abs(local.x) <= shape->halfExtents.x && std::abs(local.y) <= shape->halfExtents.y &&
         std::abs(local.z) <= shape->halfExtents.z;
}

void StopArea::Reset(ICombo* raceCombo, bool visible) {
  combo = raceCombo;
  inArea = false;
  active = true;
  if (meshRenderer) meshRenderer->SetEnabled(visible);
  if (triggerMaterial) triggerMaterial->SetNormal();
}

void StopArea::Disable() {
  diableDuration = kDisableTime;
  if (triggerMaterial) triggerMaterial->SetFail();
  active = false;
}

bool StopArea::Check(const JudgedCar& car, CourseFeedback& feedback, float& gainScore) {
  gainScore = 0;
  const bool inside = Contains(car.position);
  // The countdown also runs while the car stands in the box, but the area comes back only once the
  // car's position is outside it, so the car has to drive in again.
  if (!active) {
    diableDuration -= car.dt;
    if (diableDuration < 0 && !inside) {
      active = true;
      if (triggerMaterial) triggerMaterial->SetNormal();
      diableDuration = 0;
    }
    return false;
  }
  // A wall hit disables the area wherever the car is; the sound and the tip are kept for a car
  // inside the box.
  if (car.justHitWall) {
    Disable();
    if (inside) {
      feedback.PlaySound("Sound/UI/ERROR", 1, 1);
      if (feedback.RaceTips() <= 1) feedback.ShowTip("hitwall", 1);
    }
    return false;
  }
  auto tyresInside = [&] {
    for (const Vec3& tyre : car.tyres) {
      if (!Contains(tyre)) return false;
    }
    return true;
  };
  // The entering check always returns false, so a stop can score in the next check at the
  // earliest.
  if (!inArea) {
    if (inside && tyresInside()) {
      inArea = true;
      if (triggerMaterial) triggerMaterial->SetPass();
    }
    return false;
  }
  if (!inside || !tyresInside()) {
    inArea = false;
    if (triggerMaterial) triggerMaterial->SetNormal();
    return false;
  }
  if (std::abs(car.speed) >= kStopped) return false;
  const Vec3 boxForward = box ? box->GetNode().TransformDirection(kForward) : kForward;
  const float a = std::abs(MathUtils::VectorAngle2(car.forward, boxForward));
  // Both limits are exclusive: 10 and 172 degrees pass, 15 and 90 do not.
  if (a < kMaxAngle || a > 180 - kMaxAngle) {
    // Success leaves the state as it is, so further checks of the parked car would score again;
    // the caller has to act on the first true. With score 10 and a combo of 3 the gain is 30.
    gainScore = score * (combo ? combo->GetCombo() : 1);
    BoomHit(gainScore, feedback);
    return true;
  }
  Disable();
  feedback.PlaySound("Sound/UI/ERROR", 1, 1);
  if (feedback.RaceTips() <= 1) feedback.ShowTip("wrongway", 1);
  return false;
}

void StopArea::BoomHit(float sc, CourseFeedback& feedback) {
  // A box that was reset as invisible still gives its score, but without sound or text.
  if (!meshRenderer || !meshRenderer->Enabled()) return;
  feedback.PlaySound("Sound/UI/coin04", 0.15f, 1);
  const Vec2 size = feedback.ScreenSize();
  feedback.PopOutText(fmt::format("Nice Parking +{}!", sc), {0.52f, 0.98f, 0.43f, 1},
                      {size.x * 0.5f, size.y * 0.7083333f}, 80, 1.5f);
}

}  // namespace cs
