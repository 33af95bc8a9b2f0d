#pragma once
// The chase judges of a tandem battle: closeness to a target point just behind the leader.
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/course_feedback.h"
#include "events/course/judged_car.h"
#include "events/course/path_traversal.h"

#include <array>
#include <limits>
#include <string>

namespace cs {

namespace ui {
class Text;
}

/// One per track scene, under its score objects. Works out a target just behind the leader, measures the chaser's
/// ground distance to it, turns it into a closeness ratio (1 at 1 m or less, 0 at 20 m or more) and pays it for
/// every course point the chaser passes. Shows a spinning dot at the target, an arrow at the chaser and a label.
class ChaseLine : public Component {
 public:
  static constexpr float PERFECT_DISTANCE = 1;  // m
  static constexpr float BAD_DISTANCE = 20;     // m
  static constexpr float kSpin = 180;           // degrees per second of the dot

  Ref<Node> dot;
  Ref<Node> arrow;
  float distance = std::numeric_limits<float>::infinity();
  const PathTraversal* headTranversal = nullptr;  // the scorer's, replaced at every reset
  const PathTraversal* backTranversal = nullptr;
  bool heroLeader = false;
  Ref<LineRenderer> line;
  float ratio = 0;
  float scoreBase = 0.5f;  // points per metre at ratio 1
  float width = 2.2f;      // m, the leader's footprint
  float length = 4;
  float textUpdateTime = 0;
  bool visible = true;
  float yRotation = 0;
  // The distance label: its text and screen point, and the drawn label made from "UI/SimpleText" by `Init`.
  std::string text;
  Vec2 textPosition{0};
  bool textShown = false;
  Ref<ui::Text> label;
  /// Where the target point was put last, world space.
  Vec3 target{0};

  /// Makes the label under the race UI root, hidden; none without a root or the template.
  void Init(Node* uiRoot);
  void Reset(const PathTraversal* head, const PathTraversal* back, bool heroLeader, float scoreBase, bool visible);
  void SetVisible(bool show);
  void Hide();
  bool Check(const JudgedCar& headCar, const JudgedCar& backCar, float dt, CourseFeedback& feedback, float& gainScore);
  void UpdateBox(const JudgedCar& headCar, const JudgedCar& backCar, float dt, CourseFeedback& feedback);

 protected:
  void OnCreate() override;

 private:
  void PlaceLabel(const JudgedCar& backCar, CourseFeedback& feedback);
  void ShowLabel(bool show);
};

enum class ChaseBoxType { PATH = 0, PATH_DIST = 1, MOVE_DIRECTION = 2, CURVE = 3 };

/// A self-contained chase judge on a rectangle behind the leader; acts only when an owner gives it its cars and
/// calls it every frame.
class ChaseBox : public Component {
 public:
  ChaseBoxType type = ChaseBoxType::PATH;
  float width = 10;
  float length = 10;
  bool showRect = true;
  Ref<LineRenderer> line;
  Rgba8 color{};
  float lerpAvgAngle = 0;
  Rgba8 color2{};
  std::array<Vec3, 5> positions{};

  /// The leader's traversal, for the curve-following rectangle; may be none.
  void SetCars(const PathTraversal* headTraversal) { headTraversal_ = headTraversal; }
  bool Check(const JudgedCar& headCar, const JudgedCar& backCar, float dt, float score, float& gainScore);
  void NoCheck(const JudgedCar& headCar, float dt);
  void Hide();
  void Reset() {}
  void UpdateBox(const JudgedCar& headCar, float dt);
  bool Inside(Vec3 position) const;

 protected:
  void OnCreate() override;

 private:
  void Colour(Rgba8 c);
  const PathTraversal* headTraversal_ = nullptr;
};

}  // namespace cs
