/*
 * Judges how closely a chasing car follows the leader, in two independent ways. ChaseLine::Check
 * calls UpdateBox, which derives a target behind the leader, the chaser's distance to it and a
 * ratio, and then pays that ratio when the chaser's traversal has just advanced a point. UpdateBox
 * also moves the dot, arrow and label. ChaseBox::Check rebuilds a rectangle behind the leader,
 * tests the chaser with Inside and pays by time. Results stay in fields, so they are as old as the
 * last UpdateBox.
 */
#include "events/course/chase_line.h"

#include "core/math_utils.h"
#include "engine/base/colour_byte.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/course/course_ground.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace cs {

namespace {
constexpr float kTextInterval = 0.1f;  // s between label rewrites
constexpr const char* kLabelTemplate = "UI/SimpleText";
constexpr Vec4 kLabelColour{1, 0.945f, 0.167f, 1};
constexpr float kLabelScale = 0.5f;
constexpr float kRad = 0.017453292f;

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}
Vec3 TurnY(Vec3 v, float degrees) {
  return AngleAxis(degrees, kUp) * v;
}

/// Spherical blend of two directions, unclamped; a straight blend when they are (anti)parallel.
Vec3 SlerpDirection(Vec3 from, Vec3 to, float t) {
  const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosine);
  const float sine = std::sin(angle);
  if (sine < 1e-5f) return glm::mix(from, to, t);
  return from * (std::sin((1 - t) * angle) / sine) + to * (std::sin(t * angle) / sine);
}
}  // namespace

void ChaseLine::OnCreate() {
  distance = std::numeric_limits<float>::infinity();
  if (auto* found = GetNode().Get<LineRenderer>()) {
    line = *found;
    line->SetEnabled(false);
  }
}

void ChaseLine::Init(Node* uiRoot) {
  // A second call does nothing once a label exists, and an instance without a Text is destroyed
  // again.
  if (label || !uiRoot || !GetWorld().GetResources().FindTemplate(kLabelTemplate)) return;
  Node& made = GetWorld().Instantiate(kLabelTemplate, uiRoot);
  ui::Text* shown = made.Get<ui::Text>();
  if (!shown) shown = made.GetInChildren<ui::Text>();
  if (!shown) {
    made.Destroy();
    return;
  }
  label = *shown;
  shown->SetColour(kLabelColour);
  made.SetLocalScale(Vec3(kLabelScale));
  made.SetActive(false);
}

void ChaseLine::ShowLabel(bool show) {
  textShown = show;
  if (ui::Text* shown = label.TryGet()) shown->GetNode().SetActive(show);
}

// The traversals are borrowed and must stay alive until another Reset replaces them. Clearing
// textUpdateTime makes the next visible update rewrite the text at once.
void ChaseLine::Reset(const PathTraversal* head, const PathTraversal* back, bool isHeroLeader, float base,
                      bool isVisible) {
  visible = isVisible;
  headTranversal = head;
  backTranversal = back;
  heroLeader = isHeroLeader;
  scoreBase = base;
  ShowLabel(false);
  textUpdateTime = 0;
  if (arrow) arrow->SetActive(!heroLeader);
  if (dot) dot->SetActive(!heroLeader);
}

void ChaseLine::SetVisible(bool show) {
  visible = show;
  GetNode().SetActive(show);
  ShowLabel(show);
}

void ChaseLine::Hide() {
  GetNode().SetActive(false);
  ShowLabel(false);
}

