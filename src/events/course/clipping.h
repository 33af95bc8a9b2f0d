#pragma once
// Clipping marks: small boxes beside the ideal line that the body should brush while drifting past.
#include "engine/base/bezier_path.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/course_feedback.h"
#include "events/course/judged_car.h"
#include "events/course/trigger_material.h"
#include "events/race/i_combo.h"

#include <vector>

namespace cs {

/// One mark, made from the template "ClippingPointStripBox": a box on the ground hit by the car's body.
class ClippingPointStripBox : public Component {
 public:
  static constexpr float OriginRadius = 1.25f;  // m: the radius at which the mesh has its template size
  static constexpr float kFarTest = 20;         // m beyond the radius at which the body is not even looked at
  static const Vec3 OriginScale;

  Ref<Node> box;
  Ref<MeshRenderer> meshRenderer;
  Ref<TriggerMaterial> triggerMaterial;
  bool hitted = false;
  bool failed = false;
  Vec3 originPos{0};
  float score = 0;
  float radius = 1.25f;  // m

  void Init(Vec3 position, float boxScore, float hitRadius);
  bool CheckHit(const JudgedCar& car) const;
  bool CheckHit(const JudgedCar& car, float boxScore) {
    score = boxScore;
    return CheckHit(car);
  }
  void BoomHit(CourseFeedback& feedback);
  void SetFailed();
  void SetHide();
  void Reset(bool visible);

 protected:
  void OnCreate() override;
};

/// Makes the mark template's object under `parent`; none, with an error once, when the template is missing.
ClippingPointStripBox* MakeClippingBox(Node& parent);

/// One mark of one course zone, worth its whole score once per run.
class ClippingPoint : public Component {
 public:
  int zoneIndex = 0;
  float totalScore = 6;
  float pointRadius = 1.25f;
  bool traversed = false;
  bool visible = false;
  float actualScore = 0;
  Ref<ClippingPointStripBox> box;

  void Reset(bool visible);
  bool Check(const JudgedCar& car, CourseFeedback& feedback);
  void SetFailed();
  float GetActualScore() const { return actualScore; }

  static Vec3 RaycastToGround(const World& world, Vec3 p, float searchDist);
  static Vec3 ProjectPointNoneY(Vec3 p, float radians, float length);

 protected:
  void OnCreate() override;
};

/// A curve whose boxes sit `length` metres to its right; the placer of a clipping zone or a gymkhana row.
class ClippingCurve : public Component, public BezierPath {
 public:
  int zoneIndex = 0;
  int clippingLines = 10;
  float length = 5;  // m to the right of the curve
  float pointRadius = 1.25f;
  float totalScore = 10;
  bool visible = false;
  int pointChecked = 0;
  std::vector<Ref<ClippingPointStripBox>> boxes;

  void SetFailed();

 protected:
  void OnCreate() override;
};

/// A row of boxes beside a zone: each pays a share of the score, all of them add half the score again.
class ClippingZone : public ClippingCurve {
 public:
  void Reset(bool visible);
  bool Check(const JudgedCar& car, CourseFeedback& feedback, float& gainScore);
};

/// The gymkhana row, driven in laps: boxes hit while drifting without pauses; scores shrink lap by lap, a combo
/// multiplier applies, and a broken lap disables the row for 3 s.
class ClippingGymk : public ClippingCurve {
 public:
  enum class State { Ready = 0, Acting = 1, Disabled = 2, Wait = 3 };
  static constexpr float DisableDuration = 3;  // s
  static constexpr float kMaxGap = 1.5f;       // s between two boxes of a lap

  ClippingGymk() { visible = true; }

  State state = State::Ready;
  float disabledTime = 0;
  float lastCheckPointTime = 0;
  int lapCount = 0;
  float timer = 0;
  ICombo* combo = nullptr;  // the gymkhana race's, which outlives its rows

  void Reset(ICombo* combo, bool visible);
  void ClearStates();
  bool Check(const JudgedCar& car, float frameTime, CourseFeedback& feedback, float& gainScore);
  float GetScoreMultipliler() const { return MultiplierFor(lapCount); }

 private:
  static float MultiplierFor(int laps) { return laps < 2 ? 1.0f : laps == 2 ? 0.5f : 0.1f; }
  float Combo() const { return combo ? combo->GetCombo() : 1; }
};

}  // namespace cs
