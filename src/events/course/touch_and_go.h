#pragma once
// Wall zones: bring the body as close to the wall as possible while drifting sideways and fast.
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/course_feedback.h"
#include "events/course/judged_car.h"
#include "events/course/wall_zone_text.h"

#include <limits>
#include <vector>

namespace cs {

/// One flat quad standing on a wall, facing the track: the node's unit quad (local x and y from −0.5 to 0.5,
/// sized by its scale), its forward axis pointing into the wall.
class TouchPlane : public Component {
 public:
  /// From the wall towards the track: the node's backward direction.
  Vec3 normal() const;
  /// Projects `p` onto the plane; false when the foot falls outside the quad. A probe behind the plane counts 0.
  bool Check(Vec3 p, float& dist, Vec3& hit) const;

 protected:
  void OnCreate() override;
};

/// A wall zone of one course zone. While the car's body is within the trigger distance of a plane it records the
/// nearest distance and, within the scoring distance, drift angle and speed; when the car leaves, the zone scores
/// once: a third each for closeness, mean angle and mean speed. The scorer checks it once per late pass.
class TouchAndGo : public Component {
 public:
  int zoneIndex = 0;
  Ref<Node> cube;
  float totalScore = 5;
  float maxScoreDistance = 1;     // m
  float maxTriggerDistance = 14;  // m
  float maxScoreAngle = 60;       // degrees
  float maxScoreSpeed = 80;       // km/h
  bool past = false;
  bool ramWall = false;
  bool failed = false;
  bool touching = false;
  float minDist = std::numeric_limits<float>::infinity();
  bool visible = false;
  std::vector<Ref<TouchPlane>> touchPlanes;
  Ref<LineRenderer> line;
  float textUpdateTime = 0;
  std::vector<float> angles;
  std::vector<float> speeds;  // m/s
  Ref<WallZoneText> wallZoneText;
  float maxDriftAngle = 0;

  /// Prepares a pass. With `uiRoot`, the first visible reset makes the label from "UI/WallZoneText" under it.
  void Reset(bool visible, Node* uiRoot = nullptr);
  /// True only in the check that ends the pass, with its gain.
  bool Check(const JudgedCar& car, float frameTime, CourseFeedback& feedback, float& gainScore);
  bool CheckDistances(const JudgedCar& car, float& min_distance, Vec3& min_origin, Vec3& min_hit) const;
  void SetFailed();

 protected:
  void OnCreate() override;

 private:
  void LineOff();
  void HideLabel();
};

}  // namespace cs