void ChaseLine::UpdateBox(const JudgedCar& head, const JudgedCar& back, float dt, CourseFeedback& feedback) {
  if (!GetNode().Active()) {
    GetNode().SetActive(visible);
    ShowLabel(visible);
  }
  const float a = head.angleDrift * kRad;
  const float size = std::abs(a);
  const float g = width / 2 + 1;
  const float l = length / 2 + 1.8f;
  float h = g;
  // h reaches from the leader's centre to the edge of its padded footprint, against its motion. By
  // default g is 2.1 and l is 3.8: at 0 degrees h = 3.8, at 45 degrees tan 1 exceeds 0.55 and h =
  // 2.1 / 0.707 = 2.97, from 90 degrees on h = g. Small angles take the cosine branch, which
  // avoids dividing by sin 0.
  if (size < 90 * kRad) h = std::tan(size) > g / l ? g / std::sin(size) : l / std::cos(a);
  target = head.position - head.moveDirection * h;
  if (head.toggleDrift) {
    const Vec3 side = head.position + head.right * (head.angleDrift < 0 ? -2.0f : 2.0f);
    // A drift pulls the target towards a point 2 m beside the leader, on the side given by the
    // drift's sign. The share k is 0.3 at about 11 degrees and stays at 0.6 from 45 degrees on.
    const float k = std::min(0.6f * std::sqrt(std::min(size / 0.785f, 1.0f)), 1.0f);
    target = target + (side - target) * k;
  }

  distance = MathUtils::DistanceZX(target, back.position);
  // At 10.5 m this is 9.5 / 19 = 0.5, and 0.5 to the power 1.5 is about 0.35. Clamping comes first
  // because a negative base would give NaN.
  ratio = std::pow(Clamp01((BAD_DISTANCE - distance) / (BAD_DISTANCE - PERFECT_DISTANCE)), 1.5f);
  // A chaser more than 1 m ahead along the course earns nothing, however close it is.
  if (headTranversal && backTranversal && headTranversal->mainDistance() < backTranversal->mainDistance() - 1) {
    ratio = 0;
  }
  // Distance and ratio are already set here, so a hidden line still scores and skips only the
  // drawing.
  if (!visible) return;

  yRotation += dt * kSpin;
  if (const auto hit = RayGround(GetNode().GetWorld(), target, 1)) {
    target = hit->point;
    if (dot) dot->SetRotation(AngleAxis(yRotation, hit->normal) * AlignUp(Quat(1, 0, 0, 0), hit->normal));
  } else if (dot) {
    dot->SetRotation(AngleAxis(dt * kSpin, dot->TransformDirection(kUp)) * dot->Rotation());
  }
  if (dot) dot->SetPosition(target);
  if (arrow) {
    arrow->SetPosition(back.position);
    const Vec3 towards = Flat(target - back.position);
    if (glm::length(towards) > 1e-5f) arrow->SetRotation(LookRotation(towards));
    arrow->SetActive(!heroLeader && !feedback.HoodCamera());
  }
  PlaceLabel(back, feedback);
  if (textUpdateTime <= 0) {
    text = MathUtils::RoundString(distance, 1) + "M";
    textUpdateTime = kTextInterval;
    if (ui::Text* shown = label.TryGet()) shown->SetText(text);
  }
  if (ui::Text* shown = label.TryGet()) {
    // The label's point is in screen pixels; the canvas lays it out in its own units.
    ui::Element& element = ui::ElementOf(shown->GetNode());
    const ui::Canvas* canvas = element.GetCanvas();
    const float pixelsPerUnit = canvas && canvas->Scale() > 0 ? canvas->Scale() : 1;
    element.SetAnchors({0, 0}, {0, 0});
    element.SetAnchoredPosition(textPosition / pixelsPerUnit);
  }
  textUpdateTime -= dt;
}

void ChaseLine::PlaceLabel(const JudgedCar& back, CourseFeedback& feedback) {
  const Vec3 world = heroLeader ? back.position + Vec3(0, 1, 0) : target + Vec3(0, 3, 0);
  auto screen = feedback.WorldToScreen(world);
  if (!screen) return;
  Vec2 point{screen->x, screen->y};
  if (screen->z < 0) point = -point;
  const Vec2 size = feedback.ScreenSize();
  const float left = feedback.SafeAreaLeft() + 70;
  // Both sides get the same margin: 1280 by 720 without an inset leaves x 70 to 1210 and y 50 to
  // 670. A point outside moves to where its line from the centre crosses the edge.
  const Rect safe{left, 50, size.x - 2 * left, size.y - 100};
  const bool inside =
      point.x >= safe.x && point.x < safe.x + safe.width && point.y >= safe.y && point.y < safe.y + safe.height;
  if (!inside) {
    const Vec2 centre{safe.x + safe.width / 2, safe.y + safe.height / 2};
    Vec2 crossing{0};
    if (MathUtils::Intersects(centre, point, safe, crossing)) point = crossing;
  }
  textPosition = point;
}

bool ChaseLine::Check(const JudgedCar& head, const JudgedCar& back, float dt, CourseFeedback& feedback,
                      float& gainScore) {
  gainScore = 0;
  UpdateBox(head, back, dt, feedback);
  // Pays per course point passed, not per frame: ratio 0.5, scoreBase 0.5 and prevDist 4 give 1
  // point.
  if (ratio <= 0 || !backTranversal || !backTranversal->justAdvancedPoint()) return false;
  gainScore = ratio * scoreBase * backTranversal->justAdvancedPoint()->prevDist;
  return true;
}

void ChaseBox::OnCreate() {
  if (auto* found = GetNode().Get<LineRenderer>()) {
    line = *found;
    color = line->colour;
    color.a = UnitToByte(0.3f);
    color2 = line->colour;
    color2.a = UnitToByte(0.9f);
  }
}

