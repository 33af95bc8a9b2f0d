#pragma once
// The parking box that ends a gymkhana run.
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/course_feedback.h"
#include "events/course/judged_car.h"
#include "events/course/trigger_material.h"
#include "events/race/i_combo.h"

namespace cs {

/// The stop box: stop with all four tyres inside and the car aligned with the box (either way, within 15°).
/// Hitting a wall while it is active, or stopping crooked, disables it for 3 s. The box collider's forward axis
/// is the parking direction; the mesh and its trigger material sit in the children.
class StopArea : public Component {
 public:
  static constexpr float kDisableTime = 3;   // s
  static constexpr float kMaxAngle = 15;     // degrees off the box's axis, either way
  static constexpr float kStopped = 0.001f;  // m/s

  float score = 10;
  Ref<Collider> box;
  Ref<TriggerMaterial> triggerMaterial;
  Ref<MeshRenderer> meshRenderer;
  bool inArea = false;
  bool active = true;
  float diableDuration = 0;
  ICombo* combo = nullptr;  // the gymkhana race's, which outlives its elements

  void Reset(ICombo* combo, bool visible);
  /// True on a good stop, with its gain.
  bool Check(const JudgedCar& car, CourseFeedback& feedback, float& gainScore);
  void BoomHit(float sc, CourseFeedback& feedback);
  /// Whether a world point lies inside the box collider.
  bool Contains(Vec3 point) const;

 protected:
  void OnCreate() override;

 private:
  void Disable();
};

}  // namespace cs