void ChaseBox::Colour(Rgba8 c) {
  if (line) line->colour = c;
}

void ChaseBox::Hide() {
  if (GetNode().Active()) GetNode().SetActive(false);
}

void ChaseBox::UpdateBox(const JudgedCar& head, float dt) {
  if (!GetNode().Active()) GetNode().SetActive(true);
  const Vec3 p = head.position + Vec3(0, 1, 0);
  const Vec3 f = head.forward;
  const Vec3 m = head.moveDirection;
  const float w = width / 2;
  if (type == ChaseBoxType::MOVE_DIRECTION) {
    // The centre lies w - 1 behind the leader, 4 m at the default width, and the corners half a
    // diagonal out, 7.07 m. They run in the same order as the corners below, which Inside relies
    // on.
    const Vec3 c = p - m * (w - 1);
    const float r = width * 0.70710677f;
    positions = {c + r * TurnY(f, -45), c + r * TurnY(f, 45), c + r * TurnY(f, 135), c + r * TurnY(f, -135), {}};
  } else {
    const float hl = length / 2;
    const float g = hl + 1.8f;
    float a = std::abs(head.angleDrift) * kRad;
    Vec3 d = f;
    const PathPoint* k = headTraversal_ ? headTraversal_->GetCurrentNode() : nullptr;
    ChaseBoxType shape = type;
    if (type == ChaseBoxType::CURVE && !k) shape = ChaseBoxType::PATH;
    if (type == ChaseBoxType::CURVE && k) {
      const PathPoint* n = k->next;
      const float r = headTraversal_->nextRatio();
      const Vec3 v = SlerpDirection(k->moveDirection, n->moveDirection, r);
      float targetAngle = 0;
      if (k->driftSession) {
        float t = Clamp01(k->avgTurnAngle + (n->avgTurnAngle - k->avgTurnAngle) * r);
        t += t >= 0 ? 40 : -40;
        targetAngle = std::clamp(t, -80.0f, 80.0f);
      }
      // Closes a tenth of the gap in a 0.02 s frame. The clamp makes frames of 0.2 s or longer
      // land on the target instead of overshooting.
      lerpAvgAngle += Clamp01(dt * 5) * (targetAngle - lerpAvgAngle);
      d = TurnY(glm::length(v) > 0 ? glm::normalize(v) : f, lerpAvgAngle);
      a = std::abs(lerpAvgAngle) * kRad;
    }
    float h = w + 1;
    if (shape == ChaseBoxType::PATH_DIST) {
      // Adding both projections puts this shape farther back: at 45 degrees with default sizes
      // (6.8 + 6) * 0.707 = 9.05 m, against 6 / 0.707 = 8.49 m in the branch below.
      h = g * std::cos(a) + h * std::sin(a);
    } else if (a < 90 * kRad) {
      h = std::tan(a) > h / g ? h / std::sin(a) : g / std::cos(a);
    }
    const Vec3 e = TurnY(d, 90);
    const Vec3 centre = p - m * h;
    positions = {
        centre + hl * d - w * e, centre + hl * d + w * e, centre - hl * d + w * e, centre - hl * d - w * e, {}};
  }
  positions[4] = positions[0];
  if (line && showRect) {
    line->points.assign(positions.begin(), positions.end());
    line->MarkChanged();
  }
}

// Each edge's distance must lie between 0 and the size across from it, so reversing the corner
// order would break the test. Height plays no part.
bool ChaseBox::Inside(Vec3 position) const {
  const float d1 = MathUtils::PointDistLineXZ(position, positions[0], positions[1]);
  const float d2 = MathUtils::PointDistLineXZ(position, positions[1], positions[2]);
  const float d3 = MathUtils::PointDistLineXZ(position, positions[2], positions[3]);
  const float d4 = MathUtils::PointDistLineXZ(position, positions[3], positions[0]);
  return d1 >= 0 && d1 <= length && d3 >= 0 && d3 <= length && d2 >= 0 && d2 <= width && d4 >= 0 && d4 <= width;
}

bool ChaseBox::Check(const JudgedCar& head, const JudgedCar& back, float dt, float score, float& gainScore) {
  UpdateBox(head, dt);
  if (Inside(back.position)) {
    // Here score is a rate per second: 10 over a 0.02 s frame pays 0.2.
    gainScore = dt * score;
    Colour(color2);
    return true;
  }
  gainScore = 0;
  Colour(color);
  return false;
}

void ChaseBox::NoCheck(const JudgedCar& head, float dt) {
  UpdateBox(head, dt);
  Colour(color);
}

}  // namespace cs
